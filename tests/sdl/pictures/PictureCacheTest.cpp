#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/services/Log.h"
#include "frontends/sdl/pictures/ImageLibrary.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool samePixels(SDL_Surface* a, SDL_Surface* b, int w, int h) {
    for (int y = 0; y < h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(w) * 4) != 0)
            return false;
    return true;
}

// A file rewritten (a new one renamed into place) is another file.
ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The picture of `file` at `ppu`, through a cache in `folder`.
PictureRasteriser::Picture drawThrough(const fs::path& file, float ppu,
                                       const std::shared_ptr<PictureCache>& cache) {
    PictureRasteriser::Picture out;
    PictureRasteriser::draw(
        {{file, ppu}}, [&](size_t, PictureRasteriser::Picture& p) { out = std::move(p); }, cache);
    return out;
}

}  // namespace

// A full-stage background drawn once is read back the second time, pixel for pixel, with its
// size and its "fully covered" flag; another size is another entry.
TEST(PictureCache, ASecondDrawingIsReadBackAsTheFirst) {
    TempDir dir;
    auto cache = std::make_shared<PictureCache>(dir / "pictures");
    fs::path file = *realAssets().image("menu/menu_bg");
    auto fresh = PictureRasteriser::drawOne({file, 96});
    auto first = drawThrough(file, 96, cache);
    ASSERT_TRUE(first.surface) << first.error;
    ASSERT_EQ(cacheEntries(dir / "pictures").size(), 1u);
    auto again = drawThrough(file, 96, cache);
    ASSERT_TRUE(again.surface) << again.error;
    EXPECT_EQ(again.width, fresh.width);
    EXPECT_EQ(again.height, fresh.height);
    EXPECT_EQ(again.opaque, fresh.opaque);
    EXPECT_FLOAT_EQ(again.worldWidth, fresh.worldWidth);
    EXPECT_FLOAT_EQ(again.worldHeight, fresh.worldHeight);
    EXPECT_TRUE(samePixels(again.surface.get(), fresh.surface.get(), fresh.width, fresh.height));
    // Really read, not drawn again: an entry put there by hand is what comes back.
    std::string key = cacheEntries(dir / "pictures")[0].stem().string();
    auto entry = cache->load(key);
    ASSERT_TRUE(entry);
    {
        // Read straight into a texture, a band of rows at a time, it is the same picture.
        SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, entry->surface->w, entry->surface->h,
                                                         32, SDL_PIXELFORMAT_ARGB8888));
        RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
        auto uploaded = cache->upload(key, renderer.get());
        ASSERT_TRUE(uploaded);
        EXPECT_EQ(uploaded->width, entry->width);
        EXPECT_EQ(uploaded->height, entry->height);
        EXPECT_EQ(uploaded->opaque, entry->opaque);
        SDL_SetTextureBlendMode(uploaded->texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.get(), uploaded->texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        EXPECT_TRUE(
            samePixels(screen.get(), entry->surface.get(), entry->surface->w, entry->surface->h));
    }
    SDL_FillRect(entry->surface.get(), nullptr, 0xff00ff00);
    cache->store(key, entry->surface.get(), true);
    auto planted = drawThrough(file, 96, cache);
    ASSERT_TRUE(planted.surface);
    EXPECT_EQ(rgbAt(planted.surface.get(), 10, 10), 0x00ff00u);
    drawThrough(file, 48, cache);
    EXPECT_EQ(cacheEntries(dir / "pictures").size(), 2u);
}

// A damaged entry is never shown: it is dropped and the picture drawn again.
TEST(PictureCache, ADamagedEntryIsRemadeNeverShown) {
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    } damages[] = {
        {"Truncated", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"HeaderOnly", [](std::string b) { return b.substr(0, 40); }},
        {"Empty", [](std::string) { return std::string(); }},
        {"PixelFlipped",
         [](std::string b) {
             b[b.size() - 7] ^= 0x5a;
             return b;
         }},
        {"ForeignMagic",
         [](std::string b) {
             b[0] = 'X';
             return b;
         }},
        {"SizeChanged",
         [](std::string b) {
             b[8] ^= 1;
             return b;
         }},
        {"Longer", [](std::string b) { return b + "more"; }},
        // Outside the pixels, yet it changes how they are drawn: a picture with see-through
        // corners taken for one that covers its box is drawn with black ones.
        {"OpaqueFlagFlipped",
         [](std::string b) {
             b.replace(24, 1, 1, static_cast<char>(b[24] ^ 1));
             return b;
         }},
    };
    fs::path file = *realAssets().image("menu/btn_play");
    auto fresh = PictureRasteriser::drawOne({file, 96});
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        auto cache = std::make_shared<PictureCache>(dir / "pictures");
        drawThrough(file, 96, cache);
        auto entries = cacheEntries(dir / "pictures");
        ASSERT_EQ(entries.size(), 1u);
        const std::string damaged = d.apply(readFile(entries[0]));
        // Read straight into a texture, it is dropped the same way.
        SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
        writeAll(entries[0], damaged);
        EXPECT_FALSE(cache->upload(entries[0].stem().string(), renderer.get()));
        EXPECT_FALSE(fs::exists(entries[0]));
        writeAll(entries[0], damaged);
        auto pic = drawThrough(file, 96, cache);
        ASSERT_TRUE(pic.surface) << pic.error;
        ASSERT_EQ(pic.width, fresh.width);
        ASSERT_EQ(pic.height, fresh.height);
        EXPECT_TRUE(samePixels(pic.surface.get(), fresh.surface.get(), fresh.width, fresh.height));
        // Made again and kept whole.
        auto kept = PictureCache(dir / "pictures").load(entries[0].stem().string());
        ASSERT_TRUE(kept);
        EXPECT_TRUE(
            samePixels(kept->surface.get(), fresh.surface.get(), fresh.width, fresh.height));
    }
}

TEST(PictureCache, NamesFollowTheContentAndTheSize) {
    std::string a = PictureCache::key("<svg viewBox='0 0 10 10'/>", 20, 20);
    EXPECT_EQ(a, PictureCache::key("<svg viewBox='0 0 10 10'/>", 20, 20));
    EXPECT_NE(a, PictureCache::key("<svg viewBox='0 0 10 11'/>", 20, 20));
    EXPECT_NE(a, PictureCache::key("<svg viewBox='0 0 10 10'/>", 20, 21));
    EXPECT_EQ(a.find_first_not_of("0123456789abcdefx-"), std::string::npos)
        << "a plain file name: " << a;
}

// The folder is kept under its size: the entries used longest ago go first, the newest stays.
TEST(PictureCache, KeepsUnderItsSizeDroppingTheLeastRecentlyUsed) {
    TempDir dir;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(s);
    SDL_FillRect(s.get(), nullptr, 0xff336699);
    // Room for about three entries of 16 KiB.
    PictureCache cache(dir / "pictures", 3 * 64 * 64 * 4 + 1000);
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto name = [](int i) { return PictureCache::key("entry" + std::to_string(i), 64, 64); };
    for (int i = 0; i < 3; ++i) {
        cache.store(name(i), s.get(), true);
        fs::last_write_time(dir / "pictures" / (name(i) + ".pic"), old + std::chrono::minutes(i));
    }
    ASSERT_TRUE(cache.load(name(0)));  // used just now: kept
    cache.store(name(3), s.get(), true);
    EXPECT_TRUE(cache.has(name(0)));
    EXPECT_FALSE(cache.has(name(1))) << "the least recently used goes";
    EXPECT_TRUE(cache.has(name(2)));
    EXPECT_TRUE(cache.has(name(3)));
    auto back = cache.load(name(3));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->opaque);
    EXPECT_TRUE(samePixels(back->surface.get(), s.get(), 64, 64));
}

// Where the cache lives: the game's own setting first (empty switches it off), then the
// platform's cache folder.
TEST(PictureCache, FolderComesFromTheEnvironment) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        std::optional<fs::path> folder;
    } cases[] = {
        {"/tmp/mine", "/x", "/h", fs::path("/tmp/mine")},
        {"", "/x", "/h", std::nullopt},
        {nullptr, "/x", "/h", fs::path("/x/CakeDay/pictures")},
        {nullptr, "relative", "/h", fs::path("/h/.cache/CakeDay/pictures")},
        {nullptr, nullptr, "/h", fs::path("/h/.cache/CakeDay/pictures")},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto own = saved("CAKEDAY_CACHE_DIR"), xdg = saved("XDG_CACHE_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        set("CAKEDAY_CACHE_DIR", c.own ? std::optional<std::string>(c.own) : std::nullopt);
        set("XDG_CACHE_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        set("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(PictureCache::defaultFolder(), c.folder)
            << (c.own ? c.own : "-") << " " << (c.xdg ? c.xdg : "-");
    }
    set("CAKEDAY_CACHE_DIR", own);
    set("XDG_CACHE_HOME", xdg);
    set("HOME", home);
}

// The next scene's pictures, warmed while this one plays, are ready when it comes: even with
// their files gone they are there, drawn once, in the background.
TEST(PictureCache, TheNextScenesPicturesAreReadyWhenItComes) {
    ArtFolder folder;
    folder.picture("test/next_red", solidSvg(300, 200, "#FF0000"));
    folder.picture("test/next_blue", solidSvg(100, 100, "#0000FF"));
    AssetPaths assets = folder.assets();
    TempDir dir;
    CachedImages lib(assets, dir / "pictures");
    ASSERT_TRUE(lib.renderer);
    ImageLibrary& images = lib.images;
    ImageLibrary::Wants next{{"test/next_red", {}}, {"test/next_blue", {}}};
    images.warm(next);
    lib.finishWarming();
    ASSERT_FALSE(images.warming());
    EXPECT_EQ(cacheEntries(dir / "pictures").size(), 2u);
    fs::remove(folder.root() / "art" / "test" / "next_red.svg");
    fs::remove(folder.root() / "art" / "test" / "next_blue.svg");
    images.enterScene(next, {});
    images.drawNow({"test/next_red", "test/next_blue"});
    const ImageLibrary::Image* red = images.get("test/next_red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width, 288);
    EXPECT_TRUE(red->opaque);
    EXPECT_TRUE(images.get("test/next_blue"));
    EXPECT_TRUE(lib.log.texts(Log::Level::Error).empty());
}

// An entry is exactly the size its key names, and is refused before anything is made for it when
// it says otherwise: one that passes every other check while declaring a far larger picture would
// cost its size in memory and a long frame to read, every time.
TEST(PictureCache, AnEntryOfAnotherSizeThanItsKeyIsRefusedUnread) {
    struct Case {
        const char* name;
        int width, height;  // what the planted entry holds
    } cases[] = {
        {"Taller", 16, 4096},
        {"Wider", 64, 16},
        {"Smaller", 8, 8},
        {"AsLargeAsCanBe", PictureCache::kMostSide, 1},
    };
    const std::string k = PictureCache::key("sixteen", 16, 16);
    SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PictureCache cache(dir / "pictures");
        SurfacePtr s(
            SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(s);
        SDL_FillRect(s.get(), nullptr, 0xff00ff00);
        // A good entry of its own size, renamed to the key of another.
        const std::string own = PictureCache::key("sixteen", c.width, c.height);
        cache.store(own, s.get(), true);
        const fs::path planted = dir / "pictures" / (k + ".pic");
        fs::rename(dir / "pictures" / (own + ".pic"), planted);
        const std::string bytes = readFile(planted);
        for (int reader = 0; reader < 3; ++reader) {
            writeAll(planted, bytes);
            bool read = reader == 0   ? cache.has(k)
                        : reader == 1 ? cache.load(k).has_value()
                                      : cache.upload(k, renderer.get()).has_value();
            EXPECT_FALSE(read) << "reader " << reader;
            EXPECT_EQ(fs::exists(planted), reader == 0) << "reader " << reader;
        }
    }
    // The key's own size is the one that is read.
    TempDir dir;
    PictureCache cache(dir / "pictures");
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0xff00ff00);
    cache.store(k, s.get(), true);
    auto back = cache.load(k);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->surface->w, 16);
    EXPECT_EQ(back->surface->h, 16);
}

// Keys are the cache's own names: anything else is no entry, so no name can reach out of the
// folder.
TEST(PictureCache, OnlyItsOwnKeysNameEntries) {
    EXPECT_EQ(PictureCache::sizeOf(PictureCache::key("x", 490, 278)).value().width, 490);
    EXPECT_EQ(PictureCache::sizeOf(PictureCache::key("x", 490, 278)).value().height, 278);
    for (const char* name : {"entry0", "../0123-4x4", "0123-4x4/..", "0123-4x", "0123-x4",
                             "0123-0x4", "0123-4x99999", "ABCD-4x4", "0123-4x4 ", "-4x4"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PictureCache::sizeOf(name));
    }
}

// Every picture of the game is drawn at exactly the size its key names, at any density, so that
// the next start reads it instead of drawing and writing it again: pictures drawn a pixel or two
// narrower than planned (576 planned, 575 drawn) were refused at every start.
TEST(PictureCache, EveryPictureIsDrawnTheSizeItsKeyNamesAndReadBackNextTime) {
    std::vector<PictureRasteriser::Request> requests;
    for (const float ppu : {72.0f, 96.0f, 108.0f})
        for (auto& f : fs::recursive_directory_iterator(realAssets().root() / "art"))
            if (f.path().extension() == ".svg") requests.push_back({f.path(), ppu});
    TempDir dir;
    auto cache = std::make_shared<PictureCache>(dir / "pictures");
    std::map<std::string, ino_t> written;
    PictureRasteriser::draw(
        requests,
        [&](size_t i, PictureRasteriser::Picture& pic) {
            SCOPED_TRACE(requests[i].file.string());
            ASSERT_TRUE(pic.surface) << pic.error;
            auto size = PictureCache::sizeOf(pic.cacheKey);
            ASSERT_TRUE(size) << pic.cacheKey;
            EXPECT_EQ(pic.surface->w, size->width);
            EXPECT_EQ(pic.surface->h, size->height);
            EXPECT_EQ(pic.width, size->width);
            EXPECT_EQ(pic.height, size->height);
        },
        cache);
    for (const fs::path& e : cacheEntries(dir / "pictures"))
        written[e.filename().string()] = inodeOf(e);
    ASSERT_FALSE(written.empty());
    // The next start: everything is read, nothing written again (a new entry is a new file).
    PictureRasteriser::draw(
        requests, [&](size_t, PictureRasteriser::Picture& pic) { EXPECT_TRUE(pic.surface); },
        std::make_shared<PictureCache>(dir / "pictures"));
    size_t rewritten = 0;
    for (const fs::path& e : cacheEntries(dir / "pictures")) {
        auto before = written.find(e.filename().string());
        if (before == written.end() || before->second != inodeOf(e)) {
            ++rewritten;
            ADD_FAILURE() << "drawn and written again: " << e.filename().string();
        }
    }
    EXPECT_EQ(rewritten, 0u);
}

// Pictures shipped already drawn (the browser's first scene) are read from a cache that stores
// nothing: a picture it holds comes back as it was drawn, one it lacks is drawn as before and not
// kept, and a damaged one is still drawn again, never shown.
TEST(PictureCache, AReadOnlyCacheReadsWhatItHoldsAndKeepsNothing) {
    TempDir dir;
    fs::path file = *realAssets().image("menu/btn_play");
    auto fresh = PictureRasteriser::drawOne({file, 96});
    drawThrough(file, 96, std::make_shared<PictureCache>(dir / "shipped"));
    auto shipped = cacheEntries(dir / "shipped");
    ASSERT_EQ(shipped.size(), 1u);
    std::string key = shipped[0].stem().string();

    auto cache = PictureCache::readOnly(dir / "shipped");
    EXPECT_TRUE(cache->refusal().empty());
    {
        // What it holds is what is shown: an entry planted there by hand comes back.
        auto planted = std::make_shared<PictureCache>(dir / "shipped")->load(key);
        ASSERT_TRUE(planted);
        SDL_FillRect(planted->surface.get(), nullptr, 0xff00ff00);
        std::make_shared<PictureCache>(dir / "shipped")->store(key, planted->surface.get(), true);
        auto read = drawThrough(file, 96, cache);
        ASSERT_TRUE(read.surface) << read.error;
        EXPECT_EQ(rgbAt(read.surface.get(), 10, 10), 0x00ff00u);
    }
    auto other = drawThrough(file, 48, cache);
    ASSERT_TRUE(other.surface) << other.error;
    SurfacePtr copy(SDL_DuplicateSurface(fresh.surface.get()));
    cache->store(key, copy.get(), fresh.opaque);
    EXPECT_EQ(cacheEntries(dir / "shipped"), shipped);

    std::string bytes;
    {
        std::ifstream in(shipped[0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() - 7] ^= 0x5a;
    writeAll(shipped[0], bytes);
    auto redrawn = drawThrough(file, 96, cache);
    ASSERT_TRUE(redrawn.surface) << redrawn.error;
    EXPECT_TRUE(samePixels(redrawn.surface.get(), fresh.surface.get(), fresh.width, fresh.height));
}

// A folder that is not the game's own is refused read-only as it is for writing.
TEST(PictureCache, AReadOnlyCacheRefusesALinkedFolder) {
    TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    EXPECT_FALSE(PictureCache::readOnly(dir / "link")->refusal().empty());
    EXPECT_TRUE(PictureCache::readOnly(dir / "real")->refusal().empty());
}
