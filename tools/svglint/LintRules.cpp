/*
 * Judges a parsed picture against the subset of SVG the rasteriser draws. Each check is a function
 * that reads one SvgFile, changes nothing in it and returns one message per fault, or an empty
 * list. Callers reach the checks through lintRules(), a view of the table at the end, whose order
 * is the order of the report. The linter runs the whole table even on a picture that failed to
 * parse, so a check must cope with an element list that is empty or stops partway.
 */
#include "svglint/LintRules.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "svglint/Numbers.h"

namespace svglint {

namespace {

std::string where(const SvgElement& element) {
    return "line " + std::to_string(element.line) + " <" + element.name + ">";
}

// Gives at most one finding, because the reader stops at its first error.
Findings checkParses(const SvgFile& file) {
    if (file.document.error.empty()) {
        return {};
    }
    return {"not well-formed XML: " + file.document.error};
}

Findings checkNoUndrawnElements(const SvgFile& file) {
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

Findings checkNoUndrawnEffects(const SvgFile& file) {
    static const std::vector<std::string> kEffects = {"clip-path", "mask", "filter"};
    // The first group wants the start, ';', '{' or whitespace before the property, so
    // "-webkit-mask:" does not match, and the colon keeps out "mask-type:". The property name is
    // therefore match[2].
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
        // A search stops at its first match: style="mask:a;filter:b" is reported for mask alone,
        // and filter shows up once mask is gone.
        if (style != element.attributes.end() &&
            std::regex_search(style->second, match, kCssEffect)) {
            found.push_back(where(element) + " style sets " + match[2].str() +
                            ", which is ignored");
        }
        // A stylesheet is the element's text rather than an attribute; the '{' in the pattern lets
        // ".a{filter:" match here.
        if (element.name == "style" && std::regex_search(element.text, match, kCssEffect)) {
            found.push_back(where(element) + " sets " + match[2].str() + ", which is ignored");
        }
    }
    return found;
}

Findings checkGradientCoordinates(const SvgFile& file) {
    // In bounding-box units the rasteriser only honours percentages: x2="1" is read as
    // one user unit and the gradient comes out as a flat colour.
    static const std::vector<std::string> kCoordinates = {"x1", "y1", "x2", "y2", "cx",
                                                          "cy", "r",  "fx", "fy"};
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        if (element.name != "linearGradient" && element.name != "radialGradient") {
            continue;
        }
        // Bounding-box units are SVG's default, so a gradient without gradientUnits is checked as
        // well.
        auto units = element.attributes.find("gradientUnits");
        if (units != element.attributes.end() && units->second == "userSpaceOnUse") {
            continue;
        }
        for (const std::string& coordinate : kCoordinates) {
            auto attr = element.attributes.find(coordinate);
            if (attr == element.attributes.end() || attr->second.find('%') != std::string::npos) {
                continue;
            }
            // Zero means the same place in either unit and passes. x2="1" and x2="0.5" are
            // reported; x2="100%", x2="40" and text that is not a plain number are not.
            auto numbers = parseNumbers(attr->second);
            if (numbers && numbers->size() == 1 && numbers->front() > 0.0 &&
                numbers->front() <= 1.0) {
                found.push_back(where(element) + " " + coordinate + "=\"" + attr->second +
                                "\" is a bare fraction; write it as a percentage");
            }
        }
    }
    return found;
}

// The early returns are ordered so that each step can rely on the one before: a root exists, it is
// <svg>, it has a viewBox, and that holds four numbers. Only after that can several faults be
// gathered.
Findings checkViewBox(const SvgFile& file) {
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
    // The size test must come before the indexing, since a shorter list has no elements 2 and 3.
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
    // Side 0 compares width with number 2 of the viewBox, side 1 height with number 3. A missing
    // attribute is accepted. For viewBox="0 0 120 80", width="120.0" passes, but width="120px" is
    // reported because the unit keeps it from parsing as a number.
    for (int side = 0; side < 2; ++side) {
        auto attr = root.attributes.find(sides[side]);
        if (attr == root.attributes.end()) {
            continue;
        }
        auto value = parseNumbers(attr->second);
        if (!value || value->size() != 1 ||
            std::abs(value->front() - (*numbers)[2 + side]) > 1e-6) {
            found.push_back(std::string(sides[side]) + "=\"" + attr->second +
                            "\" differs from the viewBox size");
        }
    }
    return found;
}

Findings checkSingleClass(const SvgFile& file) {
    // The rasteriser matches a class attribute as one name: class="a b" styles nothing.
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        auto cls = element.attributes.find("class");
        // Any whitespace counts, even a single trailing space as in class="a ".
        if (cls != element.attributes.end() &&
            cls->second.find_first_of(" \t\r\n") != std::string::npos) {
            found.push_back(where(element) + " class=\"" + cls->second +
                            "\" names more than one class");
        }
    }
    return found;
}

Findings checkSimpleSelectors(const SvgFile& file) {
    // Only plain ".name" or "name" selectors (comma lists of them) are applied; a
    // descendant or compound selector styles nothing.
    static const std::regex kSimple(R"(\s*\.?[A-Za-z_][A-Za-z0-9_-]*\s*)");
    static const std::regex kComment(R"(/\*[\s\S]*?\*/)");
    Findings found;
    for (const SvgElement& element : file.document.elements) {
        if (element.name != "style") {
            continue;
        }
        std::string css = std::regex_replace(element.text, kComment, " ");
        // i marks where the next selector list begins. In ".a, g b{fill:red}" the brace is at 7,
        // so the list is ".a, g b": ".a" passes and " g b" is reported. The '}' at 16 then moves i
        // to 17, where no further '{' ends the loop.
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
                // An at-rule such as "@media print" is reported here too, since '@' cannot begin a
                // simple name.
                if (!std::regex_match(selector, kSimple)) {
                    found.push_back(where(element) + " selector \"" + selector +
                                    "\" is not a single class or element name");
                }
            }
            size_t close = css.find('}', open);
            if (close == std::string::npos) {
                found.push_back(where(element) + " has a rule that is never closed");
                break;
            }
            i = close + 1;
        }
    }
    return found;
}

// "pad" is SVG's default, so a missing attribute passes just as an explicit "pad" does.
Findings checkNoSpreadMethod(const SvgFile& file) {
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

// Judges only the last part of the path, not its folders. "cake_2.svg" passes; "Cake.svg",
// "cake__top.svg" and "cake_.svg" do not, as each underscore needs a letter or digit on both
// sides.
Findings checkFileName(const SvgFile& file) {
    static const std::regex kLowerSnake(R"([a-z0-9]+(_[a-z0-9]+)*\.svg)");
    std::string leaf = file.path.filename().string();
    if (std::regex_match(leaf, kLowerSnake)) {
        return {};
    }
    return {"file name \"" + leaf + "\" is not lower_snake_case.svg"};
}

// The names are printed in brackets after each finding. Parsing comes first so that a broken file
// shows its XML error before the faults that may follow from it.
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

}  // namespace

// The span points into a static array, so it stays valid for the whole run.
std::span<const LintRule> lintRules() {
    return kRules;
}

}  // namespace svglint
