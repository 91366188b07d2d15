#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/OffscreenCanvas.h"
#include "scenes/batter/BatterSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// Out of view means not one pixel of it shows: the scene parks props behind the fridge and the
// pantry, or off the stage, and the frame around a wider or narrower window shows nothing of it.
struct Stage {
    explicit Stage(BatterGame& batter, int width, int height) : b(batter) {
        b.game.engine().mutableCamera().setScreenSize(width, height);
        std::string error;
        canvas = OffscreenCanvas::create(width, height, realAssets(), b.game.log(), {}, error);
        EXPECT_TRUE(canvas) << error;
    }

    std::vector<Uint8> frame() {
        canvas->draw(b.game.scene(), b.game.engine().camera());
        SDL_Surface* s = canvas->surface();
        std::vector<Uint8> out(static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
        std::memcpy(out.data(), s->pixels, out.size());
        return out;
    }

    // A prop waits out of view or has left: x at the parking spots, or below the stage.
    static bool parked(Vec3 p) { return p.x >= 4.7f || p.x <= -6.0f || p.y <= -5.0f; }

    void expectNothingParkedShows(const std::string& when) {
        static const std::vector<std::string> props = {"CornFlour", "Sugar",   "BakingPowder",
                                                       "Flour",     "MilkJug", "Egg",
                                                       "Mixer",     "NextBtn", "Bowl"};
        auto all = frame();
        int looked = 0;
        for (auto& name : props) {
            SceneObject& o = b.obj(name);
            if (!parked(o.position()) || !o.activeInHierarchy()) continue;
            ++looked;
            auto* sprite = o.get<SpriteRenderer>();
            sprite->setEnabled(false);
            EXPECT_TRUE(frame() == all) << name << " shows a pixel " << when << " at "
                                        << o.position().x << ", " << o.position().y;
            sprite->setEnabled(true);
        }
        EXPECT_GT(looked, 0) << when;
    }

    BatterGame& b;
    std::unique_ptr<OffscreenCanvas> canvas;
};

}  // namespace

TEST(BatterStage, NoWaitingOrDepartedPropShowsAPixelAtAnyStepOnAnyScreenShape) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 720}, std::pair{1680, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        BatterGame b;
        Stage stage(b, w, h);
        ASSERT_TRUE(stage.canvas);
        stage.expectNothingParkedShows("when the cover lifts");
        double dropped = -1;
        for (auto& name : BatterGame::kIngredients) {
            if (dropped >= 0) b.game.until(dropped + (name == "Egg" ? 2.9 : 2.6) + 0.02);
            dropped = b.pour(name);
            ASSERT_GT(dropped, 0) << name;
            b.game.until(dropped + 0.5);
            stage.expectNothingParkedShows("while " + name + " pours");
            b.game.until(dropped + 1.45);  // it has left; the next one is still out of view
            stage.expectNothingParkedShows("after " + name + " left");
        }
        b.mixToTheEnd();
        b.game.seconds(0.6);
        stage.expectNothingParkedShows("when the batter is mixed");
    }
}
