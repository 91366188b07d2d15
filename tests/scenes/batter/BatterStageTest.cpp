#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/batter/BatterSupport.h"
#include "support/StageSight.h"

using namespace cake;
using namespace cake::test;

namespace {

// Out of view means not one pixel of it shows: the scene parks props behind the fridge and the
// pantry, or off the stage, and the frame around a wider or narrower window shows nothing of it.
struct Stage {
    Stage(BatterGame& batter, int width, int height)
        : b(batter), sight(batter.game, width, height) {}

    // A prop waits out of view or has left: x at the parking spots, or below the stage.
    static bool parked(Vec3 p) { return p.x >= 4.7f || p.x <= -6.0f || p.y <= -5.0f; }

    void expectNothingParkedShows(const std::string& when) {
        static const std::vector<std::string> props = {"CornFlour", "Sugar",   "BakingPowder",
                                                       "Flour",     "MilkJug", "Egg",
                                                       "Mixer",     "NextBtn", "Bowl"};
        int looked = 0;
        for (auto& name : props) {
            SceneObject& o = b.obj(name);
            if (!parked(o.position()) || !o.activeInHierarchy()) continue;
            ++looked;
            EXPECT_FALSE(sight.shows(name)) << name << " shows a pixel " << when << " at "
                                            << o.position().x << ", " << o.position().y;
        }
        EXPECT_GT(looked, 0) << when;
    }

    BatterGame& b;
    StageSight sight;  // fails the test where no canvas can be made
};

}  // namespace

TEST(BatterStage, NoWaitingOrDepartedPropShowsAPixelAtAnyStepOnAnyScreenShape) {
    for (auto [w, h] : kScreenShapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        BatterGame b;
        Stage stage(b, w, h);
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
