#include "app/App.h"

// On phones SDL starts the program itself and calls main under the name SDL_main.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
#include <SDL_main.h>
#endif

int main(int argc, char** argv) {
    return cake::runApp(argc, argv);
}
