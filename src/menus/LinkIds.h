#pragma once

#include <string>

#include "platform/script/Script.h"

namespace cake {

// Fills the three links the menus open, once its object is created. They stay for the rest of
// the run; until then they are empty, and opening an empty link shows nothing.
class LinkIds : public Script {
public:
    static const ClassInfo& classInfo();

    // Set on the object in the scene; left empty, the build settings' addresses are used.
    std::string myprivacypolicy;
    std::string moreGamesPlayStore;

    static std::string appId;
    static std::string PrivacyPolicy;
    static std::string moreGames;

    void awake() override;
};

}  // namespace cake
