# Each target sees only the source folders of the layers it may use: a tree of symlinks under
# ${CMAKE_BINARY_DIR}/layers/<target>/<folder> -> src/<folder> is its include root, so that
# #include "care/Food.h" from a target without care/ fails to compile instead of silently
# coupling two layers. An entry may be nested ("platform/sdl") or a single file
# ("platform/Platform.h"): then only that is linked, under a real folder of the parent's name.
function(hamster_layer_includes target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Built afresh at each configure, so that a layer taken away is really gone.
  file(REMOVE_RECURSE ${root})
  foreach(entry ${ARGN})
    set(link ${root}/${entry})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${entry} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
