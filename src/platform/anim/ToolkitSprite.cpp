/*
 * Puts a named picture into the SpriteRenderer on the same object, either at once through
 * setSprite or at the first activation from the field.
 */
#include "platform/anim/ToolkitSprite.h"

#include "platform/core/ClassTable.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace cake {

const ClassInfo& ToolkitSprite::classInfo() {
    static const ClassInfo info =
        ClassTable<ToolkitSprite>("ToolkitSprite")
            .image("sprite", &ToolkitSprite::sprite)
            .validate([](const ToolkitSprite& t, FieldContext& ctx) {
                // Both methods skip a missing renderer silently, so this check is what reports it.
                if (!t.object().get<SpriteRenderer>())
                    ctx.fail("a ToolkitSprite draws through a SpriteRenderer on \"" + t.object().name() +
                             "\", and there is none");
            })
            .build();
    return info;
}

void ToolkitSprite::setSprite(std::string name) {
    sprite = std::move(name);
    applied_ = true;
    if (auto* r = object().get<SpriteRenderer>()) r->image = sprite;
}

void ToolkitSprite::onActivated() {
    // Only the first activation copies the field. Later ones leave the renderer alone, so an image
    // set on it directly survives hiding and showing.
    if (applied_) return;
    applied_ = true;
    if (!sprite.empty())
        if (auto* r = object().get<SpriteRenderer>()) r->image = sprite;
}

}  // namespace cake
