#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/SdlPtr.h"

namespace cake {

// Rasterised pictures kept on disk between runs, so that a second start and every later scene
// change find their art ready instead of drawing it again. An entry is named by the picture's file
// content and its size in pixels: an edited picture, or another screen, simply makes a new entry.
// Each entry carries a checksum of its pixels; a damaged, short or foreign file is ignored,
// removed and drawn again, never shown. The folder is kept under a size: the entries used longest
// ago go first.
class PictureCache {
  public:
    static constexpr std::uintmax_t kDefaultMostBytes = 256u << 20;

    struct Entry {
        SurfacePtr surface;  // ARGB8888
        int width = 0, height = 0;
        bool opaque = false;
    };

    explicit PictureCache(std::filesystem::path folder,
                          std::uintmax_t mostBytes = kDefaultMostBytes);

    // The user's cache folder for the game: $CAKEDAY_CACHE_DIR when set (an empty value turns the
    // cache off), else $XDG_CACHE_HOME/CakeDay/pictures, else ~/.cache/CakeDay/pictures. None
    // when there is no such place.
    static std::optional<std::filesystem::path> defaultFolder();

    static std::string key(std::string_view content, int width, int height);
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
    void store(const std::string& key, SDL_Surface* surface, int width, int height, bool opaque);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path fileFor(const std::string& key) const;
    struct Opened;
    // The entry's file with its header read and checked; nothing when there is none, or it is
    // not one this game wrote (it is then removed).
    std::optional<Opened> open(const std::string& key);
    // Checks what was read of an entry against its header: nothing may follow the pixels, and
    // they must add up to its checksum. A mismatch removes the file.
    bool confirm(Opened& entry, std::uint64_t sum);
    void reject(Opened& entry);  // removes its file
    void trim();

    std::filesystem::path folder_;
    std::uintmax_t mostBytes_;
    std::mutex trimming_;
    std::atomic<unsigned> stored_{0};  // names the temporary files of stores under way
};

}  // namespace cake
