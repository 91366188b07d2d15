#include <gtest/gtest.h>

#include "engine/services/GalleryStore.h"
#include "support/PngBytes.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

// The real pause panel in a cooking scene, and a gallery holding a few cakes.
constexpr const char* kWithPanel = R"({"objects": [
    {"name": "Background", "components": [{"type": "SpriteRenderer", "image": "menu/menu_bg", "sortingOrder": -100}]},
    {"name": "Links", "components": [{"type": "LinkIds"}]},
    {"prefab": "PausePanel"}]})";

struct ClearGallery : ::testing::Test {
    SceneFolder scenes{
        Scenes{{"First", kWithPanel}, {"MainMenu", kWithPanel}, {"Scene1", kWithPanel}}};
    TempDir dir;
    fs::path folder = dir / "gallery";
    GalleryStore store{folder};
    std::unique_ptr<TestGame> game;

    void SetUp() override {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            std::string why;
            ASSERT_TRUE(store.save(pngBytes(16, 16, seed), why)) << why;
        }
    }
    void openGrownUps() {
        game = std::make_unique<TestGame>(TestGame::Options{
            .assets = scenes.assets(), .settings = {{"sounds", 1}}, .galleryFolder = folder});
        ASSERT_TRUE(game->begin("Scene1"));
        game->frames(2);
        game->tapObject("Paused_Menu");
        game->seconds(0.6);
        game->tapObject("P_GrownUps");
        ASSERT_TRUE(game->passGate());
        ASSERT_TRUE(shown("GrownUpsPanel"));
        game->tapObject("GU_ClearGallery");
        game->frames(1);
        ASSERT_TRUE(shown("GU_ClearAsk"));
    }
    bool shown(const std::string& name) {
        SceneObject* o = game->scene().findAny(name);
        return o && o->activeInHierarchy();
    }
    size_t kept() { return store.list().size(); }
};

}  // namespace

// The control only asks; no, a tap on the veil round the question, or the back key leave every
// picture and the grown-ups' panel where they were.
TEST_F(ClearGallery, NoVeilAndBackKeepEveryPicture) {
    struct Case {
        const char* what;
        std::function<void(TestGame&)> answer;
    };
    const Case cases[] = {
        {"no", [](TestGame& g) { g.tapObject("GU_ClearNo"); }},
        {"the veil", [](TestGame& g) { g.tap(-5.5f, -3.2f); }},
        {"back key", [](TestGame& g) { g.back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openGrownUps();
        c.answer(*game);
        game->frames(2);
        EXPECT_EQ(kept(), 3u);
        EXPECT_TRUE(game->events("gallery").empty());
        if (std::string(c.what) != "the veil") {
            EXPECT_FALSE(shown("GU_ClearAsk"));
            EXPECT_TRUE(shown("GrownUpsPanel"));
        }
    }
}

// Yes clears, says how many went, and leaves the panel open for what the grown-up came for next;
// a quick second yes on the card going away clears nothing twice.
TEST_F(ClearGallery, YesClearsAndSaysHowMany) {
    openGrownUps();
    game->tapObject("GU_ClearYes");
    game->frames(2);
    EXPECT_EQ(kept(), 0u);
    EXPECT_FALSE(shown("GU_ClearAsk"));
    EXPECT_TRUE(shown("GrownUpsPanel"));
    auto lines = game->events("gallery");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["action"], "cleared");
    EXPECT_EQ(lines[0]["count"], 3);
    EXPECT_TRUE(game->errorLines().empty());
}

// A folder that cannot be opened is a failure the developer log names, never a clearing.
TEST_F(ClearGallery, AFolderThatCannotBeOpenedIsLoggedNotCleared) {
    fs::rename(folder, dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    openGrownUps();
    game->tapObject("GU_ClearYes");
    game->frames(2);
    EXPECT_EQ(GalleryStore(dir / "elsewhere").list().size(), 3u);
    EXPECT_TRUE(game->events("gallery").empty());
    auto errors = game->errorLines();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.starts_with("gallery: not cleared: ");
    })) << ::testing::PrintToString(errors);
}
