#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Script.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// What a script noted, kept apart from it so that a test can still read it once it is gone.
struct Record {
    struct Note {
        std::string what;
        std::int64_t frame;
    };
    std::vector<Note> notes;
    int framesGone = 0;  // routine frames destroyed, run to their end or not
};

struct FrameGuard {
    std::shared_ptr<Record> record;
    ~FrameGuard() { ++record->framesGone; }
};

// A script that lends the tests its waits, and notes in which frame each step ran.
class Awaiter : public Script {
  public:
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<Awaiter>("Awaiter").build();
        return info;
    }
    using Script::clipEnds;
    using Script::require;
    using Script::tween;
    using Script::tweenEnds;
    using Script::tweens;

    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::vector<Record::Note>& notes = record->notes;

    void note(const std::string& what) { notes.push_back({what, clock().frame}); }
    std::int64_t frameOf(const std::string& what) const {
        for (auto& n : notes)
            if (n.what == what) return n.frame;
        return -1;
    }
    int count(const std::string& what) const {
        int c = 0;
        for (auto& n : notes) c += n.what == what;
        return c;
    }

    using MakeWait = std::function<Wait(Awaiter&)>;
    // Awaits what `make` gives, then notes it (and whether it was dropped on the way).
    TimedRoutine AwaitIt(MakeWait make, std::string label = "done") {
        FrameGuard guard{record};
        bool completed = co_await make(*this);
        note(label);
        if (!completed) note(label + " dropped");
    }
    // The same seconds, waited for inline.
    TimedRoutine Seconds(double s, std::string label) {
        FrameGuard guard{record};
        co_await wait(s);
        note(label);
    }
    // Notes, waits, notes: the body an inner routine brings to its outer one.
    TimedRoutine Inner(double s, std::string label) {
        FrameGuard guard{record};
        note(label + " begins");
        if (s >= 0) co_await wait(s);
        note(label + " ends");
    }
    TimedRoutine Failing(double s, std::string prop = "NoSuchProp") {
        FrameGuard guard{record};
        if (s >= 0) co_await wait(s);
        require(prop);
        note("after the fault");
    }
    TimedRoutine Outer(std::function<TimedRoutine(Awaiter&)> inner) {
        FrameGuard guard{record};
        note("outer begins");
        co_await inner(*this);
        note("outer ends");
    }
    TimedRoutine Nested() {
        FrameGuard guard{record};
        co_await Outer([](Awaiter& a) { return a.Inner(0.1, "grandchild"); });
        note("nested ends");
    }
};

constexpr const char* kScene = R"({"objects": [
    {"name": "W", "components": [{"type": "Awaiter"}]},
    {"name": "Prop"},
    {"name": "Twin"},
    {"name": "Clip", "components": [
        {"type": "SpriteRenderer", "image": "common/particle_dot"},
        {"type": "SpriteAnimator", "clips": [
            {"name": "once", "fps": 10, "loop": false,
             "frames": ["common/particle_star", "common/particle_heart", "common/particle_sparkle"]},
            {"name": "blink", "fps": 10, "frames": ["common/particle_star", "common/particle_heart"]}]}]}]})";

struct Await : ::testing::Test {
    std::unique_ptr<SceneFolder> folder;
    std::unique_ptr<TestGame> game;

    void SetUp() override {
        folder = std::make_unique<SceneFolder>(Scenes{{"A", kScene}});
        game = std::make_unique<TestGame>(TestGame::Options{.assets = folder->assets()});
        game->runtime().registry().add(Awaiter::classInfo());
        ASSERT_TRUE(game->begin());
        game->frames(1);
    }
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    Awaiter& w() { return *obj("W").get<Awaiter>(); }
    SpriteAnimator& clip() { return *obj("Clip").get<SpriteAnimator>(); }
    RoutineHandle start(TimedRoutine r) { return game->engine().startRoutine(w(), std::move(r)); }
    std::int64_t frame() { return game->clock().frame; }
};

TweenRequest slide() {
    return TweenRequest::moveTo(2, 0).time(0.5f).after(0.25f).easing(Ease::Linear);
}

}  // namespace

// The routine goes on where the completion handler of the same thing runs: in the same frame,
// with the prop already at its end, not one frame later as a polled condition would.
TEST_F(Await, AnEndGoesOnInTheFrameAndStageItsCompletionRuns) {
    struct Case {
        const char* name;
        Awaiter::MakeWait wait;
        std::function<void(Awaiter&)> reference;  // the same thing ended through a handler
        std::function<bool(Await&)> atEnd;        // what holds the moment the routine goes on
    };
    const Case cases[] = {
        {"a delayed move", [](Awaiter& a) { return a.tween(a.require("Prop"), slide()); },
         [](Awaiter& a) {
             a.tweens().run(a.require("Twin"), slide().then([&a] { a.note("reference"); }));
         },
         [](Await& t) { return t.obj("Prop").position().x == 2; }},
        {"a scale with a handler of its own",
         [](Awaiter& a) {
             return a.tween(a.require("Prop"), TweenRequest::scaleTo(3, 3).time(0.2f).then(
                                                   [&a] { a.note("own handler"); }));
         },
         [](Awaiter& a) {
             a.tweens().run(a.require("Twin"), TweenRequest::scaleTo(3, 3).time(0.2f).then(
                                                   [&a] { a.note("reference"); }));
         },
         [](Await& t) {
             return t.obj("Prop").localScale().x == 3 && t.w().count("own handler") == 1;
         }},
        {"a clip played once",
         [](Awaiter& a) {
             auto& animator = *a.require("Clip").get<SpriteAnimator>();
             animator.play("once");
             return a.clipEnds(animator);
         },
         [](Awaiter& a) {
             a.require("Clip").get<SpriteAnimator>()->setCompletionHandler(
                 [&a] { a.note("reference"); });
         },
         [](Await& t) {
             return !t.clip().isPlaying() &&
                    t.obj("Clip").get<SpriteRenderer>()->image == "common/particle_sparkle";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool heldAtEnd = false;
        c.reference(w());
        start(w().AwaitIt([&](Awaiter& a) { return c.wait(a); }));
        // Polled, as a routine waited before: asked in the timer stage of the next frame.
        start(w().AwaitIt(
            [](Awaiter& a) { return Wait(waitUntil([&a] { return a.frameOf("done") >= 0; })); },
            "polled"));
        for (int i = 0; i < 120 && w().count("done") == 0; ++i) game->frames(1);
        heldAtEnd = c.atEnd(*this);
        game->frames(2);
        ASSERT_EQ(w().count("done"), 1);
        EXPECT_EQ(w().count("done dropped"), 0);
        EXPECT_EQ(w().frameOf("done"), w().frameOf("reference"));
        EXPECT_EQ(w().frameOf("polled"), w().frameOf("reference") + 1);
        EXPECT_TRUE(heldAtEnd);
        EXPECT_EQ(game->engine().routineCount(), 0u);
    }
}

// What will never complete still ends the wait, in the first timer stage after it is dropped:
// nothing waits for ever on a prop that was sent elsewhere or is gone.
TEST_F(Await, WhatWillNeverCompleteEndsTheWaitInTheNextTimerStage) {
    struct Case {
        const char* name;
        Awaiter::MakeWait wait;
        std::function<void(Await&)> drop;
        int settle;  // frames from the start to the drop; -1: over before the routine waits
        int lag;     // frames from the drop to the first timer stage that finds it gone
    };
    auto move = [](Awaiter& a) { return a.tween(a.require("Prop"), slide()); };
    auto playOnce = [](Awaiter& a) {
        auto& animator = *a.require("Clip").get<SpriteAnimator>();
        animator.play("once");
        return a.clipEnds(animator);
    };
    const Case cases[] = {
        {"a move replaced by another", move,
         [](Await& t) {
             t.game->engine().tweens().run(t.obj("Prop"), TweenRequest::moveTo(-1, 0).time(2));
         },
         24, 1},
        {"a move stopped", move,
         [](Await& t) { t.game->engine().tweens().stop(t.obj("Prop"), TweenKind::Move); }, 24, 1},
        {"a move whose prop is destroyed", move,
         [](Await& t) { t.game->scene().destroy(t.obj("Prop")); }, 24, 2},
        {"a clip stopped", playOnce, [](Await& t) { t.clip().stop(); }, 6, 1},
        {"a clip replaced by another", playOnce, [](Await& t) { t.clip().play("blink"); }, 6, 1},
        {"a clip whose object is destroyed", playOnce,
         [](Await& t) { t.game->scene().destroy(t.obj("Clip")); }, 6, 2},
        {"a clip that does not play",
         [](Awaiter& a) { return a.clipEnds(*a.require("Clip").get<SpriteAnimator>()); },
         [](Await&) {}, -1, 0},
        {"a looping move dropped",
         [](Awaiter& a) {
             return a.tween(a.require("Prop"),
                            TweenRequest::scaleTo(2, 2).time(0.1f).looping(LoopType::PingPong));
         },
         [](Await& t) { t.game->engine().tweens().stop(t.obj("Prop"), TweenKind::Scale); }, 24, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start(w().AwaitIt(c.wait));
        if (c.settle < 0) {
            EXPECT_EQ(w().frameOf("done"), frame());
            EXPECT_EQ(w().count("done dropped"), 1);
            continue;
        }
        game->frames(c.settle);
        ASSERT_EQ(w().count("done"), 0);
        c.drop(*this);
        auto dropped = frame();
        game->frames(c.lag);
        EXPECT_EQ(w().frameOf("done"), dropped + c.lag);
        EXPECT_EQ(w().count("done dropped"), 1) << "a completion handler would not have run";
        game->frames(120);
        EXPECT_EQ(w().count("done"), 1);
        EXPECT_EQ(game->engine().routineCount(), 0u);
    }
}

// A script that goes away mid-wait is never resumed, and every frame of its waiting routines is
// destroyed with it, inner ones and those run beside it included.
TEST_F(Await, AScriptGoneMidWaitIsNeverResumedAndLeavesNothingBehind) {
    auto playOnce = [](Awaiter& a) -> SpriteAnimator& {
        auto& animator = *a.require("Clip").get<SpriteAnimator>();
        animator.play("once");
        return animator;
    };
    struct Case {
        const char* name;
        std::function<TimedRoutine(Awaiter&)> routine;
        int frames;  // routine frames it holds while it waits
    };
    const Case cases[] = {
        {"a tween's end",
         [](Awaiter& a) {
             return a.AwaitIt([](Awaiter& b) { return b.tween(b.require("Prop"), slide()); });
         },
         1},
        {"a clip's end",
         [&](Awaiter& a) { return a.AwaitIt([&](Awaiter& b) { return b.clipEnds(playOnce(b)); }); },
         1},
        {"an inner routine",
         [](Awaiter& a) { return a.Outer([](Awaiter& b) { return b.Inner(1, "inner"); }); }, 2},
        {"all of a tween and a routine",
         [](Awaiter& a) {
             return a.AwaitIt([](Awaiter& b) {
                 return all(b.tween(b.require("Prop"), slide()), b.Inner(1, "beside"));
             });
         },
         2},
        {"any of a clip and a routine",
         [&](Awaiter& a) {
             return a.AwaitIt(
                 [&](Awaiter& b) { return any(b.clipEnds(playOnce(b)), b.Inner(2, "beside")); });
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto record = w().record;
        start(c.routine(w()));
        game->frames(3);
        ASSERT_EQ(record->framesGone, 0);
        auto notesBefore = record->notes.size();
        obj("W").removeComponent(w());
        EXPECT_EQ(record->framesGone, c.frames) << "destroyed as the script goes";
        game->frames(180);  // long past every end
        EXPECT_EQ(record->notes.size(), notesBefore);
        EXPECT_EQ(game->engine().routineCount(), 0u);
        EXPECT_TRUE(game->errorLines().empty());
    }
}

// `co_await Inner()` is the inner body written in place: same frames, same faults, same stop.
TEST_F(Await, AnAwaitedRoutineRunsAsIfWrittenInPlace) {
    // No wait at all: both run through inside startRoutine, in the frame they were started.
    auto f0 = frame();
    start(w().Outer([](Awaiter& a) { return a.Inner(-1, "inner"); }));
    ASSERT_EQ(w().notes.size(), 4u);
    EXPECT_EQ(w().notes[1].what, "inner begins");
    EXPECT_EQ(w().notes[3].what, "outer ends");
    for (auto& n : w().notes) EXPECT_EQ(n.frame, f0);
    EXPECT_EQ(game->engine().routineCount(), 0u);

    // Its waits are the outer routine's: it ends with a plain wait of the same length, and the
    // outer one goes on in that same frame, through as many levels as there are.
    start(w().Outer([](Awaiter& a) { return a.Inner(0.5, "half"); }));
    start(w().Seconds(0.5, "plain"));
    start(w().Nested());
    game->seconds(1);
    EXPECT_EQ(w().count("outer ends"), 3);
    EXPECT_EQ(w().frameOf("half ends"), w().frameOf("plain"));
    EXPECT_EQ(w().frameOf("grandchild ends"), w().frameOf("nested ends"));
    EXPECT_LT(w().frameOf("nested ends"), w().frameOf("plain"));
    EXPECT_EQ(game->engine().routineCount(), 0u);
    EXPECT_EQ(w().record->framesGone, 8);
}

TEST_F(Await, AnInnerRoutineFaultEndsTheOuterOneAndIsReportedOnce) {
    for (double waitFirst : {-1.0, 0.2}) {
        SCOPED_TRACE(waitFirst);
        SetUp();
        start(w().Outer([waitFirst](Awaiter& a) { return a.Failing(waitFirst); }));
        game->seconds(0.5);
        EXPECT_EQ(w().count("after the fault"), 0);
        EXPECT_EQ(w().count("outer ends"), 0);
        auto errors = game->errorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("NoSuchProp"), std::string::npos) << errors[0];
        EXPECT_EQ(game->engine().routineCount(), 0u);
        EXPECT_EQ(w().record->framesGone, 2);
    }
}

TEST_F(Await, StoppingTheOuterRoutineStopsTheInnerOne) {
    struct Case {
        const char* name;
        std::function<TimedRoutine(Awaiter&)> inner;
    };
    const Case cases[] = {
        {"waiting out seconds", [](Awaiter& a) { return a.Inner(0.5, "inner"); }},
        {"awaiting a tween",
         [](Awaiter& a) {
             return a.AwaitIt([](Awaiter& b) { return b.tween(b.require("Prop"), slide()); });
         }},
        {"running beside it in all()",
         [](Awaiter& a) {
             return a.AwaitIt([](Awaiter& b) { return all(b.Inner(0.5, "beside"), wait(0.1)); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto handle = start(w().Outer(c.inner));
        game->frames(5);
        handle.stop();
        EXPECT_FALSE(handle.running());
        game->seconds(2);
        EXPECT_EQ(w().count("inner ends") + w().count("beside ends") + w().count("done"), 0);
        EXPECT_EQ(w().count("outer ends"), 0);
        EXPECT_EQ(game->engine().routineCount(), 0u);
    }
}

// all() and any() of mixed waits end where the wait that decides them ends.
TEST_F(Await, AllAndAnyEndWhereTheDecidingWaitEnds) {
    struct Case {
        const char* name;
        Awaiter::MakeWait wait;
        const char* decides;  // the note of the wait that ends it, run beside it on its own
        std::function<void(Awaiter&)> reference;
        const char* stopped;  // the note of a routine among the others that must never come
    };
    auto slideRef = [](Awaiter& a) {
        a.tweens().run(a.require("Twin"), slide().then([&a] { a.note("reference"); }));
    };
    auto none = [](Awaiter&) {};
    const Case cases[] = {
        {"all: a tween, then the seconds",
         [](Awaiter& a) { return all(a.tween(a.require("Prop"), slide()), wait(1.0)); }, "plain",
         none, nullptr},
        {"all: the seconds, then a tween",
         [](Awaiter& a) { return all(wait(0.2), a.tween(a.require("Prop"), slide())); },
         "reference", slideRef, nullptr},
        {"any: a tween before the seconds",
         [](Awaiter& a) { return any(a.tween(a.require("Prop"), slide()), wait(1.0)); },
         "reference", slideRef, nullptr},
        {"any: a clip before a routine, which is stopped",
         [](Awaiter& a) {
             auto& animator = *a.require("Clip").get<SpriteAnimator>();
             animator.play("once");
             return any(a.Inner(1.0, "beside"), a.clipEnds(animator));
         },
         "reference",
         [](Awaiter& a) {
             a.require("Clip").get<SpriteAnimator>()->setCompletionHandler(
                 [&a] { a.note("reference"); });
         },
         "beside ends"},
        {"all: two routines, the later decides",
         [](Awaiter& a) { return all(a.Inner(1.0, "slow"), a.Inner(0.3, "quick")); }, "slow ends",
         none, nullptr},
        {"any: a condition polled in the timer stage",
         [](Awaiter& a) {
             return any(waitUntil([&a] { return a.frameOf("plain") >= 0; }),
                        a.tween(a.require("Prop"), TweenRequest::moveTo(1, 1).time(5)));
         },
         "polled", none, nullptr},
        {"none at all", [](Awaiter&) { return all(); }, "started", none, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.reference(w());
        w().note("started");
        start(w().AwaitIt(c.wait));
        start(w().Seconds(1.0, "plain"));
        game->seconds(2);
        ASSERT_EQ(w().count("done"), 1);
        std::int64_t decided =
            std::string(c.decides) == "polled" ? w().frameOf("plain") + 1 : w().frameOf(c.decides);
        EXPECT_EQ(w().frameOf("done"), decided);
        if (c.stopped) {
            EXPECT_EQ(w().count(c.stopped), 0);
        }
        EXPECT_EQ(game->engine().routineCount(), 0u);
    }
}

TEST_F(Await, AFaultBesideTheWaitEndsItAndIsReportedOnce) {
    start(w().AwaitIt([](Awaiter& a) { return any(a.Failing(0.2), wait(5)); }));
    start(w().AwaitIt([](Awaiter& a) { return all(wait(0.1), a.Failing(0.3, "NoOtherProp")); }));
    game->seconds(1);
    EXPECT_EQ(w().count("done"), 0);
    EXPECT_EQ(w().count("after the fault"), 0);
    EXPECT_EQ(game->errorLines().size(), 2u);
    EXPECT_EQ(game->engine().routineCount(), 0u);
}
