# The libraries the browser build takes from the machine: only header-only ones, each seen through
# a folder of its own, since the machine's /usr/include is for the machine's compiler.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WEB_HOST_HEADERS})
file(CREATE_LINK /usr/include/nlohmann ${WEB_HOST_HEADERS}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${WEB_HOST_HEADERS})

# Emscripten's C++ library predates <coroutine>; its experimental one serves under the standard name.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
# The game relies on exceptions as its last line of defence in a frame (a failed task is logged).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Optimised as one program at link time: the module comes out 7% smaller, 12 kB less for a phone
# to download (compressed).
add_compile_options(-flto)
add_link_options(-flto)
