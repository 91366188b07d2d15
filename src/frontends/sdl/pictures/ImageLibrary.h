#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AssetPaths.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class GalleryStore;
class Log;

// The texture cache of the current scene's pictures, rasterised for the screen's pixel density.
// When a scene arrives, the pictures it shows at once are rasterised and uploaded before its first
// frame (all at once, on all cores) and those it keeps hidden for later are rasterised in the
// background while it plays and uploaded a few a frame; anything else on first use. Pictures
// prefetched for the scene to come are adopted when it arrives. A picture that cannot be had is
// reported once, naming its file, and then simply not drawn.
//
// A picture shown and then not asked for in kIdleFrames (a panel closed) lets its texture go when
// the picture cache holds it, and is read back from there if it is shown again: a read of its
// pixels, not a drawing. One not shown yet stays ready for its first time (a strip's pictures all
// coming into view at once would cost a frame to read), and so do pictures in use, or on their
// way. That is not a change of `generation()`: whatever remembers a texture by its address for
// some frames after it was last drawn has forgotten it long before. Big pictures go after
// kIdleFramesLarge, sooner than that, and that is a change of `generation()`.
class ImageLibrary {
  public:
    struct Image {
        TexturePtr texture;
        int width = 0, height = 0;  // texture pixels that hold the picture
        float worldWidth = 0, worldHeight = 0;
        bool opaque = false;
        std::uint64_t lastUsed = 0;
        std::string cacheKey;  // where the picture cache keeps it, if it does
        bool shown = false;    // asked for since it was made
    };

    // How big a scene shows a picture: a prop scaled up, or particles drawn larger than their
    // picture, are drawn with that many more pixels so they stay crisp.
    struct Want {
        float scale = 0;  // the largest scale it is shown at; 0 while only at no size
        // How much larger than its own size the picture is drawn: four times is as far as it
        // goes, past that a prop is being zoomed, not shown.
        float boost() const;
        float across = 0;  // world units its longer side is drawn across, if set by size
        // Shown in turn with others (an animation's frames, a button's looks): needed the moment
        // its turn comes.
        bool inTurn = false;
    };
    using Wants = std::map<std::string, Want, std::less<>>;

    ImageLibrary(SDL_Renderer* renderer, const AssetPaths& assets, Log& log);
    ~ImageLibrary();

    // Null when the picture is missing or broken. A picture still being drawn in the background
    // is waited for.
    const Image* get(const std::string& name);
    bool exists(const std::string& name) const;
    // Counts a picture as in use this frame without drawing or reading it (it lies under a cover).
    void keep(const std::string& name);

    // Entering a scene, in steps. enterScene keeps only what `now` and `later` name and adopts
    // what was prefetched for them, drawing nothing; then drawNow draws those of `names` not there
    // yet at once, and drawSoon in the background, to be taken in a few a frame. Those
    // `inCacheOnly` are only drawn into the picture cache (with one; without, they become textures
    // too) and read from it when first shown. Those `panels` (the pictures of a panel that opens
    // on a tap) do the same when they are big, a quarter of the screen or more: a texture held
    // for a panel that may never open holds as much as a dozen props, and reading one straight
    // into its texture when the panel opens costs that frame once (a full-screen veil at 1080p:
    // 8 ms with Mesa's CPU GL, 6.5 with the software renderer). The small ones become textures like
    // `names`: a strip of them coming into view at once would cost a frame to read.
    void enterScene(const Wants& now, const Wants& later);
    void drawNow(const std::vector<std::string>& names);
    void drawSoon(const std::vector<std::string>& names,
                  const std::vector<std::string>& inCacheOnly = {},
                  const std::vector<std::string>& panels = {});
    static constexpr float kPanelWaitsScreens = 0.25f;
    // Waits for the background pictures and takes them in.
    void finishBackground();

    // The first scene's pictures can be drawn before there is a renderer, while the window opens:
    // begin them with `prefetch`, hand the result to the library once it exists.
    struct Prefetch {
        std::unique_ptr<PictureRasteriser::Batch> batch;
        std::vector<std::string> names;  // by the batch's request index
        float pixelsPerUnit = 0;
    };
    static Prefetch prefetch(const AssetPaths& assets, const Wants& names, float ppu,
                             std::shared_ptr<PictureCache> cache = nullptr);
    // Takes the prefetched pictures in (waiting for the last of them); pictures drawn for another
    // density than the library's are dropped and drawn again when asked for.
    void adopt(Prefetch prefetch);

    // Pixels per world unit the pictures are drawn at. A change of more than a tenth draws every
    // cached picture again at the new density.
    void setPixelsPerUnit(float ppu);
    // Draws every cached picture again (the renderer lost its textures).
    void reload();

    // Once a frame: takes in what the background has finished, and now and then lets pictures
    // long unasked for go to the cache.
    void nextFrame();
    static constexpr std::uint64_t kIdleFrames = 300;
    // Pictures of half a screen or more (a cover that has lifted, the veil of a closed panel) go
    // after this many: each holds as much as a dozen props, and reading one back costs a few
    // milliseconds.
    static constexpr std::uint64_t kIdleFramesLarge = 30;

    // Pictures are read from and kept in `cache` (none: always drawn).
    void setCache(std::shared_ptr<PictureCache> cache) { cache_ = std::move(cache); }
    const std::shared_ptr<PictureCache>& cache() const { return cache_; }
    // Where pictures named GalleryImage::imageName(file) are read from (none: they are not drawn).
    // They are decoded when first drawn, never kept in the picture cache nor prefetched.
    void setGallery(const GalleryStore* gallery) { gallery_ = gallery; }
    // Draws, on one core in the background, the pictures a scene still to come will want, into
    // the picture cache. Those of `shownFirst` (what its first frame shows, from the top down;
    // without it, all of them), up to kAheadScreens screens' worth of pixels, also become
    // textures, one a frame, and wait beside the current scene's, down to the first that covers
    // the whole screen (what lies under it is not seen at first); the rest are only made sure of
    // in the cache. When that scene arrives those are ready and the rest are read, not drawn.
    // Replaces the warming under way; does nothing without a cache.
    void warm(const Wants& wants,
              const std::optional<std::vector<std::string>>& shownFirst = std::nullopt);
    static constexpr float kAheadScreens = 3;
    bool warming() const { return static_cast<bool>(warming_); }
    // Pixels held as textures for the scene to come.
    size_t aheadBytes() const { return aheadBytes_; }
    size_t size() const { return images_.size(); }
    // Changes whenever a texture handed out before may have gone.
    std::uint64_t generation() const { return generation_; }

  private:
    std::vector<PictureRasteriser::Request> requestsFor(const std::vector<std::string>& names,
                                                        std::vector<std::string>& asked);
    static PictureRasteriser::Request request(const std::filesystem::path& file, float ppu,
                                              int maxSide, const Want& want);
    void load(const std::vector<std::string>& names);
    void loadGalleryPicture(const std::string& name, std::string_view file);
    // Reads a picture waiting in the picture cache straight into its texture; false when it is
    // not waiting or its entry is gone or damaged (then it is drawn again).
    bool readWaiting(const std::string& name);
    // Lets a picture's texture go, the picture cache keeping its pixels.
    void letGo(std::map<std::string, Image, std::less<>>::iterator it);
    // Remembers a picture the cache holds, delivered without its pixels.
    void wait(const std::string& name, const PictureRasteriser::Picture& pic);
    // A picture now on the GPU, as the stage draws it.
    static void install(Image& img, TexturePtr texture, const PictureRasteriser::Picture& pic);
    static TexturePtr readied(TexturePtr texture);  // smoothed and blended, as pictures are
    void take(const std::string& name, const std::filesystem::path& file,
              PictureRasteriser::Picture& pic);
    // Takes in finished background pictures: with `waitFor`, until that one is in; else what is
    // ready, within a frame's share of uploading.
    void collectBackground(const std::string* waitFor = nullptr);
    void takeBackground(size_t index, PictureRasteriser::Picture& picture);
    size_t screenBytes() const;
    // A picture's texture, as the renderer draws pictures best.
    TexturePtr textureOf(SDL_Surface* pixels) const;
    void releaseIdle();
    void continueUpload();

    SDL_Renderer* renderer_;
    AssetPaths assets_;
    Log& log_;
    int maxSide_ = 16384;
    float ppu_ = 96;
    std::uint64_t frame_ = 1;
    std::uint64_t generation_ = 0;
    std::map<std::string, Image, std::less<>> images_;
    // Pictures the picture cache holds and no texture does (a hidden panel's veil, a prop waiting
    // at no size to pop up, a picture let go when it had not been shown for a while): what they
    // are and where the cache keeps them, to be read straight into a texture when next asked for.
    std::map<std::string, Image, std::less<>> waiting_;
    std::set<std::string> failed_;
    std::unique_ptr<PictureRasteriser::Batch> background_;
    std::vector<std::string> backgroundNames_;  // by the batch's request index
    std::set<std::string, std::less<>> pending_;
    // Of the background batch: a panel's pictures, textures only if small.
    std::set<std::string, std::less<>> panels_;
    Wants wants_;  // of the current scene
    std::shared_ptr<PictureCache> cache_;
    const GalleryStore* gallery_ = nullptr;
    std::unique_ptr<PictureRasteriser::Batch> warming_;
    std::vector<std::string> warmingNames_;  // by the warming batch's request index
    Wants warmingWants_;
    // Textures prefetched for the scene to come, and the pixels they hold.
    std::map<std::string, Image, std::less<>> ahead_;
    size_t aheadBytes_ = 0, aheadRoom_ = 0;
    // The prefetched one whose texture upload is under way, over a few frames.
    std::unique_ptr<PictureCache::Upload> uploading_;
    std::string uploadingName_;
    PictureRasteriser::Picture uploadingPicture_;
    // Streaming where that is the pictures' own pixels (software); there prefetched pictures are
    // also uploaded from the disk cache straight into their textures.
    SDL_TextureAccess pictureAccess_ = SDL_TEXTUREACCESS_STATIC;
};

}  // namespace cake
