/*
 * Decides whether an object can be seen by drawing the same moment twice, with and without its
 * picture, and comparing the pixels. The game is not stepped between the two drawings, so any
 * difference comes from that one sprite. expectSights applies this to a list of moments, each
 * reached from the state the one before left behind.
 */
#include "support/StageSight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/OffscreenCanvas.h"

namespace cake::test {

namespace {

std::vector<Uint8> pixels(SDL_Surface* s) {
    // Sized by pitch, the bytes in a row including any padding, so whole rows are copied.
    std::vector<Uint8> out(static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    std::memcpy(out.data(), s->pixels, out.size());
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return out;
}

}  // namespace

StageSight::StageSight(TestGame& game, int width, int height) : game_(game) {
    game.engine().mutableCamera().setScreenSize(width, height);
    std::string error;
    canvas_ = OffscreenCanvas::create(width, height, realAssets(), game.log(), {}, error);
    if (!canvas_) throw std::runtime_error("no canvas: " + error);
}

StageSight::~StageSight() = default;

bool StageSight::shows(const std::string& name) {
    SceneObject* object = game_.scene().findAny(name);
    if (!object) throw std::runtime_error("no object \"" + name + "\"");
    auto* sprite = object->get<SpriteRenderer>();
    if (!sprite) throw std::runtime_error("\"" + name + "\" has no picture");
    canvas_->draw(game_.scene(), game_.engine().camera());
    // This has to be a copy, because the second draw goes to the same canvas.
    auto with = pixels(canvas_->surface());
    Color kept = sprite->color;
    sprite->color.a = 0;
    canvas_->draw(game_.scene(), game_.engine().camera());
    // The colour is put back before the result is returned, so looking leaves the scene as it was.
    sprite->color = kept;
    return pixels(canvas_->surface()) != with;
}

void expectSights(StageSight& sight, const std::vector<SightMoment>& moments) {
    for (const SightMoment& m : moments) {
        SCOPED_TRACE(m.name);
        m.reach();
        for (auto& name : m.hidden) EXPECT_FALSE(sight.shows(name)) << name;
        for (auto& name : m.shown) EXPECT_TRUE(sight.shows(name)) << name;
    }
}

}  // namespace cake::test
