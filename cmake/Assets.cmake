# Placeholder until the asset pipeline lands: copies hand-written assets into the build tree.
add_custom_target(hamster_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${ASSET_DIR})
