# Installs the build into a scratch prefix and starts the installed program headless from another
# directory, with no hint where its data is: it must find share/zembrak-hunter under its own prefix.
#   -DBUILD_DIR=... -DDIR=... -P install_run.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${DIR}/usr
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed (${status}):\n${out}\n${err}")
endif()
foreach(file bin/zembrak share/zembrak-hunter/levels.json share/zembrak-hunter/fonts/DejaVuSans.ttf
             share/applications/com.zembrakhunter.ZembrakHunter.desktop
             share/metainfo/com.zembrakhunter.ZembrakHunter.metainfo.xml
             share/icons/hicolor/256x256/apps/com.zembrakhunter.ZembrakHunter.png
             share/icons/hicolor/16x16/apps/com.zembrakhunter.ZembrakHunter.png
             share/man/man6/zembrak.6 share/doc/zembrak-hunter/LICENSE)
  if(NOT EXISTS ${DIR}/usr/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(GLOB baked ${DIR}/usr/share/zembrak-hunter/navmeshes/navmesh-*.bin)
if(NOT baked)
  message(FATAL_ERROR "the install has no baked navmeshes in share/zembrak-hunter/navmeshes")
endif()
# The source tree must not be what it plays: move the prefix, as a package manager might.
file(RENAME ${DIR}/usr ${DIR}/moved)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZEMBRAK_DATA ${DIR}/moved/bin/zembrak --headless
                        --scene Dino_Mode --level 0 --frames 120 --data-dir ${DIR}/data
                WORKING_DIRECTORY ${DIR}/elsewhere
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "zembrak: scene=Dino_Mode level=1 ")
  message(FATAL_ERROR "the installed program did not play (${status}):\n${out}\n${err}")
endif()
file(READ ${DIR}/data/zembrak.log log)
if(NOT log MATCHES "game data: ${DIR}/moved/share/zembrak-hunter")
  message(FATAL_ERROR "the installed program read other game data:\n${log}")
endif()
if(NOT log MATCHES "font: ${DIR}/moved/share/zembrak-hunter/fonts/DejaVuSans.ttf")
  message(FATAL_ERROR "the installed program did not draw with the font of its data folder:\n${log}")
endif()
# The level's navmesh came from the install's bake: none was built and kept in the player's cache.
file(GLOB built ${DIR}/data/navmesh-*.bin)
if(NOT log MATCHES "navmeshes: ${DIR}/moved/share/zembrak-hunter/navmeshes" OR built)
  message(FATAL_ERROR "the installed program did not read its shipped navmeshes (built: ${built}):\n${log}")
endif()
# With no --data-dir and no XDG variables: the data under the home's preference folder, the cache in
# the home's cache folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZEMBRAK_DATA --unset=XDG_DATA_HOME
                        --unset=XDG_CACHE_HOME --unset=XDG_CONFIG_HOME HOME=${DIR}/home
                        ${DIR}/moved/bin/zembrak --headless --scene MainMenu --frames 180
                WORKING_DIRECTORY ${DIR}/elsewhere
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(file .local/share/zembrak-hunter/prefs.sqlite .local/share/zembrak-hunter/zembrak.log
             .cache/zembrak-hunter/remote_config_cache.json)
  if(NOT status EQUAL 0 OR NOT EXISTS ${DIR}/home/${file})
    message(FATAL_ERROR "a run without --data-dir left no ~/${file} (${status}):\n${out}\n${err}")
  endif()
endforeach()
if(EXISTS ${DIR}/home/.local/share/zembrak-hunter/remote_config_cache.json)
  message(FATAL_ERROR "the remote configuration's cache went to the data directory")
endif()
execute_process(COMMAND ${DIR}/moved/bin/zembrak --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "^zembrak: Zembrak Hunter [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version: ${status} ${out}")
endif()
