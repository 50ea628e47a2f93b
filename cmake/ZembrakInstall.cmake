# Where `cmake --install` puts the game under its prefix, and the desktop files that come with it:
#   bin/zembrak, share/zembrak-hunter/ (designer data and the UI font), the .desktop entry, the
#   AppStream metainfo, the icons (src/app), the section-6 man page and the license.
# The documentation folder is named after the package, not after the CMake project.
set(CMAKE_INSTALL_DOCDIR share/doc/zembrak-hunter CACHE PATH "Documentation (README, LICENSE)")
include(GNUInstallDirs)

set(ZK_APP_ID com.zembrakhunter.ZembrakHunter)
set(ZK_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zembrak-hunter)
set(ZK_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zembrak-hunter)

configure_file(${PROJECT_SOURCE_DIR}/dist/${ZK_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/dist/${ZK_APP_ID}.metainfo.xml
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/zembrak.6 ${CMAKE_BINARY_DIR}/dist/zembrak.6 @ONLY)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${ZK_INSTALL_DATA_DIR})
# The UI font and, when it sits beside it (DejaVu does), its bold face, which the menus' captions use.
string(REGEX REPLACE "\\.ttf$" "-Bold.ttf" ZK_FONT_BOLD_FILE "${ZK_FONT_FILE}")
install(FILES ${ZK_FONT_FILE} DESTINATION ${ZK_INSTALL_DATA_DIR}/fonts)
if(EXISTS ${ZK_FONT_BOLD_FILE} AND NOT ZK_FONT_BOLD_FILE STREQUAL ZK_FONT_FILE)
  install(FILES ${ZK_FONT_BOLD_FILE} DESTINATION ${ZK_INSTALL_DATA_DIR}/fonts)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/${ZK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/zembrak.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
