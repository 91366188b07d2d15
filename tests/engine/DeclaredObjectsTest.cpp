/*
 * Follows the objects a script declares by name from the scene text to the log. A used object that
 * is missing is reported when the scene loads and again by the scene check, yet the scene plays on
 * until a step needs it; a kept one is only looked for when a step asks. Most tests write a scene
 * into a folder, register the two scripts below, begin the game, send messages and read the log
 * lines. The last ones run the checks instead, in this process and through the program's own
 * option.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "engine/services/Log.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Works with a caption it must find in its scene, and with a marker that only turns up in play.
class Needs : public Script {
  public:
    // Caption is declared with uses, so its absence is a fault at load. Marker is declared with
    // keeps, so a scene without it loads with no error line.
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<Needs>("Needs")
                                          .handler("Write", &Needs::Write)
                                          .handler("Look", &Needs::Look)
                                          .uses("Caption", &Needs::caption)
                                          .keeps("Marker", &Needs::marker)
                                          .build();
        return info;
    }
    Uses<TextMesh> caption;
    Uses<SceneObject> marker;

    void start() override { log().info("started"); }
    // The arrow looks the caption up, and the step ends there when it can't be had. The log line
    // comes after it, so "wrote" in the log proves that the caption was found.
    void Write() {
        caption->text = "written";
        log().info("wrote");
    }
    // find() gives a result that can be tested, so a missing marker is an ordinary answer here and
    // does not stop the step as the arrow does in Write.
    void Look() { log().info(marker.find() ? "marker found" : "marker missing"); }
};

// Puts a Needs on objects in play, as the eating scene puts on its bite input.
class Hands : public Script {
  public:
    // attaches is the link that lets the scene check go on from Hands to the objects Needs
    // declares, even when no Needs stands in the scene file.
    static const ClassInfo& classInfo() {
        static const ClassInfo info =
            ClassTable<Hands>("Hands").attaches(Needs::classInfo()).build();
        return info;
    }
};

// The text goes in unchanged, so several objects must come with the commas between them.
std::string sceneWith(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// Has to run before begin or checkAllScenes, because the scene texts name these types.
void addTestClasses(TestGame& game) {
    game.runtime().registry().add(Needs::classInfo());
    game.runtime().registry().add(Hands::classInfo());
}

struct LoadCase {
    // Also becomes the last part of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* what;
    const char* objects;
    const char* loadFault;  // empty: the scene has what the script declares
    bool writes;            // Write finds its caption in play
};

class DeclaredObjectsAtLoad : public ::testing::TestWithParam<LoadCase> {};

// The scene plays on either way; the step that needs the object stops there, as before.
TEST_P(DeclaredObjectsAtLoad, AreReportedOnceBeforeAnyStepAndStillStopTheStepThatNeedsThem) {
    const LoadCase& c = GetParam();
    SceneFolder folder(Scenes{{"A", sceneWith(c.objects)}});
    TestGame game({folder.assets()});
    addTestClasses(game);
    ASSERT_TRUE(game.begin());
    std::vector<std::string> atLoad;
    // Tests the first character, so the text may be empty but never null. The comparison below is
    // with the whole list: a fault reported twice fails as surely as one not reported.
    if (*c.loadFault) atLoad.push_back(c.loadFault);
    EXPECT_EQ(game.errorLines(), atLoad);
    // The check must agree with the load: it finds nothing exactly when no load fault is expected.
    EXPECT_TRUE(game.engine().checkAllScenes().empty() == !*c.loadFault);

    // One frame lets start run. Its line must appear in the faulty cases too, which shows that a
    // missing object does not keep the script from starting.
    game.frames(1);
    EXPECT_EQ(game.infoLines(), std::vector<std::string>{"started"});
    game.engine().sendMessage(*game.scene().find("Holder"), "Write", std::nullopt);
    auto info = game.infoLines();
    // When Write stops early the last line is still "started", so back() has a line to read in
    // either case.
    EXPECT_EQ(info.back() == "wrote", c.writes);
    if (!c.writes) {
        auto errors = game.errorLines();
        // Write adds exactly one error to those from the load: Missing goes from one to two,
        // InactiveInPlay from none to one.
        ASSERT_EQ(errors.size(), atLoad.size() + 1);
        EXPECT_NE(errors.back().find("Needs on \"Holder\", Write: "), std::string::npos)
            << errors.back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredObjectsAtLoad,
    ::testing::Values(
        LoadCase{"Present", R"({"name": "Holder", "components": [{"type": "Needs"}]},
                 {"name": "Caption", "components": [{"type": "TextMesh"}]})",
                 "", true},
        LoadCase{"Missing", R"({"name": "Holder", "components": [{"type": "Needs"}]})",
                 "Needs on \"Holder\", scene load: no object \"Caption\" in the scene", false},
        LoadCase{"WithoutTheComponent",
                 R"({"name": "Holder", "components": [{"type": "Needs"}]}, {"name": "Caption"})",
                 "Needs on \"Holder\", scene load: \"Caption\" has no TextMesh", false},
        // In the file, so the scene is whole; hidden now, so the step stops as it always did.
        LoadCase{"InactiveInPlay", R"({"name": "Holder", "components": [{"type": "Needs"}]},
                 {"name": "Caption", "active": false, "components": [{"type": "TextMesh"}]})",
                 "", false}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(DeclaredObjects, AKeptOneIsNotNeededAtLoadAndIsFoundByNameOnceItIsThere) {
    SceneFolder folder(Scenes{{"A", sceneWith(R"(
        {"name": "Holder", "components": [{"type": "Needs"}]},
        {"name": "Caption", "components": [{"type": "TextMesh"}]})")}});
    TestGame game({folder.assets()});
    addTestClasses(game);
    ASSERT_TRUE(game.begin());
    EXPECT_TRUE(game.errorLines().empty());
    SceneObject& holder = *game.scene().find("Holder");
    game.engine().sendMessage(holder, "Look", std::nullopt);
    // The marker joins the running scene after the first Look has failed, so the second Look
    // passes only if that failure was not remembered.
    game.scene().addRoot(std::make_unique<SceneObject>("Marker"));
    game.engine().sendMessage(holder, "Look", std::nullopt);
    auto info = game.infoLines();
    // Guards the index below: with a single line, size() - 2 would wrap round to a huge unsigned
    // number.
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[info.size() - 2], "marker missing");
    EXPECT_EQ(info.back(), "marker found");
}

// A copy asks its own scene through itself: the original may be long gone.
TEST(DeclaredObjects, ACopiedScriptResolvesThroughItself) {
    SceneFolder folder(Scenes{{"A", sceneWith(R"(
        {"name": "Holder", "components": [{"type": "Needs"}]},
        {"name": "Caption", "components": [{"type": "TextMesh"}]})")}});
    TestGame game({folder.assets()});
    addTestClasses(game);
    ASSERT_TRUE(game.begin());
    SceneObject& original = *game.scene().find("Holder");
    SceneObject& copy = game.engine().instantiate(original, {});
    // original must not be used after this. The frame that follows lets the destruction take
    // effect before the copy is asked to write.
    game.scene().destroy(original);
    game.frames(1);
    game.engine().sendMessage(copy, "Write", std::nullopt);
    EXPECT_EQ(game.infoLines().back(), "wrote");
    // Looks at the caption itself, since the log line alone would not show which object was
    // written to.
    EXPECT_EQ(game.scene().find("Caption")->get<TextMesh>()->text, "written");
    EXPECT_TRUE(game.errorLines().empty());
}

TEST(DeclaredObjects, TheCheckNamesTheFileAndTheObjectsOfAScriptItAttaches) {
    SceneFolder folder(
        Scenes{{"A", sceneWith(R"({"name": "Giver", "components": [{"type": "Hands"}]})")}});
    TestGame game({folder.assets()});
    addTestClasses(game);
    // The scene is never begun here; the check works from the file. Its line puts the file name
    // before the words a load would log, and names both the script in the scene and the one it
    // attaches.
    EXPECT_EQ(game.engine().checkAllScenes(),
              std::vector<std::string>{"A.json: Hands on \"Giver\", scene load: for the Needs it "
                                       "attaches, no object \"Caption\" in the scene"});
}

struct CheckCase {
    const char* what;
    const char* objects;
    const char* line;
};

class PlantedMistake : public ::testing::TestWithParam<CheckCase> {};

// The shipped game's own check, on a real script's scene with one of its objects taken away.
TEST_P(PlantedMistake, FailsTheCheckWithOneClearLine) {
    const CheckCase& c = GetParam();
    SceneFolder folder(Scenes{{"Oven", sceneWith(c.objects)}});
    // The program runs as a process of its own, so the variable is what points it at the folder
    // with the mistake in it.
    auto run = runGame({"--check"}, {{"CAKEDAY_ASSETS", folder.root().string()}});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Looks for the line within the error output, so other lines may stand around it; the exit
    // code above is what shows that the check failed.
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedMistake,
    ::testing::Values(
        CheckCase{"Missing", R"({"name": "Scene_2", "components": [{"type": "SceneTwo"}]})",
                  "Oven.json: SceneTwo on \"Scene_2\", scene load: no object \"ONBtn\" in the "
                  "scene"},
        CheckCase{"WrongComponent", R"({"name": "Scene_2", "components": [{"type": "SceneTwo"}]},
                  {"name": "ONBtn", "components": [{"type": "TextMesh"}]})",
                  "Oven.json: SceneTwo on \"Scene_2\", scene load: \"ONBtn\" has no "
                  "ToolkitButton"}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
