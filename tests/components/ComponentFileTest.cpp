/*
 * Feeds small scenes written as JSON text to SceneBuilder and checks which component settings it
 * accepts at load time. Each bad case is wrapped into a whole scene, and the SceneFileError it
 * raises must contain both the place and the reason. One further scene holds the button set-ups
 * that must load, so that the checks do not grow too strict. The builder relies on a registry that
 * already knows the component types the scenes name.
 */
#include <gtest/gtest.h>

#include "engine/scenefile/SceneBuilder.h"
#include "game/GameClasses.h"
#include "support/Recorder.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// One scene that must be refused. It holds only the entries of the objects array; the test adds
// the text around them.
struct BadComponent {
    const char* what;
    const char* objects;
    // Path to the fault with indexes from zero: /objects/1/components/1 is the second component of
    // the second object. Adding an object or component in front of the faulty one shifts it.
    const char* where;
    // A fragment of the error text, matched anywhere in it, so the wording around it may change.
    const char* message;
};

class ComponentFileErrors : public ::testing::TestWithParam<BadComponent> {};

}  // namespace

TEST_P(ComponentFileErrors, NameTheFileAndThePlace) {
    ClassRegistry registry;
    registerGameClasses(registry);
    // Recorder comes from the test support and is added by hand, since the scenes use it as a
    // component type. It answers Ping but not Pong, which the button cases depend on.
    registry.add(Recorder::classInfo());
    AssetPaths assets = realAssets();
    SceneBuilder builder(registry, assets);
    const BadComponent& bad = GetParam();
    try {
        builder.loadText(std::string(R"({"objects": [)") + bad.objects + "]}", "Broken.json");
        // FAIL records the failure and returns; it does not throw, so the handler below sees only
        // what loadText() raised. An exception of another type passes the handler by, and gtest
        // reports it as a failure.
        FAIL() << bad.what << " loaded";
    } catch (const SceneFileError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find(bad.where), std::string::npos) << msg;
        EXPECT_NE(msg.find(bad.message), std::string::npos) << msg;
    }
}

// An object for buttons to aim at, ending in a comma so that a case can follow directly. It takes
// index 0, which is why the buttons after it are found under /objects/1.
#define TARGET R"({"name": "Target", "components": [{"type": "Recorder"}]}, )"

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentFileErrors,
    ::testing::Values(
        BadComponent{"a release message its target cannot answer",
                     TARGET R"({"name": "Btn", "components": [{"type": "BoxCollider2D"},
                         {"type": "ToolkitButton", "target": "@Target", "ActionUp": "Pong"}]})",
                     "/objects/1/components/1", "ActionUp \"Pong\": no script on \"Target\""},
        BadComponent{
            "a press message with no target sent to its own object, which has no scripts",
            R"({"name": "Btn", "components": [{"type": "BoxCollider2D"}, {"type": "ToolkitButton", "ActionDown": "Ping"}]})",
            "/objects/0/components/1", "no script on \"Btn\""},
        BadComponent{"a UI button's click its target cannot answer",
                     TARGET R"({"name": "Btn", "components": [{"type": "BoxCollider2D"},
                         {"type": "UiButton", "target": "@Target", "onClick": "Pong"}]})",
                     "/objects/1/components/1", "onClick \"Pong\""},
        BadComponent{
            "a button nobody can press",
            TARGET
            R"({"name": "Btn", "components": [{"type": "ToolkitButton", "target": "@Target", "ActionUp": "Ping"}]})",
            "/objects/1/components/0", "needs a BoxCollider2D or BoxCollider3D"},
        BadComponent{
            "a toolkit sprite with nothing to draw through",
            R"({"name": "S", "components": [{"type": "ToolkitSprite", "sprite": "common/particle_dot"}]})",
            "/objects/0/components/0", "draws through a SpriteRenderer"},
        BadComponent{
            "a default clip that is not there",
            R"({"name": "S", "components": [{"type": "SpriteRenderer"}, {"type": "SpriteAnimator", "defaultClip": "mix",
                         "clips": [{"name": "pour", "frames": ["common/particle_dot"]}]}]})",
            "/objects/0/components/1", "defaultClip \"mix\""},
        BadComponent{
            "a clip frame that is no picture",
            R"({"name": "S", "components": [{"type": "SpriteAnimator", "clips": [{"name": "pour", "frames": ["common/nope"]}]}]})",
            "/objects/0/components/0/clips", "no image \"common/nope\""},
        BadComponent{
            "a clip key we do not know",
            R"({"name": "S", "components": [{"type": "SpriteAnimator", "clips": [{"name": "pour", "frames": ["common/particle_dot"], "speed": 2}]}]})",
            "/objects/0/components/0/clips", "no key \"speed\""},
        BadComponent{
            "a particle picture that is not there",
            R"({"name": "P", "components": [{"type": "ParticleEmitter", "image": "common/nope"}]})",
            "/objects/0/components/0/image", "no image \"common/nope\""},
        BadComponent{
            "particles that never die",
            R"({"name": "P", "components": [{"type": "ParticleEmitter", "image": "common/particle_dot", "lifetime": 0}]})",
            "/objects/0/components/0", "lifetime must be positive"}));

#undef TARGET

// The counterpart to the refused buttons. Btn has no target, so its release message goes to its
// own object, where Recorder answers Sequence; Ui reaches the same Recorder through its target.
// Between them they show that either kind of box collider will do.
TEST(ComponentFile, AButtonAnsweredByARoutineOrByAScriptOfItsOwnObjectLoads) {
    ClassRegistry registry;
    registerGameClasses(registry);
    registry.add(Recorder::classInfo());
    AssetPaths assets = realAssets();
    SceneBuilder builder(registry, assets);
    EXPECT_NO_THROW(builder.loadText(R"({"objects": [
        {"name": "Btn", "components": [{"type": "BoxCollider3D"}, {"type": "Recorder"},
            {"type": "ToolkitButton", "ActionDown": "", "ActionUp": "Sequence", "itemNumber": 3}]},
        {"name": "Ui", "components": [{"type": "BoxCollider2D"}, {"type": "UiButton", "target": "@Btn", "onClick": "Ping"}]}]})",
                                     "Fine.json"));
}
