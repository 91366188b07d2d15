/*
 * Hands the engine's own component classes to the registry, grouped by drawing, sound, touch and
 * physics. Each entry is the description returned by the class's classInfo, which also carries its
 * fields and checks.
 */
#include "platform/engine/EngineClasses.h"

#include "platform/anim/SpriteAnimator.h"
#include "platform/anim/ToolkitSprite.h"
#include "platform/audio/SoundSource.h"
#include "platform/data/ClassRegistry.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BoxCollider3D.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ModalCard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ToolkitButton.h"
#include "platform/ui/UiButton.h"

namespace cake {

void registerEngineClasses(ClassRegistry& r) {
    // drawing
    r.add(SpriteRenderer::classInfo());
    // UiImage and TextMesh have no include of their own here; they come in through the other
    // headers.
    r.add(UiImage::classInfo());
    r.add(TextMesh::classInfo());
    r.add(SpriteMask::classInfo());
    // Its description includes a check that the same object has a SpriteRenderer, so the two
    // classes belong together in a scene file.
    r.add(ToolkitSprite::classInfo());
    r.add(SpriteAnimator::classInfo());
    r.add(ParticleEmitter::classInfo());
    // sound
    r.add(SoundSource::classInfo());
    // touch
    r.add(BoxCollider2D::classInfo());
    r.add(BoxCollider3D::classInfo());
    r.add(ToolkitButton::classInfo());
    r.add(UiButton::classInfo());
    r.add(ScrollView::classInfo());
    r.add(ModalCard::classInfo());
    // physics
    r.add(RigidBody::classInfo());
}

}  // namespace cake
