// A front end may use the engine, which is beneath it (absent here, so not followed).
#include "engine/core/Scene.h"
