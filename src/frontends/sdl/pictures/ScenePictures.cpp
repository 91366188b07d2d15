#include "frontends/sdl/pictures/ScenePictures.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/anim/SpriteAnimator.h"
#include "engine/anim/ToolkitSprite.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteMask.h"
#include "frontends/sdl/drawing/DrawList.h"
#include "frontends/sdl/drawing/ParticleView.h"

namespace cake {

void ScenePictures::objectImages(SceneObject& o, ImageLibrary::Wants& now,
                                 ImageLibrary::Wants& later) {
    auto want = [](ImageLibrary::Wants& into, const std::string& name, float scale, float across,
                   bool inTurn = false) {
        if (name.empty()) return;
        ImageLibrary::Want& w = into[name];
        w.scale = std::max(w.scale, scale);
        w.across = std::max(w.across, across);
        w.inTurn = w.inTurn || inTurn;
    };
    ImageLibrary::Wants& shown = o.activeInHierarchy() ? now : later;
    Vec3 s = o.lossyScale();
    float scale = std::max(std::abs(s.x), std::abs(s.y));
    for (auto& c : o.components()) {
        if (c->removed()) continue;
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()))
            want(shown, r->image, scale, 0);
        else if (auto* u = dynamic_cast<const UiImage*>(c.get()))
            want(shown, u->image, scale, 0);
        else if (auto* m = dynamic_cast<const SpriteMask*>(c.get()))
            want(shown, m->image, scale, 0);
        else if (auto* t = dynamic_cast<const ToolkitSprite*>(c.get())) {
            if (!t->sprite.empty()) want(shown, t->pictureOf(t->sprite), scale, 0);
            for (auto& [name, picture] : t->names) want(later, picture, scale, 0, true);
        } else if (auto* a = dynamic_cast<const SpriteAnimator*>(c.get()))
            for (auto& clip : a->clips)
                for (auto& frame : clip.frames) want(later, frame, scale, 0, true);
        else if (auto e = viewEmitter(*c); e && e->image)
            want(shown, *e->image, 1, e->largestSize);
    }
}

void ScenePictures::of(const Scene& scene, ImageLibrary::Wants& now, ImageLibrary::Wants& later) {
    scene.forEachObject([&](SceneObject& o) { objectImages(o, now, later); });
    now[kFrameTile];
}

void ScenePictures::of(const Scene& scene, const std::vector<const SceneObject*>& only,
                       ImageLibrary::Wants& now, ImageLibrary::Wants& later) {
    scene.forEachObject([&](SceneObject& o) {
        if (o.inTreeOf(only)) objectImages(o, now, later);
    });
    now[kFrameTile];
}

ImageLibrary::Wants ScenePictures::of(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    ImageLibrary::Wants now, later;
    for (auto& root : roots)
        root->forEachInTree([&](SceneObject& o) { objectImages(o, now, later); });
    for (auto& [name, w] : later) {
        ImageLibrary::Want& into = now[name];
        into.scale = std::max(into.scale, w.scale);
        into.across = std::max(into.across, w.across);
    }
    now[kFrameTile];
    return now;
}

const std::string* ScenePictures::pictureOf(const DrawItem& item) {
    switch (item.kind) {
        case DrawKind::Sprite:
            return &static_cast<const SpriteRenderer&>(*item.component).image;
        case DrawKind::Image:
            return &static_cast<const UiImage&>(*item.component).image;
        case DrawKind::Particles:
            if (auto view = viewEmitter(*item.component)) return view->image;
            return nullptr;
        case DrawKind::Text:
            return nullptr;
    }
    return nullptr;
}

std::vector<std::string> ScenePictures::shownFirst(
    const std::vector<std::unique_ptr<SceneObject>>& roots) {
    DrawList list;
    list.collect(roots);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (auto it = list.items().rbegin(); it != list.items().rend(); ++it)
        if (const std::string* name = pictureOf(*it); name && seen.insert(*name).second)
            names.push_back(*name);
    return names;
}

ImageLibrary::Prefetch ScenePictures::prefetch(const Scene& scene, const AssetPaths& assets,
                                               float pixelsPerUnit,
                                               std::shared_ptr<PictureCache> cache) {
    ImageLibrary::Wants now, later;
    of(scene, now, later);
    return ImageLibrary::prefetch(assets, now, pixelsPerUnit, std::move(cache));
}

void ScenePictures::arrive(ImageLibrary& images, const DrawList& list, size_t cover,
                           const ImageLibrary::Wants& now, const ImageLibrary::Wants& later) {
    const auto& items = list.items();
    if (cover == items.size()) cover = 0;  // no cover: nothing is hidden
    // A panel waiting shrunk to nothing (the pause card until it pops up) needs no texture until
    // it grows: its pictures wait in the picture cache, read when first shown.
    std::set<std::string> hidden, shown, shrunk;
    for (size_t i = 0; i < items.size(); ++i)
        if (const std::string* name = pictureOf(items[i]))
            (i < cover ? hidden : shown).insert(*name);
    for (const DrawItem& item : list.shrunk())
        if (const std::string* name = pictureOf(item)) shrunk.insert(*name);
    std::vector<std::string> first, soon, cached;
    for (auto& [name, _] : now) {
        if (shrunk.count(name) && !hidden.count(name) && !shown.count(name))
            cached.push_back(name);
        else
            (hidden.count(name) && !shown.count(name) ? soon : first).push_back(name);
    }
    // An animation would cost a frame if its frames were read from the cache only when their
    // turn comes, and so would a strip of pictures shown at once: what the scene keeps for later
    // becomes textures too, unless it only ever sits in a panel waiting shrunk to nothing (the
    // pause card's inner panel), read when the panel grows. Of a hidden panel's own pictures, the
    // big ones (a veil, a card) wait in the cache for it to open.
    std::vector<std::string> panels;
    for (auto& [name, want] : later)
        if (!now.count(name))
            (want.scale == 0 ? cached : want.inTurn ? soon : panels).push_back(name);
    images.drawNow(first);
    images.drawSoon(soon, cached, panels);
}

}  // namespace cake
