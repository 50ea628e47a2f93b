# The built-in player from the first screen on a fresh data directory: it must win the first dinosaur
# level through the menu, and analytics.jsonl must hold the boot and menu events in the order a player
# passes them.  -DPROGRAM=... -DDIR=... -P menu_path_analytics.cmake
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${PROGRAM} --headless --autoplay --data-dir ${DIR} --seconds 240
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\n" " " all "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${all}")
endif()
if(NOT all MATCHES "zembrak: scene=Dino_Mode level=1 outcome=won kills=1 ")
  message(FATAL_ERROR "the first dinosaur level was not won through the menu\n${all}")
endif()
file(READ ${DIR}/analytics.jsonl events)
# The splash reports before the session start is counted on a first run, so either number is right.
set(rest "${events}")
foreach(name Session_[01]_Splash_Loading Session_1_Main_Menu Session_1_Gun_Selection Session_1Mode_Panel
             Session_1_Dino_Mode_Selected Session_1_Started_Dino_Mode_0 Session_1_Game_Loading_0
             Session_1_Dino_Mode_Started_Level_0 Session_1_Win_Panel)
  string(REGEX MATCH "\"name\":\"${name}\"" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "analytics.jsonl lacks ${name} after the events before it:\n${events}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
