# One static library per area (src/<area>) and, when it has tests,
# one GoogleTest executable (tests/<area>). Sources are globbed so that
# adding a unit needs no build-file edit.

# Every target shares one precompiled header built from this library.
add_library(zorv_qt INTERFACE)
target_link_libraries(zorv_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Svg Qt6::Charts)
target_compile_definitions(zorv_qt INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
# A unit of several files includes them, and GCC then takes every file but
# the first for a header: a class deriving from a file-local type there
# would warn, though the type is local to that unit as it was to its file.
target_compile_options(zorv_qt INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-subobject-linkage)

add_library(zorv_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
target_link_libraries(zorv_pch PUBLIC zorv_qt)
target_precompile_headers(zorv_pch PUBLIC ${CMAKE_CURRENT_LIST_DIR}/zorv_pch.h)
set_target_properties(zorv_pch PROPERTIES AUTOMOC OFF)

# Test code is compiled without optimisation: at -O3 its many small test
# bodies cost most of a clean build, and the code under test keeps its flags.
# Such a build cannot take the optimised header, so the tests have their own,
# with GoogleTest in it.
if(ZORV_BUILD_TESTS)
  add_library(zorv_test_flags INTERFACE)
  target_compile_options(zorv_test_flags INTERFACE -O0)
  add_library(zorv_test_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
  target_link_libraries(zorv_test_pch PUBLIC zorv_qt zorv_test_flags GTest::gtest)
  target_precompile_headers(zorv_test_pch PUBLIC ${CMAKE_CURRENT_LIST_DIR}/zorv_pch.h <gtest/gtest.h>)
  set_target_properties(zorv_test_pch PROPERTIES AUTOMOC OFF)
endif()

set(ZORV_AREAS "" CACHE INTERNAL "")

# Fewer, larger units: each area's library and test executable compile their
# sources in batches, one unit per batch, so the fixed cost of a unit (the
# precompiled header, the headers after it, the code generation they bring)
# is paid once per batch instead of once per file. A file's own names are
# still its own: file-local names differ across the files of an area.
# ZORV_UNITY_BUILD=OFF builds file by file (an edit then rebuilds one file).
option(ZORV_UNITY_BUILD "Compile each area's sources in batches" ON)
set(ZORV_UNITY_BATCH 8 CACHE STRING "Source files per unit of an area's library")
set(ZORV_TEST_UNITY_BATCH 8 CACHE STRING "Source files per unit of an area's test executable")

# Files that stay units of their own. The XPDL and BPMN readers name the
# elements they read with unscoped enumerators of the same names (kLane,
# kStartEvent ...), and so do the helpers of the BPMN reader's tests and of
# the other interchange tests (Shape, Bpmn, ExpectEmpty).
set(ZORV_OWN_UNITS
  src/interchange/kclassxpdlimport.cpp
  tests/interchange/test_kclassbpmnimport.cpp)

# A file after the first of its unit sees what the files before it define
# and include: it may compile there and not on its own, as every file does
# with ZORV_UNITY_BUILD=OFF. So each such file is also compiled on its own,
# for its errors only (-fsyntax-only: no code is made; an empty object marks
# it done, and ccache keeps the answers), by cmake/syntax_only.sh. Whether a
# file compiles on its own depends only on it and on the files it reads
# (the precompiled header among them), never on its unit: ninja checks it
# again whenever one of those changes, from the dependencies the check
# itself writes. In a build folder where a file was never checked
# (CHANGED, the default) it is compiled only when it or a file it reads
# changed since the commit where this checkout's branch left the main line
# (own-files-changed.txt, written here). Where no header changed since
# then (a clone of the main line), nothing runs for a file not changed: its
# check names the file and every header of the project for dependencies,
# so that the first edit of one of those starts it again; only then does
# its preprocessor run, for its own dependencies, and it compiles when it
# reads the file edited. Where a header changed, its preprocessor runs at
# once, through the precompiled header, to learn whether it reads one
# (0.04 to 0.3 s a file; its compile takes 1 to 5 s).
# ALL compiles every one, OFF none. Measured in README.
set(ZORV_CHECK_OWN_FILES CHANGED CACHE STRING
    "Which files that follow another in their unit are compiled on their own in a new build folder: CHANGED, ALL or OFF")
include(${CMAKE_CURRENT_LIST_DIR}/ZorvOwnFiles.cmake)
set(ZORV_UNITY_TARGETS "" CACHE INTERNAL "")

# zorv_unity(target batch): the target's sources compiled in batches.
function(zorv_unity target batch)
  if(ZORV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    foreach(f ${ZORV_OWN_UNITS})
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
    set(ZORV_UNITY_TARGETS ${ZORV_UNITY_TARGETS} ${target} CACHE INTERNAL "")
  endif()
endfunction()

# zorv_check_own_files(): for each target compiled in batches, a target
# <target>_own_files that compiles on its own each file after the first of
# its unit, with the target's flags and precompiled header (the first file
# of a unit compiles on its own there: only that header comes before it).
# Called once every target has all its flags. CMake fills the units in the
# order of the target's sources, leaving out the files that stay units of
# their own.
function(zorv_check_own_files)
  if(NOT ZORV_UNITY_BUILD OR NOT ZORV_CHECK_OWN_FILES)
    return()
  endif()
  zorv_own_files_launcher(launcher src tests app bench cmake)
  set(own)
  foreach(f ${ZORV_OWN_UNITS})
    list(APPEND own ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  foreach(target ${ZORV_UNITY_TARGETS})
    get_target_property(srcs ${target} SOURCES)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    get_target_property(dir ${target} SOURCE_DIR)
    set(i 0)
    set(after)
    foreach(s ${srcs})
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE)
      if(NOT s MATCHES "\\.cpp$" OR s IN_LIST own)
        continue()
      endif()
      math(EXPR at "${i} % ${batch}")
      if(NOT at EQUAL 0)
        list(APPEND after ${s})
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
    if(NOT after)
      continue()
    endif()
    set(check ${target}_own_files)
    add_library(${check} OBJECT ${after})
    foreach(p LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(v ${target} ${p})
      if(v)
        set_property(TARGET ${check} PROPERTY ${p} "${v}")
      endif()
    endforeach()
    get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    target_precompile_headers(${check} REUSE_FROM ${pch})
    set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTORCC OFF CXX_COMPILER_LAUNCHER "${launcher}")
  endforeach()
endfunction()

# ctest's time-out of each test executable, in seconds. It is for a hang
# only: a slow, loaded or two-core machine must never reach it. Runs of
# every executable of this build: ctest -j8 on an 8-core machine at a load
# of 4 to 14, 3 to 136 s (shell the longest); ctest -j2 held to two cores, 4 to 237 s beside
# two busy loops on those cores and 8 to 625 s beside ten (shell 625 s,
# reports 369, visio 342, maintenance 243, website 201, seed 197, manuals
# 138, model 117). Each time-out was at least 8.6 times its executable's
# slowest run there and is never under 30 minutes; the tests added since
# (records, round trip) made shell 398 s at -j8 idle (README), 13.5 times
# under its time-out there. A hang is told at its executable's time-out while the others go
# on; however many hang, test.sh stops the tests 80 minutes after it began,
# inside CI's 90.
set(ZORV_TEST_TIMEOUT_platform 1800)
set(ZORV_TEST_TIMEOUT_core 1800)
set(ZORV_TEST_TIMEOUT_repository 3600)
set(ZORV_TEST_TIMEOUT_methodology 1800)
set(ZORV_TEST_TIMEOUT_seed 1800)
set(ZORV_TEST_TIMEOUT_security 1800)
set(ZORV_TEST_TIMEOUT_diagram 1800)
set(ZORV_TEST_TIMEOUT_model 1800)
set(ZORV_TEST_TIMEOUT_editing 3600)
set(ZORV_TEST_TIMEOUT_dialogs 1800)
set(ZORV_TEST_TIMEOUT_maintenance 3600)
set(ZORV_TEST_TIMEOUT_interchange 1800)
set(ZORV_TEST_TIMEOUT_reports 3600)
set(ZORV_TEST_TIMEOUT_office 1800)
set(ZORV_TEST_TIMEOUT_visio 3600)
set(ZORV_TEST_TIMEOUT_manuals 1800)
set(ZORV_TEST_TIMEOUT_website 5400)
set(ZORV_TEST_TIMEOUT_shell 5400)
# An area's tests before their time is measured.
set(ZORV_TEST_TIMEOUT_NEW_AREA 3600)

# What each test executable costs, in seconds: ctest -j starts the costliest
# first. A build folder whose tests never ran has no times of its own
# (Testing/Temporary/CTestCostData.txt), and ctest would start them in the
# order they are declared: the main window's tests, the longest by far,
# would start last and then run alone. Measured in the first test.sh run
# of a fresh 8-core machine (ctest -j8, the machine loaded by other builds);
# once the tests ran, ctest keeps its own times instead.
set(ZORV_TEST_COST_platform 17)
set(ZORV_TEST_COST_core 4)
set(ZORV_TEST_COST_repository 112)
set(ZORV_TEST_COST_methodology 26)
set(ZORV_TEST_COST_seed 90)
set(ZORV_TEST_COST_security 48)
set(ZORV_TEST_COST_diagram 19)
set(ZORV_TEST_COST_model 66)
set(ZORV_TEST_COST_editing 92)
set(ZORV_TEST_COST_dialogs 41)
set(ZORV_TEST_COST_maintenance 156)
set(ZORV_TEST_COST_interchange 64)
set(ZORV_TEST_COST_reports 173)
set(ZORV_TEST_COST_office 41)
set(ZORV_TEST_COST_visio 255)
set(ZORV_TEST_COST_manuals 83)
set(ZORV_TEST_COST_website 137)
set(ZORV_TEST_COST_shell 731)
# An area's tests before their time is measured: among the middle ones.
set(ZORV_TEST_COST_NEW_AREA 60)

function(zorv_area name)
  set(deps ${ARGN})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${name})
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${name}/*.h
    ${PROJECT_SOURCE_DIR}/src/${name}/*.qrc)
  set(lib zorv_${name})
  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src/${name})
  set(linkdeps)
  foreach(d ${deps})
    if(TARGET zorv_${d})
      list(APPEND linkdeps zorv_${d})
    endif()
  endforeach()
  target_link_libraries(${lib} PUBLIC zorv_qt ${linkdeps} ${ZORV_EXTRA_LIBS_${name}})
  target_precompile_headers(${lib} REUSE_FROM zorv_pch)
  zorv_unity(${lib} ${ZORV_UNITY_BATCH})
  set(ZORV_AREAS ${ZORV_AREAS} ${name} CACHE INTERNAL "")

  if(ZORV_BUILD_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/${name})
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp
      ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
    if(tsrcs)
      set(exe test_${name})
      add_executable(${exe} ${tsrcs})
      target_link_libraries(${exe} PRIVATE ${lib} zorv_testsupport zorv_test_flags)
      target_precompile_headers(${exe} REUSE_FROM zorv_test_pch)
      zorv_unity(${exe} ${ZORV_TEST_UNITY_BATCH})
      add_test(NAME ${name} COMMAND ${exe} --gtest_brief=1)
      set(timeout ${ZORV_TEST_TIMEOUT_NEW_AREA})
      if(DEFINED ZORV_TEST_TIMEOUT_${name})
        set(timeout ${ZORV_TEST_TIMEOUT_${name}})
      endif()
      set(cost ${ZORV_TEST_COST_NEW_AREA})
      if(DEFINED ZORV_TEST_COST_${name})
        set(cost ${ZORV_TEST_COST_${name}})
      endif()
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        TIMEOUT ${timeout}
        COST ${cost})
    endif()
  endif()
endfunction()
