# One static library per area (src/<area>) and, when it has tests,
# one GoogleTest executable (tests/<area>). Sources are globbed so that
# adding a unit needs no build-file edit.

# Every target shares one precompiled header built from this library.
add_library(zorv_qt INTERFACE)
target_link_libraries(zorv_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Svg Qt6::Charts)
target_compile_definitions(zorv_qt INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
target_compile_options(zorv_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)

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

# ctest's time-out of each test executable, in seconds, so that a hang fails
# the run instead of holding it. Each is about four times the slowest time
# the executable took in whole ctest -j2 runs held to two cores (taskset) of
# a shared machine busy with other builds (shell about 200 s, maintenance
# 120 s, reports and website 95 s), and at least a minute. One hang is told
# within 14 minutes; every executable hanging at once would take about 36
# minutes on two cores, which with a clean build's 11 stays inside CI's 90.
set(ZORV_TEST_TIMEOUT_platform 60)
set(ZORV_TEST_TIMEOUT_core 60)
set(ZORV_TEST_TIMEOUT_repository 270)
set(ZORV_TEST_TIMEOUT_methodology 120)
set(ZORV_TEST_TIMEOUT_seed 210)
set(ZORV_TEST_TIMEOUT_security 120)
set(ZORV_TEST_TIMEOUT_diagram 90)
set(ZORV_TEST_TIMEOUT_model 180)
set(ZORV_TEST_TIMEOUT_editing 270)
set(ZORV_TEST_TIMEOUT_dialogs 120)
set(ZORV_TEST_TIMEOUT_maintenance 510)
set(ZORV_TEST_TIMEOUT_interchange 120)
set(ZORV_TEST_TIMEOUT_reports 390)
set(ZORV_TEST_TIMEOUT_office 90)
set(ZORV_TEST_TIMEOUT_visio 270)
set(ZORV_TEST_TIMEOUT_manuals 180)
set(ZORV_TEST_TIMEOUT_website 390)
set(ZORV_TEST_TIMEOUT_shell 800)
# An area's tests before their time is measured.
set(ZORV_TEST_TIMEOUT_NEW_AREA 600)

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
      add_test(NAME ${name} COMMAND ${exe} --gtest_brief=1)
      set(timeout ${ZORV_TEST_TIMEOUT_NEW_AREA})
      if(DEFINED ZORV_TEST_TIMEOUT_${name})
        set(timeout ${ZORV_TEST_TIMEOUT_${name}})
      endif()
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        TIMEOUT ${timeout})
    endif()
  endif()
endfunction()
