#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/anim/SpriteAnimator.h"
#include "engine/services/Log.h"
#include "frontends/sdl/drawing/StageGeometry.h"
#include "frontends/sdl/pictures/ImageLibrary.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

bool sameScreens(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y)) return false;
    return true;
}

}  // namespace

// A scene arriving under an opaque cover of the whole stage shows the cover alone, and once the
// cover goes, the art beneath (drawn meanwhile) is exactly what a frame without a cover shows.
TEST(SceneArrival, ACoverHidesTheSceneUntilItGoesAndNothingChangesBeneath) {
    ArtFolder folder;
    folder.picture("test/cover", solidSvg(4000, 3000, "#00FF00"));
    folder.picture("test/halves", halvesSvg(300, 200, "#FF0000", "#0000FF"));
    folder.picture("test/disc", discSvg(150, "#0000FF"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    auto build = [&](LiveGame& game, bool withCover) {
        EXPECT_TRUE(game.engine().begin("Empty"));
        addSprite(game.scene(), "Halves", "test/halves", {-1, 0, 0});
        addSprite(game.scene(), "Disc", "test/disc", {1.5f, 0.5f, 0}, 1);
        if (withCover) addSprite(game.scene(), "Cover", "test/cover", {0, 0, 0}, 10);
        game.frames(1);
    };

    LiveGame plain = makeGame(assets);
    build(plain, false);
    auto reference = canvasFor(plain, assets);
    const Camera& camera = plain.engine().camera();
    reference->draw(plain.scene(), camera);
    auto at = [&](SDL_Surface* s, float wx, float wy) {
        Vec2 p = camera.worldToScreen({wx, wy, 0});
        return rgbAt(s, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(reference->surface(), -1.75f, 0), 0xFF0000u);
    EXPECT_EQ(at(reference->surface(), -0.25f, 0), 0x0000FFu);

    LiveGame covered = makeGame(assets);
    build(covered, true);
    auto canvas = canvasFor(covered, assets);
    canvas->draw(covered.scene(), camera);
    SDL_Surface* s = canvas->surface();
    SDL_Rect stage = StageGeometry::stageRect(camera);
    for (auto [x, y] : {std::pair{stage.x, stage.y},
                        {stage.x + stage.w / 2, stage.y + stage.h / 2},
                        {stage.x + stage.w - 1, stage.y + stage.h - 1}})
        EXPECT_EQ(rgbAt(s, x, y), 0x00FF00u) << x << "," << y;
    EXPECT_TRUE(canvas->stage().sceneCovered());

    covered.scene().find("Cover")->setActive(false);
    canvas->draw(covered.scene(), camera);
    EXPECT_TRUE(sameScreens(canvas->surface(), reference->surface()));
    EXPECT_FALSE(canvas->stage().sceneCovered());
    EXPECT_EQ(covered.errors(), "");
}

// Pictures asked for without their pixels are drawn into the cache and handed over empty; one
// already there is not even read, and is still checked when its pixels are wanted: a damaged
// entry is drawn again, never shown. Past a batch's room for pixels, or after a picture that
// covers the screen, the rest come empty too.
TEST(SceneArrival, PicturesForLaterOnlyGoIntoTheCache) {
    ArtFolder folder;
    folder.picture("test/red", solidSvg(200, 100, "#FF0000"));
    folder.picture("test/blue", solidSvg(100, 100, "#0000FF"));
    AssetPaths assets = folder.assets();
    TempDir dir;
    auto cache = std::make_shared<PictureCache>(dir / "pictures");
    fs::path red = *assets.image("test/red"), blue = *assets.image("test/blue");
    auto run = [&](std::vector<PictureRasteriser::Request> requests, size_t room,
                   SDL_Point cover = {0, 0}) {
        std::vector<PictureRasteriser::Picture> out(requests.size());
        PictureRasteriser::Batch batch(std::move(requests), 0, cache, room, cover);
        batch.collect([&](size_t i, PictureRasteriser::Picture& p) { out[i] = std::move(p); },
                      true);
        return out;
    };
    PictureRasteriser::Request later{red, 96};
    later.pixels = false;
    auto first = run({later}, SIZE_MAX);
    EXPECT_FALSE(first[0].surface);
    EXPECT_EQ(first[0].error, "");
    ASSERT_EQ(cacheEntries(dir / "pictures").size(), 1u);

    fs::path entry = fs::directory_iterator(dir / "pictures")->path();
    std::string bytes;
    {
        std::ifstream in(entry, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() / 2] ^= 0x55;
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    auto unread = run({later}, SIZE_MAX);
    EXPECT_FALSE(unread[0].surface);
    EXPECT_TRUE(fs::exists(entry));

    // Room for the red picture's pixels (192x96 at 96 pixels a unit), not for the blue's too.
    auto shown = run({{red, 96}, {blue, 96}}, 192 * 96 * 4);
    ASSERT_TRUE(shown[0].surface) << shown[0].error;
    EXPECT_EQ(rgbAt(shown[0].surface.get(), 96, 48), 0xFF0000u);
    EXPECT_FALSE(shown[1].surface);
    EXPECT_EQ(shown[1].error, "");
    EXPECT_EQ(cacheEntries(dir / "pictures").size(), 2u);

    // A picture covering a screen of 192x96 hides all asked after it.
    auto covered = run({{red, 96}, {blue, 96}}, SIZE_MAX, {192, 96});
    EXPECT_TRUE(covered[0].surface);
    EXPECT_FALSE(covered[1].surface);
    auto uncovered = run({{red, 96}, {blue, 96}}, SIZE_MAX, {193, 96});
    EXPECT_TRUE(uncovered[0].surface);
    EXPECT_TRUE(uncovered[1].surface);
}

// Warming makes textures only of what the next scene's first frame shows; the rest wait in the
// cache. A picture kept only in the cache becomes a texture when first asked for.
TEST(SceneArrival, OnlyWhatTheNextSceneShowsFirstIsMadeAhead) {
    ArtFolder folder;
    folder.picture("test/shown", solidSvg(300, 200, "#FF0000"));
    folder.picture("test/panel", solidSvg(400, 300, "#0000FF"));
    AssetPaths assets = folder.assets();
    TempDir dir;
    CachedImages lib(assets, dir / "pictures");
    ASSERT_TRUE(lib.renderer);
    ImageLibrary& images = lib.images;
    ImageLibrary::Wants next{{"test/shown", {}}, {"test/panel", {}}};
    images.warm(next, std::vector<std::string>{"test/shown"});
    lib.finishWarming();
    ASSERT_FALSE(images.warming());
    EXPECT_EQ(images.aheadBytes(), 288u * 192u * 4u);
    EXPECT_EQ(cacheEntries(dir / "pictures").size(), 2u);

    images.enterScene({{"test/shown", {}}}, {{"test/panel", {}}});
    images.drawSoon({}, {"test/panel"});
    images.finishBackground();
    EXPECT_EQ(images.size(), 1u);
    const ImageLibrary::Image* panel = images.get("test/panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width, 384);
    EXPECT_TRUE(panel->opaque);
    EXPECT_EQ(images.size(), 2u);
    EXPECT_TRUE(lib.log.texts(Log::Level::Error).empty());

    // A second start finds them in the cache and reads them straight into their textures, a big
    // one over a few frames.
    folder.picture("test/big", halvesSvg(1042, 625, "#00FF00", "#0000FF"));  // 2.4 MB of pixels
    ImageLibrary::Wants both{{"test/shown", {}}, {"test/big", {}}};
    images.warm(both, std::vector<std::string>{"test/big"});
    lib.finishWarming();
    CachedImages again(assets, dir / "pictures");
    again.images.warm(both, std::vector<std::string>{"test/shown", "test/big"});
    again.finishWarming();
    EXPECT_EQ(again.images.aheadBytes(), 288u * 192u * 4u + 1000u * 600u * 4u);
    again.images.enterScene(both, {});
    EXPECT_EQ(again.images.size(), 2u);
    const ImageLibrary::Image* big = again.images.get("test/big");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 1000);
    SDL_RenderCopy(again.renderer.get(), big->texture.get(), nullptr, nullptr);
    EXPECT_EQ(rgbAt(again.screen.get(), 100, 180), 0x00FF00u);
    EXPECT_EQ(rgbAt(again.screen.get(), 540, 180), 0x0000FFu);
    const ImageLibrary::Image* shown = again.images.get("test/shown");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 288);
    EXPECT_TRUE(shown->opaque);
    SDL_RenderCopy(again.renderer.get(), shown->texture.get(), nullptr, nullptr);
    EXPECT_EQ(rgbAt(again.screen.get(), 320, 180), 0xFF0000u);
    EXPECT_TRUE(again.log.texts(Log::Level::Error).empty());
}

// A picture shown and then not asked for a while (a cover that has lifted, a panel closed) lets
// its texture go when the cache holds it, and is the same picture when it is shown again;
// pictures in use (drawn or kept under a cover) or not shown yet stay, and without a cache
// nothing goes.
TEST(SceneArrival, APictureLongUnaskedForWaitsInTheCache) {
    ArtFolder folder;
    folder.picture("test/shown", solidSvg(300, 200, "#FF0000"));
    folder.picture("test/panel", halvesSvg(400, 300, "#00FF00", "#0000FF"));
    folder.picture("test/later", solidSvg(100, 100, "#0000FF"));
    AssetPaths assets = folder.assets();
    TempDir dir;
    CachedImages lib(assets, dir / "pictures");
    ASSERT_TRUE(lib.renderer);
    SDL_Renderer* renderer = lib.renderer.get();
    auto pixelsOf = [&](ImageLibrary& images, const std::string& name) {
        std::vector<Uint32> out;
        const ImageLibrary::Image* img = images.get(name);
        if (!img) return out;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_Rect r{0, 0, img->width, img->height};
        SDL_SetTextureBlendMode(img->texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, img->texture.get(), &r, &r);
        SDL_RenderFlush(renderer);
        SDL_SetTextureBlendMode(img->texture.get(), SDL_BLENDMODE_BLEND);
        SDL_Surface* s = lib.screen.get();
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) out.push_back(rgbAt(s, x, y));
        return out;
    };
    auto idle = [](ImageLibrary& images, bool keepPanel = false) {
        for (std::uint64_t f = 0; f < ImageLibrary::kIdleFrames * 2; ++f) {
            ASSERT_TRUE(images.get("test/shown"));
            if (keepPanel) images.keep("test/panel");
            images.nextFrame();
        }
    };
    const ImageLibrary::Wants wants{{"test/shown", {}}, {"test/panel", {}}};

    ImageLibrary& images = lib.images;
    images.enterScene(wants, {{"test/later", {}}});
    images.drawNow({"test/shown", "test/panel"});
    images.drawSoon({"test/later"});
    images.finishBackground();
    ASSERT_EQ(images.size(), 3u);
    std::vector<Uint32> before = pixelsOf(images, "test/panel");
    ASSERT_EQ(before.size(), 384u * 288u);
    // Under a cover it is still in use.
    idle(images, true);
    EXPECT_EQ(images.size(), 3u);
    // Nothing drawn lately has gone: textures handed out in the last frames are all still there.
    std::uint64_t generation = images.generation();
    idle(images);
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(images.generation(), generation);
    EXPECT_EQ(pixelsOf(images, "test/panel"), before);
    EXPECT_EQ(images.size(), 3u);

    ImageLibrary uncached(renderer, assets, lib.log);
    uncached.setPixelsPerUnit(96);
    uncached.enterScene(wants, {});
    uncached.drawNow({"test/shown", "test/panel"});
    idle(uncached);
    EXPECT_EQ(uncached.size(), 2u);
    EXPECT_TRUE(lib.log.texts(Log::Level::Error).empty());
}

// A big picture (a cover that has lifted) lets its texture go soon after it was last shown, and
// says so, for it goes sooner than what remembers textures by their address forgets them; small
// ones stay for longer.
TEST(SceneArrival, ABigPictureUnaskedForGoesSoonerAndSaysSo) {
    ArtFolder folder;
    folder.picture("test/shown", solidSvg(300, 200, "#FF0000"));
    folder.picture("test/veil", solidSvg(700, 400, "#00FF00"));  // 672x384 of a 640x360 screen
    AssetPaths assets = folder.assets();
    TempDir dir;
    CachedImages lib(assets, dir / "pictures");
    ASSERT_TRUE(lib.renderer);
    ImageLibrary& images = lib.images;
    images.enterScene({{"test/shown", {}}, {"test/veil", {}}}, {});
    images.drawNow({"test/shown", "test/veil"});
    ASSERT_TRUE(images.get("test/veil"));
    std::uint64_t generation = images.generation();
    for (std::uint64_t f = 0; f < ImageLibrary::kIdleFramesLarge * 2; ++f) {
        ASSERT_TRUE(images.get("test/shown"));
        images.nextFrame();
    }
    EXPECT_EQ(images.size(), 1u);
    EXPECT_NE(images.generation(), generation);
    const ImageLibrary::Image* veil = images.get("test/veil");
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil->width, 672);
    EXPECT_TRUE(lib.log.texts(Log::Level::Error).empty());
}

// A panel waiting shrunk to nothing (a pause card before it pops up) holds no texture, however
// long it waits; its pictures wait in the cache and, once it grows, it is drawn exactly as one
// that never waited.
TEST(SceneArrival, APanelShrunkToNothingWaitsInTheCache) {
    ArtFolder folder;
    folder.picture("test/back", solidSvg(4000, 3000, "#FFFFFF"));
    folder.picture("test/card", halvesSvg(300, 200, "#FF0000", "#0000FF"));
    folder.picture("test/veil", solidSvg(2000, 1000, "#00FF00"));
    folder.picture("test/note", halvesSvg(200, 100, "#FFFF00", "#00FFFF"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    TempDir dir;
    auto build = [&](LiveGame& game, float scale) {
        EXPECT_TRUE(game.engine().begin("Empty"));
        addSprite(game.scene(), "Back", "test/back", {0, 0, 0});
        SceneObject& card = addSprite(game.scene(), "Card", "test/card", {0, 0, 0}, 5);
        card.setLocalScale({scale, scale, 1});
        auto veil = std::make_unique<SceneObject>("Veil");
        veil->add<SpriteRenderer>().image = "test/veil";
        card.addChild(std::move(veil));
        // Kept for later inside the card, as the pause card's inner panel is.
        auto note = std::make_unique<SceneObject>("Note");
        note->add<SpriteRenderer>().image = "test/note";
        note->setActive(false);
        card.addChild(std::move(note));
        game.frames(1);
    };

    LiveGame open = makeGame(assets);
    build(open, 1);
    open.scene().findAny("Note")->setActive(true);
    auto reference = canvasFor(open, assets);
    reference->stage().images().setCache(std::make_shared<PictureCache>(dir / "open"));
    const Camera& camera = open.engine().camera();
    reference->draw(open.scene(), camera);
    reference->stage().images().finishBackground();

    LiveGame waiting = makeGame(assets);
    build(waiting, 0);
    auto canvas = canvasFor(waiting, assets);
    ImageLibrary& images = canvas->stage().images();
    images.setCache(std::make_shared<PictureCache>(dir / "pictures"));
    for (std::uint64_t f = 0; f < ImageLibrary::kIdleFrames; ++f) {
        canvas->draw(waiting.scene(), camera);
        images.finishBackground();
    }
    // The card, its veil and what it keeps for later are in the cache only; the rest as
    // textures, as in the open scene.
    size_t held = images.size();
    EXPECT_EQ(held + 3, reference->stage().images().size());
    EXPECT_EQ(cacheEntries(dir / "pictures").size(), held + 3);

    waiting.scene().find("Card")->setLocalScale({1, 1, 1});
    waiting.scene().findAny("Note")->setActive(true);
    canvas->draw(waiting.scene(), camera);
    EXPECT_EQ(images.size(), held + 3);
    EXPECT_TRUE(sameScreens(canvas->surface(), reference->surface()));
    EXPECT_EQ(waiting.errors(), "");
}

// Of what a scene keeps hidden for later, a panel's big pictures (a quarter of the screen or
// more) wait in the cache until it opens, on a first start and a later one alike; the panel's
// small pictures, and an animation's frames however big, become textures at once. Opened, the
// panel is drawn exactly as one that never waited.
TEST(SceneArrival, AHiddenPanelsBigPicturesWaitInTheCache) {
    ArtFolder folder;
    folder.picture("test/back", solidSvg(4000, 3000, "#FFFFFF"));
    folder.picture("test/veil", halvesSvg(2000, 1000, "#00FF00", "#FF00FF"));
    folder.picture("test/button", halvesSvg(100, 100, "#FFFF00", "#00FFFF"));
    folder.picture("test/lamp", solidSvg(200, 200, "#FF0000"));
    folder.picture("test/flash", solidSvg(2000, 1000, "#0000FF"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    TempDir dir;
    auto build = [&](LiveGame& game, bool open) {
        EXPECT_TRUE(game.engine().begin("Empty"));
        addSprite(game.scene(), "Back", "test/back", {0, 0, 0});
        SceneObject& lamp = addSprite(game.scene(), "Lamp", "test/lamp", {-3, 0, 0}, 2);
        auto& blink = lamp.add<SpriteAnimator>();
        blink.clips.push_back({"blink", {"test/lamp", "test/flash"}, 12, true});
        SceneObject& panel = addSprite(game.scene(), "Panel", "test/veil", {0, 0, 0}, 5);
        auto button = std::make_unique<SceneObject>("Button");
        auto& face = button->add<SpriteRenderer>();
        face.image = "test/button";
        face.sortingOrder = 6;
        panel.addChild(std::move(button));
        panel.setActive(open);
        game.frames(1);
    };
    auto settle = [](OffscreenCanvas& canvas, LiveGame& game) {
        for (int f = 0; f < 3; ++f) {
            canvas.draw(game.scene(), game.engine().camera());
            canvas.stage().images().finishBackground();
        }
    };

    LiveGame opened = makeGame(assets);
    build(opened, true);
    auto reference = canvasFor(opened, assets);
    settle(*reference, opened);

    // The third time the cache is damaged while the panel waits: the veil is drawn again.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : start == 1 ? "later start" : "damaged cache");
        LiveGame game = makeGame(assets);
        build(game, false);
        auto canvas = canvasFor(game, assets);
        ImageLibrary& images = canvas->stage().images();
        images.setCache(std::make_shared<PictureCache>(dir / "pictures"));
        settle(*canvas, game);
        // All but the veil as textures, as in the open scene; the veil only in the cache.
        const size_t all = reference->stage().images().size();
        EXPECT_EQ(images.size() + 1, all);
        EXPECT_EQ(cacheEntries(dir / "pictures").size(), all);

        if (start == 2)
            for (const fs::path& entry : cacheEntries(dir / "pictures")) {
                std::string bytes = readFile(entry);
                for (size_t at = 64; at < bytes.size(); at += 4093) bytes[at] ^= 0x55;
                std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
            }

        game.scene().findAny("Panel")->setActive(true);
        canvas->draw(game.scene(), game.engine().camera());
        EXPECT_EQ(images.size(), all);
        EXPECT_TRUE(sameScreens(canvas->surface(), reference->surface()));
        EXPECT_EQ(game.errors(), "");
    }
}
