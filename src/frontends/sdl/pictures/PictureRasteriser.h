#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class PictureCache;

// The software rasteriser of the game's art: turns its SVG and PNG files into pixels at the size
// the screen needs. An SVG is drawn at
// `pixelsPerUnit` pixels per world unit (100 SVG units = 1 world unit), so it is crisp on any
// screen; a PNG keeps its pixels and counts 100 of them as one world unit.
//
// Big pictures (the full-stage backgrounds) are cut into horizontal strips by narrowing the
// SVG's viewBox, and strips of all pictures asked for at once are drawn on all cores: a scene's
// art is ready in the time of its slowest strip, not of the sum of its pictures. Given a picture
// cache, a picture drawn before at the same size is read from it instead, and a new one is kept
// in it.
class PictureRasteriser {
  public:
    struct Request {
        std::filesystem::path file;
        float pixelsPerUnit = 100;
        int maxSide = 16384;  // the renderer's largest texture
        float atLeast = 0;    // world units the longer side must hold at pixelsPerUnit (a particle
                              // drawn bigger than its picture)
        // False: the picture is only made sure of in the picture cache (drawn and kept there when
        // it is not in it yet) and handed over without pixels, so a batch warming the cache holds
        // no more than a picture or so at a time.
        bool pixels = true;
        // Found in the cache, the picture is handed over without its pixels but with its size
        // and `inCache`, for the taker to read straight into a texture (PictureCache::upload).
        bool intoTexture = false;
    };
    struct Picture {
        SurfacePtr surface;         // ARGB8888; null when the file could not be drawn
        int width = 0, height = 0;  // pixels holding the picture: its surface's size
        float worldWidth = 0, worldHeight = 0;
        bool opaque = false;   // every pixel fully covered (drawn without blending)
        std::string error;     // names the file
        std::string cacheKey;  // its entry in the picture cache, when drawn with one
        bool inCache = false;  // asked `intoTexture` and found there: to be read by the taker
    };
    struct Box {
        float x = 0, y = 0, width = 0, height = 0;
    };

    // Hands each picture to `done` on the calling thread as soon as it is ready, in no set
    // order; the picture's pixels are freed when `done` returns unless it took them.
    using Delivery = std::function<void(size_t index, Picture& picture)>;
    static void draw(const std::vector<Request>& requests, const Delivery& done,
                     std::shared_ptr<PictureCache> cache = nullptr);

    // Pictures drawn in the background while the game goes on: the workers start at once, and
    // the owner collects what is ready whenever it likes (its renderer is its own thread's).
    // Letting a batch go cancels the pieces not yet begun.
    class Batch {
      public:
        // With `mostPixelBytes`, requests for pixels beyond that many bytes of them (counted in
        // the order asked; a PNG's size is not known ahead and counts nothing) are only made sure
        // of in the cache, and so is every one asked after a picture at least `cover` pixels
        // each way (a background of the whole screen: what comes after it lies beneath). Such a
        // batch warms the cache for later, and holds at most one finished picture's pixels: the
        // next is begun once that one is taken. Without that, `mostHeldBytes` bounds the pixels
        // of finished pictures not taken yet: past it, drawing waits until some are taken.
        // Drawn by whoever collects, in slices of about this long when not waiting: the way
        // of a build without threads, and of `threads` = kOnCaller anywhere.
        static constexpr int kOnCaller = -1;
        static constexpr double kSliceSeconds = 0.004;

        explicit Batch(std::vector<Request> requests, int threads = 0,  // 0: one per core
                       std::shared_ptr<PictureCache> cache = nullptr,
                       size_t mostPixelBytes = SIZE_MAX, SDL_Point cover = {0, 0},
                       size_t mostHeldBytes = SIZE_MAX);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Hands over the pictures finished so far, or waits for them; either way at most `most`
        // of those with pixels (any number without). Returns how many were handed over.
        size_t collect(const Delivery& done, bool wait, size_t most = SIZE_MAX);
        bool done() const;
        const std::vector<Request>& requests() const;

      private:
        struct State;
        std::unique_ptr<State> state_;
    };
    static std::vector<Picture> drawAll(const std::vector<Request>& requests);
    static Picture drawOne(const Request& request) { return std::move(drawAll({request}).front()); }

    // The picture's own area in SVG units: its viewBox, else its width and height.
    static std::optional<Box> readBox(std::string_view svg);
    // The SVG text with its root element's size and viewBox replaced, so that it draws only `box`.
    static std::string withBox(std::string_view svg, Box box);
};

}  // namespace cake
