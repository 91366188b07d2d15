#pragma once

#include <filesystem>
#include <vector>

#include "svglint/SvgFile.h"

namespace cake::test {

// assets/art of the source tree.
std::filesystem::path artDir();

// Every picture under assets/art, read once, named by its path below that folder, in name order.
const std::vector<svglint::SvgFile>& artFiles();

}  // namespace cake::test
