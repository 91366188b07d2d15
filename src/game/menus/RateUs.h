#pragma once

#include <cstdint>

#include "engine/script/Script.h"

namespace cake {

// A rate prompt that shows itself now and then: on the third counted start of a run, then on
// every second one, until the player has once gone to the store page.
class RateUs : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef oth;  // the prompt panel
    // Shared by every prompt of the run; 1 when the app starts.
    struct Visits {
        std::int32_t counter = 1;
    };

    void start() override;
    void HideAllPanel();
    void GoingToStore();
};

}  // namespace cake
