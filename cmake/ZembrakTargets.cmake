# Helpers that give every target of ours the same warnings, include root and sanitizer flags.
# One library per source folder; its link list is the folder's allowed dependencies.

set(ZK_WARNINGS -Wall -Wextra -Wpedantic -Werror)

if(ZK_SANITIZE)
  set(ZK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${ZK_SANITIZER_FLAGS})
  add_link_options(${ZK_SANITIZER_FLAGS})
endif()

# Folders are added in dependency order, so every target a library links must exist already: one that
# does not is a later folder (or a typo), and the configure step stops and names both.
function(zk_require_earlier target)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${target} (${CMAKE_CURRENT_SOURCE_DIR}) links ${dep}, which is not defined before it: "
                          "a folder may only link the folders listed before it in src/CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# zk_layer(): records the calling folder (relative to src/) as the next layer, once. Libraries are
# defined in dependency order, so the record is the folder order that the include-layer test holds
# every #include "folder/..." line of src/ to: a file may include its own folder and those before it.
function(zk_layer)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(layers GLOBAL PROPERTY ZK_LAYERS)
  if(NOT folder IN_LIST layers)
    set_property(GLOBAL APPEND PROPERTY ZK_LAYERS ${folder})
  endif()
endfunction()

# zk_library(<target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(zk_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  zk_require_earlier(${target} ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
  zk_layer()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${ZK_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# zk_folder_library(<target> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...]): the library of a folder that takes
# every .cpp beside its CMakeLists.txt, so a new file joins it without a build edit. A folder with no
# source yet still gives its target (include root and dependencies), so those above it link it already.
function(zk_folder_library target)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    zk_library(${target} SOURCES ${sources} PUBLIC_DEPS ${ARG_PUBLIC_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  else()
    zk_require_earlier(${target} ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
    zk_layer()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# zk_test(<target> SOURCES ... DEPS ... [TIMEOUT seconds]): one GoogleTest executable, its cases registered
# with CTest, each allowed TIMEOUT seconds (300 unless given).
function(zk_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${ZK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# zk_folder_test(<target> DEPS ...): the test executable of a folder that takes every *_test.cpp beside
# its CMakeLists.txt; none is made while the folder has no test yet.
function(zk_folder_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(sources)
    zk_test(${target} SOURCES ${sources} DEPS ${ARG_DEPS})
  endif()
endfunction()

# zk_bench(<target> SOURCES ... DEPS ...): one Google Benchmark program.
function(zk_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_compile_options(${target} PRIVATE ${ZK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
