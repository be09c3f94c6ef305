# The game in a browser: the same engine and game libraries over the web backend, linked into
# ${WEB_DIR}/hamster.js and hamster.wasm beside index.html and the assets (and the test mode's
# hamster-test.js and hamster-test.wasm).

# The web platform, with the desktop's and the driver's parts that need no desktop library: the
# dialogs and their overlay, the store's notices, the house-ad client, and the headless driver
# for the page's test mode. The web folder has its own ZoneRules and DriverServices.
file(GLOB WEB_SRC CONFIGURE_DEPENDS src/platform/web/*.cpp)
# Nothing in the game calls the test mode's HTTP entry points, so a library would drop them.
list(REMOVE_ITEM WEB_SRC ${CMAKE_SOURCE_DIR}/src/platform/web/WebHttpProbe.cpp)
file(GLOB WEB_HEADLESS_SRC CONFIGURE_DEPENDS src/platform/headless/*.cpp)
list(REMOVE_ITEM WEB_HEADLESS_SRC ${CMAKE_SOURCE_DIR}/src/platform/headless/ZoneRules.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/headless/DriverServices.cpp)
set(WEB_SHARED_SRC src/platform/DialogQueue.cpp src/platform/NotificationService.cpp src/platform/UrlOpener.cpp)
foreach(name DialogOverlay SettingsNotice HouseAdClient HouseAdBanner HouseAdInterstitial HouseAdLoader PngSize FileBytes SharePanel)
  list(APPEND WEB_SHARED_SRC src/platform/desktop/${name}.cpp)
endforeach()
add_library(hamster_web STATIC ${WEB_SRC} ${WEB_HEADLESS_SRC} ${WEB_SHARED_SRC})
target_link_libraries(hamster_web PUBLIC hamster_engine nlohmann_json::nlohmann_json)
hamster_layer_includes(hamster_web engine ${PLATFORM_INTERFACES} platform/desktop platform/headless platform/web)
target_compile_options(hamster_web PRIVATE ${WARN})

# Every asset file, so that the page can tell the game which ones it has.
set(WEB_ASSET_LIST)
set(WEB_ASSET_PATHS ${ASSET_FILES})   # the copied sprites, already relative to the asset folder
foreach(file ${COAT_ASSETS} ${SYNTH_OUTPUTS})
  file(RELATIVE_PATH rel ${ASSET_DIR} ${file})
  list(APPEND WEB_ASSET_PATHS ${rel})
endforeach()
foreach(rel ${WEB_ASSET_PATHS})
  string(APPEND WEB_ASSET_LIST "        \"${rel}\",\n")
endforeach()
set(WEB_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(WRITE ${WEB_GENERATED}/WebAssetFiles.h.new "#pragma once
// Made by cmake/Web.cmake: the files of the asset folder.
#include <array>

struct WebAssetFiles {
    static constexpr std::array list{
${WEB_ASSET_LIST}    };
};
")
file(COPY_FILE ${WEB_GENERATED}/WebAssetFiles.h.new ${WEB_GENERATED}/WebAssetFiles.h ONLY_IF_DIFFERENT)

file(GLOB WEB_JS CONFIGURE_DEPENDS src/platform/web/js/*.js)
# For bench/web_profile.mjs: the module keeps its function names, so a CPU profile names them.
option(WEB_PROFILING "keep the web module's function names for profiling" OFF)
# A module and its script (OUTPUT.js and OUTPUT.wasm in the web folder) from the game's libraries.
function(hamster_web_module target output)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE hamster_game hamster_web)
  hamster_layer_includes(${target} app engine platform ${GAME_LAYERS})
  target_include_directories(${target} PRIVATE ${WEB_GENERATED})
  target_compile_options(${target} PRIVATE ${WARN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_DIR}
                        LINK_DEPENDS "${WEB_JS}")
  foreach(js ${WEB_JS})
    target_link_options(${target} PRIVATE "SHELL:--js-library ${js}")
  endforeach()
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
    $<$<CONFIG:Release>:-O3>
    $<$<CONFIG:MinSizeRel>:-Os>)
  if(WEB_PROFILING)
    target_link_options(${target} PRIVATE --profiling-funcs)
  endif()
  add_dependencies(${target} hamster_assets)
endfunction()
# The game, and the page's test mode (index.html?test=1) as a module of its own: the headless
# driver, its scripts and the test mode's HTTP entry points are a sixth of a module that had them
# all, which the game's page would fetch and hand to the browser on every start for nothing.
hamster_web_module(hamster hamster src/app/web/main.cpp)
hamster_web_module(hamster_test hamster-test src/app/web/test_main.cpp src/platform/web/WebHttpProbe.cpp)

# The pictures of the main scene's first screen (the cage, the status chips, the button row and the
# pet's first poses) are fetched by the page itself while the module downloads and compiles,
# so that the game's first frame already shows them. Only these: every sprite costs the page's
# main thread its parsing, and 30 of them made the first frame later than they saved.
set(WEB_FIRST_SCREEN bg_cage food water_drop btn_food btn_water btn_picture btn_watch btn_menu)
# And the pet's, in its coat, which the page reads from the game's store: a returning pet starts
# walking or, one start in ten, asleep.
set(WEB_PET_FIRST_FRAMES hamster_walk_0 hamster_walk_1 hamster_sleep_0)
# Each list a JavaScript one for the page: 'a', 'b'.
function(web_js_list out prefix suffix)
  set(list "")
  foreach(name ${ARGN})
    string(APPEND list "'${prefix}${name}${suffix}', ")
  endforeach()
  string(REGEX REPLACE ", $" "" list "${list}")
  set(${out} "${list}" PARENT_SCOPE)
endfunction()
foreach(name ${WEB_FIRST_SCREEN} ${WEB_PET_FIRST_FRAMES})
  if(NOT "sprites/${name}.svg" IN_LIST ASSET_FILES)
    message(FATAL_ERROR "the first screen's picture sprites/${name}.svg is not among the assets")
  endif()
endforeach()
web_js_list(WEB_PICTURES "assets/sprites/" ".svg" ${WEB_FIRST_SCREEN})
web_js_list(WEB_PET_FIRST "" "" ${WEB_PET_FIRST_FRAMES})
# Every frame of the pet, which the canvas fetches once its first is asked for, so that a pose
# shown for the first time is not left out of its frame while it comes.
string(REPLACE ".svg" "" pet_frame_names "${PET_FRAMES}")
web_js_list(WEB_PET_FRAMES "" "" ${pet_frame_names})
# And the rest of the sprites folder's pictures and the kind panel's picture of every coat, which
# the canvas fetches after the first whole frame, so that a screen shown for the first time (the
# menu, a tap's spark, the kind panel) is whole. (A coat's other frames come once it is worn.)
# The page's map of the coats' folders, by kind, too.
set(later_names hamster_stay)
set(WEB_PET_COATS "")
foreach(kind ${PET_COAT_KINDS})
  list(APPEND later_names coat_${kind}/hamster_stay)
  string(APPEND WEB_PET_COATS "'${kind}': 'coat_${kind}/', ")
endforeach()
string(REGEX REPLACE ", $" "" WEB_PET_COATS "${WEB_PET_COATS}")
foreach(rel ${ASSET_FILES})
  if(rel MATCHES "^sprites/([^/]+)\\.svg$")
    set(name ${CMAKE_MATCH_1})
    if(NOT name IN_LIST WEB_FIRST_SCREEN AND NOT "${name}.svg" IN_LIST PET_FRAMES)
      list(APPEND later_names ${name})
    endif()
  endif()
endforeach()
web_js_list(WEB_PICTURES_LATER "assets/sprites/" ".svg" ${later_names})

# The page names every file under its version, so it is made once the module is linked and the
# assets are made, and again whenever one of them changes.
file(WRITE ${WEB_GENERATED}/WebPageInputs.cmake.new "set(WEB_PICTURES \"${WEB_PICTURES}\")\nset(WEB_ASSETS \"${WEB_ASSET_PATHS}\")\n"
     "set(WEB_PET_FIRST \"${WEB_PET_FIRST}\")\nset(WEB_PET_FRAMES \"${WEB_PET_FRAMES}\")\nset(WEB_PET_COATS \"${WEB_PET_COATS}\")\n"
     "set(WEB_PICTURES_LATER \"${WEB_PICTURES_LATER}\")\n")
file(COPY_FILE ${WEB_GENERATED}/WebPageInputs.cmake.new ${WEB_GENERATED}/WebPageInputs.cmake ONLY_IF_DIFFERENT)
set(WEB_ASSET_FULL_PATHS)
foreach(rel ${WEB_ASSET_PATHS})
  list(APPEND WEB_ASSET_FULL_PATHS ${ASSET_DIR}/${rel})
endforeach()
add_custom_command(OUTPUT ${WEB_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/platform/web/index.html -DWEB_DIR=${WEB_DIR}
          -DINPUTS=${WEB_GENERATED}/WebPageInputs.cmake -P ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
  DEPENDS hamster hamster_test ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
          ${WEB_GENERATED}/WebPageInputs.cmake ${WEB_ASSET_FULL_PATHS}
  COMMENT "Writing the web page with its files' versions"
  VERBATIM)
add_custom_target(hamster_page ALL DEPENDS ${WEB_DIR}/index.html)
