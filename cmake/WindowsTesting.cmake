# Tests of the Windows build. GoogleTest is built from Debian's sources (package googletest)
# with the cross compiler. The x86-64 build runs each test program under Wine, in a prefix of
# its own and one at a time (tests/win32/run-under-wine, label wine); these machines cannot
# run 32-bit programs, so the i686 build only builds them. In both builds every program is
# checked to import nothing but the system's DLLs (tests/win32/check-imports, label imports).
set(IS_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(wine_runs_it ON)
else()
  set(wine_runs_it OFF)
endif()
option(IS_WINE_TESTS "Run the test programs under Wine" ${wine_runs_it})
# The Linux build's simulator, which plays the instrument on Wine's COM1.
set(IS_SIMULATOR ${PROJECT_SOURCE_DIR}/build/tools/instrument-sim/instrument-sim
    CACHE FILEPATH "instrument-sim of a Linux build")

set(INSTALL_GTEST OFF)
add_subdirectory(${IS_GOOGLETEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
# GoogleTest compiles with its own warning flags, not the tree's.
set_property(TARGET gtest gtest_main gmock gmock_main PROPERTY COMPILE_OPTIONS "")

set(IS_WINDOWS_TESTS_DIR ${PROJECT_SOURCE_DIR}/tests/win32)

# The program `target` imports only system DLLs.
function(is_check_imports target)
  add_test(NAME ${target}_imports
    COMMAND bash ${IS_WINDOWS_TESTS_DIR}/check-imports ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}_imports PROPERTIES LABELS imports)
endfunction()

# is_add_wine_test(NAME LABELS SCRIPT [ARG...]): test NAME runs SCRIPT (one of tests/win32
# that starts Wine) with the arguments, labelled LABELS and wine; nothing where Wine cannot run
# the programs.
function(is_add_wine_test name labels)
  if(NOT IS_WINE_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND bash ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS "${labels};wine" RESOURCE_LOCK wine TIMEOUT 300
    ENVIRONMENT "WINE_PREFIX_PARENT=${CMAKE_BINARY_DIR}/wine-prefixes")
endfunction()

# The Linux build's is_add_gtest for the Windows build: the whole program is one test.
function(is_add_gtest target)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  is_check_imports(${target})
  is_add_wine_test(${target} "${labels}" ${IS_WINDOWS_TESTS_DIR}/run-under-wine $<TARGET_FILE:${target}>)
endfunction()
