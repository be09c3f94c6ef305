# Pictures of the default window, rasterised once at build time by the game itself under SDL's
# dummy video driver, so that the first launch after an install starts without rasterising.
set(BAKED_PICTURES_STAMP ${CMAKE_BINARY_DIR}/baked-pictures.stamp)
file(GLOB_RECURSE BAKED_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.svg)
add_custom_command(OUTPUT ${BAKED_PICTURES_STAMP}
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:hamster> -DOUT=${ASSET_DIR}/pictures
          -DWORK=${CMAKE_BINARY_DIR}/bake -DSCRIPT=${CMAKE_SOURCE_DIR}/cmake/bake-pictures.script
          -P ${CMAKE_SOURCE_DIR}/cmake/BakePicturesRun.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${BAKED_PICTURES_STAMP}
  DEPENDS hamster ${BAKED_SVGS} ${COAT_ASSETS} ${CMAKE_SOURCE_DIR}/cmake/bake-pictures.script
          ${CMAKE_SOURCE_DIR}/cmake/BakePicturesRun.cmake
  COMMENT "Baking the default window's pictures into ${ASSET_DIR}/pictures"
  VERBATIM)
add_custom_target(hamster_baked_pictures ALL DEPENDS ${BAKED_PICTURES_STAMP})
