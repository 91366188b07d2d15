#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/base/Vec3.h"
#include "engine/tween/Ease.h"

namespace cake {

// What a tween does when it reaches its end: stop there, start over from where it began, or
// turn round and go back (and so on, without end).
enum class LoopType { None, Loop, PingPong };
inline constexpr int kLoopTypeCount = 3;

// Scene files write "none", "loop" and "pingPong".
std::optional<LoopType> loopFromName(std::string_view name);
const char* loopName(LoopType loop);

// One request to animate a SceneObject's position, scale or rotation. Build it with the named
// constructors and the chained setters:
//
//     tweens().run(prop, TweenRequest::moveTo(1.2f, 0.4f).time(0.3f).after(0.8f)
//                            .easing(Ease::Spring).then([this] { TextEffect(); }));
//
// "To" requests go from the value the object has when the request starts (after its delay) to
// the one given; "from" requests put the object at the value given the moment they start and go
// back to the value it had. Moves are in world space, scales and rotations local; rotations are
// Euler degrees and take the shorter way round on each axis.
struct TweenRequest {
    enum class Kind { Move, Scale, Rotate };

    Kind kind = Kind::Move;
    bool from = false;
    Vec3 value;
    // Only x and y are animated: a 2D prop keeps its depth (or its z scale).
    bool xyOnly = true;
    float duration = 1, delay = 0;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    // Runs once when a request without loop reaches its end, never for one that was replaced,
    // stopped or dropped.
    std::function<void()> onComplete;

    static TweenRequest moveTo(float x, float y);
    static TweenRequest moveTo(Vec3 world);
    static TweenRequest scaleTo(float x, float y);
    static TweenRequest scaleTo(Vec3 scale);
    static TweenRequest rotateTo(Vec3 degrees);
    static TweenRequest moveFrom(float x, float y);
    static TweenRequest moveFrom(Vec3 world);
    static TweenRequest scaleFrom(float x, float y);
    static TweenRequest scaleFrom(Vec3 scale);
    static TweenRequest rotateFrom(Vec3 degrees);

    // Inline: scripts chain these on requests they may build in every frame.
    TweenRequest& time(float seconds) {
        duration = seconds;
        return *this;
    }
    TweenRequest& after(float delaySeconds) {
        delay = delaySeconds;
        return *this;
    }
    TweenRequest& easing(Ease e) {
        ease = e;
        return *this;
    }
    TweenRequest& looping(LoopType l) {
        loop = l;
        return *this;
    }
    TweenRequest& then(std::function<void()> handler) {
        onComplete = std::move(handler);
        return *this;
    }

    // Same animation: everything but the delay and the completion handler. A request that starts
    // while a same() one runs on the same object is dropped, so a script may repeat it each frame.
    bool same(const TweenRequest& other) const;
};

using TweenKind = TweenRequest::Kind;

}  // namespace cake
