// Keeps every picture in assets/art/ inside the part of SVG that SDL2_image's built-in
// rasteriser really draws. Anything outside that part is dropped without a word at load
// time (a title in <text> simply is not there), so the only place to catch it is here.
//
// Each rule is one walk over all the art files; a failure names the file, the line and
// the construct. The rules themselves are checked against small known-bad drawings, so
// a rule that could never fire does not pass quietly.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef CAKEDAY_ASSET_DIR
#error "CAKEDAY_ASSET_DIR must name the assets/ folder"
#endif

namespace {

namespace fs = std::filesystem;

// One start tag with what was read from it. Attribute values and text stay exactly as written in
// the file, with entities such as &amp; left undecoded.
struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    int line = 0;
    std::string text;  // character data directly inside, kept for <style>
};

// Just enough XML for art files: elements, attributes, comments, CDATA, the XML
// declaration and a doctype. Anything else, or tags that do not pair up, is an error.
struct SvgDocument {
    std::vector<SvgElement> elements;  // document order; elements[0] is the root
    std::string error;                 // empty when the file parsed
};

// A picture together with its parse result. The document holds copies of its strings, not views
// into source, so an ArtFile can be moved or sorted freely.
struct ArtFile {
    std::string name;  // path below assets/art, for messages
    fs::path path;
    std::string source;
    SvgDocument document;
};

// Lines count from 1: the result is one more than the newlines before offset, so an offset on the
// first line gives 1. The offset must not exceed text.size().
int lineAt(std::string_view text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The cast matters because std::isalpha is undefined for negative values, which a plain char can
// hold for non-ASCII bytes. The colon lets prefixed names such as xlink:href through as one name.
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

bool isNameChar(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Walks the source from one '<' to the next in a single pass, with i as the read position and open
// as the stack of elements not yet closed. It stops at the first error, and the elements completed
// before that stay in the result, so the other rules still see the part of a broken file that
// could be read.
SvgDocument parseSvg(std::string_view src) {
    SvgDocument doc;
    // Indices rather than pointers, since doc.elements reallocates as it grows and would leave
    // pointers dangling.
    std::vector<size_t> open;  // indices into doc.elements
    int roots = 0;
    size_t i = 0;
    // Records the message and hands back a copy of doc, so callers can write "return fail(...)".
    // The offset is clamped to the source length because lineAt must not count past the end.
    auto fail = [&](size_t at, const std::string& what) {
        doc.error = "line " + std::to_string(lineAt(src, std::min(at, src.size()))) + ": " + what;
        return doc;
    };
    auto skipSpace = [&]() {
        while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) {
            ++i;
        }
    };
    // Returns an empty string and leaves i alone when no name starts here; the callers treat empty
    // as the error.
    auto readName = [&]() {
        size_t start = i;
        if (i < src.size() && isNameStart(src[i])) {
            ++i;
            while (i < src.size() && isNameChar(src[i])) {
                ++i;
            }
        }
        return std::string(src.substr(start, i - start));
    };
    while (i < src.size()) {
        size_t lt = src.find('<', i);
        std::string_view chars =
            src.substr(i, lt == std::string_view::npos ? src.size() - i : lt - i);
        // Text belongs to the innermost open element and is appended, since comments or child
        // elements can split it into several pieces. Outside the root only whitespace is allowed.
        // This runs before the end-of-file check below, so stray text after the last tag is still
        // caught.
        if (!open.empty()) {
            doc.elements[open.back()].text += chars;
        } else if (chars.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            return fail(i, "text outside the root element");
        }
        if (lt == std::string_view::npos) {
            break;
        }
        i = lt;
        // The longer openings have to be tested first. "<!--" and "<![CDATA[" also begin with
        // "<!", and that branch ends at the first '>', which would cut a comment such as "<!-- a
        // <comment> with tags in it -->" off in the middle.
        if (src.substr(i, 4) == "<!--") {
            size_t end = src.find("-->", i + 4);
            if (end == std::string_view::npos) {
                return fail(i, "comment never closed");
            }
            i = end + 3;
        } else if (src.substr(i, 9) == "<![CDATA[") {
            size_t end = src.find("]]>", i + 9);
            if (end == std::string_view::npos) {
                return fail(i, "CDATA never closed");
            }
            if (!open.empty()) {
                // CDATA content is taken literally, so a style sheet wrapped in it reaches the
                // style rules just like plain text. The offset 9 is the length of "<![CDATA[".
                doc.elements[open.back()].text += src.substr(i + 9, end - i - 9);
            }
            i = end + 3;
        } else if (src.substr(i, 2) == "<?") {
            size_t end = src.find("?>", i + 2);
            if (end == std::string_view::npos) {
                return fail(i, "processing instruction never closed");
            }
            i = end + 2;
        } else if (src.substr(i, 2) == "<!") {
            size_t end = src.find('>', i + 2);
            if (end == std::string_view::npos) {
                return fail(i, "declaration never closed");
            }
            i = end + 1;
        } else if (src.substr(i, 2) == "</") {
            // Remembers where the tag began, because i moves on while the name is read and the
            // message should name the line of the '<'.
            size_t at = i;
            i += 2;
            std::string name = readName();
            skipSpace();
            if (name.empty() || i >= src.size() || src[i] != '>') {
                return fail(at, "malformed closing tag");
            }
            ++i;
            if (open.empty()) {
                return fail(at, "</" + name + "> closes nothing");
            }
            // Tags must close in reverse order of opening, so only the top of the stack can match.
            // With <defs><g> open, </defs> is reported because </g> was due.
            const std::string& expected = doc.elements[open.back()].name;
            if (name != expected) {
                return fail(at, "</" + name + "> where </" + expected + "> was due");
            }
            open.pop_back();
        } else {
            size_t at = i;
            ++i;
            SvgElement element;
            element.name = readName();
            element.line = lineAt(src, at);
            if (element.name.empty()) {
                return fail(at, "a '<' that starts no tag");
            }
            bool selfClosing = false;
            // Each round reads one attribute or the end of the tag. A '/' not followed by '>'
            // falls through to readName, which returns empty, and so becomes a bad attribute.
            while (true) {
                skipSpace();
                if (i >= src.size()) {
                    return fail(at, "<" + element.name + " never closed");
                }
                if (src[i] == '>') {
                    ++i;
                    break;
                }
                if (src.substr(i, 2) == "/>") {
                    i += 2;
                    selfClosing = true;
                    break;
                }
                std::string attr = readName();
                if (attr.empty()) {
                    return fail(i, "bad attribute in <" + element.name + ">");
                }
                skipSpace();
                if (i >= src.size() || src[i] != '=') {
                    return fail(i, "attribute " + attr + " has no value");
                }
                ++i;
                skipSpace();
                if (i >= src.size() || (src[i] != '"' && src[i] != '\'')) {
                    return fail(i, "attribute " + attr + " is not quoted");
                }
                // The value runs to the next quote of the same kind, so the other kind may appear
                // inside it.
                char quote = src[i++];
                size_t end = src.find(quote, i);
                if (end == std::string_view::npos) {
                    return fail(i, "attribute " + attr + " never closed");
                }
                std::string_view value = src.substr(i, end - i);
                // XML forbids '<' in attribute values. The check also catches a forgotten closing
                // quote, where the value would otherwise swallow the following tags up to the next
                // quote in the file.
                if (value.find('<') != std::string_view::npos) {
                    return fail(i, "'<' inside attribute " + attr);
                }
                // emplace does not overwrite an existing key; its second member is false for a
                // repeated name, which XML does not allow.
                if (!element.attributes.emplace(attr, std::string(value)).second) {
                    return fail(i, "attribute " + attr + " given twice");
                }
                i = end + 1;
            }
            // An opening tag met with an empty stack is a root, and a well-formed document has
            // exactly one. This must come before the move below, which empties element.name.
            if (open.empty()) {
                if (++roots > 1) {
                    return fail(at, "a second root element <" + element.name + ">");
                }
            }
            // The element joins the list only once its start tag has been read in full. A
            // self-closing one never goes on the stack, so text that follows it belongs to its
            // parent.
            doc.elements.push_back(std::move(element));
            if (!selfClosing) {
                open.push_back(doc.elements.size() - 1);
            }
        }
    }
    // Several elements may still be open at the end of the file; the innermost one is named, at
    // the line of its start tag.
    if (!open.empty()) {
        const SvgElement& unclosed = doc.elements[open.back()];
        doc.error =
            "line " + std::to_string(unclosed.line) + ": <" + unclosed.name + "> is never closed";
    } else if (roots == 0) {
        doc.error = "no element at all";
    }
    return doc;
}

// Reads a list separated by spaces or commas: "0 0 120 80" gives four numbers. Any other character
// makes the whole result nullopt, so "120px" fails at the 'p' after 120 was read. Empty text gives
// an empty list, not nullopt, which is why callers check the size as well.
std::optional<std::vector<double>> parseNumbers(const std::string& text) {
    std::vector<double> numbers;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',') {
            ++i;
            continue;
        }
        double value = 0.0;
        // from_chars ignores the locale, so a point is the decimal sign on every machine. It stops
        // at the first character that does not fit, and ptr tells the loop where to go on.
        auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (ec != std::errc{}) {
            return std::nullopt;
        }
        numbers.push_back(value);
        i = static_cast<size_t>(ptr - text.data());
    }
    return numbers;
}

std::string where(const SvgElement& element) {
    return "line " + std::to_string(element.line) + " <" + element.name + ">";
}

// Every rule looks at one parsed file and says what it found wrong, one line per fault.
using Findings = std::vector<std::string>;

// Turns the parser's error into a finding. The other rules do not look at the error and simply
// check whatever elements were read.
Findings checkParses(const ArtFile& file) {
    if (file.document.error.empty()) {
        return {};
    }
    return {"not well-formed XML: " + file.document.error};
}

// Reports each occurrence, even an unused definition inside <defs>, because the test is on the
// element name alone.
Findings checkNoUndrawnElements(const ArtFile& file) {
    // Each of these is skipped by the rasteriser, taking its whole content with it.
    static const std::vector<std::string> kUndrawn = {
        "text", "use", "clipPath", "mask", "filter", "pattern", "image", "foreignObject"};
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        if (std::find(kUndrawn.begin(), kUndrawn.end(), element.name) != kUndrawn.end()) {
            found.push_back(where(element) + " is never drawn");
        }
    }
    return found;
}

// An effect can be set in three places, and each is checked: as an attribute of its own, inside a
// style attribute, and in the text of a <style> element.
Findings checkNoUndrawnEffects(const ArtFile& file) {
    static const std::vector<std::string> kEffects = {"clip-path", "mask", "filter"};
    // The first group requires the property name to start the text or follow ';', '{' or
    // whitespace, and the colon must come after it. So "mask:" is found, while "mask-type:" and
    // "-webkit-mask:" are not. The second group is the name quoted in the finding.
    static const std::regex kCssEffect(R"((^|[;{\s])(clip-path|mask|filter)\s*:)");
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        for (const std::string& effect : kEffects) {
            if (element.attributes.contains(effect)) {
                found.push_back(where(element) + " has " + effect + "=, which is ignored");
            }
        }
        auto style = element.attributes.find("style");
        std::smatch match;
        if (style != element.attributes.end() &&
            std::regex_search(style->second, match, kCssEffect)) {
            found.push_back(where(element) + " style sets " + match[2].str() +
                            ", which is ignored");
        }
        if (element.name == "style" && std::regex_search(element.text, match, kCssEffect)) {
            found.push_back(where(element) + " sets " + match[2].str() + ", which is ignored");
        }
    }
    return found;
}

Findings checkGradientCoordinates(const ArtFile& file) {
    // In bounding-box units the rasteriser only honours percentages: x2="1" is read as
    // one user unit and the gradient comes out as a flat colour.
    static const std::vector<std::string> kCoordinates = {"x1", "y1", "x2", "y2", "cx",
                                                          "cy", "r",  "fx", "fy"};
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        if (element.name != "linearGradient" && element.name != "radialGradient") {
            continue;
        }
        // A gradient without gradientUnits uses bounding-box units by default, so only an explicit
        // userSpaceOnUse exempts it.
        auto units = element.attributes.find("gradientUnits");
        if (units != element.attributes.end() && units->second == "userSpaceOnUse") {
            continue;
        }
        for (const std::string& coordinate : kCoordinates) {
            auto attr = element.attributes.find(coordinate);
            if (attr == element.attributes.end() || attr->second.find('%') != std::string::npos) {
                continue;
            }
            auto numbers = parseNumbers(attr->second);
            // Only a single number above 0 and up to 1 looks like a fraction of the box. Zero
            // passes because it marks the same spot as 0%: y1="0" is fine, while x2="1" is
            // reported.
            if (numbers && numbers->size() == 1 && numbers->front() > 0.0 &&
                numbers->front() <= 1.0) {
                found.push_back(where(element) + " " + coordinate + "=\"" + attr->second +
                                "\" is a bare fraction; write it as a percentage");
            }
        }
    }
    return found;
}

// The early returns give one finding each, since the later checks index four numbers and cannot
// run without them. Past that point the origin, the width and the height are judged separately, so
// one file can collect up to three findings.
Findings checkViewBox(const ArtFile& file) {
    const auto& elements = file.document.elements;
    if (elements.empty()) {
        return {"has no root element"};
    }
    const SvgElement& root = elements.front();
    if (root.name != "svg") {
        return {"root is <" + root.name + ">, not <svg>"};
    }
    auto viewBox = root.attributes.find("viewBox");
    if (viewBox == root.attributes.end()) {
        return {"<svg> has no viewBox"};
    }
    auto numbers = parseNumbers(viewBox->second);
    if (!numbers || numbers->size() != 4 || (*numbers)[2] <= 0.0 || (*numbers)[3] <= 0.0) {
        return {"viewBox=\"" + viewBox->second + "\" is not four numbers with a positive size"};
    }
    Findings found;
    if ((*numbers)[0] != 0.0 || (*numbers)[1] != 0.0) {
        found.push_back("viewBox starts at (" + std::to_string((*numbers)[0]) + ", " +
                        std::to_string((*numbers)[1]) + "); art is drawn from its top-left 0 0");
    }
    // IMG_Load sizes the picture from width/height, so they must say the same as the
    // viewBox or the prop changes size on the stage.
    const char* sides[] = {"width", "height"};
    for (int side = 0; side < 2; ++side) {
        auto attr = root.attributes.find(sides[side]);
        if (attr == root.attributes.end()) {
            continue;
        }
        // The side must be a bare number: "120px" or "100%" makes parseNumbers fail and is
        // reported even where the size would agree. Index 2 + side picks the viewBox width for
        // side 0 and its height for side 1. A side that is left out is accepted.
        auto value = parseNumbers(attr->second);
        if (!value || value->size() != 1 ||
            std::abs(value->front() - (*numbers)[2 + side]) > 1e-6) {
            found.push_back(std::string(sides[side]) + "=\"" + attr->second +
                            "\" differs from the viewBox size");
        }
    }
    return found;
}

Findings checkSingleClass(const ArtFile& file) {
    // The rasteriser matches a class attribute as one name: class="a b" styles nothing.
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        auto cls = element.attributes.find("class");
        if (cls != element.attributes.end() &&
            cls->second.find_first_of(" \t\r\n") != std::string::npos) {
            found.push_back(where(element) + " class=\"" + cls->second +
                            "\" names more than one class");
        }
    }
    return found;
}

// Takes the style sheet apart by braces: the text before each '{' is a selector list, and
// everything up to the next '}' is skipped. From ".a, circle{fill:#FF7FAF}" it tests ".a" and "
// circle", and both pass. In "g .a, circle{" the part "g .a" fails because of the inner space.
Findings checkSimpleSelectors(const ArtFile& file) {
    // Only plain ".name" or "name" selectors (comma lists of them) are applied; a
    // descendant or compound selector styles nothing.
    static const std::regex kSimple(R"(\s*\.?[A-Za-z_][A-Za-z0-9_-]*\s*)");
    static const std::regex kComment(R"(/\*[\s\S]*?\*/)");
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        if (element.name != "style") {
            continue;
        }
        // Comments go first, so that commas and braces inside them are not taken for CSS. The
        // space put in their place keeps the words on either side apart.
        std::string css = std::regex_replace(element.text, kComment, " ");
        size_t i = 0;
        while (true) {
            size_t open = css.find('{', i);
            if (open == std::string::npos) {
                break;
            }
            std::string selectors = css.substr(i, open - i);
            std::stringstream list(selectors);
            std::string selector;
            while (std::getline(list, selector, ',')) {
                if (!std::regex_match(selector, kSimple)) {
                    found.push_back(where(element) + " selector \"" + selector +
                                    "\" is not a single class or element name");
                }
            }
            size_t close = css.find('}', open);
            if (close == std::string::npos) {
                // Without a '}' there is no place to look for the next rule, so the scan of this
                // <style> ends here.
                found.push_back(where(element) + " has a rule that is never closed");
                break;
            }
            i = close + 1;
        }
    }
    return found;
}

// pad is also the SVG default, so writing it out is harmless and passes.
Findings checkNoSpreadMethod(const ArtFile& file) {
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        auto spread = element.attributes.find("spreadMethod");
        if (spread != element.attributes.end() && spread->second != "pad") {
            found.push_back(where(element) + " spreadMethod=\"" + spread->second +
                            "\" is drawn as pad; lay the stops out in full");
        }
    }
    return found;
}

// Each underscore must stand between letters or digits, which rules out "_btn.svg" and
// "btn__play.svg", while "bg2.svg" passes. Only the last part of the path is checked, not the
// folder names.
Findings checkFileName(const ArtFile& file) {
    static const std::regex kLowerSnake(R"([a-z0-9]+(_[a-z0-9]+)*\.svg)");
    std::string leaf = file.path.filename().string();
    if (std::regex_match(leaf, kLowerSnake)) {
        return {};
    }
    return {"file name \"" + leaf + "\" is not lower_snake_case.svg"};
}

// A check is a plain function that depends only on the file it is given, so the same rule runs
// over the real art and the drawings made up by the tests.
struct LintRule {
    const char* name;
    Findings (*check)(const ArtFile&);
};

// Names the rule in gtest's messages instead of dumping its bytes.
void PrintTo(const LintRule& rule, std::ostream* out) {
    *out << rule.name;
}

// A rule added here runs over all the art and over the clean drawing by itself, but its known-bad
// cases have to be written by hand below. The names double as gtest parameter names, so they must
// be unique and hold only letters, digits and underscores; BadCase refers to rules by the same
// text.
const LintRule kRules[] = {
    {"ParsesAsXml", checkParses},
    {"NoUndrawnElements", checkNoUndrawnElements},
    {"NoClipMaskOrFilter", checkNoUndrawnEffects},
    {"GradientCoordinatesArePercentOrUserSpace", checkGradientCoordinates},
    {"ViewBoxIsWellFormed", checkViewBox},
    {"ClassAttributeNamesOneClass", checkSingleClass},
    {"StyleSelectorsAreSimple", checkSimpleSelectors},
    {"NoRepeatingGradients", checkNoSpreadMethod},
    {"FileNameIsLowerSnakeCase", checkFileName},
};

// Parsing reads file.source because the source parameter has already been moved from. The path
// need not exist on disk, which lets tests lint text held in memory.
ArtFile makeArtFile(std::string name, fs::path path, std::string source) {
    ArtFile file{std::move(name), std::move(path), std::move(source), {}};
    file.document = parseSvg(file.source);
    return file;
}

fs::path artDir() {
    return fs::path(CAKEDAY_ASSET_DIR) / "art";
}

// Reads and parses the folder once, on first use, and every test shares the result. A folder that
// cannot be opened sets ec and gives an empty list instead of throwing, so each test that loops
// over the files first asserts that there are some.
const std::vector<ArtFile>& artFiles() {
    static const std::vector<ArtFile> files = [] {
        std::vector<ArtFile> found;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(artDir(), ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".svg") {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // generic_string writes '/' on every platform, so names compare equal to ones like
            // "menu/title.svg".
            found.push_back(makeArtFile(fs::relative(entry.path(), artDir()).generic_string(),
                                        entry.path(), text.str()));
        }
        // Directory iteration has no fixed order; sorting keeps the failure messages in the same
        // order from run to run.
        std::sort(found.begin(), found.end(),
                  [](const ArtFile& a, const ArtFile& b) { return a.name < b.name; });
        return found;
    }();
    return files;
}

TEST(ArtLint, TheArtFolderHoldsTheGamesPictures) {
    // Guards every rule below from passing on an empty or misplaced folder.
    ASSERT_TRUE(fs::is_directory(artDir())) << artDir();
    std::vector<std::string> names;
    for (const ArtFile& file : artFiles()) {
        names.push_back(file.name);
    }
    // These few names, one or more from each of three folders, show that the walk goes into
    // subfolders. It is a sample, not the full list of pictures.
    for (const char* expected :
         {"splash/logo.svg", "menu/title.svg", "menu/btn_play.svg", "common/frame_tile.svg"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
            << expected << " is missing from " << artDir();
    }
}

// Runs the test body once per entry of kRules, so each rule passes or fails under its own name, as
// in Rules/ArtLintRule.EveryArtFileKeepsTheRule/ParsesAsXml.
class ArtLintRule : public ::testing::TestWithParam<LintRule> {};

TEST_P(ArtLintRule, EveryArtFileKeepsTheRule) {
    ASSERT_FALSE(artFiles().empty());
    for (const ArtFile& file : artFiles()) {
        // ADD_FAILURE does not end the test, so one run lists every finding in every file.
        for (const std::string& finding : GetParam().check(file)) {
            ADD_FAILURE() << file.name << ": " << finding;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ArtLintRule, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<LintRule>& rule) {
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

// One edit to kCleanSvg: the first occurrence of from becomes to, and the named rule must then
// report something.
struct BadCase {
    const char* rule;
    const char* construct;  // what the case spoils, for the failure message
    std::string from;
    std::string to;
};

// A from that no longer occurs in kCleanSvg fails the test here. Otherwise an edit to the drawing
// could leave a case unspoiled, and the rule would be blamed for missing it.
std::string spoil(const BadCase& bad) {
    std::string text = kCleanSvg;
    size_t at = text.find(bad.from);
    EXPECT_NE(at, std::string::npos) << bad.from;
    if (at != std::string::npos) {
        text.replace(at, bad.from.size(), bad.to);
    }
    return text;
}

// The reference has to point at something even for an unknown name, so after recording the failure
// it falls back to the first rule.
const LintRule& ruleNamed(const std::string& name) {
    for (const LintRule& rule : kRules) {
        if (name == rule.name) {
            return rule;
        }
    }
    ADD_FAILURE() << "no rule " << name;
    return kRules[0];
}

TEST(ArtLintRules, ACleanDrawingPassesEveryRule) {
    ArtFile clean = makeArtFile("clean.svg", "clean.svg", kCleanSvg);
    for (const LintRule& rule : kRules) {
        // gtest evaluates the streamed message only when the expectation fails, so front() is not
        // called on an empty list. The name "clean.svg" matters too, because the file name rule is
        // among those run.
        EXPECT_TRUE(rule.check(clean).empty())
            << rule.name << " flags the clean drawing: " << rule.check(clean).front();
    }
}

// Only the rule named in a case has to fire; others may fire as well. Dropping gradientUnits, for
// example, turns cx="0.5", cy="1" and r="1" of the second gradient into bare fractions.
// FileNameIsLowerSnakeCase has no case here because these edits change the text and not the path;
// it has its own test below.
TEST(ArtLintRules, EachRuleCatchesWhatItIsFor) {
    const std::vector<BadCase> cases = {
        {"ParsesAsXml", "unclosed element", "</g>", ""},
        {"ParsesAsXml", "crossed tags", "</g>", "</defs>"},
        {"ParsesAsXml", "unquoted attribute", R"(rx="3")", "rx=3"},
        {"ParsesAsXml", "stray closing tag", "</svg>", "</svg></g>"},
        {"ParsesAsXml", "unterminated comment", "tags in it -->", "tags in it"},
        {"NoUndrawnElements", "<text>", "</svg>", "<text x=\"1\" y=\"9\">Cake Day</text></svg>"},
        {"NoUndrawnElements", "<use>", "</svg>", "<use href=\"#g\"/></svg>"},
        {"NoUndrawnElements", "<clipPath>", "</defs>", "<clipPath id=\"c\"/></defs>"},
        {"NoUndrawnElements", "<mask>", "</defs>", "<mask id=\"m\"/></defs>"},
        {"NoUndrawnElements", "<filter>", "</defs>", "<filter id=\"f\"/></defs>"},
        {"NoUndrawnElements", "<pattern>", "</defs>", "<pattern id=\"p\"/></defs>"},
        {"NoClipMaskOrFilter", "clip-path attribute", "<circle ", "<circle clip-path=\"url(#c)\" "},
        {"NoClipMaskOrFilter", "filter attribute", "<circle ", "<circle filter=\"url(#f)\" "},
        {"NoClipMaskOrFilter", "mask attribute", "<circle ", "<circle mask=\"url(#m)\" "},
        {"NoClipMaskOrFilter", "filter in a style attribute", "style=\"stroke",
         "style=\"filter:url(#f);stroke"},
        {"NoClipMaskOrFilter", "clip-path in a style sheet", "{fill:#FF7FAF}",
         "{fill:#FF7FAF; clip-path:url(#c)}"},
        {"GradientCoordinatesArePercentOrUserSpace", "x2=\"1\"", R"(x2="100%")", R"(x2="1")"},
        {"GradientCoordinatesArePercentOrUserSpace", "r=\"0.5\" in bounding-box units",
         R"(gradientUnits="userSpaceOnUse" )", ""},
        {"GradientCoordinatesArePercentOrUserSpace", "explicit objectBoundingBox", R"(y2="0%")",
         R"(y2="0.25" gradientUnits="objectBoundingBox")"},
        {"ViewBoxIsWellFormed", "missing viewBox", R"( viewBox="0 0 120 80")", ""},
        {"ViewBoxIsWellFormed", "three numbers", R"(viewBox="0 0 120 80")", R"(viewBox="0 0 120")"},
        {"ViewBoxIsWellFormed", "zero width", R"(viewBox="0 0 120 80")", R"(viewBox="0 0 0 80")"},
        {"ViewBoxIsWellFormed", "words", R"(viewBox="0 0 120 80")", R"(viewBox="zero 0 120 80")"},
        {"ViewBoxIsWellFormed", "width differs from the viewBox", R"(width="120")",
         R"(width="240")"},
        {"ViewBoxIsWellFormed", "origin off the top-left", R"(viewBox="0 0 120 80")",
         R"(viewBox="-60 -40 120 80")"},
        {"ClassAttributeNamesOneClass", "two classes", R"(class="a")", R"(class="a b")"},
        {"StyleSelectorsAreSimple", "descendant selector", ".a, circle{", "g .a, circle{"},
        {"NoRepeatingGradients", "spreadMethod repeat", R"(id="g" )",
         R"(id="g" spreadMethod="repeat" )"},
    };
    for (const BadCase& bad : cases) {
        ArtFile file = makeArtFile(bad.construct, "bad.svg", spoil(bad));
        EXPECT_FALSE(ruleNamed(bad.rule).check(file).empty())
            << bad.rule << " misses " << bad.construct;
    }
}

TEST(ArtLintRules, FileNamesMustBeLowerSnakeCase) {
    const std::vector<std::pair<const char*, bool>> names = {
        {"btn_play.svg", true}, {"particle_star.svg", true}, {"bg2.svg", true},
        {"BtnPlay.svg", false}, {"btn-play.svg", false},     {"btn__play.svg", false},
        {"_btn.svg", false},    {"btn play.svg", false}};
    for (const auto& [name, ok] : names) {
        ArtFile file = makeArtFile(name, fs::path("menu") / name, kCleanSvg);
        EXPECT_EQ(checkFileName(file).empty(), ok) << name;
    }
}

// Gives no size when the viewBox is missing or malformed. The load test then skips the size
// comparison, and ViewBoxIsWellFormed is the rule that reports the cause.
std::optional<std::pair<double, double>> viewBoxSize(const ArtFile& file) {
    if (file.document.elements.empty()) {
        return std::nullopt;
    }
    const auto& attributes = file.document.elements.front().attributes;
    auto viewBox = attributes.find("viewBox");
    if (viewBox == attributes.end()) {
        return std::nullopt;
    }
    auto numbers = parseNumbers(viewBox->second);
    if (!numbers || numbers->size() != 4) {
        return std::nullopt;
    }
    return std::pair{(*numbers)[2], (*numbers)[3]};
}

// The same load the game does: every picture must come out of IMG_Load at its viewBox
// size (one pixel per SVG unit) with something visible on it.
TEST(ArtLoad, EveryPictureRasterisesThroughSdlImage) {
    ASSERT_FALSE(artFiles().empty());
    for (const ArtFile& file : artFiles()) {
        SDL_Surface* loaded = IMG_Load(file.path.string().c_str());
        // A picture that fails to load is recorded and passed over, so the rest are still tried.
        if (loaded == nullptr) {
            ADD_FAILURE() << file.name << ": IMG_Load failed: " << IMG_GetError();
            continue;
        }
        // Converts to one known layout, so the alpha test below works whatever format IMG_Load
        // chose. The result is a separate copy, which is why the loaded surface can be freed at
        // once, before the assertion that may leave the test.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(surface, nullptr) << file.name << ": " << SDL_GetError();

        if (auto size = viewBoxSize(file)) {
            // One pixel of tolerance leaves room for rounding when a viewBox size is not a whole
            // number.
            EXPECT_NEAR(surface->w, size->first, 1.0) << file.name << ": width in pixels";
            EXPECT_NEAR(surface->h, size->second, 1.0) << file.name << ": height in pixels";
        }

        long visible = 0;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            // pitch is the length of a row in bytes and may include padding beyond w * 4, so the
            // row is found by byte arithmetic before the cast to 32-bit pixels.
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                // In ARGB8888 the top 8 bits are the alpha, so 0x01000000 counts as visible and
                // 0x00FFFFFF does not. One such pixel is enough for the picture to pass.
                visible += (row[x] >> 24) != 0 ? 1 : 0;
            }
        }
        SDL_UnlockSurface(surface);
        EXPECT_GT(surface->w, 0) << file.name;
        EXPECT_GT(surface->h, 0) << file.name;
        EXPECT_GT(visible, 0) << file.name << ": nothing visible after rasterising";
        SDL_FreeSurface(surface);
    }
}

}  // namespace
