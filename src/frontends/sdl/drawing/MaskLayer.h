#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// Sprite masking, a stencil made of render targets: cuts a group of sprites with the scene's
// sprite masks, working only on the rectangle the cut
// can change: where the group draws, and for "visible inside mask" only where masks lie as well.
// Ten bites in one cake cost what the cake covers, as one bite does.
//
// On a renderer with custom blend modes (the GL ones) the group is painted into a layer of its
// own and the masks into a coverage layer; the coverage erases the group where the masks are
// opaque (or everywhere else, for "visible inside mask"), and the layer is laid on the screen.
// The cut group does not depend on what lies under it, so its layer is kept while neither the
// group nor the masks change: repainting round an unchanged bitten cake lays the kept layer,
// one copy, where composing again would switch targets three times.
//
// The software renderer has no such blend modes. There the group is painted straight onto the
// screen, and the screen as it was before (or, inside masks, as it is after) is laid back over it
// through the masks' coverage: a layer holding the masks' coverage as its alpha takes the saved
// pixels as its colour by an additive copy (which keeps a layer's alpha), and goes on the screen
// with ordinary blending. Every step is one of SDL's blitters; the picture is the same.
//
// Every layer is the size of what it holds, not of the stage: its pixels are painted with the
// renderer's viewport moved so that the stage's coordinates land in it unchanged.
class MaskLayer {
  public:
    explicit MaskLayer(SDL_Renderer* renderer);

    bool usable() const { return targets_; }
    bool onGraphicsCard() const { return custom_; }
    // Every layer goes, kept cuts with them.
    void reset();

    // `groupArea` holds every pixel the group paints, `maskArea` every pixel a mask covers, both
    // within the stage; only the pixels within `within` are painted, each exactly as composing
    // the whole group would paint it. `paintGroup` paints the group clipped to the rectangle it
    // is given; `paintMasks` paints every mask (in any colour: only their coverage counts).
    //
    // The group is the frame's `slot`th; `stamp` names what it and the masks paint: while it
    // stays the same, the cut kept for the slot is laid again instead of composed. Stamp 0 keeps
    // nothing and composes afresh.
    using PaintGroup = std::function<void(const SDL_Rect& within)>;
    void compose(MaskInteraction mode, const SDL_Rect& groupArea, const SDL_Rect& maskArea,
                 const SDL_Rect& within, size_t slot, std::uint64_t stamp,
                 const PaintGroup& paintGroup, const std::function<void()>& paintMasks);
    // A frame is done; `cut` tells, group by group, whether masks cut it. The cuts of groups
    // gone or no longer cut are freed, and with none cut every layer.
    void endFrame(const std::vector<bool>& cut);

    // Bytes of the layers held now.
    size_t bytes() const;

  private:
    struct Layer {
        TexturePtr texture;
        int width = 0, height = 0;
        // For a kept cut: what it shows, and where on the stage.
        std::uint64_t stamp = 0;
        SDL_Rect area{0, 0, 0, 0};
        void clear() { *this = Layer{}; }
    };
    // Makes `layer` hold at least `width` x `height`. When `snug` it is made again when much
    // larger, too; otherwise it only grows, to the larger of what it held and what is asked.
    bool fit(Layer& layer, SDL_TextureAccess access, int width, int height, bool snug);
    void composeOnCard(MaskInteraction mode, const SDL_Rect& area, const SDL_Rect& within,
                       Layer& cut, std::uint64_t stamp, const PaintGroup& paintGroup,
                       const std::function<void()>& paintMasks);
    void composeByBlits(MaskInteraction mode, const SDL_Rect& r, const SDL_Rect& group,
                        const PaintGroup& paintGroup, const std::function<void()>& paintMasks);
    // Sets `layer` as the target, its corner at `at` on the stage, clears `at`'s rectangle in it
    // and clips to it.
    void beginLayer(Layer& layer, const SDL_Rect& at);
    bool save(Layer& into, const SDL_Rect& r);

    SDL_Renderer* renderer_;
    bool targets_ = false;
    bool custom_ = false;
    SDL_BlendMode erase_{}, keep_{}, over_{};
    int stageWidth_ = 0, stageHeight_ = 0;  // the screen's size as a layer is painted
    // On the card: the cut of each group of the frame, kept, and one composed afresh. Both: the
    // masks' coverage. By blits: the screen before and after the group.
    std::vector<Layer> cuts_;
    Layer fresh_, coverage_, before_, after_;
    std::vector<Uint32> pixels_;
};

}  // namespace cake
