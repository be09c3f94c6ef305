# Game assets in ${ASSET_DIR}: sound and music synthesised by tools/synth, sprites copied from assets/.

file(GLOB SYNTH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
add_executable(synth ${SYNTH_SRC})
target_compile_options(synth PRIVATE ${WARN})
set_target_properties(synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(SYNTH_OUTPUTS
  ${ASSET_DIR}/Audio/SE/jump12.wav
  ${ASSET_DIR}/Audio/SE/eat.wav
  ${ASSET_DIR}/Audio/SE/sweet-eat2.wav
  ${ASSET_DIR}/Audio/SE/shine3.wav
  ${ASSET_DIR}/Audio/BGM/bgm1.wav
  ${ASSET_DIR}/Audio/BGM/bgm2.wav
  ${ASSET_DIR}/Audio/BGM/bgm3.wav)
# Depending on the target re-runs the synth exactly when it is rebuilt, i.e. when its sources change.
add_custom_command(OUTPUT ${SYNTH_OUTPUTS}
  COMMAND synth ${ASSET_DIR}
  DEPENDS synth
  COMMENT "Synthesising sound effects and music into ${ASSET_DIR}/Audio"
  VERBATIM)

# One copy rule per file, so an edited sprite is re-copied and a new one is picked up at the next build.
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
set(COPIED_ASSETS)
foreach(rel ${ASSET_FILES})
  add_custom_command(OUTPUT ${ASSET_DIR}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${rel} ${ASSET_DIR}/${rel}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel}
    VERBATIM)
  list(APPEND COPIED_ASSETS ${ASSET_DIR}/${rel})
endforeach()

add_custom_target(hamster_assets ALL DEPENDS ${SYNTH_OUTPUTS} ${COPIED_ASSETS})
