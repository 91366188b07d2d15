/*
 * Turns picture files into textures cached by name, with load() as the one way into the cache.
 * get() loads a single picture on a miss, prepareScene() a batch, and reload() the cached ones
 * again. Names that fail go into failed_, which nothing here empties, so get() and prepareScene()
 * pass over them from then on.
 */
#include "platform/sdl/ImageLibrary.h"

#include <cmath>

#include "platform/sdl/PictureRasteriser.h"
#include "platform/services/AssetPaths.h"
#include "platform/services/Log.h"

namespace cake {

ImageLibrary::ImageLibrary(SDL_Renderer* renderer, const AssetPaths& assets, Log& log)
    : renderer_(renderer), assets_(assets), log_(log) {
    SDL_RendererInfo info;
    // A renderer may report 0 for a size it does not know; maxSide_ then keeps its default.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        maxSide_ = std::min(info.max_texture_width, info.max_texture_height);
}

bool ImageLibrary::exists(const std::string& name) const { return assets_.image(name).has_value(); }

const ImageLibrary::Image* ImageLibrary::get(const std::string& name) {
    auto it = images_.find(name);
    if (it == images_.end()) {
        if (failed_.count(name)) return nullptr;
        load({name});
        it = images_.find(name);
        if (it == images_.end()) return nullptr;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void ImageLibrary::prepareScene(const std::set<std::string>& names) {
    // Dropping comes before drawing, so the textures of two scenes are not all held at once.
    for (auto it = images_.begin(); it != images_.end();)
        it = names.count(it->first) ? std::next(it) : images_.erase(it);
    std::vector<std::string> missing;
    for (auto& n : names)
        if (!images_.count(n) && !failed_.count(n)) missing.push_back(n);
    load(missing);
}

void ImageLibrary::setPixelsPerUnit(float ppu) {
    // From 96, a change to 99 (3.1 percent) is ignored and one to 100 (4.2 percent) redraws. The
    // negated test also turns away NaN. With nothing cached, even a small change is taken, as it
    // costs no redraw.
    if (!(ppu > 0) || std::abs(ppu / ppu_ - 1) < 0.04f) {
        if (ppu > 0 && images_.empty()) ppu_ = ppu;
        return;
    }
    ppu_ = ppu;
    reload();
}

void ImageLibrary::reload() {
    std::vector<std::string> names;
    for (auto& [name, _] : images_) names.push_back(name);
    // Pointers handed out by get() end here, so callers must fetch them again.
    images_.clear();
    load(names);
}

void ImageLibrary::load(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::vector<PictureRasteriser::Request> requests;
    std::vector<std::string> asked;
    for (auto& name : names) {
        auto file = assets_.image(name);
        if (!file) {
            failed_.insert(name);
            log_.error("image \"" + name + "\": no file " + (assets_.root() / "art" / (name + ".svg")).string() +
                       " (nor .png)");
            continue;
        }
        requests.push_back({*file, ppu_, maxSide_});
        asked.push_back(name);
    }
    // Results are matched by index: pictures[i] belongs to requests[i] and asked[i], which is why
    // a name without a file enters neither list.
    auto pictures = PictureRasteriser::draw(requests);
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto& pic = pictures[i];
        if (!pic.surface) {
            failed_.insert(asked[i]);
            log_.error(pic.error);
            continue;
        }
        TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, pic.surface.get()));
        if (!texture) {
            failed_.insert(asked[i]);
            log_.error("image file " + requests[i].file.string() + ": no texture: " + SDL_GetError());
            continue;
        }
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        Image& img = images_[asked[i]];
        img.texture = std::move(texture);
        img.width = pic.width;
        img.height = pic.height;
        img.worldWidth = pic.worldWidth;
        img.worldHeight = pic.worldHeight;
        img.opaque = pic.opaque;
        img.lastUsed = frame_;
    }
}

}  // namespace cake
