#include "shell/GameManager.h"

namespace cake {

std::unique_ptr<GameManager> GameManager::instance_;

GameManager& GameManager::Instance() {
    if (!instance_) instance_ = std::make_unique<GameManager>();
    return *instance_;
}

void GameManager::resetForTests() { instance_.reset(); }

}  // namespace cake
