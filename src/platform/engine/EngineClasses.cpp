#include "platform/engine/EngineClasses.h"

#include "platform/audio/SoundSource.h"
#include "platform/data/ClassRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace cake {

void registerEngineClasses(ClassRegistry& r) {
    r.add(SpriteRenderer::classInfo());
    r.add(UiImage::classInfo());
    r.add(TextMesh::classInfo());
    r.add(SoundSource::classInfo());
}

}  // namespace cake
