# The SDL2 family built for the browser by scripts/web/ensure-toolchain.sh, as link targets.
# Set CAKEDAY_WEB_PREFIX to the folder that script prints (its env.sh exports it).
#
# The libraries are linked by path, not through their installed CMake packages: the installed
# SDL2_image package asks for the JPEG and PNG libraries even though stb_image does that work,
# and emscripten's own SDL2 (its "port", which downloads its sources) must never be pulled in,
# as linking -lSDL2_mixer would.
if(NOT CAKEDAY_WEB_PREFIX)
  set(CAKEDAY_WEB_PREFIX "$ENV{CAKEDAY_WEB_PREFIX}")
endif()
if(NOT EXISTS "${CAKEDAY_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "CAKEDAY_WEB_PREFIX ('${CAKEDAY_WEB_PREFIX}') is not a finished library "
                      "folder: run scripts/web/ensure-toolchain.sh and use the folder it prints")
endif()

add_library(cakeday_web_sdl INTERFACE)
target_include_directories(cakeday_web_sdl INTERFACE "${CAKEDAY_WEB_PREFIX}/include/SDL2")
# Static link order: each library before the ones it uses.
target_link_libraries(cakeday_web_sdl INTERFACE
  "${CAKEDAY_WEB_PREFIX}/lib/libSDL2_ttf.a"
  "${CAKEDAY_WEB_PREFIX}/lib/libfreetype.a"
  "${CAKEDAY_WEB_PREFIX}/lib/libSDL2_image.a"
  "${CAKEDAY_WEB_PREFIX}/lib/libSDL2_mixer.a"
  "${CAKEDAY_WEB_PREFIX}/lib/libSDL2.a")
# SDL2's audio reaches these emscripten library functions only from inline JavaScript, which the
# linker cannot see; without them the page stops inside Mix_OpenAudio. They go through a
# response file because CMake would escape the '$' in a flag twice.
target_link_options(cakeday_web_sdl INTERFACE "@${CMAKE_CURRENT_LIST_DIR}/link-functions.rsp")

# What every part of a browser build compiles with: exceptions (the game throws and catches
# them; emscripten turns them off by default) and the standard-library gaps filled in. They are
# WebAssembly's own (-fwasm-exceptions; emscripten's cache has its C++ libraries built for them,
# the "-except" ones): emscripten's JavaScript-based kind (-fexceptions) sends every call that
# may throw through a JavaScript wrapper, which cost about a tenth of the page's start and made
# the module 0.3 MB larger. Chromium 95, Firefox 100 and Safari 15.2 run them.
# Tail calls too: clang 14 hands a coroutine over to the next (`await_suspend` returning a
# handle) by a tail call that it cannot lower to WebAssembly without them. Every browser of the
# last years has them (Chromium 112, Firefox 121, Safari 18.2).
add_library(cakeday_web_cxx INTERFACE)
target_compile_options(cakeday_web_cxx INTERFACE -fwasm-exceptions -mtail-call)
target_link_options(cakeday_web_cxx INTERFACE -fwasm-exceptions -mtail-call)
target_include_directories(cakeday_web_cxx SYSTEM BEFORE INTERFACE "${CMAKE_CURRENT_LIST_DIR}/compat")
