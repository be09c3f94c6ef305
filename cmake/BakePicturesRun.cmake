# cmake -DGAME=... -DOUT=... -DWORK=... -DSCRIPT=... -P BakePicturesRun.cmake
# Runs the game's bake under SDL's dummy video driver with its log kept in a file.
file(REMOVE_RECURSE ${OUT} ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_STATE_HOME} ${WORK}/state)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/share)
execute_process(COMMAND ${GAME} --software --lang en --seed 1 --data-dir ${WORK}/data
                        --bake-pictures ${OUT} --script-window ${SCRIPT}
                RESULT_VARIABLE result OUTPUT_FILE ${WORK}/bake.log ERROR_FILE ${WORK}/bake.log
                TIMEOUT 120)
if(NOT result EQUAL 0)
  file(READ ${WORK}/bake.log log)
  message(FATAL_ERROR "baking the pictures failed (${result}):\n${log}")
endif()
