/*
 * Finds what an object adds to the screen by drawing the same frame twice, the second time with
 * the object's alpha at zero, and comparing the pixels. The game is not stepped between the two
 * drawings, so the object's colour is the only thing changed here. That colour is put back
 * afterwards.
 */
#include "support/StageSight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "frontends/sdl/window/OffscreenCanvas.h"

namespace cake::test {

namespace {

std::vector<Uint8> pixels(SDL_Surface* s) {
    // Sized by pitch, not width, because surface rows may end in padding.
    std::vector<Uint8> out(static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    std::memcpy(out.data(), s->pixels, out.size());
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return out;
}

}  // namespace

StageSight::StageSight(TestGame& game, int width, int height) : game_(game) {
    // This changes the game's own camera, which keeps the size after this object is gone.
    game.engine().mutableCamera().setScreenSize(width, height);
    std::string error;
    canvas_ = OffscreenCanvas::create(width, height, realAssets(), game.log(), {}, error);
    if (!canvas_) throw std::runtime_error("no canvas: " + error);
}

// Defined here because deleting the canvas needs the full OffscreenCanvas type, which the header
// only declares.
StageSight::~StageSight() = default;

bool StageSight::shows(const std::string& name) {
    SceneObject* object = game_.scene().findAny(name);
    // A misspelt name throws, so it cannot pass for an object that is merely hidden.
    if (!object) throw std::runtime_error("no object \"" + name + "\"");
    auto* sprite = object->get<SpriteRenderer>();
    if (!sprite) throw std::runtime_error("\"" + name + "\" has no picture");
    canvas_->draw(game_.scene(), game_.engine().camera());
    auto with = pixels(canvas_->surface());
    Color kept = sprite->color;
    sprite->color.a = 0;
    canvas_->draw(game_.scene(), game_.engine().camera());
    sprite->color = kept;
    // The canvas is left holding the frame without the object, so call draw() before reading
    // colours with rgbAt().
    return pixels(canvas_->surface()) != with;
}

StageSight::Box StageSight::drawnBox(const std::string& name) {
    SceneObject* object = game_.scene().findAny(name);
    if (!object) throw std::runtime_error("no object \"" + name + "\"");
    Color* tint = nullptr;
    // An object with both a sprite and text is measured by its sprite alone.
    if (auto* sprite = object->get<SpriteRenderer>())
        tint = &sprite->color;
    else if (auto* text = object->get<TextMesh>())
        tint = &text->color;
    else
        throw std::runtime_error("\"" + name + "\" has neither a picture nor text");
    SDL_Surface* s = canvas_->surface();
    canvas_->draw(game_.scene(), game_.engine().camera());
    auto with = pixels(s);
    Color kept = *tint;
    tint->a = 0;
    canvas_->draw(game_.scene(), game_.engine().camera());
    *tint = kept;
    auto without = pixels(s);
    // Starts inside out, so the first changed pixel sets all four sides: a lone change at (10, 20)
    // gives left 10, top 20, right 11, bottom 21.
    Box box{s->w, s->h, 0, 0};
    const int bytes = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(s->pitch) +
                        static_cast<size_t>(x * bytes);
            if (std::memcmp(&with[at], &without[at], static_cast<size_t>(bytes)) == 0) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    // With no change the box is still inside out and counts as empty; it is returned as all zeros.
    return box.empty() ? Box{} : box;
}

void StageSight::draw() {
    canvas_->draw(game_.scene(), game_.engine().camera());
}

unsigned StageSight::rgbAt(int x, int y) const {
    return canvas_->rgbAt(x, y);
}

void expectSights(StageSight& sight, const std::vector<SightMoment>& moments) {
    for (const SightMoment& m : moments) {
        // Adds the moment's name to any failure below. The checks do not stop the run, so later
        // moments are still looked at.
        SCOPED_TRACE(m.name);
        m.reach();
        for (auto& name : m.hidden) EXPECT_FALSE(sight.shows(name)) << name;
        for (auto& name : m.shown) EXPECT_TRUE(sight.shows(name)) << name;
    }
}

}  // namespace cake::test
