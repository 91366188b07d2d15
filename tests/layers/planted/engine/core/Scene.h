// A lower layer reaching up: the engine must never know the game's scenes.
#include "game/batter/SceneOne.h"
