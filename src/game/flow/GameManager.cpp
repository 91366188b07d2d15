/*
 * Hands out the one GameManager kept in the given shared state.
 */
#include "game/flow/GameManager.h"

#include "engine/core/SharedState.h"

namespace cake {

GameManager& GameManager::Instance(SharedState& state) {
    return state.get<GameManager>();
}

}  // namespace cake
