/*
 * Turns sprite names into pictures and writes the chosen one into the `image` of the
 * SpriteRenderer on the same object. A name arrives from the scene file, where it waits in
 * `sprite` for activation, or through setSprite, which applies it at once. Both paths set
 * `applied_`, so the file's value is applied at most once and never over a name already set by a
 * call.
 */
#include "engine/anim/ToolkitSprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

namespace cake {

const ClassInfo& ToolkitSprite::classInfo() {
    static const ClassInfo info =
        ClassTable<ToolkitSprite>("ToolkitSprite")
            .image("sprite", &ToolkitSprite::sprite)
            .custom("names", "sprite names",
                    [](ToolkitSprite& t, const nlohmann::json& v, FieldContext& ctx) {
                        if (!v.is_object())
                            ctx.fail("expected an object of sprite names, each naming a picture");
                        // The list being read replaces the old one instead of merging with it.
                        t.names.clear();
                        for (auto& [name, picture] : v.items())
                            t.names[name] = fields::readImage(picture, ctx);
                    })
            .validate([](const ToolkitSprite& t, FieldContext& ctx) {
                if (!t.object().get<SpriteRenderer>())
                    ctx.fail("a ToolkitSprite draws through a SpriteRenderer on \"" +
                             t.object().name() + "\", and there is none");
            })
            .build();
    return info;
}

const std::string& ToolkitSprite::pictureOf(const std::string& name) const {
    // An unlisted name is returned as the very reference passed in, so the result must not outlive
    // the argument.
    auto it = names.find(name);
    return it == names.end() ? name : it->second;
}

void ToolkitSprite::setSprite(std::string name) {
    sprite = std::move(name);
    // Set even when there is no renderer to write to, so a call before the first activation leaves
    // onActivated nothing to do.
    applied_ = true;
    if (auto* r = object().get<SpriteRenderer>()) r->image = pictureOf(sprite);
}

void ToolkitSprite::onActivated() {
    // Later activations stop here, so an image changed meanwhile survives hiding and showing the
    // object.
    if (applied_) return;
    applied_ = true;
    if (!sprite.empty())
        if (auto* r = object().get<SpriteRenderer>()) r->image = pictureOf(sprite);
}

}  // namespace cake
