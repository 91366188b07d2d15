#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Photographer.h"
#include "engine/render/SpriteBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/GalleryStore.h"
#include "game/eating/SceneFive.h"
#include "support/PngBytes.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Stands in for the front end's camera: says what it was asked to take and hands back a small
// whole PNG, or fails as long as it is told to.
struct StandInCamera : Photographer {
    struct Asked {
        std::vector<std::string> subjects;
        Vec2 min, max;
        int height = 0;
    };
    std::vector<Asked> asked;
    int failuresLeft = 0;
    std::string picture = pngBytes(24, 32, 7);
    int prepares = 0;
    mutable int unpreparedAsks = 0;  // times prepared() says not yet

    void prepare(const Scene&, const Shot&) override { ++prepares; }
    bool prepared() const override { return unpreparedAsks-- <= 0; }

    std::optional<std::string> take(const Scene&, const Shot& shot, std::string& why) override {
        Asked a{{}, shot.min, shot.max, shot.height};
        for (const SceneObject* o : shot.subjects) a.subjects.push_back(o->name());
        asked.push_back(a);
        if (failuresLeft > 0) {
            --failuresLeft;
            why = "the lens is covered";
            return std::nullopt;
        }
        return picture;
    }
};

// The real eating scene, entered as the decorating scene leaves it (as in EatingSceneTest), with
// a gallery folder of its own and the stand-in camera.
struct CakePicture : ::testing::Test {
    TempDir dir;
    std::shared_ptr<StandInCamera> camera = std::make_shared<StandInCamera>();
    std::unique_ptr<TestGame> game;
    SceneObject* cake = nullptr;
    double entered = 0;

    void open(std::filesystem::path gallery) {
        TestGame::Options options;
        options.idleHint = false;
        options.galleryFolder = std::move(gallery);
        options.photographer = camera;
        game = std::make_unique<TestGame>(options);
        ASSERT_TRUE(game->begin("MainMenu"));
        game->frames(1);
        serveNewCake();
    }
    void SetUp() override { open(dir / "gallery"); }

    void serveNewCake() {
        if (SceneObject* old = game->scene().find("MainObject")) game->scene().destroy(*old);
        game->frames(1);
        auto main = std::make_unique<SceneObject>("MainObject");
        main->setLocalPosition({1.4f, 3.1f, 0});
        auto sponge = std::make_unique<SceneObject>("Cake");
        sponge->setLocalPosition({-1.4f, -3.1f, 0});
        sponge->add<SpriteRenderer>().image = "menu/panel_rate";
        main->addChild(std::move(sponge));
        cake = &game->scene().addRoot(std::move(main));
        game->scene().keepAcrossLoads(*cake);
        enter();
    }
    // Loads the eating scene again with whatever cake is kept, as eat again does.
    void enter() {
        game->engine().requestLoad("Scene5");
        game->frames(1);
        ASSERT_EQ(game->scene().name(), "Scene5");
        entered = game->clock().time;
    }
    std::vector<nlohmann::json> saved() { return game->events("gallery"); }
    int clicks() {
        int n = 0;
        for (auto& e : game->events("sound")) n += e["name"] == "PhotoSound";
        return n;
    }
    SceneObject& flash() { return *game->scene().findAny("PhotoFlash"); }
    std::vector<std::string> kept() {
        std::vector<std::string> names;
        for (auto& p : GalleryStore(dir / "gallery").list()) names.push_back(p.name);
        return names;
    }
};

}  // namespace

// The cake settles by 0.5 s (its shrink), long before the first bite at 1.6 s: that is when its
// picture is kept, with the click and the flash, the flash gone again 0.3 s later.
TEST_F(CakePicture, TheSettledCakeIsKeptOnceWithAClickAndAFlashThatFades) {
    game->until(entered + 0.45);
    EXPECT_TRUE(saved().empty());
    EXPECT_FALSE(flash().activeInHierarchy());

    game->until(entered + 0.6);
    ASSERT_EQ(saved().size(), 1u);
    const auto line = saved()[0];
    EXPECT_EQ(line["action"], "saved");
    EXPECT_NEAR(line["t"].get<double>(), entered + 0.5, 0.05);
    EXPECT_EQ(kept(), (std::vector<std::string>{line["file"]}));
    EXPECT_EQ(readFile(dir / "gallery" / line["file"].get<std::string>()), camera->picture);
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(flash().activeInHierarchy());
    float alpha = flash().get<SpriteRenderer>()->color.a;
    double since = game->clock().time - line["t"].get<double>();
    EXPECT_NEAR(alpha, 1 - since / SceneFive::kFlashSeconds, 0.07);

    game->until(line["t"].get<double>() + SceneFive::kFlashSeconds + 0.05);
    EXPECT_FALSE(flash().activeInHierarchy());
    game->until(entered + 3);
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_TRUE(game->errorLines().empty());
}

// The picture shows the cake on its table and nothing that plays over it, framed on the cake's
// own pictures with a margin, 512 pixels high.
TEST_F(CakePicture, ThePictureIsOfTheCakeOnItsTableFramedOnTheCake) {
    game->until(entered + 0.6);
    ASSERT_EQ(camera->asked.size(), 1u);
    const auto& a = camera->asked[0];
    EXPECT_EQ(a.subjects, (std::vector<std::string>{"Background", "Plate", "MainObject"}));
    EXPECT_EQ(a.height, SceneFive::kPictureHeight);
    auto bounds = SpriteBounds::of(*cake, game->runtime().assets());
    ASSERT_TRUE(bounds);
    SpriteBounds framed = bounds->withMargin(SceneFive::kPictureMargin);
    EXPECT_NEAR(a.min.x, framed.min.x, 1e-4);
    EXPECT_NEAR(a.min.y, framed.min.y, 1e-4);
    EXPECT_NEAR(a.max.x, framed.max.x, 1e-4);
    EXPECT_NEAR(a.max.y, framed.max.y, 1e-4);
    EXPECT_LT(a.min.x, bounds->min.x);
    EXPECT_GT(a.max.y, bounds->max.y);
}

// Served again (eat again, or a restart from the pause card), the same cake is not taken again;
// a new cake is.
TEST_F(CakePicture, TheSameCakeServedAgainIsNotTakenTwiceANewOneIs) {
    game->until(entered + 1);
    ASSERT_EQ(saved().size(), 1u);

    game->until(entered + 1.7);
    for (int i = 0; i < 10; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    game->seconds(1.5);
    game->tapObject("EatAgainPicture");
    game->seconds(1.2);
    ASSERT_EQ(game->scenesLoaded().back(), "Scene5");
    game->seconds(2);
    EXPECT_EQ(saved().size(), 1u) << "eaten again";

    game->tapObject("Paused_Menu");
    game->seconds(0.6);
    size_t loads = game->scenesLoaded().size();
    game->tapObject("P_Restart");
    game->seconds(1.2);
    ASSERT_EQ(game->scenesLoaded().size(), loads + 1);
    game->seconds(2);
    EXPECT_EQ(saved().size(), 1u) << "restarted from the pause card";
    EXPECT_EQ(clicks(), 1);

    serveNewCake();
    game->until(entered + 1);
    ASSERT_EQ(saved().size(), 2u);
    EXPECT_NE(saved()[1]["file"], saved()[0]["file"]);
    EXPECT_EQ(kept().size(), 2u);
    EXPECT_TRUE(game->errorLines().empty());
}

// A picture that could not be taken or kept is a line of the developer log saying why: no saved
// line, no click, no flash, no file; the cake is taken the next time it is served.
TEST_F(CakePicture, APictureNotKeptIsAnErrorLineAndTheCakeIsTriedAgain) {
    struct Case {
        const char* what;
        bool cameraFails;
        bool folderIsAFile;
        const char* why;
    };
    for (Case c : {Case{"the camera fails", true, false, "the lens is covered"},
                   Case{"the folder cannot be written", false, true, "not a folder"}}) {
        SCOPED_TRACE(c.what);
        TempDir here;
        std::filesystem::path gallery = here / "gallery";
        if (c.folderIsAFile) here.write("gallery", "not a folder");
        camera = std::make_shared<StandInCamera>();
        camera->failuresLeft = c.cameraFails ? 1 : 0;
        open(gallery);
        game->until(entered + 1.2);
        EXPECT_TRUE(saved().empty());
        EXPECT_EQ(clicks(), 0);
        EXPECT_FALSE(flash().activeInHierarchy());
        ASSERT_EQ(game->errorLines().size(), 1u);
        EXPECT_TRUE(game->errorLines()[0].starts_with("the cake's picture was not kept: "))
            << game->errorLines()[0];
        EXPECT_NE(game->errorLines()[0].find(c.why), std::string::npos);
        if (c.folderIsAFile) continue;
        EXPECT_TRUE(!std::filesystem::exists(gallery) || std::filesystem::is_empty(gallery));

        enter();  // the same cake, served again
        game->until(entered + 1);
        EXPECT_EQ(saved().size(), 1u);
        EXPECT_EQ(clicks(), 1);
    }
}

// A run with no gallery folder (the tests of the game, a build that keeps none) takes no
// picture and says nothing about it.
TEST_F(CakePicture, WithoutAGalleryFolderNoPictureIsTakenAndNothingIsSaid) {
    open({});
    game->until(entered + 2);
    EXPECT_TRUE(camera->asked.empty());
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(game->errorLines().empty());
}

// Started on its own, the scene serves the bare cake afresh at every visit: a new object each
// time, the same cake to the child, so eaten again it is not taken again.
TEST_F(CakePicture, StartedOnItsOwnTheBareCakeIsTakenOnceTooEatenAgain) {
    TestGame::Options options;
    options.idleHint = false;
    options.galleryFolder = dir / "bare";
    options.photographer = camera;
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->begin("Scene5"));
    game->seconds(1.7);
    ASSERT_EQ(saved().size(), 1u);
    for (int i = 0; i < 10; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    game->seconds(1.5);
    game->tapObject("EatAgainPicture");
    game->seconds(3);
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene5", "Scene5"}));
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_EQ(clicks(), 1);
}

// Where the camera draws what the picture needs beside the game (a window), the picture waits for
// it, but never past the moment the child may bite: at most 0.8 s after the cake settled.
TEST_F(CakePicture, ThePictureWaitsForWhatIsDrawnBesideTheGameButNotTillTheFirstBite) {
    struct Case {
        const char* what;
        int unpreparedFrames;
        double takenAfterEntry;
    };
    for (Case c : {Case{"drawn at once", 0, 0.52}, Case{"drawn in twelve frames", 12, 0.72},
                   Case{"never drawn", 1000, 1.32}}) {
        SCOPED_TRACE(c.what);
        TempDir here;
        camera = std::make_shared<StandInCamera>();
        camera->unpreparedAsks = c.unpreparedFrames;
        open(here / "gallery");
        game->until(entered + 1.55);
        EXPECT_EQ(camera->prepares, 1);
        ASSERT_EQ(saved().size(), 1u);
        EXPECT_NEAR(saved()[0]["t"].get<double>(), entered + c.takenAfterEntry, 0.03);
    }
}
