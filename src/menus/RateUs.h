#pragma once

#include <cstdint>

#include "platform/script/Script.h"

namespace cake {

// A rate prompt that shows itself now and then: on the third counted start of a run, then on
// every second one, until the player has once gone to the store page.
class RateUs : public Script {
public:
    static const ClassInfo& classInfo();

    SceneObject* oth = nullptr;     // the prompt panel
    static std::int32_t counter;    // shared by every prompt; 1 when the app starts

    void start() override;
    void HideAllPanel();
    void GoingToStore();
};

}  // namespace cake
