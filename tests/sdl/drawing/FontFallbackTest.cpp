#include <gtest/gtest.h>

#include <fstream>

#include "frontends/sdl/drawing/TextLibrary.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

// A font of the game's own that is damaged is no reason to stop: the next font it knows serves.
TEST(FontFallback, ADamagedFontOfTheGameGivesWayToTheNextOne) {
    ArtFolder folder;
    fs::create_directories(folder.root() / "fonts");
    for (const char* name : {"ComicNeue-Bold.otf", "ComicNeue-Regular.otf"})
        std::ofstream(folder.root() / "fonts" / name) << "OTTO, or what is left of it";
    std::string error;
    auto files = TextLibrary::locate(folder.root(), std::nullopt, error);
    ASSERT_TRUE(files) << error;
    EXPECT_NE(files->bold.parent_path(), folder.root() / "fonts");
    EXPECT_NE(files->regular.parent_path(), folder.root() / "fonts");
    MemoryLog log;
    auto canvas = OffscreenCanvas::create(320, 180, folder.assets(), log, {}, error);
    EXPECT_TRUE(canvas) << error;
}

struct ChosenFont {
    const char* what;
    fs::path file;  // relative: made in the test's folder (a junk file)
    const char* says;
};
void PrintTo(const ChosenFont& c, std::ostream* os) {
    *os << c.what;
}

class ChosenFontFile : public ::testing::TestWithParam<ChosenFont> {};

// A font given on the command line that cannot serve is refused with the reason that is true.
TEST_P(ChosenFontFile, IsRefusedForWhatItIs) {
    TempDir dir;
    std::ofstream(dir / "junk.otf") << "not a font at all";
    fs::path file = GetParam().file.is_absolute() ? GetParam().file : dir / GetParam().file;
    std::string error;
    EXPECT_FALSE(TextLibrary::locate(realAssets().root(), file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(FontFallback, ChosenFontFile,
                         ::testing::Values(ChosenFont{"Absent", "absent.otf", ": no such file"},
                                           ChosenFont{"Device", "/dev/zero",
                                                      ": not a regular file"},
                                           ChosenFont{"Folder", "/", ": not a regular file"},
                                           ChosenFont{"Damaged", "junk.otf", ": cannot be opened"}),
                         [](const auto& row) { return std::string(row.param.what); });
