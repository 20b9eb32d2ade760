# The Windows build, included by the top CMakeLists.txt when a toolchain file from cmake/
# targets Windows. The program's code is compiled against the real Win32 API: the platform
# headers it includes bring in <windows.h> there, and platform/win32 takes the place of
# platform/serial and platform/beep. Everything is linked statically, so a program imports
# only the system's DLLs. What runs on Windows so far: the text layer, the string table, the
# protocol, instrument-scan (scan/win32), and their tests (cmake/WindowsTesting.cmake).
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static)

add_subdirectory(platform/text)
add_subdirectory(platform/win32)
add_subdirectory(res)
add_subdirectory(protocol)
include(cmake/WindowsHeaderLibraries.cmake)
add_subdirectory(scan)
if(IS_WITH_TESTS)
  include(cmake/WindowsTesting.cmake)
  enable_testing()
  add_subdirectory(tests)
endif()
