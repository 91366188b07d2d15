#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// The disk picture cache: rasterised pictures kept on disk between runs, so that a second start and
// every later scene change find their art ready instead of drawing it again. An entry is named by
// the picture's file content and its size in pixels: an edited picture, or another screen, simply
// makes a new entry. Each entry carries a checksum of its header and pixels; a damaged, short or
// foreign file, or one whose size is not the one its name says, is ignored, removed and drawn
// again, never shown. The folder is kept under a size, counting everything in it: the entries used
// longest ago go first (an LRU cache by modification time).
//
// The folder must be a real folder (not a link) of the user's own; any other is refused and the
// cache stays off. Nothing in it is ever followed or read unless it is a regular file: a link, a
// FIFO or a device planted at an entry's name is removed, not opened for reading. Entries are
// written through new temporary files of unpredictable names, created exclusively, then renamed
// into place; temporary files a killed run left are cleared when a game starts while no other is
// writing.
class PictureCache {
  public:
    static constexpr std::uintmax_t kDefaultMostBytes = 256u << 20;
    // The longest side of a picture the cache takes.
    static constexpr int kMostSide = 16384;

    struct Entry {
        SurfacePtr surface;  // ARGB8888, exactly the size its key names
        int width = 0, height = 0;
        bool opaque = false;
    };

    explicit PictureCache(std::filesystem::path folder,
                          std::uintmax_t mostBytes = kDefaultMostBytes);
    // A cache that is only read: pictures drawn at build time and shipped with the game (the
    // browser's first scene), where a picture drawn at another size is not worth keeping. It
    // stores nothing and clears nothing; a damaged entry is still never shown.
    static std::shared_ptr<PictureCache> readOnly(std::filesystem::path folder);

    // The user's cache folder for the game: $CAKEDAY_CACHE_DIR when set (an empty value turns the
    // cache off), else $XDG_CACHE_HOME/CakeDay/pictures, else ~/.cache/CakeDay/pictures. None
    // when there is no such place.
    static std::optional<std::filesystem::path> defaultFolder();

    static std::string key(std::string_view content, int width, int height);
    // The size in pixels a key names; nothing for a name that is not a key.
    struct Size {
        int width = 0, height = 0;
    };
    static std::optional<Size> sizeOf(std::string_view key);

    // Why the folder is refused (it is a link, not a folder, or another user's), or empty.
    const std::string& refusal() const { return refusal_; }

    bool has(const std::string& key) const;
    // The entry, or nothing when there is none or it is damaged (it is then removed).
    std::optional<Entry> load(const std::string& key);
    // The entry read straight into a new texture of `renderer` (ARGB8888, the entry's size), a band
    // of rows at a time, so that a big picture is never pixels in memory and a texture at once.
    // Nothing when there is none, it is damaged (it is then removed) or the renderer makes no such
    // texture.
    struct Uploaded {
        TexturePtr texture;
        int width = 0, height = 0;
        bool opaque = false;
    };
    std::optional<Uploaded> upload(const std::string& key, SDL_Renderer* renderer,
                                   SDL_TextureAccess access = SDL_TEXTUREACCESS_STATIC);
    // The same spread over as many calls as one likes, so that no frame reads a whole
    // background: `step` reads and uploads about `bytes` more of it (false once it cannot go
    // on), `finish` checks it and hands it over.
    class Upload {
      public:
        Upload(PictureCache& cache, const std::string& key, SDL_Renderer* renderer,
               SDL_TextureAccess access = SDL_TEXTUREACCESS_STATIC);
        ~Upload();
        Upload(const Upload&) = delete;
        Upload& operator=(const Upload&) = delete;
        bool step(size_t bytes);
        bool done() const;
        std::optional<Uploaded> finish();

      private:
        struct Reading;
        PictureCache& cache_;
        std::unique_ptr<Reading> reading_;
    };
    // Written whole or not at all (a temporary file renamed into place). Safe from any thread.
    // The surface must be ARGB8888 and exactly the size the key names; anything else is not kept.
    void store(const std::string& key, SDL_Surface* surface, bool opaque);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    PictureCache(std::filesystem::path folder, std::uintmax_t mostBytes, bool readOnly);
    struct Opened;
    // The entry's file with its header read and checked against the key; nothing when there is
    // none, or it is not one this game wrote for that key (it is then removed). Reads nothing
    // but a regular file, and never waits for one.
    std::optional<Opened> open(const std::string& key);
    // Checks the pixels read of an entry against its checksum. A mismatch removes the file.
    bool confirm(Opened& entry, std::uint64_t sum);
    void reject(Opened& entry);  // removes its file
    void trim(int folder);
    void clearLeftovers();

    std::filesystem::path folder_;
    std::uintmax_t mostBytes_;
    bool readOnly_ = false;
    std::string refusal_;
    std::mutex trimming_;
};

}  // namespace cake
