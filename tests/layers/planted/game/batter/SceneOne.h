// The game reaching sideways into a front end: the game never sees a window.
#include "frontends/sdl/Window.h"
