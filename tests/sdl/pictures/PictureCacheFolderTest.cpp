// What the picture cache does with whatever else may be in its folder: links, FIFOs, folders and
// files planted at the names it uses, what a killed run left, and a folder that is not its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "frontends/sdl/pictures/PictureCache.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 16;

// A cache folder beside a file of the user's that nothing may touch.
class CacheFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = dir / "pictures";
        fs::create_directories(folder);
        victim = dir / "victim";
        std::ofstream(victim) << kPrecious;
        picture.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(picture);
        SDL_FillRect(picture.get(), nullptr, 0xff2288cc);
    }
    fs::path entry(const std::string& key) const { return folder / (key + ".pic"); }
    std::string key(const std::string& name) const { return PictureCache::key(name, kSide, kSide); }
    bool victimUntouched() const { return readFile(victim) == kPrecious; }

    static constexpr const char* kPrecious = "precious data of the user\n";
    TempDir dir;
    fs::path folder, victim;
    SurfacePtr picture;
};

}  // namespace

// Links planted at the names a store writes through (the temporary names earlier versions used,
// a count and a hash of the thread, and the entry's own) are never followed: the user's file keeps
// its bytes, and the entry is a file of its own.
TEST_F(CacheFolder, AStoreNeverWritesThroughAPlantedLink) {
    const std::string k = key("planted");
    const std::string thread =
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    for (int n = 0; n < 4; ++n)
        fs::create_symlink(victim, folder / (k + ".tmp" + std::to_string(n) + "-" + thread));
    fs::create_symlink(victim, entry(k));
    PictureCache cache(folder);
    cache.store(k, picture.get(), true);
    EXPECT_TRUE(victimUntouched());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry(k))));
    auto back = cache.load(k);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, kSide);
}

// Whatever stands at an entry's name that is not a regular file is neither read nor followed
// (a FIFO would hold the reader until someone writes to it), and is removed; the user's file
// behind a link, and a good entry behind one, are left as they are.
TEST_F(CacheFolder, OnlyARegularFileIsReadAsAnEntry) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& goodEntry, const fs::path& victim)>
            plant;
        bool removed;
    } cases[] = {
        {"Fifo",
         [](const fs::path& at, const fs::path&, const fs::path&) {
             ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
         },
         true},
        {"LinkToAGoodEntry",
         [](const fs::path& at, const fs::path& good, const fs::path&) {
             fs::create_symlink(good, at);
         },
         true},
        {"LinkToTheUsersFile",
         [](const fs::path& at, const fs::path&, const fs::path& victim) {
             fs::create_symlink(victim, at);
         },
         true},
        {"Folder",
         [](const fs::path& at, const fs::path&, const fs::path&) { fs::create_directory(at); },
         false},
    };
    // A good entry of the same key, kept outside the folder.
    const std::string k = key("elsewhere");
    {
        PictureCache maker(dir / "maker");
        maker.store(k, picture.get(), true);
    }
    const fs::path good = dir / "maker" / (k + ".pic");
    const std::string goodBytes = readFile(good);
    ASSERT_FALSE(goodBytes.empty());
    SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int reader = 0; reader < 3; ++reader) {
            c.plant(entry(k), good, victim);
            PictureCache cache(folder);
            auto read = [&] {
                if (reader == 0) return cache.has(k);
                if (reader == 1) return cache.load(k).has_value();
                return cache.upload(k, renderer.get()).has_value();
            };
            // A reader held in open() by the FIFO is let go by a writer at the other end, so the
            // test ends either way.
            auto result = std::async(std::launch::async, read);
            if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                ADD_FAILURE() << "reader " << reader << " waits on " << c.name;
                int fd = ::open(entry(k).c_str(), O_WRONLY);
                if (fd >= 0) ::close(fd);
            }
            EXPECT_FALSE(result.get()) << "reader " << reader;
            std::error_code ec;
            // Asking whether it is there removes nothing; reading it does.
            EXPECT_EQ(!fs::exists(fs::symlink_status(entry(k), ec)), c.removed && reader > 0)
                << "reader " << reader;
            fs::remove(entry(k), ec);
        }
    }
    EXPECT_TRUE(victimUntouched());
    EXPECT_EQ(readFile(good), goodBytes);
}

// A cache folder that is a link, a file, or another user's folder is refused: nothing is read
// from it or written into it, and the cache says why.
TEST_F(CacheFolder, AFolderNotTheUsersOwnIsRefused) {
    struct Case {
        const char* name;
        // Makes the folder the cache is given; false when this machine cannot make it.
        std::function<bool(const fs::path& given, const fs::path& real)> make;
    } cases[] = {
        {"LinkToAFolder",
         [](const fs::path& given, const fs::path& real) {
             fs::create_symlink(real, given);
             return true;
         }},
        {"LinkToAFolderWithASlash",
         [](const fs::path& given, const fs::path& real) {
             fs::create_symlink(real, given);
             return true;
         }},
        {"File",
         [](const fs::path& given, const fs::path&) {
             std::ofstream(given) << "not a folder";
             return true;
         }},
        {"AnotherUsersFolder",
         [](const fs::path& given, const fs::path&) {
             fs::create_directory(given);
             // Only the system's administrator can give a folder away (the tests may run as
             // one); otherwise the folder stays the user's own and this case is left out.
             return ::chown(given.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), -1) == 0 &&
                    ::geteuid() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path real = here / "real";
        fs::create_directories(real);
        // A good entry where the link leads: a cache following the link would read it.
        const std::string k = key("refused");
        PictureCache(real).store(k, picture.get(), true);
        ASSERT_TRUE(fs::exists(real / (k + ".pic")));
        fs::path given = here / "given";
        if (!c.make(given, real)) continue;
        if (std::string(c.name) == "LinkToAFolderWithASlash") given += "/";
        PictureCache cache(given);
        EXPECT_FALSE(cache.refusal().empty());
        EXPECT_FALSE(cache.has(k));
        EXPECT_FALSE(cache.load(k));
        cache.store(key("another"), picture.get(), true);
        EXPECT_FALSE(fs::exists(real / (key("another") + ".pic")));
        EXPECT_TRUE(fs::exists(real / (k + ".pic")));
        if (fs::is_directory(fs::symlink_status(here / "given"))) {
            EXPECT_TRUE(fs::is_empty(here / "given"));
        }
    }
    // A folder of the user's own, or none yet, is taken and made.
    PictureCache fresh(dir / "new" / "pictures");
    EXPECT_TRUE(fresh.refusal().empty());
    fresh.store(key("fresh"), picture.get(), true);
    EXPECT_TRUE(fresh.has(key("fresh")));
    EXPECT_EQ(fs::status(dir / "new" / "pictures").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

// Temporary files of a run that was killed while it stored (named as this version and earlier
// ones name them) are cleared when a game starts, unless another game is storing at that moment:
// then they may be its own.
TEST_F(CacheFolder, WhatAKilledRunLeftIsCleared) {
    const std::string k = key("killed");
    const std::vector<std::string> litter = {k + ".tmp0-7884966972025153811", k + ".tmp12-1",
                                             k + ".tmp-0123456789abcdef"};
    auto leave = [&] {
        for (const std::string& name : litter)
            std::ofstream(folder / name) << std::string(5000, 'x');
    };
    auto left = [&] {
        size_t n = 0;
        for (const std::string& name : litter) n += fs::exists(folder / name);
        return n;
    };
    leave();
    {
        // Another game storing holds the folder's lock shared.
        int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        PictureCache starting(folder);
        EXPECT_EQ(left(), litter.size());
        // Storing goes on beside it.
        starting.store(k, picture.get(), false);
        EXPECT_TRUE(starting.has(k));
        ::close(other);
    }
    // Temporary files that are not an entry's are not the cache's to clear.
    std::ofstream(folder / "settings.json.tmp-4242-0") << "{}";
    PictureCache alone(folder);
    EXPECT_EQ(left(), 0u);
    EXPECT_TRUE(alone.has(k));
    EXPECT_TRUE(fs::exists(folder / "settings.json.tmp-4242-0"));
}

// The cache is kept under its size counting everything in its folder, not only its entries: what
// cannot be cleared yet takes room from the entries used longest ago.
TEST_F(CacheFolder, EverythingInTheFolderCountsTowardsItsSize) {
    const std::uintmax_t entryBytes = fs::file_size([&] {
        PictureCache probe(dir / "probe");
        probe.store(key("probe"), picture.get(), true);
        return dir / "probe" / (key("probe") + ".pic");
    }());
    // Room for five entries; three there, and another game's file being written as big as two.
    PictureCache cache(folder, 5 * entryBytes + 10);
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) {
        cache.store(key("entry" + std::to_string(i)), picture.get(), true);
        fs::last_write_time(entry(key("entry" + std::to_string(i))), old + std::chrono::minutes(i));
    }
    std::ofstream(folder / (key("other") + ".tmp-fedcba9876543210"))
        << std::string(2 * entryBytes, 'x');
    cache.store(key("entry3"), picture.get(), true);
    EXPECT_FALSE(cache.has(key("entry0")));
    EXPECT_TRUE(cache.has(key("entry1")));
    EXPECT_TRUE(cache.has(key("entry2")));
    EXPECT_TRUE(cache.has(key("entry3")));
    EXPECT_TRUE(fs::exists(folder / (key("other") + ".tmp-fedcba9876543210")))
        << "another game's file being written is not the trimming's to remove";
}
