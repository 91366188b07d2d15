#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"

namespace cake {

class DamageRegion;

// One draw call of a frame (a textured quad): everything that decides its pixels.
struct DrawOp {
    SDL_Texture* texture = nullptr;
    std::uint64_t picture = 0;  // what the texture shows (a texture's address may be reused)
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    float angle = 0;  // degrees clockwise about `pivot`, relative to dst's corner
    SDL_FPoint pivot{0, 0};
    SDL_Color tint{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool flipX = false, flipY = false;
    bool keptTurn = false;      // laid down from the rotation cache
    bool lasting = false;       // a picture's texture, kept until the textures are rebuilt
    SDL_Rect clip{0, 0, 0, 0};  // the item's own: the stage, or a scroll view within it

    // Derived from the above: every pixel it may paint (within `clip`), and whether cutting it
    // anywhere else may move its samples.
    SDL_Rect bounds{0, 0, 0, 0};
    bool wholeOnly = false;

    bool samePixels(const DrawOp& o) const;
};

// A frame's display list, recorded before anything is painted: what the stage paints, item by
// item in paint order, and the sprite masks that cut its masked groups. Diffing two frames' records
// gives the dirty rectangles.
class FrameRecord {
  public:
    struct Entry {
        const void* key = nullptr;  // the component that draws
        MaskInteraction mask = MaskInteraction::None;
        std::uint32_t first = 0, end = 0;  // its ops
        int group = -1;                    // the masked group it is painted in
    };
    // A run of items cut by the masks alike.
    struct Group {
        std::uint32_t first = 0, end = 0;  // entries
        MaskInteraction mode = MaskInteraction::None;
        SDL_Rect area{0, 0, 0, 0};  // every pixel its items may paint
        bool cut = false;           // a mask reaches it
        // Names what it and the masks paint: the same stamp in two frames, the same cut picture.
        std::uint64_t stamp = 0;
    };
    // What, changed, repaints the whole stage.
    struct Setting {
        int width = 0, height = 0;
        int stageX = 0, stageY = 0, stageWidth = 0, stageHeight = 0;
        float scale = 0;
        float originX = 0, originY = 0;
        bool backdropCovers = false;
        std::uint64_t images = 0;
        std::string scene;
        bool operator==(const Setting&) const = default;
    };

    void clear();
    Setting& setting() { return setting_; }
    const Setting& setting() const { return setting_; }

    void beginItem(const void* key, MaskInteraction mask);
    void beginMask(const void* key);
    void add(const DrawOp& op);
    // Forms the masked groups, once every item and mask is in.
    void finish();

    const std::vector<DrawOp>& ops() const { return ops_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<Entry>& masks() const { return masks_; }
    const std::vector<Group>& groups() const { return groups_; }
    const SDL_Rect& maskArea() const { return maskArea_; }

    // Marks in `damage` every pixel painted differently in `now` than in `before`: the old and
    // new bounds of whatever changed, appeared or vanished, item by item; the whole stage when
    // the setting, the order of the items or the way they are grouped under masks changed.
    static void compare(const FrameRecord& before, const FrameRecord& now, DamageRegion& damage);
    // Gives each group of `now` the stamp of the group of `before` that paints exactly as it
    // does, under masks that paint exactly as they did, or else a new one, taken from `next`.
    static void carryStamps(const FrameRecord& before, FrameRecord& now, std::uint64_t& next);

  private:
    Setting setting_;
    std::vector<DrawOp> ops_;
    std::vector<Entry> entries_;
    std::vector<Entry> masks_;
    std::vector<Group> groups_;
    SDL_Rect maskArea_{0, 0, 0, 0};
    std::vector<Entry>* open_ = nullptr;  // where add() goes
};

}  // namespace cake
