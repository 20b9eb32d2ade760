# The header-only libraries instrument-scan uses (CLI11, nlohmann/json), for the Windows build.
# They are the build machine's own headers, but /usr/include itself must not be on a MinGW
# include path (glibc's headers would come with it), so a folder of the build holds links to
# their two folders alone, and the targets the Linux build finds with find_package are made
# from it.
set(is_header_libraries ${CMAKE_BINARY_DIR}/header-libraries)
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: bash scripts/setup installs it")
  endif()
  file(MAKE_DIRECTORY ${is_header_libraries})
  file(CREATE_LINK /usr/include/${folder} ${is_header_libraries}/${folder} SYMBOLIC)
endforeach()
foreach(library CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${library} INTERFACE IMPORTED)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${is_header_libraries})
endforeach()
