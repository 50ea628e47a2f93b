# A second copy started on a data directory that a running copy holds says so and exits with status 3,
# touching nothing there; once the first copy is gone, a start plays as usual. `flock` (util-linux)
# stands in for the running copy: it holds the lock while it runs the second one.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND flock ${DIR}/zembrak.lock ${PROGRAM} --headless --data-dir ${DIR} --frames 2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 3)
  message(FATAL_ERROR "second copy: status ${status}, expected 3\n${out}\n${err}")
endif()
if(NOT err MATCHES "the game is already running with the data directory ${DIR}")
  message(FATAL_ERROR "second copy: no message naming the data directory:\n${err}")
endif()
if(EXISTS ${DIR}/prefs.sqlite OR EXISTS ${DIR}/zembrak.log)
  message(FATAL_ERROR "second copy wrote into the data directory it does not hold")
endif()
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${DIR} --frames 2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "zembrak: scene=")
  message(FATAL_ERROR "start after the first copy ended: status ${status}\n${out}\n${err}")
endif()
