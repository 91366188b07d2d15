/*
 * Supplies the strip-item drag with the placement values for cake designs and with what happens to
 * a placed one: the design takes over from the plain cake, and the game's state records it.
 */
#include "game/decorating/CakesDrag.h"

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/flow/GameManager.h"

namespace cake {

const ClassInfo& CakesDrag::classInfo() {
    static const ClassInfo info = [] {
        ClassTable<CakesDrag> table("CakesDrag");
        // `holder` is inherited, while the other three members are this class's own.
        describe(table)
            .uses("CakesCollect", &CakesDrag::holder)
            .uses("Cake", &CakesDrag::cake)
            .uses("ChangeSound", &CakesDrag::changeSound)
            .uses("EndParticls", &CakesDrag::endParticls);
        return table.build();
    }();
    return info;
}

const StripItemDrag::Placement& CakesDrag::placement() const {
    static const Placement area{-2.98f, 1.15f, -3.97f, 1.15f, {-0.2310032f, -1.503985f, 0}};
    return area;
}

void CakesDrag::placingActions(SceneObject& placed) {
    GameManager::Instance(state()).cakeCheck = true;
    // Hidden by a zero scale, not by deactivating it, so the object itself stays active.
    cake->setLocalScale({0, 0, 0});
    placed.setLocalScale({1, 1, 0});
    changeSound->play();
    endParticls->play();
}

}  // namespace cake
