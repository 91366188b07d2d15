/*
 * Finds the root svg start tag in a picture's text and either reads the box it declares or splices
 * another box into it. Both public functions go through rootTag(), which notes the attributes with
 * their offsets in the text: reading uses the values, rewriting uses the offsets. Names and values
 * are views into the caller's text, so a RootTag is good only while that text lives.
 */
#include "engine/scenefile/SvgBox.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/FloatChars.h"

namespace cake {

namespace {

constexpr auto npos = std::string_view::npos;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Attribute {
    std::string_view name, value;
    size_t begin = 0, end = 0;  // from the name to after the closing quote
};

// begin stays npos when no complete root tag was found; both public functions test it before using
// the rest.
struct RootTag {
    size_t begin = npos, end = npos;  // "<svg ...>", end after '>'
    std::vector<Attribute> attributes;
};

// The attributes of a start tag, in order. The tag ends at its first '>', as the rasteriser
// reads it; a value is quoted and ends at its own quote.
std::vector<Attribute> attributesOf(std::string_view svg, size_t from, size_t stop) {
    std::vector<Attribute> out;
    size_t i = from;
    auto skipSpace = [&] {
        while (i < stop && isSpace(svg[i])) ++i;
    };
    while (true) {
        skipSpace();
        if (i >= stop || svg[i] == '/') break;
        size_t nameStart = i;
        while (i < stop && !isSpace(svg[i]) && svg[i] != '=' && svg[i] != '/') ++i;
        std::string_view name = svg.substr(nameStart, i - nameStart);
        skipSpace();
        if (i >= stop || svg[i] != '=') continue;  // a bare word: no value to read
        ++i;
        skipSpace();
        // An unquoted or unclosed value ends the scan. The attributes before it are kept, and what
        // follows it in the tag is not listed.
        if (i >= stop || (svg[i] != '"' && svg[i] != '\'')) break;
        char quote = svg[i++];
        size_t close = svg.find(quote, i);
        if (close == npos || close >= stop) break;
        out.push_back({name, svg.substr(i, close - i), nameStart, close + 1});
        i = close + 1;
    }
    return out;
}

// The root element's start tag, skipping comments (our art files open with one).
RootTag rootTag(std::string_view svg) {
    size_t at = 0;
    while (at < svg.size()) {
        size_t comment = svg.find("<!--", at);
        size_t tag = svg.find("<svg", at);
        if (tag == npos) return {};
        // A comment that opens before the next tag is jumped whole, so an svg tag written inside
        // it is not taken for the root. Both searches then start again after the comment.
        if (comment != npos && comment < tag) {
            size_t close = svg.find("-->", comment + 4);
            if (close == npos) return {};
            at = close + 3;
            continue;
        }
        size_t end = svg.find('>', tag);
        if (end == npos) return {};
        RootTag root{tag, end + 1, {}};
        root.attributes = attributesOf(svg, tag + 4, end);
        return root;
    }
    return {};
}

std::optional<std::string_view> attribute(const RootTag& tag, std::string_view name) {
    for (auto& a : tag.attributes)
        if (a.name == name) return a.value;
    return std::nullopt;
}

std::vector<float> numbers(std::string_view text) {
    std::vector<float> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ',' || isSpace(*p))) ++p;
        if (p >= end) break;
        float v = 0;
        auto [next, ec] = floatFromChars(p, end, v);
        // Text that is not a number ends the list but keeps what came before: "0 0 x 5" gives two
        // numbers, so as a viewBox it fails the count of four.
        if (ec != std::errc()) break;
        out.push_back(v);
        p = next;
        // A unit after a size ("750px") ends the number; only plain pixels mean SVG units.
        if (end - p >= 2 && p[0] == 'p' && p[1] == 'x') p += 2;
    }
    return out;
}

std::string format(float v) {
    char buf[32];
    // Nine significant digits are enough to read the same float back, and whole values stay short:
    // 8000 prints as 8000.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::optional<SvgBox> declaredBox(const RootTag& tag) {
    // A viewBox without exactly four numbers, or with a side of zero or less, is passed over and
    // the width and height are tried instead.
    if (auto vb = attribute(tag, "viewBox")) {
        auto n = numbers(*vb);
        if (n.size() == 4 && n[2] > 0 && n[3] > 0) return SvgBox{n[0], n[1], n[2], n[3]};
    }
    auto w = attribute(tag, "width");
    auto h = attribute(tag, "height");
    if (w && h) {
        // "100%" also yields the single number 100, so the count alone cannot tell it from a plain
        // size; the percent sign is looked for in the text itself.
        auto nw = numbers(*w);
        auto nh = numbers(*h);
        // "100%" and other units say nothing about the picture's own size.
        if (nw.size() == 1 && nh.size() == 1 && nw[0] > 0 && nh[0] > 0 && w->find('%') == npos &&
            h->find('%') == npos)
            return SvgBox{0, 0, nw[0], nh[0]};
    }
    return std::nullopt;
}

}  // namespace

SvgBoxReading readSvgBox(std::string_view svg) {
    RootTag tag = rootTag(svg);
    if (tag.begin == npos) return {std::nullopt, "not an SVG picture: no <svg> element"};
    auto box = declaredBox(tag);
    if (!box) return {std::nullopt, "not an SVG picture with a viewBox or a size"};
    // The tests for sides above zero let infinity through, and x and y have not been tested at all
    // until here.
    if (!std::isfinite(box->x) || !std::isfinite(box->y) || !std::isfinite(box->width) ||
        !std::isfinite(box->height))
        return {std::nullopt, "its viewBox or size is not a finite number"};
    // A side of exactly kMostPictureSide still passes, and x and y have no limit.
    if (box->width > kMostPictureSide || box->height > kMostPictureSide)
        return {std::nullopt, "declares " + format(box->width) + " x " + format(box->height) +
                                  " units; a picture is at most " + format(kMostPictureSide) +
                                  " units a side"};
    return {box, {}};
}

std::string withSvgBox(std::string_view svg, SvgBox box) {
    RootTag tag = rootTag(svg);
    if (tag.begin == npos) return std::string(svg);
    std::string own = " width=\"" + format(box.width) + "\" height=\"" + format(box.height) +
                      "\" viewBox=\"" + format(box.x) + " " + format(box.y) + " " +
                      format(box.width) + " " + format(box.height) + "\"";
    std::string out;
    out.reserve(svg.size() + own.size());
    size_t at = tag.begin + 4;  // right after "<svg"
    out.append(svg.substr(0, at));
    out.append(own);
    // Copies the text between the dropped attributes. This relies on the list being in text order,
    // so that at never passes a.begin. With width="10" at offset 5, the one space from offset 4 is
    // copied and at moves behind the closing quote. The old attributes must go, as XML forbids the
    // same attribute twice in a tag.
    for (auto& a : tag.attributes) {
        if (a.name != "width" && a.name != "height" && a.name != "viewBox") continue;
        out.append(svg.substr(at, a.begin - at));
        at = a.end;
    }
    out.append(svg.substr(at));
    return out;
}

}  // namespace cake
