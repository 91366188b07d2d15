#pragma once

#include <string_view>

#include "svglint/SvgDocument.h"

namespace svglint {

// Just enough XML for art files: elements, attributes, comments, CDATA, the XML declaration and
// a doctype. Anything else, or tags that do not pair up, is an error naming its line.
SvgDocument readSvg(std::string_view src);

}  // namespace svglint
