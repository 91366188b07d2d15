#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"

namespace cake {

// The grown-ups' way to empty the gallery: the control asks first, on a card of its own, and only
// its yes clears; no, or the back key, leave every picture where it is.
class GalleryClearing : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef ask;  // the card with the question

    void AskClear();
    void ClearGallery();
    void KeepGallery();
};

}  // namespace cake
