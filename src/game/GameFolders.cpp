/*
 * Holds the table of registration functions that both the class registry and the scene guides are
 * filled from, in the order written.
 */
#include "game/GameFolders.h"

#include "game/batter/Register.h"
#include "game/decorating/Register.h"
#include "game/eating/Register.h"
#include "game/effects/Register.h"
#include "game/filling/Register.h"
#include "game/flow/Register.h"
#include "game/gallery/Register.h"
#include "game/kitchen/Register.h"
#include "game/menus/Register.h"
#include "game/oven/Register.h"

namespace cake {

std::span<const FolderRegistration> gameFolders() {
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static constexpr FolderRegistration folders[] = {
        registerFlow,   registerEffects, registerMenus,   registerGallery,    registerKitchen,
        registerBatter, registerOven,    registerFilling, registerDecorating, registerEating,
    };
    return folders;
}

}  // namespace cake
