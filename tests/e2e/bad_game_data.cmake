# Leaves in DIR a copy of the game data whose FILE has its first match of FIND replaced by REPLACE,
# replacing whatever a previous run left there.
#   -DSOURCE=<game data> -DDIR=... -DFILE=levels.json -DFIND=<regex> -DREPLACE=<text> -P bad_game_data.cmake
file(REMOVE_RECURSE ${DIR})
file(COPY ${SOURCE}/ DESTINATION ${DIR})
file(READ ${DIR}/${FILE} text)
string(REGEX MATCH "${FIND}" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${SOURCE}/${FILE} has nothing that matches /${FIND}/")
endif()
string(FIND "${text}" "${found}" at)
string(LENGTH "${found}" length)
string(SUBSTRING "${text}" 0 ${at} head)
math(EXPR rest "${at} + ${length}")
string(SUBSTRING "${text}" ${rest} -1 tail)
file(WRITE ${DIR}/${FILE} "${head}${REPLACE}${tail}")
