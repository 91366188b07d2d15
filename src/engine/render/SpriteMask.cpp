/*
 * Registers the mask component's single field, its picture, so that scene data can set it.
 */
#include "engine/render/SpriteMask.h"

#include "engine/core/ClassTable.h"

namespace cake {

const ClassInfo& SpriteMask::classInfo() {
    static const ClassInfo info =
        ClassTable<SpriteMask>("SpriteMask").image("image", &SpriteMask::image).build();
    return info;
}

}  // namespace cake
