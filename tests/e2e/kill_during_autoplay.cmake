# The game is killed (SIGKILL) at random moments while the built-in player plays, ROUNDS times over on
# one data directory. After every kill the saved progress must pass SQLite's integrity check, never be
# moved aside, and never hold fewer coins than before (a completed write is never lost: coins only grow
# in these runs); then a last start must play on from it.
#   -DPROGRAM=... -DDIR=... -DSQLITE3=... -DROUNDS=n -P kill_during_autoplay.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(coins 0)
set(kills 0)
foreach(round RANGE 1 ${ROUNDS})
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  math(EXPR ms "300 + (1${digits} - 10000) * 9000 / 10000")
  math(EXPR whole "${ms} / 1000")
  math(EXPR frac "${ms} % 1000")
  string(LENGTH "${frac}" n)
  if(n EQUAL 1)
    set(frac "00${frac}")
  elseif(n EQUAL 2)
    set(frac "0${frac}")
  endif()
  execute_process(COMMAND timeout -s KILL ${whole}.${frac} ${PROGRAM} --headless --autoplay --scene Dino_Mode
                          --seconds 90 --data-dir ${DIR}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 137 OR rc MATCHES "killed")
    math(EXPR kills "${kills} + 1")
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "round ${round}: the game ended with status ${rc}")
  endif()
  if(NOT EXISTS ${DIR}/prefs.sqlite)
    continue() # killed before the store was made
  endif()
  execute_process(COMMAND ${SQLITE3} ${DIR}/prefs.sqlite "PRAGMA integrity_check"
                  OUTPUT_VARIABLE check OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE src)
  if(NOT src EQUAL 0 OR NOT check STREQUAL "ok")
    message(FATAL_ERROR "round ${round} (killed after ${ms} ms): integrity check says '${check}'")
  endif()
  file(GLOB aside ${DIR}/prefs.sqlite.corrupt-*)
  if(aside)
    message(FATAL_ERROR "round ${round}: the store was moved aside: ${aside}")
  endif()
  execute_process(COMMAND ${SQLITE3} ${DIR}/prefs.sqlite "SELECT value FROM prefs WHERE key = 'Coins'"
                  OUTPUT_VARIABLE now OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(now STREQUAL "")
    set(now 0)
  endif()
  if(now LESS coins)
    message(FATAL_ERROR "round ${round} (killed after ${ms} ms): coins fell from ${coins} to ${now}")
  endif()
  set(coins ${now})
endforeach()
execute_process(COMMAND ${PROGRAM} --headless --scene Dino_Mode --frames 60 --data-dir ${DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "zembrak: scene=Dino_Mode level=[0-9]+ ")
  message(FATAL_ERROR "the start after the kills did not play (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${kills} of ${ROUNDS} runs killed; the store stayed sound, coins ${coins}")
