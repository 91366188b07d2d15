/*
 * Runs a GalleryStore on real temporary folders and judges it by what is left on disk as well as
 * by what its calls return. The tests build a Gallery fixture, whose folder does not exist until
 * the first save, so a test that plants something must create the folder first. One table-driven
 * test plants a foreign entry per row and then runs list, read, save and clear over it. The others
 * cover the caps on count and bytes, the order and uniqueness of names, refused pictures, file
 * modes, and a write that fails in a forked child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"
#include "support/PngBytes.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, so comparing with a picture's bytes still
// fails the test instead of throwing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are in the file when the function returns.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> names(const std::vector<GalleryStore::Picture>& pictures) {
    std::vector<std::string> out;
    for (auto& p : pictures) out.push_back(p.name);
    return out;
}

// Everything in a folder, by name, and what each entry is (a link is not followed).
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> out;
    // Directory order is unspecified, hence the set. Hidden names such as ".lock" are included;
    // "." and ".." are not.
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// A gallery folder inside a temporary folder that also holds things outside the gallery, which
// nothing the store does may reach.
struct Gallery {
    // Members are initialised in this order, and the later ones need the earlier: both paths are
    // built from dir, and the store takes folder. dir must stay first, so that it is also
    // destroyed last.
    TempDir dir;
    fs::path folder = dir / "gallery";
    fs::path outside = dir / "outside";
    const std::string outsidePicture = pngBytes(8, 8, 99);
    GalleryStore store{folder};

    Gallery() {
        fs::create_directories(outside / "inner");
        writeFile(outside / "keep.png", outsidePicture);
        // This copy has a name of the gallery's own pattern, so code that walked into subfolders
        // and judged by name alone would list or delete it.
        writeFile(outside / "inner" / "cake-000000001-00000000.png", outsidePicture);
    }
    // Compares bytes as well as names, so an overwritten picture shows up just as a deleted or an
    // added one does.
    void expectOutsideUntouched() const {
        EXPECT_EQ(readFile(outside / "keep.png"), outsidePicture);
        EXPECT_EQ(readFile(outside / "inner" / "cake-000000001-00000000.png"), outsidePicture);
        EXPECT_EQ(entries(outside), (std::set<std::string>{"keep.png", "inner"}));
    }
    // The seed makes the pictures differ, so a test can tell which one it reads back. ASSERT
    // cannot be used in a function that returns a value, so a refused save is recorded as a
    // failure and yields an empty name.
    std::string save(std::uint32_t seed, std::uint32_t width = 16) {
        std::string why;
        auto name = store.save(pngBytes(width, 8, seed), why);
        EXPECT_TRUE(name) << why;
        return name.value_or("");
    }
};

// One entry to plant in the gallery folder. plant receives the full path to create and runs when
// the folder already exists.
struct Hostile {
    const char* what;
    const char* name;
    std::function<void(const Gallery&, const fs::path&)> plant;
    bool clearRemovesIt;  // a regular file under a name of ours is ours to clear
};

// Must stay above kHostiles: objects at namespace scope are initialised in the order they are
// defined, and the table keeps c_str() pointers into this string.
const std::string kOurs = "cake-000000500-0123abcd.png";

// Rows with clearRemovesIt set are regular files under a well-formed name, however bad their
// content. Links, folders, the FIFO and foreign names must outlive clear(), and so must the name
// that differs only by its capital hex digits.
const Hostile kHostiles[] = {
    {"link to a picture outside", kOurs.c_str(),
     [](const Gallery& g, const fs::path& p) { fs::create_symlink(g.outside / "keep.png", p); },
     false},
    {"link to a folder outside", kOurs.c_str(),
     [](const Gallery& g, const fs::path& p) { fs::create_directory_symlink(g.outside, p); },
     false},
    {"dangling link", kOurs.c_str(),
     [](const Gallery& g, const fs::path& p) { fs::create_symlink(g.outside / "none.png", p); },
     false},
    {"fifo", kOurs.c_str(),
     [](const Gallery&, const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
    {"folder", kOurs.c_str(),
     [](const Gallery& g, const fs::path& p) {
         // The folder is not empty, so only a recursive delete could take it away.
         fs::create_directory(p);
         writeFile(p / "keep.png", g.outsidePicture);
     },
     false},
    {"huge file", kOurs.c_str(),
     [](const Gallery&, const fs::path& p) {
         writeFile(p, pngBytes(16, 8));
         // Growing the file pads it with zero bytes to one byte past the limit, while its start is
         // still a valid picture.
         fs::resize_file(p, GalleryStore::kMostPictureBytes + 1);
     },
     true},
    {"truncated picture", kOurs.c_str(),
     [](const Gallery&, const fs::path& p) {
         std::string b = pngBytes(16, 8);
         // A PNG ends in a 12-byte IEND chunk, so dropping 20 bytes removes that and the last 8
         // bytes of the chunk before it.
         writeFile(p, b.substr(0, b.size() - 20));
     },
     true},
    {"sides too large", kOurs.c_str(),
     [](const Gallery&, const fs::path& p) {
         writeFile(p, pngBytes(GalleryStore::kMostPictureSide + 1, 1));
     },
     true},
    {"not a picture", kOurs.c_str(),
     [](const Gallery&, const fs::path& p) { writeFile(p, std::string(200, 'x')); }, true},
    {"empty file", kOurs.c_str(), [](const Gallery&, const fs::path& p) { writeFile(p, ""); },
     true},
    {"picture under a foreign name", "holiday.png",
     [](const Gallery&, const fs::path& p) { writeFile(p, pngBytes(16, 8)); }, false},
    {"picture under a name almost ours", "cake-000000500-0123ABCD.png",
     [](const Gallery&, const fs::path& p) { writeFile(p, pngBytes(16, 8)); }, false},
    {"link with a temporary name", ".cake-saving-1-0-00000000",
     [](const Gallery& g, const fs::path& p) { fs::create_symlink(g.outside / "keep.png", p); },
     false},
    {"folder with a temporary name", ".cake-saving-1-0-00000000",
     [](const Gallery&, const fs::path& p) { fs::create_directory(p); }, false},
};
}  // namespace

// Whatever is planted in the gallery folder, the menu shows only the store's own pictures, and
// nothing the store does reaches through a link or into a folder.
TEST(GalleryStore, HostileEntriesAreSkippedNeverFollowedNorDeletedOutside) {
    // A store that waits for a writer to the FIFO would wait forever: end it instead.
    ::alarm(120);
    // The alarm covers the whole table, not each row: 120 seconds for all of them, cancelled after
    // the loop. If it fires, SIGALRM ends the test program.
    for (const auto& h : kHostiles) {
        SCOPED_TRACE(h.what);
        Gallery g;
        fs::create_directory(g.folder);
        fs::path planted = g.folder / h.name;
        h.plant(g, planted);
        std::string mine = g.save(1);
        EXPECT_EQ(names(g.store.list()), std::vector<std::string>{mine});
        std::string why;
        EXPECT_FALSE(g.store.read(h.name, why));
        // symlink_status looks at the link itself. A plain exists(planted) would follow it and
        // call the dangling link missing even while it is there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(planted))) << "removed by list()";
        // Saving may also remove old pictures, so the entry is checked again after three more
        // saves.
        for (int n = 0; n < 3; ++n) g.save(2 + n);
        EXPECT_TRUE(fs::exists(fs::symlink_status(planted))) << "removed by a save";
        // Four pictures were saved, so the count must be positive; -1 is what clear() returns on
        // failure. The exact count is left open because some rows add a file that clear() removes
        // too.
        EXPECT_GT(g.store.clear(why), 0) << why;
        EXPECT_TRUE(g.store.list().empty());
        EXPECT_EQ(fs::exists(fs::symlink_status(planted)), !h.clearRemovesIt);
        g.expectOutsideUntouched();
    }
    ::alarm(0);
}

TEST(GalleryStore, TwentyFiveSavesKeepTheTwentyFourNewestNewestFirst) {
    Gallery g;
    std::vector<std::string> saved;
    for (std::uint32_t n = 0; n < 25; ++n) saved.push_back(g.save(n));
    auto pictures = g.store.list();
    // Reversed and without its last element: saved[24] down to saved[1], 24 names, leaving out
    // saved[0], the oldest.
    std::vector<std::string> newestFirst(saved.rbegin(), saved.rend() - 1);
    EXPECT_EQ(names(pictures), newestFirst);
    EXPECT_FALSE(fs::exists(g.folder / saved[0])) << "the oldest picture stays";
    EXPECT_EQ(entries(g.folder).size(), 24u + 1) << "beside the pictures, the lock file only";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::string why;
        auto bytes = g.store.read(pictures[i].name, why);
        ASSERT_TRUE(bytes) << why;
        // Picture i from the front was saved with seed 24 - i: the first has seed 24, the last, at
        // index 23, has seed 1.
        EXPECT_EQ(*bytes, pngBytes(16, 8, static_cast<std::uint32_t>(24 - i)));
        EXPECT_EQ(pictures[i].path, g.folder / pictures[i].name);
        EXPECT_EQ(pictures[i].bytes, bytes->size());
    }
}

// Names sort as the pictures were made, also for a second store on the same folder (the next
// run), and are never used twice, also after the gallery was cleared and counts from 1 again.
TEST(GalleryStore, NamesNeverRepeatAndSortByTheOrderOfSaving) {
    Gallery g;
    std::vector<std::string> saved;
    for (std::uint32_t n = 0; n < 3; ++n) saved.push_back(g.save(n));
    {
        // A second store while the first still exists: it must continue from what is in the
        // folder, as it has saved nothing itself.
        GalleryStore nextRun(g.folder);
        std::string why;
        for (std::uint32_t n = 3; n < 6; ++n)
            saved.push_back(*nextRun.save(pngBytes(16, 8, n), why));
    }
    // The first store has made three pictures and the other three since. Its next name must still
    // sort last, so a number remembered from its own last save would not do.
    saved.push_back(g.save(6));
    EXPECT_TRUE(std::is_sorted(saved.begin(), saved.end()));
    auto pictures = g.store.list();
    EXPECT_EQ(names(pictures), std::vector<std::string>(saved.rbegin(), saved.rend()));
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_GT(pictures[i - 1].number, pictures[i].number);

    std::string why;
    // Three saves, three by the second store and one more make seven.
    EXPECT_EQ(g.store.clear(why), 7);
    GalleryStore afterClearing(g.folder);
    std::string again = *afterClearing.save(pngBytes(16, 8), why);
    std::set<std::string> all(saved.begin(), saved.end());
    // insert() reports false for a name already in the set, so this fails if the name made after
    // clearing equals one of the seven before.
    EXPECT_TRUE(all.insert(again).second) << again << " was used before";
    std::set<int> marks;
    // Marks must differ wherever names do: eight names have to give eight marks, also for the two
    // pictures that share a number after the count restarted.
    for (auto& name : all) marks.insert(GalleryStore::mark(name));
    EXPECT_EQ(marks.size(), all.size());
}

TEST(GalleryStore, TheByteCapLetsTheOldestGo) {
    Gallery g;
    // About 3.1 MiB each: seven fit under the cap, the eighth pushes out the first.
    const std::uint32_t width = 1100, height = 1000;
    std::vector<std::string> saved;
    std::string why;
    for (std::uint32_t n = 0; n < 9; ++n) {
        auto name = g.store.save(pngBytes(width, height, n), why);
        ASSERT_TRUE(name) << why;
        saved.push_back(*name);
    }
    std::uintmax_t one = pngBytes(width, height).size();
    // Whole pictures only, as the division rounds down.
    std::size_t fit = GalleryStore::kMostBytes / one;
    // Nine saves must exceed the cap, or nothing would be pushed out and the test would show
    // nothing. It also keeps the index 9 - fit below in range: with fit = 7 the oldest one left is
    // saved[2].
    ASSERT_LT(fit, 9u);
    auto pictures = g.store.list();
    ASSERT_EQ(pictures.size(), fit);
    EXPECT_EQ(pictures.front().name, saved.back());
    EXPECT_EQ(pictures.back().name, saved[9 - fit]);
    std::uintmax_t total = 0;
    // Adds up every file in the folder, the lock file included, so the cap is held against what is
    // really on disk.
    for (auto& e : fs::directory_iterator(g.folder)) total += e.file_size();
    EXPECT_LE(total, GalleryStore::kMostBytes);
}

TEST(GalleryStore, RefusesWhatIsNotAPictureWithinTheLimitsAndLeavesNothing) {
    const std::string whole = pngBytes(16, 8);
    std::string badCrc = whole;
    // The signature and header chunk take 8 + 25 = 33 bytes; the next chunk has its length in
    // bytes 33 to 36 and its type in 37 to 40. The CRC covers the type, so one flipped bit here
    // makes it wrong while the size stays the same.
    badCrc[40] ^= 1;
    const std::pair<const char*, std::string> kRefused[] = {
        {"nothing", ""},
        {"text", "hello"},
        {"truncated", whole.substr(0, whole.size() - 1)},
        {"damaged inside", badCrc},
        {"too wide", pngBytes(GalleryStore::kMostPictureSide + 1, 1)},
        {"too many bytes", pngBytes(1200, 1200)},
    };
    // Makes sure the last sample really is over the limit, since its size depends on how pngBytes
    // writes it.
    ASSERT_GT(pngBytes(1200, 1200).size(), GalleryStore::kMostPictureBytes);
    Gallery g;
    for (auto& [what, bytes] : kRefused) {
        SCOPED_TRACE(what);
        std::string why;
        EXPECT_FALSE(g.store.save(bytes, why));
        EXPECT_FALSE(why.empty());
        // A refusal may come before the folder is made or after. If the folder is there it must be
        // empty, without even a lock file.
        if (fs::exists(g.folder)) {
            EXPECT_EQ(entries(g.folder).size(), 0u);
        }
    }
}

// A disk that fills up half-way through a picture: the save says so and leaves no file at all.
TEST(GalleryStore, AWriteThatFailsHalfWayLeavesNothing) {
    Gallery g;
    std::string kept = g.save(1);
    const std::string big = pngBytes(200, 100);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit: otherwise it would run the destructors of the fixture
    // and the rest of the tests a second time.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // No file may grow past half the picture. With SIGXFSZ ignored the write fails with an
        // error instead of killing the process. The limit is set in the child because a lowered
        // hard limit cannot normally be raised again.
        rlimit limit{static_cast<rlim_t>(big.size() / 2), static_cast<rlim_t>(big.size() / 2)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        GalleryStore store(g.folder);
        std::string why;
        ::_exit(store.save(big, why) ? 1 : why.empty() ? 3 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code to read. Code 0 means the save failed and gave a
    // reason, 2 that the limit could not be set.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved all the same, 3: failed without saying why";
    EXPECT_EQ(entries(g.folder), (std::set<std::string>{kept, ".lock"}));
}

TEST(GalleryStore, AFolderThatIsALinkIsRefused) {
    Gallery g;
    fs::create_directory_symlink(g.outside, g.folder);
    // With a trailing slash the system resolves the link before looking, so a check on the path as
    // given would see an ordinary folder. Both spellings must be refused.
    for (const fs::path& folder : {g.folder, fs::path(g.folder.string() + "/")}) {
        SCOPED_TRACE(folder);
        GalleryStore store(folder);
        std::string why;
        EXPECT_FALSE(store.save(pngBytes(16, 8), why));
        EXPECT_NE(why.find("link"), std::string::npos) << why;
        EXPECT_TRUE(store.list().empty());
        // save() has filled why; without clearing it, the check after clear() would pass on the
        // old text.
        why.clear();
        EXPECT_EQ(store.clear(why), -1);
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(store.read("cake-000000001-00000000.png", why));
        g.expectOutsideUntouched();
    }
}

TEST(GalleryStore, MakesItsFolderForTheOwnerAlone) {
    Gallery g;
    // The "data" folder does not exist either, so the first save has to create the parent as well.
    GalleryStore store(GalleryStore::besideSettings(g.dir / "data" / "settings.json"));
    EXPECT_EQ(store.folder(), g.dir / "data" / "gallery");
    EXPECT_TRUE(store.list().empty()) << "no folder yet is an empty gallery";
    std::string why;
    auto name = store.save(pngBytes(16, 8), why);
    ASSERT_TRUE(name) << why;
    // The mask drops the set-id and sticky bits, leaving 0700 for the folder and 0600 for the
    // picture below.
    EXPECT_EQ(fs::status(store.folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(store.folder() / *name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(GalleryStore, ListRemovesOnlyTheLeftoversOfKilledSaves) {
    Gallery g;
    g.save(1);
    const std::string leftover = ".cake-saving-4242-0-0badf00d";
    writeFile(g.folder / leftover, pngBytes(16, 8).substr(0, 30));
    writeFile(g.folder / ".cake-saving", "not ours: no more than the mark");
    writeFile(g.folder / "notes.txt", "a grown-up's");
    // list() does the tidying as well as the listing, so it has to run before the files are looked
    // for.
    EXPECT_EQ(g.store.list().size(), 1u);
    EXPECT_FALSE(fs::exists(g.folder / leftover));
    EXPECT_TRUE(fs::exists(g.folder / ".cake-saving"));
    EXPECT_TRUE(fs::exists(g.folder / "notes.txt"));
}

// Only names of the gallery's own are read: a name is never a way out of the folder.
TEST(GalleryStore, ReadTakesOnlyPictureNames) {
    Gallery g;
    std::string mine = g.save(1);
    // This file and outside/keep.png exist, so the first two names would lead to readable files if
    // simply joined to the folder. The last two are near misses: seven hex digits instead of
    // eight, and a letter in the decimal number.
    writeFile(g.dir / "settings.json", "{}");
    for (const char* name : {"../settings.json", "../outside/keep.png", "/etc/passwd", "",
                             "cake-000000001-0000000.png", "cake-00000000a-00000000.png"}) {
        std::string why;
        EXPECT_FALSE(g.store.read(name, why)) << name;
        EXPECT_FALSE(why.empty());
    }
    std::string why;
    // Compares an optional with a string, which is equal only if the optional holds a value.
    EXPECT_EQ(g.store.read(mine, why), pngBytes(16, 8, 1));
    EXPECT_EQ(GalleryStore::pictureNumber(mine), 1);
}
