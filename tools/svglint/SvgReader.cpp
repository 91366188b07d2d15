/*
 * Reads XML in one forward pass with a single cursor. Each element joins a flat list once its
 * start tag has been read, while a stack of open elements pairs the tags and receives the
 * character data. The first error ends the pass, and the result then carries both the message and
 * the elements finished before it, so check the error before relying on the list.
 */
#include "svglint/SvgReader.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace svglint {

namespace {

using std::size_t;

// Counts the line breaks before offset, which must not exceed the text's length; lines start at 1.
int lineAt(std::string_view text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The cast is needed because passing a negative char to std::isalpha is undefined.
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

bool isNameChar(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

}  // namespace

SvgDocument readSvg(std::string_view src) {
    SvgDocument doc;
    // Indices stay valid when doc.elements grows and reallocates; pointers would not.
    std::vector<size_t> open;  // indices into doc.elements
    int roots = 0;
    size_t i = 0;
    // Returns a copy of doc, so that a caller can report and leave in one statement. The offset is
    // clamped because some errors are found at the very end of the text.
    auto fail = [&](size_t at, const std::string& what) {
        doc.error = "line " + std::to_string(lineAt(src, std::min(at, src.size()))) + ": " + what;
        return doc;
    };
    auto skipSpace = [&]() {
        while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) {
            ++i;
        }
    };
    // Returns an empty string and leaves the cursor alone when no name starts here; callers test
    // for that.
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
        // Text goes to the innermost open element exactly as written, with entities left
        // undecoded. Pieces split by a comment or child are joined: "a<!-- x -->b" gives "ab".
        if (!open.empty()) {
            doc.elements[open.back()].text += chars;
        } else if (chars.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            return fail(i, "text outside the root element");
        }
        if (lt == std::string_view::npos) {
            break;
        }
        i = lt;
        // The longer openings must be tested before the plain "<!", which would end a comment or
        // CDATA section at its first '>'.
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
            const std::string& expected = doc.elements[open.back()].name;
            if (name != expected) {
                return fail(at, "</" + name + "> where </" + expected + "> was due");
            }
            open.pop_back();
        } else {
            // Keeps the offset of '<', so that a tag spread over several lines is reported at the
            // line where it starts.
            size_t at = i;
            ++i;
            SvgElement element;
            element.name = readName();
            element.line = lineAt(src, at);
            if (element.name.empty()) {
                return fail(at, "a '<' that starts no tag");
            }
            bool selfClosing = false;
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
                char quote = src[i++];
                // Searches for the same kind of quote that opened the value, so the other kind may
                // appear inside it.
                size_t end = src.find(quote, i);
                if (end == std::string_view::npos) {
                    return fail(i, "attribute " + attr + " never closed");
                }
                std::string_view value = src.substr(i, end - i);
                // XML forbids a raw '<' here; the test also catches a missing closing quote whose
                // value ran on into a later tag.
                if (value.find('<') != std::string_view::npos) {
                    return fail(i, "'<' inside attribute " + attr);
                }
                // emplace() refuses a name already in the map, which is how a duplicate shows.
                if (!element.attributes.emplace(attr, std::string(value)).second) {
                    return fail(i, "attribute " + attr + " given twice");
                }
                i = end + 1;
            }
            // With nothing open, this element is at the top level: "<svg/><g/>" fails at the <g>.
            if (open.empty()) {
                if (++roots > 1) {
                    return fail(at, "a second root element <" + element.name + ">");
                }
            }
            doc.elements.push_back(std::move(element));
            // A self-closing element is listed but never opened, so it takes no text and expects
            // no closing tag.
            if (!selfClosing) {
                open.push_back(doc.elements.size() - 1);
            }
        }
    }
    // Names the innermost open element: for "<svg><g>" that is <g>.
    if (!open.empty()) {
        const SvgElement& unclosed = doc.elements[open.back()];
        doc.error =
            "line " + std::to_string(unclosed.line) + ": <" + unclosed.name + "> is never closed";
    } else if (roots == 0) {
        doc.error = "no element at all";
    }
    return doc;
}

}  // namespace svglint
