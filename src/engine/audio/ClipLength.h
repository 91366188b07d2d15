#pragma once

#include <filesystem>
#include <optional>

namespace cake {

// The playing time of a WAV file from its header, without decoding it; nullopt if the file is
// not a PCM WAV we understand.
std::optional<double> wavDurationSeconds(const std::filesystem::path& file);
// The same for an Ogg Vorbis file, from its first and last pages.
std::optional<double> oggDurationSeconds(const std::filesystem::path& file);
// Either, by the file's extension.
std::optional<double> clipDurationSeconds(const std::filesystem::path& file);

}  // namespace cake
