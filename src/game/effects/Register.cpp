/*
 * Adds the class tables of the effect scripts to the game's parts; a new effect needs its header
 * and a line here.
 */
#include "game/effects/Register.h"

#include "game/effects/Click_Particle_Script.h"
#include "game/effects/HidePanel.h"
#include "game/effects/MoveHelperSplash.h"
#include "game/effects/ParicleRendering.h"
#include "game/effects/RotateHelperSplash.h"
#include "game/effects/Rotation.h"
#include "game/effects/ScaleHelperSplash.h"
#include "game/effects/ScaleTo.h"
#include "game/effects/ShowPanel.h"
#include "game/effects/Toggle_Sprite.h"

namespace cake {

// Each classInfo() builds its table on the first call and returns that same static table
// afterwards, so the references handed over stay valid.
void registerEffects(GameParts& parts) {
    parts.add(RotateHelperSplash::classInfo());
    parts.add(ScaleHelperSplash::classInfo());
    parts.add(MoveHelperSplash::classInfo());
    parts.add(Rotation::classInfo());
    parts.add(ScaleTo::classInfo());
    parts.add(Click_Particle_Script::classInfo());
    parts.add(ParicleRendering::classInfo());
    parts.add(Toggle_Sprite::classInfo());
    parts.add(HidePanel::classInfo());
    parts.add(ShowPanel::classInfo());
}

}  // namespace cake
