#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/scenefile/SceneCatalogue.h"

using namespace cake;

namespace {

struct FlowCase {
    const char* name;
    bool wired;                         // a flow is given to the catalogue at all
    std::optional<std::string> answer;  // what the flow says comes after "A"
    const char* expected;               // the catalogue's upcoming scene, or null
};

class CatalogueFlow : public testing::TestWithParam<FlowCase> {};

}  // namespace

// The catalogue passes on what the game's flow says, and only a scene it lists: an answer naming
// no scene of the game, or no answer, is nothing to prefetch. Build order alone never says what
// comes next.
TEST_P(CatalogueFlow, IsTheListedSceneTheFlowNames) {
    const FlowCase& c = GetParam();
    SceneCatalogue catalogue({{"A", "A.json"}, {"B", "B.json"}, {"C", "C.json"}});
    std::string asked;
    if (c.wired)
        catalogue.setFlow([&](std::string_view current) {
            asked = current;
            return c.answer;
        });
    const SceneCatalogue::Entry* next = catalogue.upcomingScene("A");
    if (c.wired) {
        EXPECT_EQ(asked, "A");
    }
    if (!c.expected) {
        EXPECT_EQ(next, nullptr);
        return;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueFlow,
    testing::Values(FlowCase{"no_flow_given", false, std::nullopt, nullptr},
                    FlowCase{"the_flow_names_a_later_scene", true, "C", "C"},
                    FlowCase{"the_flow_names_an_earlier_scene", true, "A", "A"},
                    FlowCase{"the_flow_cannot_tell", true, std::nullopt, nullptr},
                    FlowCase{"the_flow_names_a_scene_not_listed", true, "Z", nullptr}),
    [](const testing::TestParamInfo<FlowCase>& p) { return std::string(p.param.name); });
