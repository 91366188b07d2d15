#include "frontends/sdl/pictures/ImageLibrary.h"

#include <algorithm>
#include <cmath>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/services/GalleryImage.h"
#include "engine/services/Log.h"
#include "frontends/sdl/pictures/BandWorkers.h"
#include "frontends/sdl/pictures/GalleryPictures.h"
#include "frontends/sdl/pictures/PictureCache.h"

namespace cake {

namespace {
constexpr float kMostBoost = 4;
constexpr Uint64 kUploadMsPerFrame = 3;
// Of a picture made ahead read from the cache, a frame's share: a 1080p background in four.
constexpr size_t kUploadBytesPerFrame = 2u << 20;
// The background leaves one core to the game's own frame.
// Pixels freed by the threads that drew them stay with those threads' heaps until given back.
void giveBackFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
int backgroundThreads() {
    return std::max(1, BandWorkers::usableCores() - 1);
}
}  // namespace

ImageLibrary::ImageLibrary(SDL_Renderer* renderer, const AssetPaths& assets, Log& log)
    : renderer_(renderer), assets_(assets), log_(log) {
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    if (known && info.max_texture_width > 0 && info.max_texture_height > 0)
        maxSide_ = std::min(info.max_texture_width, info.max_texture_height);
    // A texture made from a picture's pixels takes the renderer's first format with alpha; made
    // here it is ARGB8888, so it is made here only where the two are the same.
    bool argb = false;
    for (Uint32 f = 0; known && f < info.num_texture_formats; ++f) {
        Uint32 format = info.texture_formats[f];
        if (SDL_ISPIXELFORMAT_FOURCC(format) || !SDL_ISPIXELFORMAT_ALPHA(format)) continue;
        argb = format == SDL_PIXELFORMAT_ARGB8888;
        break;
    }
    // The software renderer's streaming textures are its pictures' own pixels, which a stretched
    // copy then reads in place instead of reading them back into a copy of its own; on a GPU a
    // streaming texture would keep a second copy. There, too, pictures made ahead are read from
    // the cache straight into their textures. With Mesa's CPU GL a texture filled a band at a
    // time made the robot's longest frame in the menu 45 ms instead of 26 (1080p, second start),
    // so GL keeps making them from pixels read in the background.
    if (known && (info.flags & SDL_RENDERER_SOFTWARE) && argb)
        pictureAccess_ = SDL_TEXTUREACCESS_STREAMING;
}

TexturePtr ImageLibrary::textureOf(SDL_Surface* pixels) const {
    if (pictureAccess_ == SDL_TEXTUREACCESS_STATIC)
        return TexturePtr(SDL_CreateTextureFromSurface(renderer_, pixels));
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, pictureAccess_,
                                         pixels->w, pixels->h));
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels->pixels, pixels->pitch) != 0)
        return nullptr;
    return texture;
}

ImageLibrary::~ImageLibrary() {
    uploading_.reset();
    background_.reset();
    warming_.reset();
    ahead_.clear();
}

bool ImageLibrary::exists(const std::string& name) const {
    if (GalleryImage::fileOf(name)) return gallery_ != nullptr;
    return assets_.image(name).has_value();
}

void ImageLibrary::keep(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) it->second.lastUsed = frame_;
}

const ImageLibrary::Image* ImageLibrary::get(const std::string& name) {
    auto it = images_.find(name);
    if (it == images_.end()) {
        if (failed_.count(name)) return nullptr;
        if (pending_.count(name)) collectBackground(&name);
        // Kept ready in the picture cache only, or not asked for before: read or drawn now.
        if (!images_.count(name) && !readWaiting(name) && !failed_.count(name)) load({name});
        it = images_.find(name);
        if (it == images_.end()) return nullptr;
    }
    it->second.lastUsed = frame_;
    it->second.shown = true;
    return &it->second;
}

float ImageLibrary::Want::boost() const {
    return std::clamp(scale, 1.0f, kMostBoost);
}

PictureRasteriser::Request ImageLibrary::request(const std::filesystem::path& file, float ppu,
                                                 int maxSide, const Want& want) {
    return {file, ppu * want.boost(), maxSide, want.across};
}

void ImageLibrary::enterScene(const Wants& now, const Wants& later) {
    // What the last scene still had in the making is not wanted any more, or is asked for again.
    background_.reset();
    backgroundNames_.clear();
    pending_.clear();
    panels_.clear();
    wants_ = now;
    for (auto& [name, want] : later) {
        Want& w = wants_[name];
        w.scale = std::max(w.scale, want.scale);
        w.across = std::max(w.across, want.across);
    }
    ++generation_;
    for (auto it = images_.begin(); it != images_.end();)
        it = wants_.count(it->first) ? std::next(it) : images_.erase(it);
    for (auto it = waiting_.begin(); it != waiting_.end();)
        it = wants_.count(it->first) ? std::next(it) : waiting_.erase(it);
    // What was made ahead for this scene, at the size it wants, is taken as it is.
    for (auto& [name, img] : ahead_) {
        auto want = wants_.find(name);
        auto warmed = warmingWants_.find(name);
        if (want == wants_.end() || warmed == warmingWants_.end() || images_.count(name) ||
            want->second.boost() != warmed->second.boost() ||
            want->second.across != warmed->second.across)
            continue;
        img.lastUsed = frame_;
        images_[name] = std::move(img);
        waiting_.erase(name);
    }
    ahead_.clear();
    aheadBytes_ = 0;
    uploading_.reset();
}

void ImageLibrary::drawNow(const std::vector<std::string>& names) {
    std::vector<std::string> missing;
    for (auto& n : names)
        if (!images_.count(n) && !failed_.count(n) && !pending_.count(n)) missing.push_back(n);
    load(missing);
}

void ImageLibrary::drawSoon(const std::vector<std::string>& names,
                            const std::vector<std::string>& inCacheOnly,
                            const std::vector<std::string>& panels) {
    // One batch at a time: what is in the making is waited for first (a scene asks once).
    finishBackground();
    std::vector<std::string> missing;
    for (auto& n : names)
        if (!images_.count(n) && !failed_.count(n)) missing.push_back(n);
    // Without a cache there is nowhere for a big one to wait: all become textures.
    for (auto& n : panels)
        if (!images_.count(n) && !failed_.count(n)) {
            missing.push_back(n);
            if (cache_) panels_.insert(n);
        }
    size_t withPixels = missing.size();
    bool dropped = false;
    for (auto& n : inCacheOnly) {
        // Kept from the scene before, but not wanted before it is shown.
        if (auto it = images_.find(n); it != images_.end() && cache_ &&
                                       !it->second.cacheKey.empty() &&
                                       cache_->has(it->second.cacheKey)) {
            letGo(it);
            dropped = true;
        }
        if (!images_.count(n) && !failed_.count(n)) missing.push_back(n);
    }
    if (dropped) giveBackFreed();
    if (missing.empty()) return;
    auto requests = requestsFor(missing, backgroundNames_);
    // requestsFor skips what has no file, so the two kinds are told apart by name.
    std::set<std::string> cachedOnly(missing.begin() + static_cast<long>(withPixels),
                                     missing.end());
    for (size_t i = 0; i < requests.size(); ++i) {
        requests[i].pixels = !cachedOnly.count(backgroundNames_[i]);
        // Found in the cache, a panel's picture comes without its pixels: a big one is left
        // there unread.
        requests[i].intoTexture = panels_.count(backgroundNames_[i]) > 0;
    }
    if (requests.empty()) {
        panels_.clear();
        return;
    }
    pending_.insert(backgroundNames_.begin(), backgroundNames_.end());
    // Taken in a few milliseconds a frame, pictures finished all at once would otherwise wait
    // beside their textures: a screen of them is plenty to keep the uploads going.
    background_ = std::make_unique<PictureRasteriser::Batch>(
        std::move(requests), backgroundThreads(), cache_, SIZE_MAX, SDL_Point{0, 0},
        screenBytes() > 0 ? screenBytes() : SIZE_MAX);
}

size_t ImageLibrary::screenBytes() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4;
}

void ImageLibrary::warm(const Wants& wants,
                        const std::optional<std::vector<std::string>>& shownFirst) {
    warming_.reset();
    warmingNames_.clear();
    uploading_.reset();
    ahead_.clear();
    aheadBytes_ = 0;
    if (!cache_) return;
    warmingWants_ = wants;
    aheadRoom_ = static_cast<size_t>(static_cast<double>(screenBytes()) * kAheadScreens);
    std::vector<PictureRasteriser::Request> requests;
    std::set<std::string, std::less<>> asked;
    auto ask = [&](const std::string& name, bool pixels) {
        auto want = wants.find(name);
        // Shared with the scene playing now: it is there already.
        if (want == wants.end() || images_.count(name) || !asked.insert(name).second) return;
        if (auto file = assets_.image(name); file && file->extension() == ".svg") {
            requests.push_back(request(*file, ppu_, maxSide_, want->second));
            requests.back().pixels = pixels;
            requests.back().intoTexture = pixels && pictureAccess_ == SDL_TEXTUREACCESS_STREAMING;
            warmingNames_.push_back(name);
        }
    };
    if (shownFirst)
        for (auto& name : *shownFirst) ask(name, true);
    for (auto& [name, _] : wants) ask(name, !shownFirst);
    // One core: the scene playing now keeps the rest.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!requests.empty())
        warming_ = std::make_unique<PictureRasteriser::Batch>(std::move(requests), 1, cache_,
                                                              aheadRoom_, SDL_Point{w, h});
}

void ImageLibrary::collectBackground(const std::string* waitFor) {
    if (!background_) return;
    auto deliver = [this](size_t i, PictureRasteriser::Picture& pic) { takeBackground(i, pic); };
    if (waitFor) {
        while (pending_.count(*waitFor) && !background_->done())
            background_->collect(deliver, true, 1);
    } else {
        // A frame's share of uploads, so that a scene's art taken in while it plays never makes
        // one frame long: a few milliseconds of them, or one picture of any size.
        const Uint64 start = SDL_GetPerformanceCounter();
        const Uint64 share = SDL_GetPerformanceFrequency() * kUploadMsPerFrame / 1000;
        while (!background_->done() && SDL_GetPerformanceCounter() - start < share)
            if (background_->collect(deliver, false, 1) == 0) break;
    }
    if (background_->done()) {
        background_.reset();
        backgroundNames_.clear();
        pending_.clear();
        panels_.clear();
        giveBackFreed();
    }
}

void ImageLibrary::takeBackground(size_t i, PictureRasteriser::Picture& pic) {
    const std::string name = backgroundNames_[i];
    pending_.erase(name);
    if (panels_.erase(name) && pic.error.empty()) {
        size_t bytes = static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4;
        // A panel's big picture waits in the cache for the panel to open; a small one is read
        // into its texture now.
        if (static_cast<double>(bytes) >= kPanelWaitsScreens * static_cast<double>(screenBytes())) {
            wait(name, pic);
            return;
        }
        if (pic.inCache) {
            wait(name, pic);
            if (!readWaiting(name)) load({name});
            return;
        }
    }
    // Only made sure of in the cache: it becomes a texture when it is first shown.
    if (!pic.surface && pic.error.empty()) {
        wait(name, pic);
        return;
    }
    take(name, background_->requests()[i].file, pic);
}

void ImageLibrary::finishBackground() {
    if (!background_) return;
    background_->collect(
        [this](size_t i, PictureRasteriser::Picture& pic) { takeBackground(i, pic); }, true);
    background_.reset();
    backgroundNames_.clear();
    pending_.clear();
    panels_.clear();
}

ImageLibrary::Prefetch ImageLibrary::prefetch(const AssetPaths& assets, const Wants& names,
                                              float ppu, std::shared_ptr<PictureCache> cache) {
    Prefetch p;
    p.pixelsPerUnit = ppu;
    std::vector<PictureRasteriser::Request> requests;
    for (auto& [name, want] : names)
        if (auto file = assets.image(name)) {
            requests.push_back(request(*file, ppu, 16384, want));
            p.names.push_back(name);
        }
    // Missing files are left for the library to report, with the rest of its messages.
    // One core is left to the thread that opens the window meanwhile.
    if (!requests.empty())
        p.batch = std::make_unique<PictureRasteriser::Batch>(std::move(requests),
                                                             backgroundThreads(), std::move(cache));
    return p;
}

void ImageLibrary::adopt(Prefetch p) {
    if (!p.batch) return;
    if (std::abs(p.pixelsPerUnit / ppu_ - 1) >= 0.1f) return;  // the screen turned out otherwise
    p.batch->collect(
        [&](size_t i, PictureRasteriser::Picture& pic) {
            if (pic.width <= maxSide_ && pic.height <= maxSide_)
                take(p.names[i], p.batch->requests()[i].file, pic);
        },
        true);
}

void ImageLibrary::nextFrame() {
    ++frame_;
    collectBackground();
    if (frame_ % (kIdleFramesLarge / 2) == 0) releaseIdle();
    if (uploading_) {
        continueUpload();
    } else if (warming_) {
        // One picture a frame becomes a texture, while there is room: uploading a whole stage's
        // art at once would be the very hitch this avoids. The rest is in the cache by now.
        warming_->collect(
            [this](size_t i, PictureRasteriser::Picture& pic) {
                size_t bytes = static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4;
                if ((!pic.surface && !pic.inCache) || aheadBytes_ + bytes > aheadRoom_) return;
                if (pic.inCache) {
                    // Read straight into its texture, a few frames' share at a time: a
                    // background is never held twice, nor read in one frame.
                    uploading_ = std::make_unique<PictureCache::Upload>(*cache_, pic.cacheKey,
                                                                        renderer_, pictureAccess_);
                    uploadingName_ = warmingNames_[i];
                    uploadingPicture_ = std::move(pic);  // its size and names, no pixels
                    return;
                }
                TexturePtr texture = textureOf(pic.surface.get());
                if (!texture) return;
                install(ahead_[warmingNames_[i]], std::move(texture), pic);
                aheadBytes_ += bytes;
            },
            false, 1);
        if (uploading_) continueUpload();
        if (warming_->done() && !uploading_) {
            warming_.reset();
            warmingNames_.clear();
            giveBackFreed();
        }
    }
}

void ImageLibrary::continueUpload() {
    if (!uploading_->step(kUploadBytesPerFrame)) {
        uploading_.reset();
        return;
    }
    if (!uploading_->done()) return;
    auto read = uploading_->finish();
    uploading_.reset();
    PictureRasteriser::Picture& pic = uploadingPicture_;
    size_t bytes = static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4;
    if (!read || read->width != pic.width || read->height != pic.height ||
        aheadBytes_ + bytes > aheadRoom_)
        return;
    pic.opaque = read->opaque;
    install(ahead_[uploadingName_], std::move(read->texture), pic);
    aheadBytes_ += bytes;
}

void ImageLibrary::releaseIdle() {
    if (!cache_) return;
    bool released = false;
    const size_t large = screenBytes() / 2;
    for (auto it = images_.begin(); it != images_.end();) {
        const Image& img = it->second;
        size_t bytes = static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4;
        bool big = large > 0 && bytes >= large;
        std::uint64_t idle = big ? kIdleFramesLarge : kIdleFrames;
        if (!img.shown || img.lastUsed + idle >= frame_ || img.cacheKey.empty() ||
            pending_.count(it->first) || !cache_->has(img.cacheKey)) {
            ++it;
            continue;
        }
        // Whatever remembers a texture by its address forgets the small ones on its own long
        // before; a big one went too soon for that, and says so.
        if (big) ++generation_;
        auto gone = it++;
        letGo(gone);
        released = true;
    }
    if (released) giveBackFreed();
}

void ImageLibrary::setPixelsPerUnit(float ppu) {
    if (!(ppu > 0)) return;
    if (images_.empty() && !background_) {
        ppu_ = ppu;
        return;
    }
    if (std::abs(ppu / ppu_ - 1) < 0.1f) return;
    ppu_ = ppu;
    reload();
}

void ImageLibrary::reload() {
    finishBackground();
    // Made for another density, or for a renderer that lost its textures.
    uploading_.reset();
    warming_.reset();
    warmingNames_.clear();
    ahead_.clear();
    aheadBytes_ = 0;
    std::vector<std::string> names;
    for (auto& [name, _] : images_) names.push_back(name);
    ++generation_;
    images_.clear();
    load(names);
}

std::vector<PictureRasteriser::Request> ImageLibrary::requestsFor(
    const std::vector<std::string>& names, std::vector<std::string>& asked) {
    std::vector<PictureRasteriser::Request> requests;
    for (auto& name : names) {
        // Read from the store by load(), when first drawn: the rasteriser reads only art.
        if (GalleryImage::fileOf(name)) continue;
        auto file = assets_.image(name);
        if (!file) {
            failed_.insert(name);
            log_.error("image \"" + name + "\": no file " +
                       (assets_.root() / "art" / (name + ".svg")).string() + " (nor .png)");
            continue;
        }
        auto want = wants_.find(name);
        requests.push_back(
            request(*file, ppu_, maxSide_, want == wants_.end() ? Want{} : want->second));
        asked.push_back(name);
    }
    return requests;
}

void ImageLibrary::load(const std::vector<std::string>& names) {
    if (names.empty()) return;
    for (auto& name : names)
        if (auto file = GalleryImage::fileOf(name)) loadGalleryPicture(name, *file);
    std::vector<std::string> asked;
    auto requests = requestsFor(names, asked);
    PictureRasteriser::draw(
        requests,
        [&](size_t i, PictureRasteriser::Picture& pic) { take(asked[i], requests[i].file, pic); },
        cache_);
}

void ImageLibrary::loadGalleryPicture(const std::string& name, std::string_view file) {
    if (!gallery_) {
        failed_.insert(name);
        log_.error("gallery picture " + std::string(file) + ": no gallery here");
        return;
    }
    PictureRasteriser::Picture pic = GalleryPictures::decode(*gallery_, file);
    take(name, std::filesystem::path(file), pic);
}

bool ImageLibrary::readWaiting(const std::string& name) {
    auto it = waiting_.find(name);
    if (it == waiting_.end()) return false;
    Image img = std::move(it->second);
    waiting_.erase(it);
    if (!cache_) return false;
    // No surface between the file and the texture, nor a batch for one picture.
    auto read = cache_->upload(img.cacheKey, renderer_, pictureAccess_);
    if (!read || read->width != img.width || read->height != img.height) return false;
    img.texture = readied(std::move(read->texture));
    img.opaque = read->opaque;
    img.lastUsed = frame_;
    images_[name] = std::move(img);
    return true;
}

void ImageLibrary::wait(const std::string& name, const PictureRasteriser::Picture& pic) {
    if (pic.cacheKey.empty() || pic.width <= 0 || pic.height <= 0) return;
    Image& waiting = waiting_[name];
    waiting.width = pic.width;
    waiting.height = pic.height;
    waiting.worldWidth = pic.worldWidth;
    waiting.worldHeight = pic.worldHeight;
    waiting.cacheKey = pic.cacheKey;
}

void ImageLibrary::letGo(std::map<std::string, Image, std::less<>>::iterator it) {
    Image& waiting = waiting_[it->first];
    waiting = std::move(it->second);
    waiting.texture.reset();
    waiting.shown = false;
    images_.erase(it);
}

void ImageLibrary::take(const std::string& name, const std::filesystem::path& file,
                        PictureRasteriser::Picture& pic) {
    if (!pic.surface) {
        failed_.insert(name);
        log_.error(pic.error);
        return;
    }
    TexturePtr texture = textureOf(pic.surface.get());
    if (!texture) {
        failed_.insert(name);
        log_.error("image file " + file.string() + ": no texture: " + SDL_GetError());
        return;
    }
    waiting_.erase(name);
    Image& img = images_[name];
    if (img.texture) ++generation_;
    install(img, std::move(texture), pic);
    img.lastUsed = frame_;
}

TexturePtr ImageLibrary::readied(TexturePtr texture) {
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

void ImageLibrary::install(Image& img, TexturePtr texture, const PictureRasteriser::Picture& pic) {
    img.texture = readied(std::move(texture));
    img.width = pic.width;
    img.height = pic.height;
    img.worldWidth = pic.worldWidth;
    img.worldHeight = pic.worldHeight;
    img.opaque = pic.opaque;
    img.cacheKey = pic.cacheKey;
}

}  // namespace cake
