#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/core/SharedState.h"

namespace cake {

// Which cake the gallery last kept a picture of. The cake is the one object the eating scene is
// handed again by "eat again"; a new round decorates a new one, and the old one is gone by then,
// so the reference reads as unset and the new cake is taken.
struct CakePhotos {
    ObjectRef kept;

    static CakePhotos& Instance(SharedState& state) { return state.get<CakePhotos>(); }
};

}  // namespace cake
