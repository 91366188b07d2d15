// svglint: checks pictures against what the game's SVG loader really draws.
// Usage: svglint FILE.svg...
// Prints one line per fault, "FILE: what is wrong [Rule]", and exits 1 if there is any (2 when
// no file is named), so a picture that would lose part of itself at load time stops the build.

#include <iostream>
#include <optional>
#include <string>

#include "svglint/LintRules.h"
#include "svglint/SvgFile.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: svglint FILE.svg...\n";
        return 2;
    }
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const std::optional<svglint::SvgFile> file = svglint::SvgFile::load(name, name);
        if (!file) {
            std::cout << name << ": cannot be read\n";
            ++faults;
            continue;
        }
        for (const svglint::LintRule& rule : svglint::lintRules()) {
            for (const std::string& finding : rule.check(*file)) {
                std::cout << name << ": " << finding << " [" << rule.name << "]\n";
                ++faults;
            }
        }
    }
    return faults == 0 ? 0 : 1;
}
