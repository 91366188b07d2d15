#pragma once

#include "engine/script/Script.h"

namespace cake {

class UiImage;

// A cover over a freshly loaded scene: the bar fills a little every frame, stops at about three
// quarters to show a picture for 1.5 s, fills on, and when full the cover hides itself.
class loading_screen : public Script {
  public:
    static const ClassInfo& classInfo();

    static constexpr float kFillPerFrame = 0.007f;
    static constexpr float kMidwayMark = 0.74f;
    static constexpr float kFullMark = 0.99f;
    static constexpr double kMidwayHold = 1.5;

    bool show_it = true;
    bool go_next = true;
    bool fill_bar = true;
    ObjectRef midway_object;
    ObjectRef bar;

    void start() override;
    void update() override;
    TimedRoutine play_it();
};

}  // namespace cake
