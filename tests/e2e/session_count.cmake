# Two headless runs on a fresh data directory: the first start is reported as Session_1 in
# analytics.jsonl, the second as Session_2.  -DPROGRAM=... -DDIR=... -P session_count.cmake
file(REMOVE_RECURSE ${DIR})
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} --headless --data-dir ${DIR} --seconds 3
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${rc}\n${out}${err}")
  endif()
  file(READ ${DIR}/analytics.jsonl events)
  if(NOT events MATCHES "\"name\":\"Session_${run}\"")
    message(FATAL_ERROR "after run ${run}, analytics.jsonl has no Session_${run}:\n${events}")
  endif()
endforeach()
if(events MATCHES "Session_3")
  message(FATAL_ERROR "two runs counted as three:\n${events}")
endif()
