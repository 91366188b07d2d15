# The browser build's page: the game linked to cakeday.js and cakeday.wasm, its files packed into
# cakeday.data, and the page shell beside them as index.html. Included by the top CMakeLists.txt
# when configured with emcmake (scripts/web/build.sh does that).
#
#   CAKEDAY_WEB_OUT     the folder the page goes to (default: the build folder)
#   CAKEDAY_WEB_NATIVE  a native build folder where cakeday_packed_sounds and
#                       cakeday_start_pictures have run (the sounds, and the first scene's
#                       pictures, are made by the game's own tools, which are not built for the
#                       browser)
set(CAKEDAY_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Where the page is written")
set(CAKEDAY_WEB_NATIVE "" CACHE PATH "Native build folder holding generated/packed/sounds")
if(NOT EXISTS "${CAKEDAY_WEB_NATIVE}/generated/packed/sounds" OR
   NOT EXISTS "${CAKEDAY_WEB_NATIVE}/generated/start-pictures")
  message(FATAL_ERROR "CAKEDAY_WEB_NATIVE ('${CAKEDAY_WEB_NATIVE}') has no generated/packed/sounds "
                      "or generated/start-pictures: "
                      "build the targets cakeday_packed_sounds and cakeday_start_pictures there first "
                      "(scripts/web/build.sh does)")
endif()
find_file(CAKEDAY_FONT_REGULAR ComicNeue-Regular.otf PATHS /usr/share/fonts/opentype/comic-neue
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(CAKEDAY_FONT_BOLD ComicNeue-Bold.otf PATHS /usr/share/fonts/opentype/comic-neue
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set_target_properties(cakeday PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CAKEDAY_WEB_OUT}")
# The page's files as the game lays them out beside its binary (SDL_GetBasePath is "/"): the
# assets without the sound recipes, the sounds made from them, and the fonts, which a desktop
# finds among the system's.
set(web_files
  "${CAKEDAY_ASSET_DIR}@/assets"
  "${CAKEDAY_WEB_NATIVE}/generated/packed/sounds@/generated/sounds"
  "${CAKEDAY_WEB_NATIVE}/generated/start-pictures@/start-pictures"
  "${CAKEDAY_FONT_REGULAR}@/assets/fonts/ComicNeue-Regular.otf"
  "${CAKEDAY_FONT_BOLD}@/assets/fonts/ComicNeue-Bold.otf")
target_link_options(cakeday PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # The game draws with WebGL 1 as it is: turning every extension of the browser on would cost
  # some 14 ms before the first frame.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -lidbfs.js
  "--pre-js=${CMAKE_SOURCE_DIR}/web/prerun.js"
  "--exclude-file=*.sfx"
  "--exclude-file=*.md")
foreach(file IN LISTS web_files)
  target_link_options(cakeday PRIVATE "--preload-file=${file}")
endforeach()
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CAKEDAY_ASSET_DIR}/* ${CAKEDAY_WEB_NATIVE}/generated/packed/sounds/*
     ${CAKEDAY_WEB_NATIVE}/generated/start-pictures.stamp)
set_property(TARGET cakeday APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/prerun.js ${web_assets})

# The page is one file with its style and its turn-the-tablet picture inside, so that it is
# whole wherever it is kept (a cache of the page's files holds exactly those the game lists).
# Its script is copied as it is.
set(web_turn_svg ${CAKEDAY_ASSET_DIR}/art/common/turn_tablet.svg)
file(READ ${CMAKE_SOURCE_DIR}/web/page.css PAGE_CSS)
file(READ ${web_turn_svg} TURN_TABLET_SVG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.css ${web_turn_svg})
configure_file(${CMAKE_SOURCE_DIR}/web/shell.html ${CAKEDAY_WEB_OUT}/index.html @ONLY)
add_custom_command(OUTPUT "${CAKEDAY_WEB_OUT}/page.js"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/page.js" "${CAKEDAY_WEB_OUT}/page.js"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/page.js")
add_custom_target(cakeday_web_page ALL DEPENDS "${CAKEDAY_WEB_OUT}/page.js")
