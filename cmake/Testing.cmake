# Every test runs with an empty COM port map, so no test can reach a real serial port.
# A test that needs ports maps them itself (pseudo-terminals of the simulator).
find_package(GTest REQUIRED)
include(GoogleTest)

# FIXTURE names a CTest fixture every test of the program needs.
function(is_add_gtest target)
  cmake_parse_arguments(ARG "" "FIXTURE" "LABELS" ${ARGN})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  set(fixture)
  if(ARG_FIXTURE)
    set(fixture FIXTURES_REQUIRED ${ARG_FIXTURE})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "INSTRUMENT_SEARCH_PORTS=" LABELS "${labels}" ${fixture})
endfunction()
