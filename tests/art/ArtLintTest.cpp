// Keeps every picture in assets/art/ inside the part of SVG that SDL2_image's built-in
// rasteriser really draws. Anything outside that part is dropped without a word at load
// time (a title in <text> simply is not there), so the only place to catch it is here.
//
// Each rule is one walk over all the art files; a failure names the file, the line and
// the construct. The rules themselves are checked against small known-bad drawings, so
// a rule that could never fire does not pass quietly; and the svglint program, which the
// artists run by hand, is run over every picture under assets/ as they would run it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "art/ArtFiles.h"
#include "support/RunGame.h"
#include "support/TestGame.h"
#include "svglint/LintRules.h"
#include "svglint/SvgFile.h"

#ifndef SVGLINT_BINARY
#error "SVGLINT_BINARY must name the svglint program"
#endif

namespace svglint {

// Names the rule in gtest's messages instead of dumping its bytes.
inline void PrintTo(const LintRule& rule, std::ostream* out) {
    *out << rule.name;
}

}  // namespace svglint

namespace {

namespace fs = std::filesystem;
using cake::test::artDir;
using cake::test::artFiles;
using svglint::LintRule;
using svglint::lintRules;
using svglint::SvgFile;

TEST(ArtLint, TheArtFolderHoldsTheGamesPictures) {
    // Guards every rule below from passing on an empty or misplaced folder.
    ASSERT_TRUE(fs::is_directory(artDir())) << artDir();
    std::vector<std::string> names;
    for (const SvgFile& file : artFiles()) {
        names.push_back(file.name);
    }
    // A sample from three subfolders, spelled with forward slashes as SvgFile::name holds them.
    // New pictures need no entry here, but moving or renaming one of these four does.
    for (const char* expected :
         {"splash/logo.svg", "menu/title.svg", "menu/btn_play.svg", "common/frame_tile.svg"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
            << expected << " is missing from " << artDir();
    }
}

class ArtLintRule : public ::testing::TestWithParam<LintRule> {};

TEST_P(ArtLintRule, EveryArtFileKeepsTheRule) {
    // Without this check an empty list would run the loops below zero times and the rule would
    // pass.
    ASSERT_FALSE(artFiles().empty());
    for (const SvgFile& file : artFiles()) {
        // ADD_FAILURE does not leave the test, so a single run lists the faults of every file
        // rather than stopping at the first.
        for (const std::string& finding : GetParam().check(file)) {
            ADD_FAILURE() << file.name << ": " << finding;
        }
    }
}

// The range is built from two calls, begin() from one and end() from the other, so lintRules() has
// to return the same container both times. gtest copies the rules out of it and makes one test of
// each.
INSTANTIATE_TEST_SUITE_P(Rules, ArtLintRule,
                         ::testing::ValuesIn(lintRules().begin(), lintRules().end()),
                         [](const ::testing::TestParamInfo<LintRule>& rule) {
                             // Becomes the end of the test's name, as in
                             // Rules/ArtLintRule.EveryArtFileKeepsTheRule/ParsesAsXml. gtest
                             // accepts only letters, digits and underscores here and wants no name
                             // twice, which binds the naming of new rules.
                             return std::string(rule.param.name);
                         });

// A small drawing that the rasteriser draws in full; each case below spoils it once.
constexpr const char* kCleanSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">)svg"
    R"svg(<defs><style>.a, circle{fill:#FF7FAF}</style>)svg"
    R"svg(<linearGradient id="g" x1="0%" y1="0" x2="100%" y2="0%"><stop offset="0.5" stop-color="#fff"/></linearGradient>)svg"
    R"svg(<radialGradient id="h" gradientUnits="userSpaceOnUse" cx="0.5" cy="1" r="1"/></defs>)svg"
    R"svg(<!-- a <comment> with tags in it -->)svg"
    R"svg(<g class="a" opacity="0.5"><rect x="1" y="1" width="10" height="10" rx="3"/></g>)svg"
    R"svg(<circle cx="60" cy="40" r="30" fill="url(#g)" style="stroke:#D6447E;stroke-width:6"/></svg>)svg";

// One edit that turns kCleanSvg into a drawing its rule must flag. For example, changing
// width="120" to width="240" leaves the viewBox 120 wide, so the two sizes disagree and
// ViewBoxIsWellFormed has to report it.
struct BadCase {
    const char* rule;
    const char* construct;  // what the case spoils, for the failure message
    // Has to occur in kCleanSvg. Only the first occurrence is replaced, so it must be long enough
    // to hit the intended spot.
    std::string from;
    std::string to;
};

// Returns kCleanSvg with the first match of bad.from replaced by bad.to. A missing match is
// recorded as a failure and the drawing comes back unspoiled; the check is an EXPECT because
// gtest's ASSERT macros only work in functions returning void.
std::string spoil(const BadCase& bad) {
    std::string text = kCleanSvg;
    size_t at = text.find(bad.from);
    EXPECT_NE(at, std::string::npos) << bad.from;
    if (at != std::string::npos) {
        text.replace(at, bad.from.size(), bad.to);
    }
    return text;
}

// Looks a rule up by exact name. An unknown name is a failure, yet a reference must still be
// returned, so the first rule stands in and the test runs on; this needs lintRules() to hold at
// least one rule.
const LintRule& ruleNamed(const std::string& name) {
    for (const LintRule& rule : lintRules()) {
        if (name == rule.name) {
            return rule;
        }
    }
    ADD_FAILURE() << "no rule " << name;
    return lintRules().front();
}

// The baseline for the cases below. If the unspoiled drawing already drew a finding from some
// rule, that rule's bad cases would pass on the old finding and prove nothing about the edit.
TEST(ArtLintRules, ACleanDrawingPassesEveryRule) {
    SvgFile clean = SvgFile::fromText("clean.svg", "clean.svg", kCleanSvg);
    for (const LintRule& rule : lintRules()) {
        // front() needs a finding to exist, and here it does: gtest evaluates the streamed message
        // only when the check fails.
        EXPECT_TRUE(rule.check(clean).empty())
            << rule.name << " flags the clean drawing: " << rule.check(clean).front();
    }
}

// Spoils the drawing in one place per case and asks only the rule the case names. Some edits leave
// the numbers alone: without gradientUnits, cx stays 0.5 and r stays 1, but SVG then reads them as
// fractions of the bounding box, its default, so plain numbers become a fault. The loop goes over
// the cases, not over lintRules(), so a new rule has to be added to the table by hand.
TEST(ArtLintRules, EachRuleCatchesWhatItIsFor) {
    // clang-format off
    const std::vector<BadCase> cases = {
        {"ParsesAsXml",                              "unclosed element",                "</g>", ""},
        {"ParsesAsXml",                              "crossed tags",                    "</g>", "</defs>"},
        {"ParsesAsXml",                              "unquoted attribute",              R"(rx="3")", "rx=3"},
        {"ParsesAsXml",                              "stray closing tag",               "</svg>", "</svg></g>"},
        {"ParsesAsXml",                              "unterminated comment",            "tags in it -->", "tags in it"},
        {"NoUndrawnElements",                        "<text>",                          "</svg>", "<text x=\"1\" y=\"9\">Cake Day</text></svg>"},
        {"NoUndrawnElements",                        "<use>",                           "</svg>", "<use href=\"#g\"/></svg>"},
        {"NoUndrawnElements",                        "<clipPath>",                      "</defs>", "<clipPath id=\"c\"/></defs>"},
        {"NoUndrawnElements",                        "<mask>",                          "</defs>", "<mask id=\"m\"/></defs>"},
        {"NoUndrawnElements",                        "<filter>",                        "</defs>", "<filter id=\"f\"/></defs>"},
        {"NoUndrawnElements",                        "<pattern>",                       "</defs>", "<pattern id=\"p\"/></defs>"},
        {"NoClipMaskOrFilter",                       "clip-path attribute",             "<circle ", "<circle clip-path=\"url(#c)\" "},
        {"NoClipMaskOrFilter",                       "filter attribute",                "<circle ", "<circle filter=\"url(#f)\" "},
        {"NoClipMaskOrFilter",                       "mask attribute",                  "<circle ", "<circle mask=\"url(#m)\" "},
        {"NoClipMaskOrFilter",                       "filter in a style attribute",     "style=\"stroke", "style=\"filter:url(#f);stroke"},
        {"NoClipMaskOrFilter",                       "clip-path in a style sheet",      "{fill:#FF7FAF}", "{fill:#FF7FAF; clip-path:url(#c)}"},
        {"GradientCoordinatesArePercentOrUserSpace", "x2=\"1\"",                        R"(x2="100%")", R"(x2="1")"},
        {"GradientCoordinatesArePercentOrUserSpace", "r=\"0.5\" in bounding-box units", R"(gradientUnits="userSpaceOnUse" )", ""},
        {"GradientCoordinatesArePercentOrUserSpace", "explicit objectBoundingBox",      R"(y2="0%")", R"(y2="0.25" gradientUnits="objectBoundingBox")"},
        {"ViewBoxIsWellFormed",                      "missing viewBox",                 R"( viewBox="0 0 120 80")", ""},
        {"ViewBoxIsWellFormed",                      "three numbers",                   R"(viewBox="0 0 120 80")", R"(viewBox="0 0 120")"},
        {"ViewBoxIsWellFormed",                      "zero width",                      R"(viewBox="0 0 120 80")", R"(viewBox="0 0 0 80")"},
        {"ViewBoxIsWellFormed",                      "words",                           R"(viewBox="0 0 120 80")", R"(viewBox="zero 0 120 80")"},
        {"ViewBoxIsWellFormed",                      "width differs from the viewBox",  R"(width="120")", R"(width="240")"},
        {"ViewBoxIsWellFormed",                      "origin off the top-left",         R"(viewBox="0 0 120 80")", R"(viewBox="-60 -40 120 80")"},
        {"ClassAttributeNamesOneClass",              "two classes",                     R"(class="a")", R"(class="a b")"},
        {"StyleSelectorsAreSimple",                  "descendant selector",             ".a, circle{", "g .a, circle{"},
        {"NoRepeatingGradients",                     "spreadMethod repeat",             R"(id="g" )", R"(id="g" spreadMethod="repeat" )"},
    };
    // clang-format on
    for (const BadCase& bad : cases) {
        SvgFile file = SvgFile::fromText(bad.construct, "bad.svg", spoil(bad));
        EXPECT_FALSE(ruleNamed(bad.rule).check(file).empty())
            << bad.rule << " misses " << bad.construct;
    }
}

// The drawing is clean in each case, so the outcome hangs on the name alone. Digits and single
// inner underscores pass; capitals, hyphens, spaces, a leading underscore and a double underscore
// do not.
TEST(ArtLintRules, FileNamesMustBeLowerSnakeCase) {
    const std::vector<std::pair<const char*, bool>> names = {
        {"btn_play.svg", true}, {"particle_star.svg", true}, {"bg2.svg", true},
        {"BtnPlay.svg", false}, {"btn-play.svg", false},     {"btn__play.svg", false},
        {"_btn.svg", false},    {"btn play.svg", false}};
    for (const auto& [name, ok] : names) {
        SvgFile file = SvgFile::fromText(name, fs::path("menu") / name, kCleanSvg);
        EXPECT_EQ(ruleNamed("FileNameIsLowerSnakeCase").check(file).empty(), ok) << name;
    }
}

// Splits at newlines and drops them. A newline at the very end adds no empty entry, an empty text
// gives no entries, and a blank line in the middle is kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ArtLint, TheSvglintProgramPassesEveryPictureUnderAssets) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(CAKEDAY_ASSET_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            files.push_back(entry.path().string());
        }
    }
    // The art folder lies inside the folder walked, so fewer files than artFiles() holds means the
    // walk went wrong. Were both empty, the program would get no arguments and exit with 2, which
    // the exit code check below turns into a failure.
    ASSERT_GE(files.size(), artFiles().size());
    const cake::test::GameRun run = cake::test::runProgram(SVGLINT_BINARY, files);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
}

// Pins what callers of the program rely on: exit code 0 for a clean picture, 1 for a run with
// faults and an unreadable file in it, and 2 with a usage text on the error stream when no file is
// given.
TEST(ArtLint, SvglintPrintsOneLinePerFaultNamingTheFileAndFails) {
    cake::test::TempDir dir;
    dir.write("clean.svg", kCleanSvg);
    // Two faults in one picture: an element never drawn and a name the art folder does not use.
    dir.write("Bad.svg", spoil({"NoUndrawnElements", "<text>", "</svg>", "<text>Hi</text></svg>"}));
    const std::string clean = (dir / "clean.svg").string();
    const std::string bad = (dir / "Bad.svg").string();
    const std::string missing = (dir / "missing.svg").string();

    const cake::test::GameRun run = cake::test::runProgram(SVGLINT_BINARY, {clean, bad, missing});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = linesOf(run.out);
    // ASSERT, because the lines are indexed next. Two belong to Bad.svg, one to the missing file
    // and none to clean.svg, in the order of the arguments.
    ASSERT_EQ(lines.size(), 3U) << run.out;
    EXPECT_EQ(lines[0], bad + ": line 1 <text> is never drawn [NoUndrawnElements]");
    EXPECT_EQ(
        lines[1],
        bad + ": file name \"Bad.svg\" is not lower_snake_case.svg [FileNameIsLowerSnakeCase]");
    EXPECT_EQ(lines[2], missing + ": cannot be read");

    EXPECT_EQ(cake::test::runProgram(SVGLINT_BINARY, {clean}).exitCode, 0);
    const cake::test::GameRun none = cake::test::runProgram(SVGLINT_BINARY, {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("usage"), std::string::npos) << none.err;
}

}  // namespace
