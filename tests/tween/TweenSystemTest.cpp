/*
 * Drives the tween system directly with a fixed time step and no game around it, and pins down
 * when requests start, what they replace and how they end. Most tests issue requests on one prop,
 * step a counted number of frames and compare its position, scale or rotation with a value worked
 * out by hand. A running tween belongs to an object and a kind, so a second move competes with the
 * first while a scale goes on beside it. Delayed requests wait apart from the active ones and join
 * that contest when their delay ends. The later tests cover destroyed objects, handlers that act
 * on the system, and odd times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

using namespace cake;
using Kind = TweenRequest::Kind;

namespace {

constexpr float kDt = 1.0f / 60;
// Allows for the rounding that builds up when many steps of 1/60 are added. Where a final value
// must be exact, the tests pass 0 or compare for equality.
constexpr float kTol = 1e-4f;

// One prop and the tween system, stepped the way the engine does it: whatever a test issues
// before frames() belongs to the frame that the first of those steps closes.
struct Rig {
    TweenSystem tweens;
    SceneObject prop{"Prop"};
    // The first step after a request closes the frame it was issued in and moves nothing. That is
    // why tests write 1 + 30: the issue frame, then half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tweens.step(kDt);
    }
};

// fmod keeps the sign of its input, so -170 stays -170 and needs the added turn to become 190.
float angleMod360(float a) {
    float m = std::fmod(a, 360.0f);
    return m < 0 ? m + 360 : m;
}

void expectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// With linear easing the expected places are plain fractions of the way, so a wrong frame count
// shows up directly.
TweenRequest linearMove(float x, float y, float seconds = 1) {
    return TweenRequest::moveTo(x, y).time(seconds).easing(Ease::Linear);
}

}  // namespace

TEST(TweenSystem, OmittedParametersAreOneSecondNoDelayEaseOutExpoNoLoop) {
    auto r = TweenRequest::moveTo(1, 2);
    EXPECT_EQ(r.duration, 1);
    EXPECT_EQ(r.delay, 0);
    EXPECT_EQ(r.ease, Ease::OutExpo);
    EXPECT_EQ(r.loop, LoopType::None);
    EXPECT_FALSE(r.from);

    Rig rig;
    rig.tweens.run(rig.prop, TweenRequest::moveTo(4, 0));
    // Half of the default second has passed, so this confirms duration and easing by their effect
    // as well as by the fields above.
    rig.frames(1 + 30);
    EXPECT_NEAR(rig.prop.position().x, 4 * evaluate(Ease::OutExpo, 0.5f), kTol);
    rig.frames(30);
    EXPECT_EQ(rig.prop.position().x, 4);
    EXPECT_EQ(rig.tweens.activeCount(), 0u);
}

TEST(TweenSystem, RequestReissuedEveryFrameDoesNotRestartTheRunningOne) {
    Rig rig;
    int arrived = 0;
    // A finger holds the prop: the script asks for the same move in every frame.
    for (int frame = 0; frame <= 30; ++frame) {
        // A repeat is dropped together with its handler. Otherwise the count below would reach one
        // for each request in place of 1.
        rig.tweens.run(rig.prop, linearMove(6, 0).then([&] { ++arrived; }));
        rig.frames(1);
    }
    EXPECT_NEAR(rig.prop.position().x, 3, kTol);  // half way: 30 frames of a 1 s move
    EXPECT_EQ(rig.tweens.activeCount(), 1u);
    rig.frames(30);
    EXPECT_EQ(rig.prop.position().x, 6);
    EXPECT_EQ(arrived, 1);
}

TEST(TweenSystem, OnlyASameRequestIsDroppedAnythingElseReplacesTheRunningOne) {
    struct Case {
        const char* what;
        std::function<void(TweenRequest&)> change;
        bool replaces;
    };
    // The flag says whether the second request takes over. A handler or a delay does not make a
    // request different; a change to what the prop would visibly do does.
    const Case cases[] = {
        {"nothing", [](TweenRequest&) {}, false},
        {"a completion handler of its own", [](TweenRequest& r) { r.then([] {}); }, false},
        {"a delay", [](TweenRequest& r) { r.after(0.1f); }, false},
        {"the target", [](TweenRequest& r) { r.value.y = 1; }, true},
        {"the duration", [](TweenRequest& r) { r.time(2); }, true},
        {"the easing", [](TweenRequest& r) { r.easing(Ease::OutQuad); }, true},
        {"the loop", [](TweenRequest& r) { r.looping(LoopType::PingPong); }, true},
        {"the form", [](TweenRequest& r) { r.from = true; }, true},
        {"depth included", [](TweenRequest& r) { r.xyOnly = false; }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        int firstDone = 0;
        rig.tweens.run(rig.prop, linearMove(8, 0).then([&] { ++firstDone; }));
        rig.frames(1 + 15);
        auto second = linearMove(8, 0);
        c.change(second);
        rig.tweens.run(rig.prop, second);
        // Three seconds cover the longest finite case, the 2 s duration. In the delay case the
        // second request comes due at about 0.35 s, finds the same move still running and is
        // dropped then.
        rig.frames(180);
        // A replaced request never calls its handler, so a zero here is the sign that the second
        // one took over.
        EXPECT_EQ(firstDone, c.replaces ? 0 : 1);
    }
}

TEST(TweenSystem, ReplacementStartsWhereTheReplacedOneStood) {
    Rig rig;
    bool firstDone = false;
    rig.tweens.run(rig.prop, linearMove(10, 0).then([&] { firstDone = true; }));
    rig.frames(1 + 30);
    ASSERT_NEAR(rig.prop.position().x, 5, kTol);
    rig.tweens.run(rig.prop, linearMove(0, 4));
    EXPECT_NEAR(rig.prop.position().x, 5, kTol);  // no jump when it takes over
    rig.frames(1 + 30);
    // Half way from (5, 0), where the first move was cut off, to (0, 4).
    expectVec(rig.prop.position(), {2.5f, 2, 0});
    rig.frames(60);
    expectVec(rig.prop.position(), {0, 4, 0});
    EXPECT_FALSE(firstDone);
}

TEST(TweenSystem, RequestStartingAfterTheFirstFinishedRunsFromTheTargetToTheTarget) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(2, 3, 0.5f));
    rig.frames(40);
    ASSERT_EQ(rig.tweens.activeCount(), 0u);
    int done = 0;
    rig.tweens.run(rig.prop, linearMove(2, 3, 0.5f).then([&] { ++done; }));
    // Even with no distance to cover, the request lasts its full time. These 30 steps are the
    // issue frame and 29 more, one short of the end.
    for (int i = 0; i < 30; ++i) {
        rig.frames(1);
        EXPECT_TRUE(rig.tweens.isRunning(rig.prop, Kind::Move));
        expectVec(rig.prop.position(), {2, 3, 0}, 0);
    }
    rig.frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(rig.tweens.isRunning(rig.prop, Kind::Move));
}

TEST(TweenSystem, DelayedRequestsReissuedEveryFrameMoveTheButtonOnlyOnce) {
    // The end buttons of the eating scene: the same delayed move asked for in every frame.
    Rig rig;
    std::vector<float> xs;
    for (int frame = 0; frame < 150; ++frame) {
        rig.tweens.run(
            rig.prop,
            TweenRequest::moveTo(2.3f, 2.7f).time(0.5f).after(0.2f).easing(Ease::OutQuad));
        rig.frames(1);
        xs.push_back(rig.prop.position().x);
    }
    // The 0.2 s delay is 12 frames and the move 30, so the button stands still up to frame 11 and
    // arrives at frame 42.
    EXPECT_EQ(xs[11], 0);  // still waiting out its delay
    // Never moving back shows that no later request restarted the move or took the button to its
    // old place.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << "frame " << i;
    EXPECT_LT(xs[41], 2.3f);
    for (size_t i = 42; i < xs.size(); ++i) EXPECT_EQ(xs[i], 2.3f) << "frame " << i;
    EXPECT_EQ(rig.tweens.activeCount(), 1u);  // one harmless target-to-target run at a time
}

TEST(TweenSystem, FromFormJumpsToTheGivenValueAndAnimatesBack) {
    Rig rig;
    rig.prop.setPosition({1, 1, 5});
    rig.tweens.run(rig.prop, TweenRequest::moveFrom(4, -2).time(1).easing(Ease::Linear));
    expectVec(rig.prop.position(), {4, -2, 5}, 0);  // at once, before any step
    rig.frames(1 + 30);
    // The place where the prop stood has become the target: half way from 4 to 1 is 2.5, and from
    // -2 to 1 is -0.5. Depth stays 5 all along.
    expectVec(rig.prop.position(), {2.5f, -0.5f, 5});
    rig.frames(30);
    expectVec(rig.prop.position(), {1, 1, 5}, 0);

    // Delayed, it waits where it is and jumps when its delay is over.
    rig.tweens.run(rig.prop,
                   TweenRequest::scaleFrom(3, 3).time(1).after(0.5f).easing(Ease::Linear));
    // The issue frame and 29 more fall one frame short of the 0.5 s delay, so the jump to 3 is not
    // yet due.
    rig.frames(30);
    expectVec(rig.prop.localScale(), {1, 1, 1}, 0);
    rig.frames(1);
    expectVec(rig.prop.localScale(), {3, 3, 1});
    rig.frames(60);
    expectVec(rig.prop.localScale(), {1, 1, 1}, 0);
}

TEST(TweenSystem, XyOnlyRequestsLeaveDepthAndZScaleAloneAndFullOnesDoNot) {
    Rig rig;
    rig.prop.setPosition({0, 0, 7});
    rig.prop.setLocalScale({1, 1, 3});
    rig.tweens.run(rig.prop, linearMove(2, 2));
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(2, 2).time(1).easing(Ease::Linear));
    rig.frames(1 + 30);
    EXPECT_EQ(rig.prop.position().z, 7);
    EXPECT_EQ(rig.prop.localScale().z, 3);
    // The new x and y are overwritten by the running move, but the 9 must last. A move that wrote
    // back the depth it began with would return it to 7.
    rig.prop.setLocalPosition({1, 1, 9});  // something else changes the depth meanwhile
    rig.frames(30);
    expectVec(rig.prop.position(), {2, 2, 9}, 0);
    expectVec(rig.prop.localScale(), {2, 2, 3}, 0);

    // Requests made from a full Vec3 animate z too, so depth goes to 1 and the z scale to 0.
    rig.tweens.run(rig.prop, TweenRequest::moveTo(Vec3{0, 0, 1}).time(1).easing(Ease::Linear));
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(Vec3{1, 1, 0}).time(1).easing(Ease::Linear));
    rig.frames(1 + 60);
    expectVec(rig.prop.position(), {0, 0, 1}, 0);
    expectVec(rig.prop.localScale(), {1, 1, 0}, 0);
}

TEST(TweenSystem, MovesAreInWorldSpace) {
    TweenSystem tweens;
    SceneObject parent("Tray");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    auto& child = parent.addChild(std::make_unique<SceneObject>("Cup"));
    child.setLocalPosition({1, 1, 0.5f});
    tweens.run(child, TweenRequest::moveTo(12, 4).time(0.5f).easing(Ease::Linear));
    for (int i = 0; i < 31; ++i) tweens.step(kDt);
    expectVec(child.position(), {12, 4, 0.5f});
    // The world target is turned back through the parent: (12 - 10) / 2 = 1 and 4 / 2 = 2.
    expectVec(child.localPosition(), {1, 2, 0.5f});
}

TEST(TweenSystem, RotationTakesTheShorterWayOnEveryAxis) {
    struct Case {
        float from, to, halfWay;
    };
    // From 350 to 10 the short way is 20 degrees forward through 0. From 720 to 30 it is 30
    // forward, so half way is 735, which reads as 15.
    const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {-170, 170, 180}, {0, 90, 45}, {720, 30, 15}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Rig rig;
        rig.prop.setLocalRotation({c.from, c.from, c.from});
        rig.tweens.run(rig.prop,
                       TweenRequest::rotateTo({c.to, c.to, c.to}).time(1).easing(Ease::Linear));
        rig.frames(1 + 15);
        float quarter = rig.prop.localRotation().z;
        rig.frames(15);
        Vec3 r = rig.prop.localRotation();
        for (float a : {r.x, r.y, r.z}) {
            // Angles just below 360 and just above 0 are neighbours, so the smaller of the two
            // ways round is the real error.
            float off = std::fabs(angleMod360(a) - angleMod360(c.halfWay));
            EXPECT_LT(std::min(off, 360 - off), 1e-3f) << a;
        }
        // Never further round than the short way: a quarter of the way is a quarter of <= 180.
        float turned = std::fabs(quarter - c.from);
        EXPECT_LE(turned, 45.001f);
        rig.frames(30);
        // A turn from 350 may run up to 370 on the way, yet the prop must end with 10 as written
        // and not with an equal angle.
        expectVec(rig.prop.localRotation(), {c.to, c.to, c.to}, 0);  // the value asked for, exactly
    }
}

TEST(TweenSystem, PingPongGoesThereAndBackWithoutEnd) {
    Rig rig;
    bool done = false;
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(2, 2)
                                 .time(0.5f)
                                 .easing(Ease::Linear)
                                 .looping(LoopType::PingPong)
                                 .then([&] { done = true; }));
    rig.frames(1);
    // A leg is 30 frames in one direction. Odd legs end at 2 and even ones at 1, and both pass 1.5
    // in the middle. Over 200 legs rounding adds up, hence the wider tolerance.
    for (int leg = 1; leg <= 200; ++leg) {
        rig.frames(15);
        ASSERT_NEAR(rig.prop.localScale().x, 1.5f, 1e-3) << "leg " << leg;
        rig.frames(15);
        ASSERT_NEAR(rig.prop.localScale().x, leg % 2 ? 2.0f : 1.0f, 1e-3) << "leg " << leg;
    }
    EXPECT_TRUE(rig.tweens.isRunning(rig.prop, Kind::Scale));
    EXPECT_FALSE(done);
}

TEST(TweenSystem, LoopStartsOverFromTheStartValue) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(4, 0).looping(LoopType::Loop));
    rig.frames(1);
    for (int cycle = 0; cycle < 5; ++cycle) {
        rig.frames(30);
        ASSERT_NEAR(rig.prop.position().x, 2, 1e-3) << "cycle " << cycle;
        rig.frames(29);
        // The last frame before the wrap stands at 59/60 of the way. The next one already shows
        // the start of the new cycle, so at this step the prop is never seen at 4.
        ASSERT_NEAR(rig.prop.position().x, 4 * 59.0f / 60, 1e-3) << "cycle " << cycle;
        rig.frames(1);
        ASSERT_NEAR(rig.prop.position().x, 0, 1e-3) << "cycle " << cycle;
    }
}

TEST(TweenSystem, CompletionHandlerRunsOnceAfterTheFinalValueIsSetExactly) {
    Rig rig;
    int calls = 0;
    Vec3 seen;
    rig.tweens.run(
        rig.prop,
        TweenRequest::moveTo(0.3392251f, -1.606947f).time(0.5f).easing(Ease::Spring).then([&] {
            ++calls;
            seen = rig.prop.position();
        }));
    // These steps hold 29 counted frames, one less than the 0.5 s needs.
    rig.frames(30);
    EXPECT_EQ(calls, 0);
    rig.frames(1);
    EXPECT_EQ(calls, 1);
    // Exact, because the handler must find the requested value itself and not the result of the
    // last easing step.
    EXPECT_EQ(seen.x, 0.3392251f);
    EXPECT_EQ(seen.y, -1.606947f);
    rig.frames(120);
    EXPECT_EQ(calls, 1);
}

TEST(TweenSystem, PunchShakesAndEndsExactlyWhereItStarted) {
    Rig rig;
    rig.prop.setPosition({1, 1, 0});
    rig.tweens.run(rig.prop, linearMove(2, 1).easing(Ease::Punch));
    float furthest = 1;
    for (int i = 0; i < 61; ++i) {
        rig.frames(1);
        // The peak can fall in any frame, so the furthest point is gathered over the whole run. A
        // full first swing takes x from 1 to nearly 2.
        furthest = std::max(furthest, rig.prop.position().x);
    }
    EXPECT_GT(furthest, 1.9f);
    expectVec(rig.prop.position(), {1, 1, 0}, 0);
}

TEST(TweenSystem, DelayedRequestStartsInTheRightFrameFromTheValueItThenHas) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(6, 0).after(0.5f));
    rig.frames(1);  // the frame it was issued in
    for (int frame = 1; frame < 30; ++frame) {
        rig.frames(1);
        ASSERT_FALSE(rig.tweens.isRunning(rig.prop, Kind::Move)) << "frame " << frame;
        // Moving the prop during the delay shows that the start value is read when the delay ends,
        // not when the request is made.
        if (frame == 10) rig.prop.setPosition({2, 0, 0});  // moved by something else meanwhile
    }
    EXPECT_EQ(rig.tweens.pendingCount(), 1u);
    rig.frames(1);
    EXPECT_TRUE(rig.tweens.isRunning(rig.prop, Kind::Move));
    EXPECT_EQ(rig.tweens.pendingCount(), 0u);
    rig.frames(30);
    EXPECT_NEAR(rig.prop.position().x, 4, kTol);  // half way from 2, where it stood at the start
}

TEST(TweenSystem, DelayedRequestDisturbsTheRunningOneOnlyWhenItsDelayEnds) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(6, 0));
    rig.tweens.run(rig.prop, linearMove(0, 6).after(0.5f));
    rig.frames(1 + 29);
    // The first move covers 0.1 a frame. After 29 frames it stands at 2.9, undisturbed by the
    // request that waits.
    expectVec(rig.prop.position(), {29 * 0.1f, 0, 0});
    rig.frames(1);
    EXPECT_NEAR(rig.prop.position().x, 3, kTol);
    rig.frames(30);
    // Half way from (3, 0) to (0, 6). The first move's own target of 6 is given up.
    expectVec(rig.prop.position(), {1.5f, 3, 0});  // the second one took over at x = 3
}

TEST(TweenSystem, StopLeavesThePropWhereItStandsAndDropsPendingOnesOfThatKind) {
    Rig rig;
    bool done = false;
    rig.tweens.run(rig.prop, linearMove(6, 0).then([&] { done = true; }));
    rig.tweens.run(rig.prop, linearMove(0, 6).after(0.8f));
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(2, 2).time(1).easing(Ease::Linear));
    rig.frames(1 + 30);
    // Stops the running move at x = 3 and also the one due at 0.8 s, which would otherwise carry
    // the prop off during the frames that follow.
    rig.tweens.stop(rig.prop, Kind::Move);
    rig.frames(120);
    expectVec(rig.prop.position(), {3, 0, 0});
    EXPECT_FALSE(done);
    expectVec(rig.prop.localScale(), {2, 2, 1}, 0);  // another kind goes on
    EXPECT_EQ(rig.tweens.pendingCount(), 0u);
}

TEST(TweenSystem, TweensGoOnWhileTheirObjectIsInactive) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(2, 0));
    rig.frames(10);
    rig.prop.setActive(false);
    // With the 10 before, this is more than the 61 steps the move needs, so it must finish while
    // the prop is inactive.
    rig.frames(60);
    EXPECT_EQ(rig.prop.position().x, 2);
}

TEST(TweenSystem, DestroyedOrForgottenObjectsDropTheirTweensAndPendingRequests) {
    Scene scene;
    auto& a = scene.addRoot(std::make_unique<SceneObject>("A"));
    auto& b = scene.addRoot(std::make_unique<SceneObject>("B"));
    auto& c = scene.addRoot(std::make_unique<SceneObject>("C"));
    TweenSystem tweens;
    bool handlerRan = false;
    // Each object gets one active and one waiting request, so both stores have something to drop.
    for (SceneObject* o : {&a, &b, &c}) {
        tweens.run(*o, linearMove(5, 5).then([&] { handlerRan = true; }));
        tweens.run(*o, TweenRequest::scaleTo(2, 2).after(0.3f));
    }
    tweens.step(kDt);
    // A is marked as destroyed but still in memory, B stays alive and is merely forgotten. By the
    // next step both must have lost their tweens, which leaves one active and one pending, those
    // of C.
    scene.destroy(a);
    tweens.forget(b);
    tweens.step(kDt);
    EXPECT_EQ(tweens.activeCount(), 1u);
    EXPECT_EQ(tweens.pendingCount(), 1u);
    EXPECT_FALSE(tweens.isRunning(a, Kind::Move));
    Vec3 bAt = b.position();
    // After this, A must not be touched. Any tween kept for it would reach a dead object in the
    // steps below.
    scene.flushDestroyed();  // A is gone for good now
    for (int i = 0; i < 120; ++i) tweens.step(kDt);
    EXPECT_EQ(b.position().x, bAt.x);
    EXPECT_EQ(c.position().x, 5);
    EXPECT_EQ(c.localScale().x, 2);
    EXPECT_TRUE(handlerRan);  // C's own
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST(TweenSystem, HandlerThatDestroysAnotherAnimatedObjectLeavesNothingBehind) {
    Scene scene;
    auto& a = scene.addRoot(std::make_unique<SceneObject>("A"));
    auto& b = scene.addRoot(std::make_unique<SceneObject>("B"));
    TweenSystem tweens;
    bool aDone = false, bDone = false;
    // This handler runs in the middle of a step, while B has a scale ending in that same step, a
    // long move under way and a rotation waiting.
    tweens.run(a, linearMove(1, 1, 0.1f).then([&] {
        aDone = true;
        scene.destroy(b);
    }));
    tweens.run(b, TweenRequest::scaleTo(2, 2).time(0.1f).then([&] { bDone = true; }));
    tweens.run(b, linearMove(9, 9, 5));
    tweens.run(b, TweenRequest::rotateTo({0, 0, 90}).after(2));
    while (!aDone) tweens.step(kDt);
    // B ended in the same frame as A, but A's handler came first and destroyed it.
    EXPECT_FALSE(bDone);
    // Nothing of B may be left as soon as the step is over, even though the destruction came from
    // inside it.
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_EQ(tweens.pendingCount(), 0u);
    scene.flushDestroyed();
    // 200 steps go past the 2 s delay, so a rotation still kept for B would come due here and act
    // on a dead object.
    for (int i = 0; i < 200; ++i) tweens.step(kDt);
}

TEST(TweenSystem, HandlersRunInStartOrderAndAThrowingOneIsReportedNotFatal) {
    TweenSystem tweens;
    SceneObject a("A"), b("B"), c("C");
    std::vector<std::string> order;
    std::vector<std::string> faults;
    // The handler receives an exception_ptr, and rethrowing it is the way to get at the message.
    tweens.setFaultHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            faults.push_back(ex.what());
        }
    });
    // Issued as C, A, B, so the result can be told from the order of the names and of the
    // declarations.
    tweens.run(c, linearMove(1, 0, 0.5f).then([&] { order.push_back("C"); }));
    tweens.run(a, linearMove(1, 0, 0.5f).then([&]() -> void {
        throw std::runtime_error("no prop \"Text\"");
    }));
    tweens.run(b, linearMove(1, 0, 0.5f).then([&] { order.push_back("B"); }));
    for (int i = 0; i < 31; ++i) tweens.step(kDt);
    // B comes after the one that throws and still gets its call; the fault is handed over once.
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(faults, (std::vector<std::string>{"no prop \"Text\""}));
}

TEST(TweenSystem, HandlerMayIssueTheNextRequestWhichCountsFromThisFrame) {
    Rig rig;
    rig.tweens.run(rig.prop, linearMove(1, 0, 0.5f).then([&] {
        // Asked for while the first move is finishing. It must neither be dropped as its repeat
        // nor be removed along with it.
        rig.tweens.run(rig.prop, linearMove(1, 2, 0.5f));
    }));
    rig.frames(1 + 30);
    expectVec(rig.prop.position(), {1, 0, 0});
    // The frame in which the handler ran is the issue frame of the second move, so 15 more are
    // half of its 0.5 s and y is 1.
    rig.frames(15);
    expectVec(rig.prop.position(), {1, 1, 0});
    rig.frames(15);
    expectVec(rig.prop.position(), {1, 2, 0});
}

TEST(TweenSystem, BrokenDurationsAndDelaysFromSceneDataFinishAtOnce) {
    Rig rig;
    int done = 0;
    rig.tweens.run(rig.prop, linearMove(3, 0, 0).then([&] { ++done; }));
    // NAN fails ordinary comparisons, so a duration like this needs care: it must count as
    // instant, and the negative delay as none.
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(2, 2).time(NAN).after(-4).then([&] { ++done; }));
    rig.tweens.run(rig.prop,
                   TweenRequest::rotateTo({0, 0, 45}).time(0).looping(LoopType::PingPong));
    rig.frames(1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rig.prop.position().x, 3);
    EXPECT_EQ(rig.prop.localScale().x, 2);
    // A loop of no length has no legs to play. The prop has to rest at 45 through further frames,
    // and the step has to return.
    rig.frames(3);
    EXPECT_EQ(rig.prop.localRotation().z, 45);
}

TEST(TweenSystem, TheRestOfTheFrameInWhichADelayEndsCounts) {
    Rig rig;
    int done = 0;
    rig.tweens.run(rig.prop, linearMove(10, 0).after(0.1f));
    rig.tweens.run(rig.prop, TweenRequest::scaleTo(3, 3).time(0).after(0.5f).then([&] { ++done; }));
    rig.tweens.step(kDt);    // the frame they were issued in
    rig.tweens.step(0.35f);  // a long frame: the move's delay ended 0.25 s before its end
    // 0.25 s of a 1 s move over 10 units is 2.5. A move that began to count in the frame after its
    // delay would still be at 0.
    EXPECT_NEAR(rig.prop.position().x, 2.5f, kTol);
    rig.frames(8);  // 0.4833 s after the issue
    EXPECT_EQ(done, 0);
    rig.frames(1);  // 0.5 s: an instant request ends in the very frame its delay does
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig.prop.localScale().x, 3);
}
