/*
 * Plays a scene built from the template inside a real game and compares its sources with the
 * template they came from. Two tests put the scene text and the real menu into a temporary assets
 * folder, register the scene's folder by hand, then let the checker or the frame loop run on it.
 * One follows the guide's own touch to the next scene, the other renames a needed object and
 * expects the checker to say so. The remaining two compare files word for word and look the class
 * names up in the game's own registry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/scenefile/ClassReference.h"
#include "game/GameClasses.h"
#include "game/GameParts.h"
#include "support/TestGame.h"
#include "template/Register.h"

using namespace cake;
using namespace cake::test;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers that depend on the
// file have to test for that.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string starScene() {
    return fileText(std::string(CAKEDAY_TESTS_DIR) + "/template/Star.json");
}

// The copy of the template, in a catalogue of its own with the real menu after it, and its
// folder registered in this game only, as the game's list of folders would.
struct StarGame {
    // The folder is a member before the game because the game is built from its assets, and it
    // outlives the game on the way out. Registration comes last but still before begin(), so the
    // class is known when the scene loads.
    explicit StarGame(const std::string& starFile)
        : folder(Scenes{
              {"Star", starFile},
              {"MainMenu", fileText(std::string(CAKEDAY_ASSET_DIR) + "/scenes/MainMenu.json")}}),
          game({folder.assets()}) {
        GameParts parts(&game.runtime().registry(), &guides);
        registerStar(parts);
    }
    // The kind is compared first, so "name" is read just on events of that kind. An event without
    // an "action" counts as having an empty one.
    int count(const char* event, const char* name, const char* action) const {
        int n = 0;
        for (auto& e : game.events())
            if (e["event"] == event && e["name"] == name && e.value("action", "") == action) ++n;
        return n;
    }
    SceneFolder folder;
    TestGame game;
    SceneGuides guides;
};

TEST(TemplateScene, ACopyPassesTheCheckAndPlaysToTheNextSceneByItsGuide) {
    StarGame star(starScene());
    EXPECT_EQ(star.game.engine().checkAllScenes(), std::vector<std::string>{});
    ASSERT_TRUE(star.game.begin());
    ASSERT_EQ(star.guides.count("Star"), 1u);
    const auto& guide = star.guides.at("Star");

    // Nothing to touch while the star grows.
    star.game.frames(1);
    EXPECT_FALSE(guide(star.game.scene()));
    // One second outlasts the 0.3 s delay and the 0.4 s spring in start(), so the scale is past
    // the guide's 0.99 limit.
    star.game.seconds(1);
    auto touch = guide(star.game.scene());
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->what, "tap the star");
    star.game.tap(touch->from.x, touch->from.y);
    // WaitNext holds for 0.5 s after the tap: at 0.2 s the scene is still Star, and at 0.7 s the
    // menu has replaced it.
    star.game.seconds(0.2);
    EXPECT_EQ(star.count("sound", "DoneSound", "play"), 1);
    EXPECT_EQ(star.count("particles", "Sparkle", "play"), 1);
    EXPECT_EQ(star.game.scene().name(), "Star");
    star.game.seconds(0.5);
    EXPECT_EQ(star.game.scene().name(), "MainMenu");
    EXPECT_TRUE(star.game.errorLines().empty());
}

TEST(TemplateScene, ACopyMissingADeclaredObjectFailsTheCheck) {
    std::string broken = starScene();
    auto at = broken.find("\"name\": \"DoneSound\"");
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, std::string("\"name\": \"DoneSound\"").size(), "\"name\": \"Done\"");
    StarGame star(broken);
    EXPECT_EQ(star.game.engine().checkAllScenes(),
              std::vector<std::string>{"Star.json: StarScene on \"Scene_T\", scene load: no object "
                                       "\"DoneSound\" in the scene"});
}

// Made from the template as docs/ADDING_A_SCENE.md says (the files copied, the names and the
// includes changed), so what builds and plays here is what the template gives. Compared word for
// word: the formatter wraps the renamed lines its own way.
TEST(TemplateScene, TheCopyIsTheTemplateAsThePageSaysToMakeIt) {
    struct Copy {
        const char* from;
        const char* to;
    };
    const std::string root = std::string(CAKEDAY_TESTS_DIR) + "/..";
    auto words = [](std::string text) { return std::regex_replace(text, std::regex("\\s+"), " "); };
    for (auto [from, to] :
         {Copy{"TemplateScene.h", "StarScene.h"}, Copy{"TemplateScene.cpp", "StarScene.cpp"},
          Copy{"TemplateGuide.h", "StarGuide.h"}, Copy{"TemplateGuide.cpp", "StarGuide.cpp"},
          Copy{"Register.h", "Register.h"}, Copy{"Register.cpp", "Register.cpp"},
          Copy{"Template.json", "Star.json"}}) {
        std::string made = fileText(root + "/templates/scene/" + from);
        ASSERT_FALSE(made.empty()) << from;
        // Matches includes without a folder, since \w+ stops at a slash: "engine/core/Scene.h"
        // stays as it is, while "TemplateScene.h" gains the template/ prefix and loses its
        // trailing remark.
        made = std::regex_replace(made,
                                  std::regex(R"(#include "(\w+)\.h"(  // in the game: [^\n]*)?)"),
                                  "#include \"template/$1.h\"");
        for (auto [a, b] :
             {std::pair{"TemplateScene", "StarScene"}, std::pair{"TemplateGuide", "StarGuide"},
              std::pair{"templateNextTouch", "starNextTouch"},
              std::pair{"registerTemplate", "registerStar"}})
            made = std::regex_replace(made, std::regex(a), b);
        // Has to follow the renames, because "StarScene" is not in the text before them. The guide
        // goes under the catalogue name Star, not the class name.
        made = std::regex_replace(made, std::regex(R"(parts\.guide\("StarScene")"),
                                  "parts.guide(\"Star\"");
        EXPECT_EQ(words(made), words(fileText(std::string(CAKEDAY_TESTS_DIR) + "/template/" + to)))
            << from;
    }
}

TEST(TemplateScene, IsNotPartOfTheShippedGame) {
    ClassRegistry registry;
    registerGameClasses(registry);
    EXPECT_EQ(registry.find("StarScene"), nullptr);
    EXPECT_EQ(registry.find("TemplateScene"), nullptr);
}

}  // namespace
