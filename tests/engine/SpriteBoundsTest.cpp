#include <gtest/gtest.h>

#include <memory>

#include "engine/render/SpriteBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The flash picture declares the whole stage: 1334 by 750 SVG units, 13.34 by 7.5 world units.
constexpr const char* kStagePicture = "eating/photo_flash";

SceneObject& child(SceneObject& parent, const std::string& name, Vec3 at, const char* image) {
    auto o = std::make_unique<SceneObject>(name);
    o->setLocalPosition(at);
    if (image) o->add<SpriteRenderer>().image = image;
    return parent.addChild(std::move(o));
}

}  // namespace

// What the drawing shows of a tree: each sprite's declared size, moved, scaled and turned with
// its object and its parents; what is hidden, see-through or without a picture adds nothing.
TEST(SpriteBounds, CoverWhatTheTreesPicturesShowAsPlaced) {
    const AssetPaths assets = realAssets();
    SceneObject root("Cake");
    root.setLocalPosition({1, 2, 0});
    root.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(SpriteBounds::of(root, assets)) << "no picture at all";

    child(root, "Sponge", {0, 0, 0}, kStagePicture);
    auto b = SpriteBounds::of(root, assets);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->min.x, 1 - 3.335f, 1e-4);
    EXPECT_NEAR(b->max.x, 1 + 3.335f, 1e-4);
    EXPECT_NEAR(b->min.y, 2 - 1.875f, 1e-4);
    EXPECT_NEAR(b->max.y, 2 + 1.875f, 1e-4);

    // Turned a quarter, 10 units above the cake's centre (5 on the stage): 7.5 wide, 13.34 high,
    // halved by the parent's scale.
    SceneObject& doll = child(root, "Doll", {0, 10, 0}, kStagePicture);
    doll.setLocalRotation({0, 0, 90});
    b = SpriteBounds::of(root, assets);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->min.x, 1 - 3.335f, 1e-4);  // the sponge is still the wider
    EXPECT_NEAR(b->max.y, 2 + 5 + 3.335f, 1e-3);
    EXPECT_NEAR(b->min.y, 2 - 1.875f, 1e-4);

    doll.setActive(false);
    SceneObject& ghost = child(root, "Ghost", {0, -20, 0}, kStagePicture);
    ghost.get<SpriteRenderer>()->color.a = 0;
    child(root, "Unknown", {0, 20, 0}, "eating/no_such_picture");
    b = SpriteBounds::of(root, assets);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->max.y, 2 + 1.875f, 1e-4);
    EXPECT_NEAR(b->min.y, 2 - 1.875f, 1e-4);

    SpriteBounds framed = b->withMargin(0.1f);
    EXPECT_NEAR(framed.min.x, b->min.x - 0.667f, 1e-4);
    EXPECT_NEAR(framed.max.y, b->max.y + 0.667f, 1e-4);
}
