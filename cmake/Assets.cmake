# Game assets in ${ASSET_DIR}: sound and music synthesised by tools/synth, sprites copied from assets/.

file(GLOB SYNTH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
if(EMSCRIPTEN)
  # The synth runs at build time, so the browser build makes it with the machine's own compiler.
  set(SYNTH ${CMAKE_BINARY_DIR}/tools/synth)
  # A command has no header scanning: its headers are named, or a change to one would leave old sounds.
  file(GLOB SYNTH_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.h)
  add_custom_command(OUTPUT ${SYNTH}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
    COMMAND c++ -std=c++20 -O2 -o ${SYNTH} ${SYNTH_SRC}
    DEPENDS ${SYNTH_SRC} ${SYNTH_HEADERS}
    COMMENT "Building the sound synth for this machine"
    VERBATIM)
  set(SYNTH_DEPENDS ${SYNTH})
else()
  add_executable(synth ${SYNTH_SRC})
  target_compile_options(synth PRIVATE ${WARN})
  set_target_properties(synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  set(SYNTH synth)
  set(SYNTH_DEPENDS synth)
endif()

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
  COMMAND ${SYNTH} ${ASSET_DIR}
  DEPENDS ${SYNTH_DEPENDS}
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



# The pet's other kinds: every frame of the golden rig recoloured into sprites/coat_N/, so each
# kind has the same poses and the same eating point. The kinds' names are in src/care/PetCoat.cpp.
#                 fur light, fur, fur dark, back, ear, far ear, tail, paw
set(COAT_SOURCE   FFCB7A     F2A24A DE8634 D67D2E F4A955 E59146 F0B28A F4AD5C)
set(COAT_2        E8E8EC     C2C2CA 9A9AA6 6E6E7C CFCFD6 A4A4B0 E2CFCF C6C6CE)   # silver
set(COAT_3        FFFFFF     F7F2EA E6DDD0 C9BCA8 F3ECE2 E4D8C8 F4D8D2 EFE7DA)   # pearl
set(COAT_4        B08A70     8C6248 6E4632 4A2C1E 9A6E54 74503A C89A86 8E664C)   # chocolate
set(PET_COAT_KINDS 2 3 4)
file(GLOB PET_FRAMES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets/sprites ${CMAKE_SOURCE_DIR}/assets/sprites/hamster_*.svg)
foreach(kind ${PET_COAT_KINDS})
  set(palette)
  foreach(i RANGE 7)
    list(GET COAT_SOURCE ${i} from)
    list(GET COAT_${kind} ${i} to)
    list(APPEND palette "${from}=${to}")
  endforeach()
  string(REPLACE ";" "," palette_arg "${palette}")
  foreach(frame ${PET_FRAMES})
    set(out ${ASSET_DIR}/sprites/coat_${kind}/${frame})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/assets/sprites/${frame} -DOUT=${out}
              "-DPALETTE=${palette_arg}" -P ${CMAKE_SOURCE_DIR}/cmake/CoatRecolor.cmake
      DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/${frame} ${CMAKE_SOURCE_DIR}/cmake/CoatRecolor.cmake
              ${CMAKE_SOURCE_DIR}/cmake/Assets.cmake
      VERBATIM)
    list(APPEND COAT_ASSETS ${out})
  endforeach()
endforeach()
add_custom_target(hamster_assets ALL DEPENDS ${SYNTH_OUTPUTS} ${COPIED_ASSETS} ${COAT_ASSETS})
