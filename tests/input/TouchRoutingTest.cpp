/*
 * Plays finger gestures on small scenes written as JSON and checks which objects hear of them.
 * Touch scripts and message recorders write to the info log, and most tests compare those lines,
 * in order, with what the gesture should produce. The tests go from the steps of a plain touch,
 * through the choice between overlapping colliders and the messages of buttons, to touches cut
 * short by a removed script, a hidden object, a scene change or an overlay. Input is queued by
 * down(), move() and up() and takes effect when frames() runs, so the number of frames between
 * calls is part of each gesture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/ToolkitButton.h"
#include "input/TouchLog.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Takes the objects without the surrounding brackets, so callers can join several with commas.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// The game's log lines that mention `what`, in order.
std::vector<std::string> linesWith(TestGame& game, const std::string& what) {
    std::vector<std::string> out;
    for (auto& l : game.infoLines())
        if (l.find(what) != std::string::npos) out.push_back(l);
    return out;
}

using Lines = std::vector<std::string>;

// Turns a description into a name GoogleTest accepts, which means letters, digits and underscores:
// "a box's offset" becomes a_box_s_offset. The cast is needed because isalnum is undefined for
// negative char values.
std::string testName(const char* what) {
    std::string n;
    for (const char* ch = what; *ch; ++ch)
        n += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    return n;
}

// A running one-scene game with an empty log. The unnamed namespace keeps this type apart from the
// one of the same name in the frame folding tests.
struct Game {
    explicit Game(const std::string& objects)
        : folder(Scenes{{"A", scene(objects)}}), game({folder.assets()}) {
        game.runtime().registry().add(TouchLog::classInfo());
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(game.begin()) << game.errorLines().size();
        game.frames(1);
        game.log().clear();
    }
    // Must stay ahead of the game, which is constructed from its assets and has to be destroyed
    // before it.
    SceneFolder folder;
    TestGame game;
};

}  // namespace

TEST(TouchRouting, PressDragsOnEveryHeldFrameThenReleases) {
    Game g(
        R"({"name": "Prop", "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "TouchLog"}]})");
    auto& game = g.game;
    game.down(0.5f, 0.5f);
    game.frames(1);
    EXPECT_EQ(game.infoLines(), (Lines{"Prop:down", "Prop:pointer-down"}));
    game.frames(3);   // held still: a drag step every frame all the same
    game.move(3, 3);  // off the prop: the touch still belongs to it
    game.frames(1);
    // Three still frames and the frame of the move make four; the press frame has no drag step.
    EXPECT_EQ(linesWith(game, ":drag").size(), 4u);
    game.up(3, 3);
    game.frames(1);
    EXPECT_EQ(game.infoLines().back(), "Prop:up");
    EXPECT_EQ(linesWith(game, ":drag").size(), 4u) << "no drag step on the release frame";
    game.frames(3);
    // Two lines for the press, four drags and one release make seven, so the idle frames added
    // nothing.
    EXPECT_EQ(game.infoLines().size(), 7u);

    game.log().clear();
    game.tap(2.5f, 0);  // beside it
    EXPECT_TRUE(game.infoLines().empty());
}

TEST(TouchRouting, PointerWorldIsThePointerOnTheStage) {
    Game g(R"({"name": "Nothing"})");
    g.game.down(1.5f, -2.25f);
    g.game.frames(1);
    // The point comes back through the camera, so x and y get a small tolerance, while z has to be
    // exactly 0.
    Vec3 w = g.game.engine().input().pointerWorld(g.game.engine().camera());
    EXPECT_NEAR(w.x, 1.5f, 1e-4);
    EXPECT_NEAR(w.y, -2.25f, 1e-4);
    EXPECT_EQ(w.z, 0);
}

// --- which object a touch lands on ----------------------------------------------------------

struct HitCase {
    // Also becomes the test's name through testName(), so two descriptions must not differ in
    // punctuation alone.
    const char* what;
    const char* first;  // two objects, in scene order, each with a collider and a TouchLog
    const char* second;
    const char* touched;  // "" for nothing
};

// The cases fix the order of precedence: the higher sorting order wins, then the smaller z, then
// the later place in the scene. The 3D box shows that z includes the collider's centre: object A
// stands at 0 with its centre at -2, so it beats B at -1.
class TopmostCollider : public ::testing::TestWithParam<HitCase> {};

TEST_P(TopmostCollider, GetsTheTouch) {
    const HitCase& c = GetParam();
    Game g(std::string(c.first) + ", " + c.second);
    // The cases about placement are built around this point, so moving it breaks their numbers. In
    // the scaled one the parent stands at 3 with scale 2 and the child at -1.45, which puts the
    // box at 3 - 2.9 = 0.1. Its width of 0.15 doubles to 0.3, so it spans -0.05 to 0.25 and
    // contains 0.2.
    g.game.tap(0.2f, 0.1f);
    // The colon keeps "pointer-down" lines out, so one touched object gives one line.
    Lines downs = linesWith(g.game, ":down");
    if (std::string(c.touched).empty()) {
        EXPECT_TRUE(downs.empty()) << c.what;
    } else {
        EXPECT_EQ(downs, (Lines{std::string(c.touched) + ":down"})) << c.what;
    }
}

// Macros rather than constants, so that the pieces join with the neighbouring literals at compile
// time and fit the const char* fields.
#define BOX R"({"type": "BoxCollider2D"}, {"type": "TouchLog"})"
// The argument is pasted into the JSON as written, so it has to be a literal number; the name of a
// constant would end up there as text.
#define SPRITE(order) \
    R"({"type": "SpriteRenderer", "image": "common/particle_dot", "sortingOrder": )" #order "}"

// In the offset case, -5 + 5.2 puts the small box at 0.2, right under the tap, though its object
// is far away. In the turned case, a box of 1.2 by 0.2 at (0.2, 0.6) stands upright after 90
// degrees and covers y from 0 to 1.2. Without the turn it would cover only 0.5 to 0.7 and miss the
// tap at 0.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopmostCollider,
    ::testing::Values(
        HitCase{"higher sorting order beats later scene order",
                R"({"name": "A", "components": [)" SPRITE(5) ", " BOX "]}",
                R"({"name": "B", "components": [)" SPRITE(0) ", " BOX "]}", "A"},
        HitCase{
            "a UI image (100 unless set) is above sprites",
            R"({"name": "A", "components": [{"type": "UiImage", "image": "common/particle_dot"}, )" BOX
            "]}",
            R"({"name": "B", "components": [)" SPRITE(50) ", " BOX "]}", "A"},
        HitCase{
            "text has a sorting order too",
            R"({"name": "A", "components": [)" SPRITE(0) ", " BOX "]}",
            R"({"name": "B", "components": [{"type": "TextMesh", "text": "hi", "sortingOrder": 1}, )" BOX
            "]}",
            "B"},
        HitCase{"equal order: the nearer depth wins",
                R"({"name": "A", "position": [0, 0, -1], "components": [)" BOX "]}",
                R"({"name": "B", "position": [0, 0, 0], "components": [)" BOX "]}", "A"},
        HitCase{
            "a 3D box's centre decides its depth",
            R"({"name": "A", "components": [{"type": "BoxCollider3D", "center": [0, 0, -2]}, {"type": "TouchLog"}]})",
            R"({"name": "B", "position": [0, 0, -1], "components": [)" BOX "]}", "A"},
        HitCase{"a full tie goes to the later object in scene order",
                R"({"name": "A", "components": [)" BOX "]}",
                R"({"name": "B", "components": [)" BOX "]}", "B"},
        HitCase{"a disabled collider catches nothing",
                R"({"name": "A", "components": [)" SPRITE(
                    5) R"(, {"type": "BoxCollider2D", "enabled": false}, {"type": "TouchLog"}]})",
                R"({"name": "B", "components": [)" BOX "]}", "B"},
        HitCase{
            "an inactive object catches nothing",
            R"({"name": "A", "children": [{"name": "A1", "active": false, "components": [)" SPRITE(
                5) ", " BOX "]}]}",
            R"({"name": "B", "components": [)" BOX "]}", "B"},
        HitCase{"a prop shrunk to nothing catches nothing",
                R"({"name": "A", "scale": [0, 0], "components": [)" SPRITE(5) ", " BOX "]}",
                R"({"name": "B", "components": [)" BOX "]}", "B"},
        HitCase{
            "a box follows its object's world placement and scale",
            R"({"name": "P", "position": [3, 0], "scale": [2, 2], "children": [{"name": "A", "position": [-1.45, 0], "components": [{"type": "BoxCollider2D", "size": [0.15, 0.15]}, {"type": "TouchLog"}]}]})",
            R"({"name": "B", "position": [4, 0], "components": [)" BOX "]}", "A"},
        HitCase{
            "a box's offset moves it off its object",
            R"({"name": "A", "position": [4, 0], "components": [)" BOX "]}",
            R"({"name": "B", "position": [-5, 0], "components": [{"type": "BoxCollider2D", "offset": [5.2, 0.1], "size": [0.1, 0.1]}, {"type": "TouchLog"}]})",
            "B"},
        HitCase{
            "a box turned with its object",
            R"({"name": "A", "position": [0.2, 0.6], "rotation": [0, 0, 90], "components": [{"type": "BoxCollider2D", "size": [1.2, 0.2]}, {"type": "TouchLog"}]})",
            R"({"name": "B", "position": [0.7, 0.1], "components": [{"type": "BoxCollider2D", "size": [0.1, 0.1]}, {"type": "TouchLog"}]})",
            "A"},
        HitCase{"nothing under the finger",
                R"({"name": "A", "position": [4, 0], "components": [)" BOX "]}",
                R"({"name": "B", "position": [0, 2], "components": [)" BOX "]}", ""}),
    [](const auto& p) { return testName(p.param.what); });

#undef BOX
#undef SPRITE

// --- buttons ---------------------------------------------------------------------------------

enum class Gesture { Tap, PressAndLeave, ArriveAndRelease };

struct ButtonCase {
    const char* what;
    const char*
        button;  // components of "Btn" besides its collider; messages go to "Target"'s Recorder
    Gesture gesture;
    // Lines are picked by substring, so "PingWith" messages are compared here as well.
    Lines onPress;  // "Ping" lines after the press frame
    Lines atEnd;    // after the whole gesture
};

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, SendTheirMessages) {
    const ButtonCase& c = GetParam();
    Game g(std::string(R"({"name": "Target", "components": [{"type": "Recorder"}]},
                          {"name": "Btn", "components": [{"type": "BoxCollider2D", "size": [2, 1]}, )") +
           c.button + "]}");
    auto& game = g.game;
    // The collider is 2 wide and so reaches from -1 to 1: x = 0.5 is on the button and x = 3 is
    // off it. A tap stays at 0.5, leaving goes from 0.5 to 3, and arriving goes from 3 to 0.5.
    bool startOn = c.gesture != Gesture::ArriveAndRelease;
    float x0 = startOn ? 0.5f : 3, x1 = c.gesture == Gesture::PressAndLeave ? 3 : 0.5f;
    game.down(x0, 0);
    game.frames(1);
    // Compared while the finger is still down, which separates what the press sends from what the
    // release adds.
    EXPECT_EQ(linesWith(game, "Ping"), c.onPress) << c.what;
    game.move(x1, 0);
    game.frames(2);
    game.up(x1, 0);
    game.frames(2);
    EXPECT_EQ(linesWith(game, "Ping"), c.atEnd) << c.what;
}

// The two kinds of button differ in timing. A ToolkitButton has one message for each end of the
// tap, while a UiButton has already sent its only one on the press, so its two lists are equal.
// Cases with two empty lists make sure that nothing is sent late either.
INSTANTIATE_TEST_SUITE_P(
    Cases, Buttons,
    ::testing::Values(
        ButtonCase{
            "a tap sends ActionDown on the press and ActionUp with the item number on the release",
            R"({"type": "ToolkitButton", "target": "@Target", "ActionDown": "Ping", "ActionUp": "PingWith", "itemNumber": 7})",
            Gesture::Tap,
            {"Target:Ping"},
            {"Target:Ping", "Target:PingWith 7"}},
        ButtonCase{"an empty message sends nothing",
                   R"({"type": "ToolkitButton", "target": "@Target", "ActionUp": "Ping"})",
                   Gesture::Tap,
                   {},
                   {"Target:Ping"}},
        ButtonCase{
            "a disabled button ignores the touch",
            R"({"type": "ToolkitButton", "enabled": false, "target": "@Target", "ActionDown": "Ping", "ActionUp": "Ping"})",
            Gesture::Tap,
            {},
            {}},
        ButtonCase{
            "a press that leaves the button sends no ActionUp",
            R"({"type": "ToolkitButton", "target": "@Target", "ActionDown": "Ping", "ActionUp": "PingWith", "itemNumber": 2})",
            Gesture::PressAndLeave,
            {"Target:Ping"},
            {"Target:Ping"}},
        ButtonCase{
            "a release that arrives from elsewhere is no tap",
            R"({"type": "ToolkitButton", "target": "@Target", "ActionDown": "Ping", "ActionUp": "Ping"})",
            Gesture::ArriveAndRelease,
            {},
            {}},
        ButtonCase{"a UI button clicks as the pointer goes down",
                   R"({"type": "UiButton", "target": "@Target", "onClick": "Ping"})",
                   Gesture::Tap,
                   {"Target:Ping"},
                   {"Target:Ping"}},
        ButtonCase{
            "a UI button that is not interactable stays quiet",
            R"({"type": "UiButton", "target": "@Target", "onClick": "Ping", "interactable": false})",
            Gesture::Tap,
            {},
            {}},
        ButtonCase{
            "a disabled UI button stays quiet",
            R"({"type": "UiButton", "target": "@Target", "onClick": "Ping", "enabled": false})",
            Gesture::Tap,
            {},
            {}}),
    [](const auto& p) { return testName(p.param.what); });

TEST(ToolkitButtons, WithoutATargetTalkToTheirOwnObjectAndReadActionUpAtTheRelease) {
    Game g(R"({"name": "Btn", "components": [{"type": "BoxCollider2D"}, {"type": "Recorder"},
                 {"type": "ToolkitButton", "ActionUp": "Ping"}]})");
    auto& game = g.game;
    auto* button = game.scene().find("Btn")->get<ToolkitButton>();
    ASSERT_NE(button, nullptr);
    game.down(0, 0);
    game.frames(1);
    // The button was pressed with "Ping" set. Only the new message may appear, with 0 as the item
    // number because the scene sets none.
    button->setActionUp("PingWith");  // a sequence moving on while the finger is down
    game.up(0, 0);
    game.frames(1);
    EXPECT_EQ(linesWith(game, "Ping"), (Lines{"Btn:PingWith 0"}));
}

TEST(ToolkitButtons, ACoverShownDuringThePressTakesTheRelease) {
    Game g(R"({"name": "Target", "components": [{"type": "Recorder"}]},
              {"name": "Btn", "components": [{"type": "BoxCollider2D"}, {"type": "ToolkitButton", "target": "@Target", "ActionUp": "Ping"}]},
              {"name": "Cover", "active": false, "components": [{"type": "BoxCollider2D", "size": [4, 4]}]})");
    auto& game = g.game;
    game.down(0, 0);
    game.frames(1);
    // The cover was inactive during the press, so the button got that. From here on both lie under
    // the finger with equal order and depth, and the cover wins as the later object in the scene.
    // The release is therefore no longer over the button, and ActionUp must not be sent.
    game.scene().findAny("Cover")->setActive(true);
    game.up(0, 0);
    game.frames(1);
    EXPECT_TRUE(linesWith(game, "Ping").empty());
}

// --- the touch ends early --------------------------------------------------------------------

TEST(TouchRouting, AScriptRemovedMidTouchGetsNoFurtherStepsWhileTheOthersGoOn) {
    // Both scripts sit on one object and would log under the same name, hence the tags.
    Game g(R"({"name": "Prop", "components": [{"type": "BoxCollider2D"},
                 {"type": "TouchLog", "tag": "spent", "removeSelfAfter": 2}, {"type": "TouchLog", "tag": "stays"}]})");
    auto& game = g.game;
    game.down(0, 0);
    // One press frame and four drag frames. The first script leaves during its second drag step,
    // and the one after it must miss neither that step nor a later one.
    game.frames(5);
    game.up(0, 0);
    game.frames(1);
    EXPECT_EQ(linesWith(game, "spent:"),
              (Lines{"spent:down", "spent:pointer-down", "spent:drag", "spent:drag"}));
    EXPECT_EQ(linesWith(game, "stays:drag").size(), 4u);
    EXPECT_EQ(linesWith(game, "stays:up").size(), 1u);
}

TEST(TouchRouting, AnObjectHiddenMidTouchLosesTheTouchEvenWhenShownAgain) {
    Game g(R"({"name": "Target", "components": [{"type": "Recorder"}]},
              {"name": "Prop", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog", "hideOnDrag": true},
                 {"type": "ToolkitButton", "target": "@Target", "ActionUp": "Ping"}]})");
    auto& game = g.game;
    game.down(0, 0);
    // The press, the drag step that hides the object, and one frame with it hidden.
    game.frames(3);
    // The collider is back under a finger that never lifted, yet this must not revive the touch.
    game.scene().findAny("Prop")->setActive(true);
    game.frames(2);
    game.up(0, 0);
    game.frames(1);
    // There is no "up" line either: hiding the object ends the touch without a release step.
    EXPECT_EQ(linesWith(game, "Prop:"), (Lines{"Prop:down", "Prop:pointer-down", "Prop:drag"}));
    EXPECT_TRUE(linesWith(game, "Ping").empty());
}

TEST(TouchRouting, ASceneChangeMidTouchEndsItQuietly) {
    // Needs two scenes, so it sets up the folder and the game itself. Both scenes have a touchable
    // object at the centre, where the finger rests, so a touch carried over into B would show.
    SceneFolder folder(Scenes{
        {"A",
         scene(
             R"({"name": "Prop", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}, {"type": "Recorder", "loadTarget": "B"}]})")},
        {"B",
         scene(
             R"({"name": "Other", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]})")}});
    TestGame game({folder.assets()});
    game.runtime().registry().add(TouchLog::classInfo());
    ASSERT_TRUE(game.begin());
    game.down(0, 0);
    game.frames(2);
    // Sent between frames with the finger still down. The Recorder on Prop asks for the scene
    // named in its loadTarget.
    game.engine().sendMessage(*game.scene().find("Prop"), "LoadNow", std::nullopt);
    game.frames(3);
    ASSERT_EQ(game.scene().name(), "B");
    game.up(0, 0);
    game.frames(1);
    // One drag came before the message and one after it, so the old scene still gets its touch
    // step in the next frame before B replaces it.
    EXPECT_EQ(linesWith(game, "Prop:drag").size(), 2u);
    EXPECT_TRUE(linesWith(game, ":up").empty());
    EXPECT_TRUE(linesWith(game, "Other:").empty()) << "a finger already down is no new touch";
}

namespace {
// Stands in for a modal overlay that takes the release for itself.
class SwallowReleases : public FrameStage {
  public:
    void run(FrameContext& frame) override {
        // Only the frame of the release is taken; the press passes through and starts a touch on
        // the button as usual.
        if (frame.input.pointerUp()) frame.input.swallow();
    }
};
}  // namespace

TEST(TouchRouting, AReleaseTakenByAnOverlayIsACancelNotATap) {
    Game g(R"({"name": "Target", "components": [{"type": "Recorder"}]},
              {"name": "Btn", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"},
                 {"type": "ToolkitButton", "target": "@Target", "ActionUp": "Ping"}]})");
    auto& game = g.game;
    SwallowReleases overlay;
    game.engine().setOverlay(&overlay);
    game.tap(0, 0);
    game.frames(2);
    // The overlay is a local declared after the game and is destroyed first, so the engine must
    // let go of the pointer before the test ends.
    game.engine().setOverlay(nullptr);
    // The script still hears "up", so it can end what it began on the press, but the button must
    // not treat the swallowed release as a tap.
    EXPECT_EQ(linesWith(game, "Btn:"), (Lines{"Btn:down", "Btn:pointer-down", "Btn:up"}));
    EXPECT_TRUE(linesWith(game, "Ping").empty());
}
