#pragma once

#include <functional>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlPtr.h"

namespace cake {

// Cuts a group of sprites with the scene's sprite masks, working only on the rectangle the cut
// can change: where the group draws, and for "visible inside mask" only where masks lie as well.
// Ten bites in one cake cost what the cake covers, as one bite does.
//
// On a renderer with custom blend modes (the GL ones) the group is painted into a layer of its
// own and the masks into a coverage layer; the coverage erases the group where the masks are
// opaque (or everywhere else, for "visible inside mask"), and the layer is laid on the screen.
//
// The software renderer has no such blend modes. There the group is painted straight onto the
// screen, and the screen as it was before (or, inside masks, as it is after) is laid back over it
// through the masks' coverage: a layer holding the masks' coverage as its alpha takes the saved
// pixels as its colour by an additive copy (which keeps a layer's alpha), and goes on the screen
// with ordinary blending. Every step is one of SDL's blitters; the picture is the same.
class MaskLayer {
  public:
    explicit MaskLayer(SDL_Renderer* renderer);

    bool usable() const { return targets_; }
    bool onGraphicsCard() const { return custom_; }
    void reset() {
        group_.reset();
        coverage_.reset();
        before_.reset();
        after_.reset();
        width_ = height_ = 0;
    }

    // `groupArea` holds every pixel the group paints, `maskArea` every pixel a mask covers, both
    // within the stage; only the pixels within `within` are painted, each exactly as composing
    // the whole group would paint it. `paintGroup` paints the group clipped to the rectangle it
    // is given; `paintMasks` paints every mask (in any colour: only their coverage counts).
    using PaintGroup = std::function<void(const SDL_Rect& within)>;
    void compose(MaskInteraction mode, const SDL_Rect& groupArea, const SDL_Rect& maskArea,
                 const SDL_Rect& within, const PaintGroup& paintGroup,
                 const std::function<void()>& paintMasks);

  private:
    bool ensureLayers(int width, int height);
    void composeOnCard(MaskInteraction mode, const SDL_Rect& r, const PaintGroup& paintGroup,
                       const std::function<void()>& paintMasks);
    void composeByBlits(MaskInteraction mode, const SDL_Rect& r, const SDL_Rect& group,
                        const PaintGroup& paintGroup, const std::function<void()>& paintMasks);
    void beginLayer(SDL_Texture* layer, const SDL_Rect& r);
    bool save(SDL_Texture* into, const SDL_Rect& r);

    SDL_Renderer* renderer_;
    bool targets_ = false;
    bool custom_ = false;
    SDL_BlendMode erase_{}, keep_{}, over_{};
    // On the card: the group's layer and the coverage. By blits: the coverage layer, and the
    // screen before and after the group.
    TexturePtr group_, coverage_, before_, after_;
    int width_ = 0, height_ = 0;
    std::vector<Uint32> pixels_;
};

}  // namespace cake
