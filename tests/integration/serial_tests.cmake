# The POSIX serial backend over real pseudo-terminals: exclusive open, permissions, raw bytes
# and read timing.
add_executable(serial_posix_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_serial_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_serial_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_holders_test.cpp)
target_include_directories(serial_posix_tests PRIVATE ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(serial_posix_tests PRIVATE is_serial GTest::gmock GTest::gtest_main Threads::Threads util)
is_add_gtest(serial_posix_tests LABELS integration)
