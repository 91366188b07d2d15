#pragma once

#include <map>
#include <string>
#include <vector>

namespace svglint {

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    int line = 0;
    std::string text;  // character data directly inside, kept for <style>
};

// An art file as the reader sees it: its elements in document order (elements[0] is the root),
// or the first thing that kept it from being read.
struct SvgDocument {
    std::vector<SvgElement> elements;
    std::string error;  // empty when the file parsed
};

}  // namespace svglint
