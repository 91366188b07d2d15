# The desktop package: `cmake --install BUILD --prefix DIR` puts the game in the standard places:
#   bin/cakeday, share/cakeday/{assets,generated/sounds}, share/applications/ID.desktop,
#   share/metainfo/ID.metainfo.xml, share/icons/hicolor/{scalable,48x48}/apps/ID.{svg,png}
# where ID is the package identifier of assets/build.json. Sounds are installed as Ogg Vorbis.
file(READ ${CMAKE_SOURCE_DIR}/assets/build.json cakeday_build_json)
string(JSON CAKEDAY_APP_ID GET ${cakeday_build_json} packageId)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/build.json)

pkg_check_modules(VORBISENC IMPORTED_TARGET vorbisenc vorbis ogg)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/iconpng ${CMAKE_BINARY_DIR}/tools/iconpng)
if(VORBISENC_FOUND AND TARGET cakeday_sounds)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/oggpack ${CMAKE_BINARY_DIR}/tools/oggpack)
  set(cakeday_installed_sounds ${cakeday_packed_sounds})
else()
  message(STATUS "libvorbisenc not found: the package gets the WAV sounds (about 3.4 MB)")
  file(GLOB cakeday_sound_recipes ${CMAKE_SOURCE_DIR}/assets/sounds/*.sfx)
  set(cakeday_installed_sounds)
  foreach(recipe IN LISTS cakeday_sound_recipes)
    get_filename_component(sound_name ${recipe} NAME_WLE)
    list(APPEND cakeday_installed_sounds ${CAKEDAY_GEN_DIR}/sounds/${sound_name}.wav)
  endforeach()
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/cakeday.desktop.in ${CAKEDAY_GEN_DIR}/${CAKEDAY_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cakeday.metainfo.xml.in ${CAKEDAY_GEN_DIR}/${CAKEDAY_APP_ID}.metainfo.xml @ONLY)

install(TARGETS cakeday RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Recipes and notes for artists stay in the source tree: the game reads the made sounds.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cakeday/assets
        PATTERN "*.md" EXCLUDE PATTERN "*.sfx" EXCLUDE)
install(FILES ${cakeday_installed_sounds} DESTINATION ${CMAKE_INSTALL_DATADIR}/cakeday/generated/sounds)
install(FILES ${CAKEDAY_GEN_DIR}/${CAKEDAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CAKEDAY_GEN_DIR}/${CAKEDAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/cakeday.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CAKEDAY_APP_ID}.svg)
install(FILES ${cakeday_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME ${CAKEDAY_APP_ID}.png)
