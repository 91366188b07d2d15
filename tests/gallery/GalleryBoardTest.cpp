#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "engine/render/SpriteRenderer.h"
#include "engine/services/GalleryImage.h"
#include "engine/services/GalleryStore.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToolkitButton.h"
#include "game/GameGuides.h"
#include "game/gallery/Gallery.h"
#include "robot/Autoplay.h"
#include "support/PngBytes.h"
#include "support/RobotRun.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

// The menu of a game whose gallery folder the test fills first, as earlier rounds would have.
struct GalleryMenu : ::testing::Test {
    TempDir dir;
    fs::path folder = dir / "gallery";
    GalleryStore store{folder};
    std::unique_ptr<TestGame> game;

    std::string plant(std::uint32_t seed, std::uint32_t width = 48, std::uint32_t height = 64) {
        std::string why;
        auto name = store.save(pngBytes(width, height, seed), why);
        EXPECT_TRUE(name) << why;
        return name.value_or("");
    }
    void open(SettingsMap stored = {{"sounds", 1}}) {
        game = std::make_unique<TestGame>(TestGame::Options{
            .settings = std::move(stored), .idleHint = false, .galleryFolder = folder});
        ASSERT_TRUE(game->begin("MainMenu"));
        game->frames(1);
    }
    SceneObject& obj(const std::string& name) {
        SceneObject* o = game->scene().findAny(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool shown(const std::string& name) {
        SceneObject* o = game->scene().findAny(name);
        return o && o->activeInHierarchy();
    }
    std::string image(const std::string& name) { return obj(name).get<SpriteRenderer>()->image; }
    // The cake on the n-th photo (1 the newest).
    std::string photoImage(int n) {
        for (auto& child : obj("GalleryPhoto" + std::to_string(n)).children())
            if (child->name() == "GalleryPhotoCake") return child->get<SpriteRenderer>()->image;
        return {};
    }
    // The door's turn on its nail, frame by frame over `seconds`.
    float largestSwing(double seconds) {
        float most = 0;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            game->frames(1);
            most = std::max(most, std::abs(obj("GalleryDoor").localRotation().z));
        }
        return most;
    }
    std::vector<nlohmann::json> gallery() { return game->events("gallery"); }
    void openBoard() {
        game->tapObject("GalleryFrame");
        game->frames(2);
        ASSERT_TRUE(shown("GalleryBoard"));
    }
    void backPress() {
        game->back();
        game->frames(1);
    }
    Vec2 scroll() { return obj("GB_Strip").get<ScrollView>()->scrollOffset(); }
};

}  // namespace

// The door shows what the gallery holds and wiggles only for a cake not looked at yet; an empty
// gallery leaves the menu as it always was and writes nothing.
TEST_F(GalleryMenu, TheDoorShowsTheNewestCakeAndWigglesOnlyWhileItIsNew) {
    struct Case {
        const char* what;
        int pictures;
        bool seenNewest;
        bool wiggles;
    };
    const Case cases[] = {
        {"empty", 0, false, false},
        {"a new cake", 2, false, true},
        {"the newest already seen", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        store.clear(why);
        std::string newest;
        for (int i = 0; i < c.pictures; ++i) newest = plant(static_cast<std::uint32_t>(i + 1));
        SettingsMap stored{{"sounds", 1}};
        // What an older cake left is no reason to stay still.
        stored[Gallery::kSeenSetting] = c.seenNewest ? GalleryStore::mark(newest) : 12345;
        open(stored);
        if (c.pictures == 0) {
            EXPECT_EQ(image("GalleryFrame"), "menu/gallery_frame");
            EXPECT_FALSE(shown("GalleryFrameCake"));
        } else {
            EXPECT_EQ(image("GalleryFrame"), "menu/gallery_frame_mat");
            EXPECT_TRUE(shown("GalleryFrameCake"));
            EXPECT_EQ(image("GalleryFrameCake"), GalleryImage::imageName(newest));
            // 48 x 64 pixels fitted on the mat: as tall as it fits, its shape kept.
            SceneObject& cake = obj("GalleryFrameCake");
            EXPECT_NEAR(cake.localScale().y * 0.64f, 0.68f, 1e-4);
            EXPECT_EQ(cake.localScale().x, cake.localScale().y);
        }
        float swing = largestSwing(3);
        if (c.wiggles)
            EXPECT_GT(swing, 3.0f);
        else
            EXPECT_EQ(swing, 0.0f);
        EXPECT_TRUE(gallery().empty());
        EXPECT_TRUE(game->events("setting").empty());
    }
}

// Opening the board is looking at the newest cake: the wiggle stops, and the next visit to the
// menu keeps still.
TEST_F(GalleryMenu, OpeningTheBoardStopsTheWiggleForGood) {
    std::string newest = plant(7);
    open();
    game->seconds(0.5);
    openBoard();
    EXPECT_EQ(game->runtime().settings().getInt(Gallery::kSeenSetting), GalleryStore::mark(newest));
    backPress();
    EXPECT_FALSE(shown("GalleryBoard"));
    game->seconds(0.5);
    EXPECT_EQ(largestSwing(3), 0.0f);

    open({{"sounds", 1}, {Gallery::kSeenSetting, GalleryStore::mark(newest)}});
    EXPECT_EQ(largestSwing(3), 0.0f);
    plant(8);
    open({{"sounds", 1}, {Gallery::kSeenSetting, GalleryStore::mark(newest)}});
    EXPECT_GT(largestSwing(3), 3.0f);
}

// The door is a button like the menu's others: it squashes and clicks at once, and opens the
// board; the board then keeps every touch and the back key, and goes back a step at a time.
TEST_F(GalleryMenu, TheBoardOpensByTapAndKeepsTheMenuBelowIt) {
    plant(1);
    open();
    game->seconds(2);  // the intro is done
    size_t clicks = game->events("sound").size();
    game->down(obj("GalleryFrame").position().x, obj("GalleryFrame").position().y);
    game->frames(1);
    EXPECT_LT(obj("GalleryFrame").localScale().x, 1.0f);
    EXPECT_GT(game->events("sound").size(), clicks);
    Vec3 at = obj("GalleryFrame").position();
    game->up(at.x, at.y);
    game->frames(1);
    ASSERT_TRUE(shown("GalleryBoard"));
    ASSERT_EQ(gallery().size(), 1u);
    EXPECT_EQ(gallery()[0]["action"], "opened");
    EXPECT_FALSE(gallery()[0].contains("file"));

    // Play, the girl and the corner buttons lie under the board: none of them reacts.
    for (const char* under : {"PlayBtn", "girl", "ExitBtn", "SoundBtn", "RateBtn"}) {
        SCOPED_TRACE(under);
        Vec3 p = obj(under).position();
        // Beside the board, a tap lands on its veil, which closes it: open it again for the next.
        game->tap(p.x, p.y);
        game->seconds(1.2);
        EXPECT_EQ(game->scenesLoaded().size(), 1u);
        EXPECT_FALSE(shown("ExitPanel"));
        EXPECT_FALSE(shown("RatePanel"));
        EXPECT_TRUE(game->linkSystem().opened.empty());
        if (!shown("GalleryBoard")) openBoard();
    }

    // The back key closes the board only; with the board gone it is the menu's again.
    backPress();
    EXPECT_FALSE(shown("GalleryBoard"));
    EXPECT_FALSE(shown("RatePanel"));
    EXPECT_FALSE(shown("ExitPanel"));
    backPress();
    EXPECT_TRUE(shown("RatePanel"));
}

// Big, then the board, then the menu: by a tap anywhere as by the back key.
TEST_F(GalleryMenu, APhotoShownBigGoesBackToTheBoardThenTheMenu) {
    plant(1);
    std::string newest = plant(2);
    open();
    game->seconds(2);
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "tap");
        openBoard();
        game->tapObject("GalleryPhoto1");
        game->frames(1);
        ASSERT_TRUE(shown("GalleryBig"));
        EXPECT_EQ(image("GBig_Cake"), GalleryImage::imageName(newest));
        EXPECT_EQ(gallery().back()["action"], "opened");
        EXPECT_EQ(gallery().back()["file"], newest);
        if (byKey)
            backPress();
        else
            game->tap(5.5f, -3.0f);  // the veil, far from the picture
        game->frames(1);
        EXPECT_FALSE(shown("GalleryBig"));
        EXPECT_TRUE(shown("GalleryBoard"));
        if (byKey)
            backPress();
        else
            game->tap(5.9f, -3.3f);  // the veil round the board
        game->frames(1);
        EXPECT_FALSE(shown("GalleryBoard"));
        EXPECT_FALSE(shown("RatePanel"));
    }
}

// The photos are pinned newest first, four to a row, and the strip scrolls to the last of
// twenty-four; a drag that scrolls opens nothing and closes nothing.
TEST_F(GalleryMenu, ManyCakesScrollAndADragIsNoTap) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < GalleryStore::kMostPictures + 2; ++i) names.push_back(plant(i));
    open();
    game->seconds(2);
    openBoard();
    ASSERT_TRUE(shown("GalleryPhoto24"));
    EXPECT_FALSE(game->scene().findAny("GalleryPhoto25"));
    for (int n : {1, 2, 5, 24}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(photoImage(n),
                  GalleryImage::imageName(names[names.size() - static_cast<size_t>(n)]));
    }
    EXPECT_NEAR(obj("GalleryPhoto2").position().y, obj("GalleryPhoto1").position().y, 1e-4);
    EXPECT_LT(obj("GalleryPhoto5").position().y, obj("GalleryPhoto1").position().y - 2);
    auto& view = *obj("GB_Strip").get<ScrollView>();
    EXPECT_FALSE(
        view.inView({obj("GalleryPhoto24").position().x, obj("GalleryPhoto24").position().y}));

    // Drag upwards from a photo, many times, and lift on it.
    for (int pass = 0; pass < 4; ++pass) {
        Vec3 from = obj("GalleryPhoto6").position();
        game->down(from.x, -2.4f);
        game->frames(1);
        for (int f = 1; f <= 12; ++f) {
            game->move(from.x, -2.4f + 0.4f * static_cast<float>(f));
            game->frames(1);
        }
        game->up(from.x, 2.4f);
        game->frames(30);
        EXPECT_FALSE(shown("GalleryBig"));
        EXPECT_TRUE(shown("GalleryBoard"));
    }
    EXPECT_NEAR(scroll().y, view.maxScroll().y, 1e-3);
    EXPECT_TRUE(
        view.inView({obj("GalleryPhoto24").position().x, obj("GalleryPhoto24").position().y}));
    game->tapObject("GalleryPhoto24");
    game->frames(1);
    ASSERT_TRUE(shown("GalleryBig"));
    EXPECT_EQ(gallery().back()["file"], names[2]);
}

// Whatever else lies in the folder, the board shows the store's own whole pictures and only
// those, with no gap where a damaged one was, and the door the newest of them.
TEST_F(GalleryMenu, DamagedAndForeignFilesAreNeverShown) {
    std::string oldest = plant(1);
    std::string middle = plant(2);
    std::string damaged = plant(3);
    std::string newestDamaged = plant(4);
    // Damaged inside: the first and last bytes the list looks at are whole.
    for (const std::string& name : {damaged, newestDamaged}) {
        std::fstream f(folder / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(60);
        f.put('\x5a');
    }
    std::ofstream(folder / "holiday.png", std::ios::binary) << pngBytes(16, 16, 9);
    std::ofstream(folder / "cake-000000900-0123ABCD.png", std::ios::binary) << pngBytes(16, 16, 9);
    fs::create_symlink(folder / oldest, folder / "cake-000000901-0123abcd.png");
    ASSERT_EQ(::mkfifo((folder / "cake-000000902-0123abcd.png").c_str(), 0600), 0);
    fs::create_directory(folder / "cake-000000903-0123abcd.png");

    open();
    EXPECT_EQ(image("GalleryFrameCake"), GalleryImage::imageName(middle));
    openBoard();
    EXPECT_EQ(photoImage(1), GalleryImage::imageName(middle));
    EXPECT_EQ(photoImage(2), GalleryImage::imageName(oldest));
    EXPECT_FALSE(game->scene().findAny("GalleryPhoto3"));
    // The second photo sits in the second place of the row, not the fourth.
    EXPECT_NEAR(obj("GalleryPhoto2").position().x - obj("GalleryPhoto1").position().x, 2.4f, 1e-3);
    EXPECT_TRUE(game->errorLines().empty());
}

// Empty, the board shows its dotted frame and no strip; a tap anywhere closes it.
TEST_F(GalleryMenu, AnEmptyBoardShowsTheDottedFrame) {
    open();
    game->seconds(2);
    openBoard();
    EXPECT_TRUE(shown("GB_Empty"));
    EXPECT_FALSE(shown("GB_Strip"));
    EXPECT_FALSE(game->scene().findAny("GalleryPhoto1"));
    EXPECT_FALSE(game->runtime().settings().has(Gallery::kSeenSetting));
    game->tap(0, -0.3f);
    game->frames(1);
    EXPECT_FALSE(shown("GalleryBoard"));
}

// The demo robot bakes a whole cake from a menu whose door wiggles for a new one, and never
// opens the gallery nor marks its cake as seen.
TEST_F(GalleryMenu, TheRobotLeavesTheGalleryAlone) {
    plant(1);
    open();
    Autoplay robot(game->engine(), gameGuides());
    driveRobot(
        *game, robot,
        [&] {
            auto loads = game->scenesLoaded();
            return std::count(loads.begin(), loads.end(), "MainMenu") == 2;
        },
        240);
    auto loads = game->scenesLoaded();
    ASSERT_EQ(std::count(loads.begin(), loads.end(), "MainMenu"), 2) << loads.size();
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Scene5"), 1);
    game->seconds(3);
    EXPECT_TRUE(gallery().empty());
    EXPECT_FALSE(game->runtime().settings().has(Gallery::kSeenSetting));
    EXPECT_FALSE(shown("GalleryBoard"));
}
