#pragma once

#include <functional>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlPtr.h"

namespace cake {

// Cuts a group of sprites with the scene's sprite masks. The group is painted into a layer of
// its own, the masks into a coverage layer; the coverage then erases the group where the masks
// are opaque (or everywhere else, for "visible inside mask"), and the layer is laid on the screen.
//
// On a renderer with custom blend modes (the GL ones) all of it stays on the graphics card. The
// software renderer has none, so there the two layers are read back and combined by hand: slower,
// but only a scene with a mask pays it, and the picture is the same.
class MaskLayer {
  public:
    explicit MaskLayer(SDL_Renderer* renderer);

    bool usable() const { return targets_; }
    bool onGraphicsCard() const { return custom_; }
    void reset() {
        group_.reset();
        coverage_.reset();
        result_.reset();
    }

    // `area` is the part of the screen that may change (the stage).
    void compose(MaskInteraction mode, const SDL_Rect& area,
                 const std::function<void()>& paintGroup, const std::function<void()>& paintMasks);

  private:
    bool ensureLayers(int width, int height);
    void composeOnCard(MaskInteraction mode, const std::function<void()>& paintGroup,
                       const std::function<void()>& paintMasks);
    void composeByHand(MaskInteraction mode, const SDL_Rect& area,
                       const std::function<void()>& paintGroup,
                       const std::function<void()>& paintMasks);
    void beginLayer(SDL_Texture* layer);

    SDL_Renderer* renderer_;
    bool targets_ = false;
    bool custom_ = false;
    SDL_BlendMode erase_{}, keep_{}, over_{};
    TexturePtr group_, coverage_, result_;
    int width_ = 0, height_ = 0;
    std::vector<Uint32> groupPixels_, coveragePixels_;
};

}  // namespace cake
