/*
 * Checks the tween scripts by sampling a prop's rotation, scale or position at chosen frames and
 * comparing it with values worked out by hand or from the easing. HelperGame registers the
 * scripts, loads a scene built from JSON text and records whether that worked; started() then runs
 * the frame in which the scripts issue their tweens, and frame counts after it measure tween time
 * at 60 to the second. The three scripts that behave alike are listed in kFamily, so one test body
 * covers them all. The later tests cover what sets a script apart, including a memory that lasts
 * from one scene load to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/tween/Ease.h"
#include "game/effects/MoveHelperSplash.h"
#include "game/effects/RotateHelperSplash.h"
#include "game/effects/Rotation.h"
#include "game/effects/ScaleHelperSplash.h"
#include "game/effects/ScaleTo.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// One scene "A" made of the given objects, with the tween helpers known to the scene files.
class HelperGame {
  public:
    explicit HelperGame(const std::string& objects)
        : folder_({{"A", R"({"objects": [)" + objects + "]}"}}), game_({folder_.assets()}) {
        auto& r = game_.runtime().registry();
        r.add(RotateHelperSplash::classInfo());
        r.add(ScaleHelperSplash::classInfo());
        r.add(MoveHelperSplash::classInfo());
        r.add(Rotation::classInfo());
        r.add(ScaleTo::classInfo());
        // Kept rather than asserted here, because the test of unknown names needs a game whose
        // load fails.
        loaded_ = game_.begin();
    }
    bool loaded() const { return loaded_; }
    TestGame& game() { return game_; }
    // Looked up at each call, so it gives the new prop after the scene is loaded again. The result
    // is used unchecked: the scene must be loaded and must hold an object named "Prop".
    SceneObject& prop() { return *game_.scene().find("Prop"); }
    // Frames after the start step (which runs in the first frame and issues the request).
    void started() { game_.frames(1); }
    void frames(int n) { game_.frames(n); }

  private:
    // Has to come before game_, which is built from its assets.
    SceneFolder folder_;
    TestGame game_;
    bool loaded_ = false;
};

// What the shared tests need to know about one script: how to write it into a scene and how to
// read back the property it moves.
struct Family {
    const char* script;
    const char* transform;  // how the prop is placed in the scene
    const char* targetField;
    const char* fromName;  // the name of value 1
    std::function<Vec3(const SceneObject&)> value;
};

// The start values differ from the targets used below, so a tween that never ran would be noticed.
// The z of 3 and of 5 shows whether scale and move leave that axis alone.
const Family kFamily[] = {
    {"RotateHelperSplash", R"("rotation": [0, 0, 40])", "EndingRotation", "RotateFrom",
     [](const SceneObject& o) { return o.localRotation(); }},
    {"ScaleHelperSplash", R"("scale": [2, 4, 3])", "EndPoint", "ScaleFrom",
     [](const SceneObject& o) { return o.localScale(); }},
    {"MoveHelperSplash", R"("position": [4, -2, 5])", "EndPoint", "MoveFrom",
     [](const SceneObject& o) { return o.position(); }},
};

// Builds one object's JSON. The comma is added only when there are settings, since one left before
// the closing brace would not be valid JSON. With "time": 0.5 the component becomes {"type":
// "ScaleHelperSplash", "time": 0.5}.
std::string propWith(const Family& f, const std::string& settings) {
    std::string comma = settings.empty() ? "" : ", ";
    return std::string(R"({"name": "Prop", )") + f.transform + R"(, "components": [{"type": ")" +
           f.script + "\"" + comma + settings + "}]}";
}

// A tolerance of 0 asks for the exact value; the tests use it where a prop must rest on its start
// or end value and not merely come near it.
void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

TEST(TweenHelpers, FamilyLeftAtItsDefaultsMakesALinearOneSecondAnimationToZero) {
    for (auto& f : kFamily) {
        SCOPED_TRACE(f.script);
        HelperGame h(propWith(f, ""));
        ASSERT_TRUE(h.loaded());
        h.started();
        Vec3 at = f.value(h.prop());
        // Rotation goes to (0, 0, 0); scale and move to x = y = 0 and leave z alone.
        Vec3 end = std::string(f.script) == "RotateHelperSplash" ? Vec3{0, 0, 0} : Vec3{0, 0, at.z};
        h.frames(15);
        // 15 of 60 frames is a quarter of the way: the rotation's z goes from 40 to 30, and the
        // move from (4, -2, 5) to (3, -1.5, 5).
        expectVec(f.value(h.prop()), at + (end - at) * 0.25f);
        h.frames(15);
        expectVec(f.value(h.prop()), at + (end - at) * 0.5f);
        h.frames(30);
        expectVec(f.value(h.prop()), end, 0);
        h.frames(60);
        expectVec(f.value(h.prop()), end, 0);  // no loop
    }
}

TEST(TweenHelpers, ToTransformOtherThanOneUsesTheToForm) {
    struct Case {
        std::string value;
        bool fromForm;
    };
    for (auto& f : kFamily) {
        // Numbers that are neither 0 nor 1 still load and act as the to form; only 1, or its name,
        // picks the from form.
        const Case cases[] = {{"0", false},  {"2", false},
                              {"-1", false}, {"7", false},
                              {"1", true},   {std::string("\"") + f.fromName + "\"", true}};
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(f.script) + " toTransform " + c.value);
            HelperGame h(propWith(f, std::string(R"("toTransform": )") + c.value + ", \"" +
                                         f.targetField + R"(": [1, 1, 1], "time": 0.5)"));
            ASSERT_TRUE(h.loaded());
            // Read before the first frame, because in the from form the prop has already jumped by
            // the time started() returns.
            Vec3 own = f.value(h.prop());
            // Only the rotation sends all three values; the others keep their own z.
            Vec3 given =
                std::string(f.script) == "RotateHelperSplash" ? Vec3{1, 1, 1} : Vec3{1, 1, own.z};
            h.started();
            // The to form starts at own and ends at given; the from form swaps them. For the move
            // in the from form that means (1, 1, 5) at once and (4, -2, 5) after 30 frames.
            expectVec(f.value(h.prop()), c.fromForm ? given : own);
            h.frames(30);
            expectVec(f.value(h.prop()), c.fromForm ? own : given, 0);
        }
    }
}

// What a scene file may set on each helper and send to it: the three share their tween settings
// and differ in the target's name, and only the move has a play-once form.
TEST(TweenHelpers, EachHelperOffersExactlyItsOwnFieldsAndMessages) {
    using Kinds = std::map<std::string, std::string>;
    using Names = std::set<std::string>;
    struct Interface {
        const ClassInfo& info;
        const char* name;
        Kinds ownFields;  // name: kind
        Names routines;
    };
    const Kinds shared = {{"EaseType", "easing"},
                          {"loopType", "loop type"},
                          {"toTransform", "enum"},
                          {"time", "float"},
                          {"delay", "float"}};
    // clang-format off
    const Interface helpers[] = {
        {RotateHelperSplash::classInfo(), "RotateHelperSplash", {{"EndingRotation", "vector"}},                   {}},
        {ScaleHelperSplash::classInfo(),  "ScaleHelperSplash",  {{"EndPoint", "vector"}},                         {}},
        {MoveHelperSplash::classInfo(),   "MoveHelperSplash",   {{"EndPoint", "vector"}, {"playOnce", "bool"}}, {"PlayTweenForOnce"}},
    };
    // clang-format on
    for (const Interface& h : helpers) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(h.info.name, h.name);
        EXPECT_TRUE(h.info.isScript);
        Kinds fields = shared;
        fields.insert(h.ownFields.begin(), h.ownFields.end());
        Kinds kinds;
        for (const auto& [name, field] : h.info.fields) kinds[name] = field.kind;
        // Whole maps are compared, so a missing or an extra field fails just as a wrong kind does.
        // A field added to a script has to be added to the table above.
        EXPECT_EQ(kinds, fields);
        Names handlers, routines;
        for (const auto& entry : h.info.handlers) handlers.insert(entry.first);
        for (const auto& entry : h.info.routines) routines.insert(entry.first);
        EXPECT_EQ(handlers, Names{"PlayTween"});
        EXPECT_EQ(routines, h.routines);
    }
}

TEST(TweenHelpers, SceneFilesNameTheEasingAndTheLoopAndTheDelayHolds) {
    HelperGame h(
        R"({"name": "Prop", "components": [{"type": "RotateHelperSplash", "EaseType": "easeInQuad",
                     "loopType": "pingPong", "EndingRotation": [0, 0, 80], "time": 0.5, "delay": 0.25}]})");
    ASSERT_TRUE(h.loaded());
    h.started();
    h.frames(15);
    EXPECT_NEAR(h.prop().localRotation().z, 0, 1e-4);  // its delay just ended
    h.frames(15);
    // 15 frames are half of the 0.5 second tween, and easeInQuad squares that: 0.5 * 0.5 = 0.25,
    // so 20 of the 80 degrees.
    EXPECT_NEAR(h.prop().localRotation().z, 80 * 0.25f, 1e-3);  // a quarter second into it
    h.frames(15);
    EXPECT_NEAR(h.prop().localRotation().z, 80, 1e-3);
    // The delay comes once, before the first leg: from here on a leg takes just its 30 frames.
    h.frames(30);
    EXPECT_NEAR(h.prop().localRotation().z, 0, 1e-3);  // and back again
    h.frames(30);
    EXPECT_NEAR(h.prop().localRotation().z, 80, 1e-3);
}

TEST(TweenHelpers, UnknownEasingOrLoopNameIsASceneFaultNamingTheField) {
    // The last case shows that an easing given as a number is checked too, unlike toTransform,
    // which accepts a 7.
    for (const char* bad :
         {R"("EaseType": "easeOutWobble")", R"("loopType": "forever")", R"("EaseType": 99)"}) {
        SCOPED_TRACE(bad);
        HelperGame h(
            std::string(R"({"name": "Prop", "components": [{"type": "ScaleHelperSplash", )") + bad +
            "}]}");
        EXPECT_FALSE(h.loaded());
        ASSERT_TRUE(h.game().engine().failure());
        // Cuts the field's name out of the JSON, from after the first quote up to the second. For
        // "EaseType" the second quote is at index 9, so 9 - 1 = 8 letters are taken.
        std::string field = std::string(bad).substr(1, std::string(bad).find('"', 1) - 1);
        EXPECT_NE(h.game().engine().failure()->find(field), std::string::npos)
            << *h.game().engine().failure();
    }
}

TEST(TweenHelpers, RotationSwingsBetweenPlus15AndMinus15ThroughZero) {
    HelperGame h(R"({"name": "Prop", "components": [{"type": "Rotation"}]})");
    ASSERT_TRUE(h.loaded());
    h.started();
    EXPECT_NEAR(h.prop().localRotation().z, 15, 1e-4);  // tipped over at once
    for (int swing = 1; swing <= 6; ++swing) {
        SCOPED_TRACE(swing);
        h.frames(15);
        // If -15 were taken as 345, the turn from 15 would pass 180 at this point instead of 0.
        EXPECT_NEAR(h.prop().localRotation().z, 0, 1e-3);  // the short way, through upright
        h.frames(15);
        // Odd swings end at -15 and even ones at 15, since the first sets out from 15.
        EXPECT_NEAR(h.prop().localRotation().z, swing % 2 ? -15 : 15, 1e-3);
    }
    EXPECT_EQ(h.prop().localRotation().x, 0);
    EXPECT_EQ(h.prop().localRotation().y, 0);
}

TEST(TweenHelpers, RotationTurnsAboutItsOwnAxisWithTheSceneValues) {
    HelperGame h(R"({"name": "Prop", "rotation": [10, 20, 5],
                     "components": [{"type": "Rotation", "rotationvalue": 30, "time": 1}]})");
    ASSERT_TRUE(h.loaded());
    h.started();
    // The start is taken from the prop's own angle, 5 - 30 = -25, but the end below is the value
    // itself, 30, and not 5 + 30. The tilt about x and y stays as the scene set it.
    expectVec(h.prop().localRotation(), {10, 20, -25});
    h.frames(60);
    expectVec(h.prop().localRotation(), {10, 20, 30}, 1e-3f);
    h.frames(60);
    expectVec(h.prop().localRotation(), {10, 20, -25}, 1e-3f);
}

TEST(TweenHelpers, ScaleToPulsesWithABounceAndItsZScaleGoesToZero) {
    HelperGame h(R"({"name": "Prop", "scale": [1, 1], "components": [{"type": "ScaleTo"}]})");
    ASSERT_TRUE(h.loaded());
    h.started();
    expectVec(h.prop().localScale(), {1, 1, 1});
    h.frames(30);
    float b = evaluate(Ease::OutBounce, 0.5f);
    // One eased fraction drives all three axes: x and y rise from 1 to 1.1 while z falls from 1 to
    // 0. Taking b from the engine's evaluate ties the check to the choice of curve, not to a
    // copied number.
    expectVec(h.prop().localScale(), {1 + 0.1f * b, 1 + 0.1f * b, 1 - b});
    h.frames(30);
    expectVec(h.prop().localScale(), {1.1f, 1.1f, 0}, 1e-4f);
    h.frames(60);
    expectVec(h.prop().localScale(), {1, 1, 1}, 1e-4f);
    h.frames(60);
    expectVec(h.prop().localScale(), {1.1f, 1.1f, 0}, 1e-4f);
}

TEST(TweenHelpers, ScaleToWaitsOutItsDelay) {
    HelperGame h(
        R"({"name": "Prop", "components": [{"type": "ScaleTo", "scaleValue": 2, "time": 0.5, "delay": 0.5}]})");
    ASSERT_TRUE(h.loaded());
    h.started();
    // 29 frames are about 0.483 of the 0.5 second delay, so nothing may have moved yet. The 31
    // that follow bring the total to 60: half a second of delay and half a second of tween.
    h.frames(29);
    expectVec(h.prop().localScale(), {1, 1, 1}, 0);
    h.frames(31);
    expectVec(h.prop().localScale(), {2, 2, 0}, 1e-4f);
}

TEST(TweenHelpers, PlayOnceMovePlaysOnTheFirstShowingOnlyAndOtherwiseShowsTheEnd) {
    const std::string scene = R"(
        {"name": "Prop", "position": [0, 0, 2],
         "components": [{"type": "MoveHelperSplash", "playOnce": true, "EndPoint": [3, 1], "loopType": "loop"}]},
        {"name": "Always", "components": [{"type": "MoveHelperSplash", "EndPoint": [2, 2]}]})";
    HelperGame h(scene);
    ASSERT_TRUE(h.loaded());
    h.started();
    // This memory belongs to the engine's state and not to the scene, which is how it can last
    // through a reload.
    auto& memory = h.game().engine().state().get<MoveHelperSplash::FirstShowing>();
    EXPECT_FALSE(memory.playTweenForOnce);  // the first per-frame step ended it
    h.frames(30);
    expectVec(h.prop().position(), {1.5f, 0.5f, 2});
    h.frames(90);
    expectVec(h.prop().position(), {3, 1, 2}, 0);  // once: its loop is not used

    // The same scene shown again in the same run.
    ASSERT_TRUE(h.game().engine().requestLoad(0));
    // The load happens in this frame; the start step of the new scene's scripts runs in the next,
    // inside started().
    h.frames(1);
    h.started();
    expectVec(h.prop().position(), {3, 1, 2}, 0);
    // Being at the end point is not enough, as a finished tween would look the same; no move may
    // be running either.
    EXPECT_FALSE(h.game().engine().tweens().isRunning(h.prop(), TweenRequest::Kind::Move));
    h.frames(30);
    expectVec(h.game().scene().find("Always")->position(), {1, 1, 0});  // the others still play

    // A new run starts with a first showing again.
    HelperGame next(scene);
    ASSERT_TRUE(next.loaded());
    next.started();
    next.frames(30);
    expectVec(next.prop().position(), {1.5f, 0.5f, 2});
}

TEST(TweenHelpers, PlayTweenForOnceRoutineMovesThenPinsThePropWhereItIs) {
    HelperGame h(R"({"name": "Prop", "position": [0, 0, 2],
                     "components": [{"type": "MoveHelperSplash", "playOnce": true, "toTransform": "MoveTo",
                                     "EndPoint": [6, 0], "time": 0.5, "loopType": "pingPong"}]})");
    ASSERT_TRUE(h.loaded());
    // A later showing in the run: the prop does not make its move on its own.
    h.game().engine().state().get<MoveHelperSplash::FirstShowing>().playTweenForOnce = false;
    h.started();
    SceneObject& prop = h.prop();
    // With the flag cleared, the start step puts the prop at its end point, as in the test above.
    // It is set back so that the routine has a way to go.
    prop.setPosition({0, 0, 2});
    h.game().engine().sendMessage(prop, "PlayTweenForOnce", std::nullopt);
    // One frame for the routine to begin, then 15 of the move's 30 frames: half of the way to 6 is
    // 3.
    h.frames(1 + 15);
    EXPECT_NEAR(prop.position().x, 3, 1e-3);
    h.frames(14);  // the routine's wait ends first in the frame: it pins the prop where it is
    // The value is read rather than written out, because the pin lands before the move's last
    // step. What counts is that 90 more frames of a pingPong loop do not shift the prop.
    float pinned = prop.position().x;
    h.frames(90);
    EXPECT_EQ(prop.position().x, pinned);
    EXPECT_EQ(prop.position().z, 2);
}
