#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// The rotation cache of the software renderer: pre-rotated copies of pictures. Rotating a picture
// there is costly (SDL rotates a copy of it first, every time), so each picture is rotated once per
// size and angle and the copy is then laid down like any other. Small pictures (sparks, crumbs) are
// turned in steps of a 64th of a turn, far finer than a spinning spark shows; bigger ones to a
// fraction of a degree. A big picture that turns from frame to frame (a wobble) is drawn directly
// instead: each of its angles would be drawn once only. The copies kept are an LRU cache bounded in
// bytes, the least recently drawn going first, and a copy not laid down for a second goes anyway:
// sparks that grow or shrink as they fly make a new copy at nearly every size, met once and never
// again.
//
// Whether a turn is laid down from a copy is decided by `plan()` from the angles each picture was
// drawn at in the frames before, never from which copies happen to be kept: a frame painted twice
// over, or only in part, then gives the same pixels as one painted whole.
//
// A texture is known by its address: `clear()` whenever the pictures it was made from change.
class TurnCache {
  public:
    static constexpr size_t kMostBytes = 2u << 20;
    // A turned picture bigger than this is drawn directly; what one frame lays down from copies
    // stays kept even past kMostBytes.
    static constexpr size_t kMostCopyBytes = 4u << 20;
    static constexpr std::uint64_t kIdleFrames = 60;
    static constexpr int kSmallSide = 96;  // pixels: at most this long turns in coarse steps

    // `inBands`: the copy of a big picture is laid down in bands, each only as wide as the turned
    // picture is there (the copy's corners are transparent, up to half of it at 45 degrees, and
    // SDL walks them pixel by pixel all the same); false lays each copy whole, as one rectangle.
    explicit TurnCache(SDL_Renderer* renderer, bool inBands = true)
        : renderer_(renderer), inBands_(inBands) {}

    // Whether `src` of `texture`, `w` by `h` pixels turned `angle` degrees clockwise, is to be laid
    // down from a copy. Asked once for every turned picture of every frame, in the order they are
    // painted, whether or not it is then painted.
    bool plan(SDL_Texture* texture, const SDL_Rect& src, float w, float h, float angle);
    // Draws `src` of `texture` `w` by `h` pixels, turned `angle` degrees clockwise about `pivot`
    // (on screen), with `pivotOffset` from the picture's centre to its pivot, from a copy (made
    // now if it is not kept). False when no copy could be made (draw it another way).
    bool draw(SDL_Texture* texture, const SDL_Rect& src, float w, float h, float angle,
              SDL_FPoint pivot, SDL_FPoint pivotOffset, bool flipX, bool flipY, SDL_Color tint,
              SDL_BlendMode blend);
    void nextFrame();
    void clear();
    size_t bytes() const { return bytes_; }

  private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int, int, int, int, bool, bool>;
    struct Turned {
        TexturePtr texture;
        int width = 0, height = 0;
        float pivotX = 0, pivotY = 0;  // where the pivot lies in the copy
        std::vector<SDL_Rect> bands;   // of the copy, top to bottom; none: laid whole
        size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    Turned* make(const Key& key, SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                 float angle, SDL_FPoint offset, bool flipX, bool flipY);
    void trim();
    void dropIdle();

    SDL_Renderer* renderer_;
    bool inBands_;
    std::map<Key, Turned> turned_;
    struct Seen {
        int step = 0;
        std::uint64_t frame = 0;
        bool turning = false;
    };
    // Of big pictures, by texture, part and size: the angle first drawn at in the last frame it
    // was drawn, and whether it is turning from frame to frame.
    std::map<std::tuple<SDL_Texture*, int, int, int, int, int, int>, Seen> seen_;
    size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
};

}  // namespace cake
