/*
 * Pins the text that classReference makes from a ClassRegistry. A small script with fields,
 * handlers and links to other objects fixes the exact layout, the game's own registry shows that
 * no class or field is left out, and a run of the program shows that its option prints the same
 * text. The first two tests stay in this process; the last one starts the game and compares its
 * output with text built here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/ClassReference.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "game/GameClasses.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;

namespace {

class Sample : public Script {
  public:
    // tint is declared before target, yet the expected text lists count, target, tint: the fields
    // come out in name order, so moving a line here must not change the reference.
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<Sample>("Sample")
                                          .field("count", &Sample::count)
                                          .field("tint", &Sample::tint)
                                          .field("target", &Sample::target)
                                          .handler("Go", &Sample::Go)
                                          .routine("Wait", &Sample::Wait)
                                          .uses("Label", &Sample::label)
                                          .keeps("Carried", &Sample::carried)
                                          .attaches(SpriteRenderer::classInfo())
                                          .build();
        return info;
    }
    int count = 0;
    Color tint;
    ObjectRef target;
    Uses<TextMesh> label;
    Uses<SceneObject> carried;
    void Go() {}
    // The bare co_return is what makes this a coroutine; without it the body would end without
    // returning a TimedRoutine.
    TimedRoutine Wait() { co_return; }
};

TEST(ClassReference, SaysEverythingATableHolds) {
    ClassRegistry registry;
    registry.add(Sample::classInfo());
    EXPECT_EQ(classReference(registry),
              "Sample (script)\n"
              "  field count: int\n"
              "  field target: object\n"
              "  field tint: colour\n"
              "  handler Go\n"
              "  routine Wait\n"
              "  uses Label: TextMesh\n"
              "  keeps Carried: object\n"
              "  attaches SpriteRenderer\n");
}

TEST(ClassReference, NamesEveryClassOfTheGameWithEachOfItsFields) {
    ClassRegistry registry;
    registerGameClasses(registry);
    std::string text = classReference(registry);
    for (const ClassInfo* c : registry.all()) {
        std::string heading = c->name + (c->isScript ? " (script)\n" : " (component)\n");
        auto at = text.find(heading);
        // Stops here when the heading is absent, since its position is where the field searches
        // start. Starting there keeps an equal field line of an earlier class from counting.
        ASSERT_NE(at, std::string::npos) << c->name;
        for (auto& [name, field] : c->fields)
            EXPECT_NE(text.find("  field " + name + ": " + field.kind + "\n", at),
                      std::string::npos)
                << c->name << "." << name;
    }
}

TEST(ClassReference, IsWhatTheGamePrintsForTheOption) {
    auto run = runGame({"--classes"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ClassRegistry registry;
    registerGameClasses(registry);
    EXPECT_EQ(run.out, classReference(registry));
    // The comparison above would also hold if both texts lacked a class, so these three lines are
    // looked for by themselves.
    EXPECT_NE(run.out.find("SceneTwo (script)\n"), std::string::npos);
    EXPECT_NE(run.out.find("  uses ONBtn: ToolkitButton\n"), std::string::npos);
    EXPECT_NE(run.out.find("  keeps MainObject: object\n"), std::string::npos);
}

}  // namespace
