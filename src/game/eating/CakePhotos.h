#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/core/SharedState.h"

namespace cake {

// Which cakes the gallery has kept a picture of. A decorated cake is the one object the eating
// scene is handed again by "eat again"; a new round decorates a new one, and the old one is gone
// by then, so the reference reads as unset and the new cake is taken. The eating scene started
// on its own serves the bare cake afresh at every visit, a new object each time but the same
// cake to the child: it is taken once a run.
struct CakePhotos {
    ObjectRef kept;
    bool bareKept = false;

    static CakePhotos& Instance(SharedState& state) { return state.get<CakePhotos>(); }
};

}  // namespace cake
