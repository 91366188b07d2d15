#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"

namespace cake {

// Makes its object a place where a tap goes back a step in the gallery (the veil round the board
// or round a picture shown big, the board between its photos). Not a button: a surface that big
// would squash and click under the finger.
class GalleryBackTap : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef gallery;  // the object with the Gallery script

    void onTouchDown() override;
    void onTouchUp() override;
};

}  // namespace cake
