#include "template/Register.h"

#include "template/StarGuide.h"
#include "template/StarScene.h"

namespace cake {

void registerStar(GameParts& parts) {
    // Every script or component class of the folder that a scene file names.
    parts.add(StarScene::classInfo());
    // The guide, under the scene's name in the catalogue.
    parts.guide("Star", starNextTouch);
}

}  // namespace cake
