// Any bytes as a stored settings file: either values that fit, or a reason to keep the file aside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/SettingsStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    std::vector<std::string> refused;
    auto values = cake::FileSettingsStorage::parse(
        std::string(reinterpret_cast<const char*>(data), size), why, refused);
    if (!values && why.empty()) std::abort();  // a refused file always says why
    return 0;
}
