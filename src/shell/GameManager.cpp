/*
 * Gives callers that pass the same shared state the same GameManager.
 */
#include "shell/GameManager.h"

#include "platform/core/SharedState.h"

namespace cake {

GameManager& GameManager::Instance(SharedState& state) {
    return state.get<GameManager>();
}

}  // namespace cake
