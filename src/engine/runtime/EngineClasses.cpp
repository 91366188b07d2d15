/*
 * Fills a ClassRegistry with the class tables of the engine's components, one add call per class.
 * The registry keeps a pointer to each table, so whatever classInfo() returns must outlive it. It
 * files them by class name in a sorted map: the order of the calls changes nothing, while a second
 * table under a name already used would silently replace the first.
 */
#include "engine/runtime/EngineClasses.h"

#include "engine/anim/SpriteAnimator.h"
#include "engine/anim/ToolkitSprite.h"
#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/ClassRegistry.h"
#include "engine/ui/ModalCard.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToolkitButton.h"
#include "engine/ui/UiButton.h"

namespace cake {

void registerEngineClasses(ClassRegistry& r) {
    // drawing
    r.add(SpriteRenderer::classInfo());
    r.add(UiImage::classInfo());
    r.add(TextMesh::classInfo());
    r.add(SpriteMask::classInfo());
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
