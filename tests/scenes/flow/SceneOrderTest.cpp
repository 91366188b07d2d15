#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scenefile/SceneCatalogue.h"
#include "game/flow/SceneOrder.h"
#include "support/RobotRun.h"

using namespace cake;
using namespace cake::test;

// What the front end prefetches is what a round actually plays next: every scene the flow names
// is the one the robot's first round moves on to from there, and it names all of them but the
// last, where the child chooses.
TEST(SceneOrder, NamesTheSceneEachStepOfARoundMovesOnTo) {
    auto r = runRobotHeadless({});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    const std::vector<std::string> round = {"Splash", "MainMenu", "Scene1", "Scene2",
                                            "Scene3", "Scene4",   "Scene5"};
    ASSERT_GE(r.scenes.size(), round.size());
    ASSERT_EQ(std::vector<std::string>(r.scenes.begin(), r.scenes.begin() + round.size()), round);
    for (size_t i = 0; i + 1 < round.size(); ++i)
        EXPECT_EQ(upcomingScene(round[i]), round[i + 1]) << "after " << round[i];
    EXPECT_EQ(upcomingScene("Scene5"), std::nullopt);
    EXPECT_EQ(upcomingScene("NoSuchScene"), std::nullopt);

    auto catalogue = SceneCatalogue::load(CAKEDAY_ASSET_DIR "/scenes/catalogue.json");
    catalogue.setFlow(upcomingScene);
    for (size_t i = 0; i + 1 < round.size(); ++i) {
        const SceneCatalogue::Entry* next = catalogue.upcomingScene(round[i]);
        ASSERT_NE(next, nullptr) << "after " << round[i];
        EXPECT_EQ(next->name, round[i + 1]);
    }
}
