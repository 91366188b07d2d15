/*
 * Loads scene texts through a SceneBuilder that knows the game's classes and art, and checks what
 * comes out. Broken texts must throw a SceneFileError that names the file and the place inside it;
 * a good one must give objects with their references and transforms filled in. The last two tests
 * go through the real scenes: one asks the engine to check them all, the other builds each one and
 * looks for objects that its scripts declare but the scene lacks.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/scenefile/DeclaredObjects.h"
#include "engine/scenefile/SceneBuilder.h"
#include "engine/services/AssetPaths.h"
#include "game/GameClasses.h"
#include "support/Recorder.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The real class list and art, and a builder over them.
struct Builder {
    ClassRegistry registry;
    AssetPaths assets = realAssets();
    // Declared after the registry and the assets it is given, so that both exist before it and
    // outlive it.
    SceneBuilder builder{registry, assets};
    Builder() {
        // The classes go in after the builder is made, so loading depends on it seeing what is
        // added to the registry later.
        registerGameClasses(registry);
        registry.add(Recorder::classInfo());
    }
};

struct BadFile {
    const char* what;
    const char* text;
    const char* where;    // expected place in the message
    const char* message;  // expected words of the message
};

class SceneFileErrors : public ::testing::TestWithParam<BadFile> {};

}  // namespace

// Only SceneFileError is caught; anything else that loadText throws leaves the test body and fails
// the case. The place is searched for in the message as a piece of text: a line number when the
// JSON cannot be parsed, otherwise a path of keys and zero-based indexes to the offending value.
TEST_P(SceneFileErrors, FailWithTheFileAndThePlace) {
    Builder b;
    auto& builder = b.builder;
    const BadFile& bad = GetParam();
    try {
        builder.loadText(bad.text, "Broken.json");
        FAIL() << bad.what << " loaded";
    } catch (const SceneFileError& e) {
        std::string msg = e.what();
        EXPECT_EQ(e.file(), "Broken.json");
        EXPECT_NE(msg.find(bad.where), std::string::npos) << msg;
        EXPECT_NE(msg.find(bad.message), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadFile{"invalid JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2",
                "invalid JSON"},
        BadFile{"unknown script",
                R"({"objects": [{"name": "A", "components": [{"type": "NoSuchScript"}]}]})",
                "/objects/0/components/0/type", "unknown component or script \"NoSuchScript\""},
        BadFile{
            "unknown field",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneSwitch", "tiem": 3}]}]})",
            "/objects/0/components/0/tiem", "has no field \"tiem\""},
        BadFile{
            "wrong field type",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneSwitch", "time": "3"}]}]})",
            "/objects/0/components/0/time", "expected an integer"},
        BadFile{
            "unknown object reference",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "other": "@Ghost"}]}]}]})",
            "/objects/0/children/0/components/0/other", "no object named \"Ghost\""},
        BadFile{
            "unknown image",
            R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "image": "menu/nope"}]}]})",
            "/objects/0/components/0/image", "no image \"menu/nope\""},
        BadFile{
            "image outside the art folder",
            R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "image": "../../etc/passwd"}]}]})",
            "/objects/0/components/0/image", "not a valid image name"},
        BadFile{"unknown key on an object", R"({"objects": [{"name": "A", "postion": [0, 0]}]})",
                "/objects/0/postion", "unknown key"},
        BadFile{"object without a name", R"({"objects": [{"active": true}]})", "/objects/0/name",
                "non-empty \"name\""},
        BadFile{"not an object list", R"({"objects": 3})", "/objects", "expected a list"}));

TEST(SceneFile, ReferencesReachObjectsActiveOrNotAndTransformsAreRead) {
    Builder b;
    // The reference points forward, to an object that comes later in the list and is inactive.
    // Position and scale give two numbers each, so the third must come from the defaults: 0 for
    // position, 1 for scale.
    auto built = b.builder.loadText(R"({"objects": [
        {"name": "A", "position": [1, 2], "scale": [2, 3], "rotation": [0, 0, 45],
         "components": [{"type": "Recorder", "other": "@Hidden"}]},
        {"name": "Hidden", "active": false}]})",
                                    "Ok.json");
    ASSERT_EQ(built.roots.size(), 2u);
    auto& a = *built.roots[0];
    EXPECT_EQ(a.localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(a.localScale(), (Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(a.rotation().z, 45);
    // Compares addresses: the field must hold the very object built for the second root, not a
    // lookalike.
    EXPECT_EQ(a.get<Recorder>()->other, built.roots[1].get());
    EXPECT_FALSE(built.roots[1]->activeSelf());
}

TEST(SceneFile, EveryRealSceneLoads) {
    TestGame game;
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // faults found.
    EXPECT_EQ(game.engine().checkAllScenes(), std::vector<std::string>{});
    EXPECT_EQ(game.engine().catalogue().at(1)->name, "MainMenu");
    EXPECT_EQ(game.engine().catalogue().at(2)->name, "Scene1");
}

TEST(SceneFile, EveryScriptFindsTheObjectsItUsesInItsScene) {
    TestGame game;
    Builder b;
    for (auto& entry : game.engine().catalogue().entries()) {
        // The catalogue comes from the game, but each scene is built afresh here, without being
        // played.
        auto built = b.builder.loadFile(b.assets.scene(entry.file));
        for (auto& fault : missingDeclaredObjects(built.roots))
            ADD_FAILURE() << entry.file << ": " << fault.component->typeName() << ": "
                          << fault.message;
    }
}
