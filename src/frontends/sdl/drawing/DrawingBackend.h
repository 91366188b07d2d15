#pragma once

#include <SDL.h>

#include <memory>

namespace cake {

// How the stage's pictures reach the renderer, and the few choices of painting a frame that
// depend on what sort of renderer it is: a graphics card (GpuDrawing, draw batching into one
// triangle list per texture) or SDL's software rasteriser (SoftwareDrawing, with its rotation
// cache and scratch surfaces). Chosen once, when the stage renderer is made for a renderer.
//
// Anything else that draws, or changes what the renderer draws into or within, must `flush()`
// first.
class DrawingBackend {
  public:
    // `screen`: the surface a software renderer of our own paints into (a window's is found
    // through the renderer); big stretched pictures are laid there directly, in bands.
    static std::unique_ptr<DrawingBackend> choose(SDL_Renderer* renderer, SDL_Surface* screen);

    DrawingBackend(const DrawingBackend&) = delete;
    DrawingBackend& operator=(const DrawingBackend&) = delete;
    virtual ~DrawingBackend() = default;

    // Whether a picture turned `angle` degrees is laid down from a rotated copy kept for it (only
    // for a texture that lives until `forgetTurns()`: a picture, not a line of text). Ask for
    // every turned picture of a frame, in the order they are painted, and give the answer to
    // `add()`.
    virtual bool planTurn(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                          float angle) = 0;
    // `dst` on screen; turned `angle` degrees clockwise about `pivot` (relative to dst's corner).
    // `lasting`: the texture lives until `forgetTurns()`, as for `planTurn()`.
    virtual void add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
                     const SDL_FRect& dst, float angle = 0, SDL_FPoint pivot = {0, 0},
                     bool flipX = false, bool flipY = false, bool keptTurn = false,
                     bool lasting = false) = 0;
    virtual void flush() = 0;
    virtual void nextFrame() = 0;
    // The pictures were made again (a scene arrives, the screen's density changed): whatever was
    // kept of the old textures must go.
    virtual void forgetTurns() = 0;

    // Whether presenting waits for the screen: pictures finished in the background are then
    // taken in before presenting, while the frame waits anyway.
    virtual bool presentsInStep() const = 0;
    // The format of the texture the stage is kept in between frames.
    virtual Uint32 canvasFormat() const = 0;
    // Whether a stretched picture must be repainted whole, never a part of it: cutting it by a
    // dirty rectangle would stretch that part afresh and may move its samples.
    virtual bool repaintsStretchedWhole() const = 0;
    // The most dirty rectangles a frame is repainted in: each is a pass over every picture that
    // touches it, which on a graphics card costs calls more than pixels.
    virtual int mostDirtyRects() const = 0;
    // Every pixel of the output is about to be painted anew: a graphics card likes to be told
    // the old picture is done with (tiled phone GPUs then skip reloading it).
    virtual void discardOutput(SDL_Color colour) = 0;

    // One call per picture, as a reference to compare batched frames with.
    void setOneAtATime(bool one) { oneAtATime_ = one; }
    // Renderer calls made for pictures so far (each run or each copy counts one).
    long calls() const { return calls_; }

  protected:
    explicit DrawingBackend(SDL_Renderer* renderer) : renderer_(renderer) {}

    SDL_Renderer* renderer_;
    bool oneAtATime_ = false;
    long calls_ = 0;
};

}  // namespace cake
