#include <gtest/gtest.h>

#include "frontends/sdl/drawing/DrawList.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

// Painted by sorting order, then farther (larger z) before nearer, then in scene order.
TEST(DrawOrder, SortingOrderThenDepthThenSceneOrder) {
    struct Row {
        const char* name;
        int sortingOrder;
        float z;
    };
    std::vector<Row> rows = {{"front", 10, 0}, {"far", 0, 5},     {"near", 0, -1}, {"first", 0, 0},
                             {"second", 0, 0}, {"back", -5, -10}, {"middle", 0, 2}};
    ArtFolder folder;
    folder.picture("test/dot", solidSvg(10, 10, "#000000"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    LiveGame game = makeGame(folder.assets());
    ASSERT_TRUE(game.engine().begin("Empty"));
    for (auto& r : rows) addSprite(game.scene(), r.name, "test/dot", {0, 0, r.z}, r.sortingOrder);
    // A child comes after its parent in scene order, and an inactive object is not drawn.
    SceneObject& parent = *game.scene().find("second");
    auto child = std::make_unique<SceneObject>("child");
    child->add<SpriteRenderer>().image = "test/dot";
    parent.addChild(std::move(child));
    addSprite(game.scene(), "hidden", "test/dot", {}, 0).setActive(false);

    DrawList list;
    list.collect(game.scene());
    std::vector<std::string> order;
    for (auto& item : list.items()) order.push_back(item.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"back", "far", "middle", "first", "second", "child",
                                               "near", "front"}));
}
