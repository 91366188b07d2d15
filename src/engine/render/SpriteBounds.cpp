/*
 * Measures the world rectangle around a tree of sprites by transforming the corners of each
 * picture and growing one box over them.
 */
#include "engine/render/SpriteBounds.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/PictureFile.h"
#include "engine/services/AssetPaths.h"

namespace cake {

std::optional<SpriteBounds> SpriteBounds::of(SceneObject& root, const AssetPaths& assets) {
    std::optional<SpriteBounds> bounds;
    root.forEachInTree([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const SpriteRenderer* sprite : o.getAll<SpriteRenderer>()) {
            // Sprites that would not show are left out, so they cannot stretch the box.
            if (!sprite->enabled() || sprite->image.empty() || sprite->color.a <= 0) continue;
            auto file = assets.image(sprite->image);
            if (!file) continue;
            auto measured = measurePicture(*file);
            if (!measured.box) continue;
            float w = measured.box->width / 100, h = measured.box->height / 100;
            // All four corners are needed: under rotation any of them may be the outermost.
            for (float cx : {-w / 2, w / 2})
                for (float cy : {-h / 2, h / 2}) {
                    Vec3 p = o.transformPoint({cx, cy, 0});
                    // The first corner seeds the box; starting from zero would wrongly take in the
                    // world origin.
                    if (!bounds) bounds = SpriteBounds{{p.x, p.y}, {p.x, p.y}};
                    bounds->min = {std::min(bounds->min.x, p.x), std::min(bounds->min.y, p.y)};
                    bounds->max = {std::max(bounds->max.x, p.x), std::max(bounds->max.y, p.y)};
                }
        }
    });
    return bounds;
}

SpriteBounds SpriteBounds::withMargin(float share) const {
    // A 4 by 2 box with share 0.1 grows by 0.4 on every side, to 4.8 by 2.8.
    float m = share * std::max(width(), height());
    return {{min.x - m, min.y - m}, {max.x + m, max.y + m}};
}

}  // namespace cake
