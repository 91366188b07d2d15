#pragma once

#include <filesystem>
#include <optional>

namespace cake {

// The playing time of a WAV file from its header, without decoding it; nullopt if the file is
// not a PCM WAV we understand.
std::optional<double> wavDurationSeconds(const std::filesystem::path& file);

}  // namespace cake
