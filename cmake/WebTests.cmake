# The browser tests (tests/web/run: Debian's Chromium through Playwright, against the real notice
# server). Both skip (77) where there is no Chromium or node; web_game also where the web game has
# not been built. They share the harness's node modules, which the first to run installs.
add_test(NAME web_harness COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run --server $<TARGET_FILE:notice-server>
         --web-root ${CMAKE_SOURCE_DIR}/tests/web/fixture --out ${CMAKE_BINARY_DIR}/web-test-output
         ${CMAKE_SOURCE_DIR}/tests/web/harness/fixture.test.mjs)
set_tests_properties(web_harness PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK web_node_modules)

set(HAMSTER_WEB_ROOT ${CMAKE_SOURCE_DIR}/build-web/web CACHE PATH "The built web game that the browser tests load")
file(GLOB WEB_GAME_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/game/*.test.mjs)
if(WEB_GAME_TESTS)
  add_test(NAME web_game COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run --server $<TARGET_FILE:notice-server>
           --game $<TARGET_FILE:hamster> --web-root ${HAMSTER_WEB_ROOT} --out ${CMAKE_BINARY_DIR}/web-test-output ${WEB_GAME_TESTS})
  set_tests_properties(web_game PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 600 RESOURCE_LOCK web_node_modules)
endif()
