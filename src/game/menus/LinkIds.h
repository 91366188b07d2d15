#pragma once

#include <string>

#include "engine/script/Script.h"

namespace cake {

// Fills the three links the menus open, once its object is created. They stay for the rest of
// the run; until then they are empty, and opening an empty link shows nothing.
class LinkIds : public Script {
  public:
    static const ClassInfo& classInfo();

    // Set on the object in the scene; left empty, the build settings' addresses are used.
    std::string myprivacypolicy;
    std::string moreGamesPlayStore;

    // The addresses, for the rest of the run: `LinkIds::ids(state()).appId`.
    struct Ids {
        std::string appId;
        std::string PrivacyPolicy;
        std::string moreGames;
    };
    static Ids& ids(SharedState& state);

    void awake() override;
};

}  // namespace cake
