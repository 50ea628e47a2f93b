# Runs a program and checks its exit status and output.
#   -DPROGRAM=... -DARGS="a;b" -DSTATUS=N -DEXPECT="regex" [-DFORBID="regex"] [-DFRESH=dir] -P expect_run.cmake
if(DEFINED FRESH)
  file(REMOVE_RECURSE ${FRESH})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Lines are joined so that one pattern can span them.
string(REPLACE "\n" " " all "${out}${err}")
if(NOT rc EQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\n--- output ---\n${all}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match /${EXPECT}/\n--- output ---\n${all}")
endif()
if(DEFINED FORBID AND all MATCHES "${FORBID}")
  message(FATAL_ERROR "output matches the forbidden /${FORBID}/\n--- output ---\n${all}")
endif()
