#pragma once

#include <optional>

#include "engine/base/Vec3.h"

namespace cake {

class AssetPaths;
class SceneObject;

// The world area the pictures of an object and of everything beneath it cover as they are drawn:
// each shown sprite's picture at its declared size (100 SVG units to a world unit), centred on
// its object, scaled and turned with it. Nothing when none of them shows a picture that can be
// measured.
struct SpriteBounds {
    Vec2 min, max;

    static std::optional<SpriteBounds> of(SceneObject& root, const AssetPaths& assets);

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Grown by `share` of the larger side on every side.
    SpriteBounds withMargin(float share) const;
};

}  // namespace cake
