#pragma once

#include <span>
#include <string>
#include <vector>

#include "svglint/SvgFile.h"

namespace svglint {

// What a rule found wrong with one file, one line per fault.
using Findings = std::vector<std::string>;

// Each rule keeps a picture inside the part of SVG that SDL2_image's built-in rasteriser really
// draws; anything outside it is dropped without a word at load time.
struct LintRule {
    const char* name;
    Findings (*check)(const SvgFile&);
};

// Every rule, in the order their faults are reported.
std::span<const LintRule> lintRules();

}  // namespace svglint
