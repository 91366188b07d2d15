#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Vec3.h"

namespace cake {

class Scene;

// One thing a child would do next with a finger, in world units. The demo robot plays it through
// pointer input; the idle hand (IdleHint) shows the same gesture to a child who waits.
struct Gesture {
    enum class Kind { Tap, Drag };
    Kind kind = Kind::Tap;
    Vec3 from;                 // where the finger goes down
    Vec3 to;                   // where a drag ends (unused for a tap)
    double moveSeconds = 0.5;  // how long the finger takes from `from` to `to`
    double holdSeconds = 0;    // how long it stays down at `to` before lifting
    std::string what;          // a few words for the log, in the game's own terms

    static Gesture tap(Vec3 at, std::string what) {
        Gesture g;
        g.from = g.to = at;
        g.what = std::move(what);
        return g;
    }
    static Gesture drag(Vec3 from, Vec3 to, std::string what, double moveSeconds = 0.5,
                        double holdSeconds = 0) {
        Gesture g;
        g.kind = Kind::Drag;
        g.from = from;
        g.to = to;
        g.moveSeconds = moveSeconds;
        g.holdSeconds = holdSeconds;
        g.what = std::move(what);
        return g;
    }
};

// What one scene knows about its next touch: a gesture, or nothing while the child should wait
// (a prop still on its way, a timer still running). It reads the scene only, never a clock.
using NextTouch = std::function<std::optional<Gesture>(const Scene&)>;

// Scene name -> its guide. A scene without one is waited through.
using SceneGuides = std::map<std::string, NextTouch>;

}  // namespace cake
