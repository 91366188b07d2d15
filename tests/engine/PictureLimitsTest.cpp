/*
 * Checks the limits on picture files at each stage they pass: reading the box from SVG text,
 * drawing a single file, loading a scene that shows them, and the --check run. Two tables drive
 * the parameterised tests, one of SVG texts with the box or error expected, one of functions that
 * write pictures into a temporary art folder before a scene using them is loaded. Rows just inside
 * a limit stand beside rows just past it, so a limit that moves either way is noticed.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "engine/scenefile/SceneBuilder.h"
#include "engine/scenefile/SvgBox.h"
#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "game/GameClasses.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;

// A picture file is outside input like a scene file: its box is read without a regular
// expression whatever its attributes hold, and its size, its declared box and a scene's pictures
// in all are limited, the same for --check, for loading a scene and for drawing.
namespace {

// GoogleTest allows only letters, digits and underscores in a case name, and each must be unique
// in its suite. "a side at the most" becomes "asideatthemost", so two rows must not differ in
// punctuation alone. The cast is needed because isalnum is undefined for negative values.
std::string nameOf(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// The rect has a width and height of its own, 10 by 10, so a reader that looked beyond the root
// tag would find the wrong size. The comment in front means the text does not begin with the svg
// tag.
std::string svg(const std::string& rootAttributes) {
    return "<!-- a comment first, as our art has -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
           rootAttributes + "><rect width=\"10\" height=\"10\" fill=\"#f80\"/></svg>";
}

// The bowl of the attack: a root attribute of 100,000 characters beside its viewBox.
std::string longAttributeSvg() {
    // The width is far too large for any number type, so the box can only come from the viewBox.
    return svg("width=\"" + std::string(100000, '3') + "\" viewBox=\"0 0 380 230\"");
}

// A row has either a box or an error: the error is empty when a box is given.
struct BoxCase {
    const char* what;
    std::string text;
    std::optional<SvgBox> box;
    const char* error;  // expected words when there is no box
};

// 8000 units a side is still accepted and 8001 is not; a negative offset is fine, and "40px"
// counts as 40. 1e39 is past the largest float, about 3.4e38, and is expected to be refused as no
// usable box, while "inf" gets a message of its own.
std::vector<BoxCase> boxCases() {
    return {
        {"a 100,000-character width beside the viewBox", longAttributeSvg(), SvgBox{0, 0, 380, 230},
         ""},
        {"a 100,000-character attribute before the size",
         svg("data-note='" + std::string(100000, 'n') + "' width=\"40px\" height=\"10\""),
         SvgBox{0, 0, 40, 10}, ""},
        {"a side at the most", svg("viewBox=\"-5 7 8000 20\""), SvgBox{-5, 7, 8000, 20}, ""},
        {"a box of 38 million by 23 million units", svg("viewBox=\"0 0 38e6 23e6\""), std::nullopt,
         "at most 8000 units a side"},
        {"a size past the most", svg("width=\"8001\" height=\"10\""), std::nullopt,
         "at most 8000 units a side"},
        {"an endless viewBox", svg("viewBox=\"0 0 inf 10\""), std::nullopt, "not a finite number"},
        {"an offset past any number", svg("viewBox=\"1e39 0 10 10\""), std::nullopt,
         "with a viewBox or a size"},
        {"a quote never closed", "<svg viewBox=\"0 0 10 10><rect/></svg>", std::nullopt,
         "with a viewBox or a size"},
        {"a root tag never closed", "<svg viewBox=\"0 0 10 10\"", std::nullopt, "no <svg> element"},
        {"no svg at all", "<html></html>", std::nullopt, "no <svg> element"},
    };
}

class SvgBoxReadings : public ::testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(SvgBoxReadings, GiveTheBoxOrSayWhyNot) {
    const BoxCase& c = GetParam();
    SvgBoxReading read = readSvgBox(c.text);
    ASSERT_EQ(read.box.has_value(), c.box.has_value()) << c.what << ": " << read.error;
    // With no box there is nothing to narrow, so refused rows end here once the message is
    // checked.
    if (!read.box) {
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
        return;
    }
    EXPECT_FLOAT_EQ(read.box->x, c.box->x);
    EXPECT_FLOAT_EQ(read.box->y, c.box->y);
    EXPECT_FLOAT_EQ(read.box->width, c.box->width);
    EXPECT_FLOAT_EQ(read.box->height, c.box->height);
    // A strip of it is drawn through a box of its own; everything else of the tag stays.
    SvgBox strip{read.box->x, read.box->y + 2, read.box->width, 3};
    // For the box 0 0 380 230 the strip is 0 2 380 3; for -5 7 8000 20 it starts at y = 9. Reading
    // the result again shows that the new box is well formed and is the one found.
    std::string narrowed = withSvgBox(c.text, strip);
    SvgBoxReading again = readSvgBox(narrowed);
    ASSERT_TRUE(again.box) << again.error;
    EXPECT_FLOAT_EQ(again.box->y, strip.y);
    EXPECT_FLOAT_EQ(again.box->height, 3);
    // Matters for the row with the 100,000-digit width: the old size on the root tag must go, or
    // it would contradict the strip's box. The rect's own width, checked below, must stay.
    EXPECT_EQ(narrowed.find("width=\"333"), std::string::npos);
    EXPECT_NE(narrowed.find("xmlns="), std::string::npos);
    EXPECT_NE(narrowed.find("<rect width=\"10\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, SvgBoxReadings, ::testing::ValuesIn(boxCases()),
                         [](const auto& c) { return nameOf(c.param.what); });

// std::regex recursed once per character of the long attribute and overflowed the stack of the
// thread drawing the picture; a picture file past the limit was read and drawn whole.
TEST(PictureLimits, AHostilePictureIsDrawnOrRefusedNeverACrash) {
    TempDir dir;
    dir.write("bowl.svg", longAttributeSvg());
    auto bowl = PictureRasteriser::drawOne({dir / "bowl.svg", 100});
    ASSERT_TRUE(bowl.surface) << bowl.error;
    // 380 by 230 is the viewBox, so the endless width attribute had no say in the drawn size.
    EXPECT_EQ(bowl.width, 380);
    EXPECT_EQ(bowl.height, 230);

    std::string padded = svg("viewBox=\"0 0 10 10\"");
    // The padding is a comment inside the root element, so the picture stays well formed with a
    // small valid box. Only its length, over 1,100,000 bytes against 1,048,576 allowed, can be the
    // reason for refusing it.
    padded.insert(padded.rfind("</svg>"), "<!-- " + std::string(1100000, 'x') + " -->");
    dir.write("padded.svg", padded);
    auto big = PictureRasteriser::drawOne({dir / "padded.svg", 100});
    EXPECT_FALSE(big.surface);
    EXPECT_NE(big.error.find("padded.svg"), std::string::npos) << big.error;
    EXPECT_NE(big.error.find("a picture file is at most 1048576"), std::string::npos) << big.error;
}

namespace {

// PNG's signature and the start of its header chunk: width and height, then nothing drawable.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length is given because the text starts with zero bytes, where a plain C string would
    // end. The first four bytes are the chunk's length, 0x0d or 13.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the highest byte first: 300 is written as 00 00 01 2c.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    // Zeros stand for the other five header bytes and the CRC, so this cannot be decoded. The 300
    // by 200 row is still expected to load, which means the check at loading goes by the declared
    // size alone.
    return s + std::string(13, '\0');
}

// draw fills the art folder before the scene is loaded; where is compared whole with the place in
// the error, message only as a part of its text.
struct PictureCase {
    const char* what;
    int objects;                                 // each showing test/p<i>, or test/p0 when `same`
    bool same;                                   // all show one picture
    std::function<void(const ArtFolder&)> draw;  // writes the pictures
    const char* where;                           // empty: the scene loads
    const char* message;
};

// Object i has a single component, so a fault in its picture is reported at
// /objects/i/components/0/image.
std::string sprites(int n, bool same) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        objects.push_back(
            {{"name", "o" + std::to_string(i)},
             {"components",
              {{{"type", "SpriteRenderer"}, {"image", "test/p" + std::to_string(same ? 0 : i)}}}}});
    return nlohmann::json{{"objects", objects}}.dump();
}

// Pictures of 1,000 x 1,000 units: 100 square world units each, a screen or so.
void screens(const ArtFolder& folder, int n) {
    for (int i = 0; i < n; ++i)
        folder.picture("test/p" + std::to_string(i), solidSvg(1000, 1000, "#f80"));
}

// The total for a scene is 2000 square world units. Twenty pictures of 100 reach it exactly and
// load; the twenty-first, at index 20, goes past it and is the one blamed. Fifty objects sharing
// one picture load too, although 50 x 100 would be 5000, because a picture counts once however
// often it is shown.
std::vector<PictureCase> pictureCases() {
    return {
        {"a box of 38 million by 23 million units", 1, false,
         [](const ArtFolder& f) { f.picture("test/p0", svg("viewBox=\"0 0 38e6 23e6\"")); },
         "/objects/0/components/0/image",
         "picture \"test/p0\" (assets/art/test/p0.svg): declares 38000000 x 23000000 units"},
        {"a picture file of 1.1 MB", 1, false,
         [](const ArtFolder& f) {
             // The spaces follow the closing tag and the box is valid, so only the file's size is
             // at fault.
             f.picture("test/p0", svg("viewBox=\"0 0 10 10\"") + std::string(1100000, ' '));
         },
         "/objects/0/components/0/image", "a picture file is at most 1048576"},
        {"a picture with no box", 1, false,
         [](const ArtFolder& f) { f.picture("test/p0", svg("width=\"100%\" height=\"100%\"")); },
         "/objects/0/components/0/image", "not an SVG picture with a viewBox or a size"},
        {"a PNG of 20,000 pixels a side", 1, false,
         [](const ArtFolder& f) {
             // The file itself is just 37 bytes long; it is the size it declares that must be
             // refused.
             std::ofstream(f.root() / "art" / "test" / "p0.png", std::ios::binary)
                 << pngHeader(20000, 20000);
         },
         "/objects/0/components/0/image", "20000 x 20000 pixels; a picture is at most 8000"},
        {"a PNG of 300 by 200 pixels", 1, false,
         [](const ArtFolder& f) {
             std::ofstream(f.root() / "art" / "test" / "p0.png", std::ios::binary)
                 << pngHeader(300, 200);
         },
         "", ""},
        {"twenty-one pictures of a screen each", 21, false,
         [](const ArtFolder& f) { screens(f, 21); }, "/objects/20/components/0/image",
         "at most 2000 square world units in all"},
        {"twenty pictures of a screen each", 20, false, [](const ArtFolder& f) { screens(f, 20); },
         "", ""},
        {"one picture of a screen shown fifty times", 50, true,
         [](const ArtFolder& f) { screens(f, 1); }, "", ""},
    };
}

// The TEST cases with the same suite name do not clash with this fixture, because the
// parameterised ones are registered under the prefix "Cases/".
class PictureLimits : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(PictureLimits, AreCheckedWhenTheSceneIsLoaded) {
    const PictureCase& c = GetParam();
    ArtFolder folder;
    c.draw(folder);
    ClassRegistry registry;
    registerGameClasses(registry);
    AssetPaths assets = folder.assets();
    SceneBuilder builder(registry, assets);
    std::string scene = sprites(c.objects, c.same);
    // An empty where marks the rows that must load without an error.
    if (!*c.where) {
        EXPECT_NO_THROW(builder.loadText(scene, "Pictures.json")) << c.what;
        return;
    }
    try {
        builder.loadText(scene, "Pictures.json");
        FAIL() << c.what << " loaded";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(e.where(), c.where) << c.what << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_LT(std::string(e.what()).size(), 400u) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureLimits, ::testing::ValuesIn(pictureCases()),
                         [](const auto& c) { return nameOf(c.param.what); });

TEST(PictureLimits, CheckRefusesWhatTheGameWouldNotDraw) {
    ArtFolder folder;
    // The same box as in the tables, but taken through the whole program: --check must exit with 2
    // and name the scene file, the place in it and the limit.
    folder.picture("test/vast", svg("viewBox=\"0 0 38e6 23e6\""));
    folder.scene("Vast", nlohmann::json::parse(R"({"objects": [{"name": "a", "components": [
        {"type": "SpriteRenderer", "image": "test/vast"}]}]})"));
    auto run = runGame({"--check"}, {{"CAKEDAY_ASSETS", folder.root().string()}});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("Vast.json: /objects/0/components/0/image"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("at most 8000 units a side"), std::string::npos) << run.err;
}
