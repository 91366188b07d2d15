/*
 * Gives StripItemDrag what is particular to dolls: the drop area EggsUp_Func tests a released copy
 * against, and the effects it runs once that copy is parented and positioned.
 */
#include "game/decorating/DollDrag.h"

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/flow/GameManager.h"

namespace cake {

const ClassInfo& DollDrag::classInfo() {
    static const ClassInfo info = [] {
        ClassTable<DollDrag> table("DollDrag");
        describe(table)
            .uses("DollsCollect", &DollDrag::holder)
            .uses("D_ChangeSound", &DollDrag::changeSound)
            .uses("BgParticls1", &DollDrag::bgParticls1);
        return table.build();
    }();
    return info;
}

const StripItemDrag::Placement& DollDrag::placement() const {
    static const Placement area{-2.98f, 1.54f, -3.97f, 4.33f, {-0.254534f, 1.939426f, 0}};
    return area;
}

void DollDrag::placingActions(SceneObject& placed) {
    placed.setLocalScale({1, 1, 0});
    changeSound->play();
    // SceneFour::update brings in the next button only when this and cakeCheck are both set.
    GameManager::Instance(state()).dollCheck = true;
    bgParticls1->play();
}

}  // namespace cake
