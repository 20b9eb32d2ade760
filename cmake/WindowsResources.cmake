# A Windows executable's resources are compiled from a resource script that is_export_rc writes
# from the tables in res/ at build time, so the tables stay the one source of the Linux and the
# Windows program: the window's string table, dialogs, icon, version record and manifest, or the
# command-line program's version record and manifest (packaging/win32/program_resources.cpp).
#
#   is_add_windows_resources(TARGET [PROGRAM NAME])
#       writes the resources of program NAME (instrument-search, the default, or instrument-scan)
#       into TARGET's build folder and compiles them into TARGET (the RC language must be
#       enabled: call enable_language(RC) where the Windows build starts)
#
# The script is written by a program of the build machine. A native build runs its own
# is_export_rc target; a cross build (MinGW on Linux) names the is_export_rc of a native build:
#   cmake --build build --target is_export_rc
#   cmake -B build-windows ... -DIS_RC_GENERATOR=$PWD/build/packaging/win32/is_export_rc
# or runs its own through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
set(IS_RC_GENERATOR "" CACHE FILEPATH
  "is_export_rc of a native build: writes the Windows resource script in a cross build")

function(is_add_windows_resources target)
  cmake_parse_arguments(ARG "" "PROGRAM" "" ${ARGN})
  set(program instrument-search)
  if(ARG_PROGRAM)
    set(program ${ARG_PROGRAM})
  endif()
  if(NOT CMAKE_RC_COMPILER_LOADED)
    message(FATAL_ERROR "is_add_windows_resources(${target}): enable_language(RC) first")
  endif()
  if(IS_RC_GENERATOR)
    set(generator ${IS_RC_GENERATOR})
    set(depends ${IS_RC_GENERATOR})
  elseif(TARGET is_export_rc AND (NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR))
    set(generator is_export_rc)
    set(depends is_export_rc)
  else()
    message(FATAL_ERROR "is_add_windows_resources(${target}): a cross build needs -DIS_RC_GENERATOR=PATH, "
      "the is_export_rc of a native build (cmake --build build --target is_export_rc)")
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(script ${folder}/${program}.rc)
  add_custom_command(OUTPUT ${script} ${folder}/${program}.manifest
    COMMAND ${generator} ${folder} ${program}
    DEPENDS ${depends}
    COMMENT "Writing the resource script of ${target}")
  target_sources(${target} PRIVATE ${script})
endfunction()
