# The Windows build, included by the top CMakeLists.txt when a toolchain file from cmake/
# targets Windows. The program's code is compiled against the real Win32 API: the platform
# headers it includes bring in <windows.h> there, platform/ports builds its portable part, and
# platform/win32 takes the place of platform/serial, platform/posix_serial, platform/beep and
# platform/window. Everything is linked statically, so a program imports only the system's
# DLLs. The resources are compiled from a script written from res/ (cmake/WindowsResources.cmake); instrument-scan's Windows parts are in scan/win32;
# the tests are in cmake/WindowsTesting.cmake.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static)
enable_language(RC)
include(cmake/WindowsResources.cmake)

add_subdirectory(platform/text)
add_subdirectory(platform/ports)
add_subdirectory(platform/win32)
add_subdirectory(platform/classlib)
add_subdirectory(res)
add_subdirectory(protocol)
add_subdirectory(ui)
add_subdirectory(app)
include(cmake/WindowsHeaderLibraries.cmake)
add_subdirectory(scan)
if(IS_WITH_TESTS)
  include(cmake/WindowsTesting.cmake)
  enable_testing()
  add_subdirectory(tests)
endif()
