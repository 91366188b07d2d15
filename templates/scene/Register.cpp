#include "Register.h"  // in the game: "game/<folder>/Register.h"

#include "TemplateGuide.h"
#include "TemplateScene.h"

namespace cake {

void registerTemplate(GameParts& parts) {
    // Every script or component class of the folder that a scene file names.
    parts.add(TemplateScene::classInfo());
    // The guide, under the scene's name in the catalogue.
    parts.guide("TemplateScene", templateNextTouch);
}

}  // namespace cake
