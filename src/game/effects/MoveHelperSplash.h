#pragma once

#include "game/effects/HelperSplash.h"

namespace cake {

// Lets a scene author move a prop without code: when the prop starts, one move request for the
// prop itself, in world x and y; its depth is never touched.
//
// A prop with playOnce set makes its move (without loop) only on its first showing in this run;
// the first per-frame step of any MoveHelperSplash ends that first showing. On later showings the
// move is not repeated: a to-form prop is simply put where the move would have left it, so the
// scene looks the way it did once the move had played (a from-form move ends where the prop
// stands anyway).
class MoveHelperSplash : public HelperSplash<MoveHelperSplash> {
  public:
    static const ClassInfo& classInfo();

    Vec3 EndPoint;  // world x and y used: the target, or in the from form the start
    bool playOnce = false;

    // True from the start of the run until the first per-frame step of any instance.
    struct FirstShowing {
        bool playTweenForOnce = true;
    };

    void start() override;
    void update() override;
    // For scenes that name it: the move without its loop, then, `time` s later, a second request
    // of the same form to where the prop is at that moment. Play-once props do not use it: routines
    // run before tweens in a frame, so the second request would catch the move one frame short of
    // its end (and with a delay, drag the prop back to where it waited).
    TimedRoutine PlayTweenForOnce();

    static constexpr Vec3 MoveHelperSplash::*targetField = &MoveHelperSplash::EndPoint;
    static TweenRequest toForm(Vec3 world) { return TweenRequest::moveTo(world.x, world.y); }
    static TweenRequest fromForm(Vec3 world) { return TweenRequest::moveFrom(world.x, world.y); }
};

}  // namespace cake
