#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace cake {

// The pictures of finished cakes, PNG files in a folder of their own beside the settings. The
// store takes bytes that are already a PNG and never decodes them; it keeps the newest
// kMostPictures within kMostBytes in all, and shows nothing that is not plainly one of its own
// pictures: links, FIFOs, folders, devices, foreign names, damaged or oversized files are
// passed over, never followed, never deleted.
//
// A picture is written as the settings are: a new file under a temporary name nobody can guess,
// written whole, flushed, renamed into place, the folder flushed; a kill at any moment leaves
// the picture whole or not there, and the temporary file a killed run leaves is removed by the
// next list(). The folder itself is made 0700 and refused if it is a link.
class GalleryStore {
  public:
    static constexpr std::size_t kMostPictures = 24;
    static constexpr std::uintmax_t kMostPictureBytes = 4u << 20;
    static constexpr std::uintmax_t kMostBytes = 24u << 20;
    static constexpr std::uint32_t kMostPictureSide = 2048;
    // Directory entries looked at by list() and save(): far more than the pictures and the
    // leftovers of killed runs, and few enough that a folder somebody filled with files costs
    // the menu nothing to speak of.
    static constexpr std::size_t kMostEntriesLooked = 1024;

    struct Picture {
        std::string name;            // e.g. cake-000000042-9f3a61c0.png
        std::filesystem::path path;  // folder / name
        std::uintmax_t bytes = 0;
        int number = 0;  // grows with every save into the folder; newest is highest
    };

    explicit GalleryStore(std::filesystem::path folder);

    // The gallery folder that belongs with a settings file: "gallery" beside it.
    static std::filesystem::path besideSettings(const std::filesystem::path& settingsFile);
    const std::filesystem::path& folder() const { return folder_; }

    // Keeps `png` as the newest picture and returns its file name, then lets the oldest go past
    // the limits. Nothing (and why) when the bytes are not a whole PNG within the limits or
    // cannot be written; a failed save leaves no file behind.
    std::optional<std::string> save(std::string_view png, std::string& why);
    // The pictures, newest first, at most kMostPictures. Each file is looked at without being
    // followed or waited for, and only its first and last bytes are read: a picture damaged
    // inside passes, which read() and the decoder catch. Also removes the temporary files of
    // killed runs and trims the folder to the limits.
    std::vector<Picture> list();
    // A picture's bytes, checked whole; nothing (and why) for a name that is not one of ours or
    // a file that is not a whole picture.
    std::optional<std::string> read(std::string_view name, std::string& why) const;
    // Removes every file of ours (pictures, damaged ones under our names, temporary files) and
    // nothing else. The number removed; -1 (and why) if the folder could not be opened.
    int clear(std::string& why);

    // The number in a picture's name, or nothing when `name` is not a picture name of ours.
    static std::optional<int> pictureNumber(std::string_view name);
    // A number for remembering which picture was the newest one seen (in the settings, which
    // hold numbers): it differs between pictures, also between a picture and one made after
    // the gallery was cleared and its numbering started again.
    static int mark(std::string_view name);

  private:
    std::string randomHex();

    std::filesystem::path folder_;
    std::random_device device_;
    int lastNumber_ = 0;
    unsigned tempCount_ = 0;
};

}  // namespace cake
