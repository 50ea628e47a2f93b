# Third-party libraries, all from Debian 12 packages (see tools/install-deps).
# Each becomes an imported target with its headers marked as system headers.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)

pkg_check_modules(ZK_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ZK_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ZK_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(ZK_OPENAL REQUIRED IMPORTED_TARGET openal)

# Recast/Detour ships plain libraries and headers without a CMake package.
find_path(ZK_RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(ZK_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(zk_recast INTERFACE)
target_include_directories(zk_recast SYSTEM INTERFACE ${ZK_RECAST_INCLUDE_DIR})
target_link_libraries(zk_recast INTERFACE ${ZK_DetourCrowd_LIBRARY} ${ZK_Detour_LIBRARY} ${ZK_Recast_LIBRARY})

# stb is header-only for our use; each translation unit that defines an implementation says so.
find_path(ZK_STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(zk_stb INTERFACE)
target_include_directories(zk_stb SYSTEM INTERFACE ${ZK_STB_INCLUDE_DIR})

if(ZK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

set(ZK_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "UI font")
