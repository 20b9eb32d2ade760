# The Debian packages (cpack -G DEB, run by scripts/package), one for each install component:
#   program  instrument-search: the program with its terminal front end, instrument-scan,
#            instrument-sim and the man pages; no Qt, so a headless machine installs no toolkit
#   window   instrument-search-qt: the Qt window's module, the desktop entry, the icons and the
#            AppStream metainfo
# Each holds what cmake --install puts in its component, stripped, plus the Debian copyright and
# changelog; instrument-search also holds the user's pages of docs/. Dependencies on libraries
# come from the binaries (dpkg-shlibdeps), never from a hand-kept list.
set(IS_PACKAGE_MAINTAINER "The instrument-search authors <maintainers@instrument-search.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
# The Debian revision: 2 since the window's files moved to instrument-search-qt.
set(IS_DEBIAN_REVISION 3)

# Debian keeps changelogs and man pages compressed, without a timestamp in the gzip header.
function(is_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n --stdout ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()

function(is_install_man_page page)
  get_filename_component(name ${page} NAME)
  set(gz ${PROJECT_BINARY_DIR}/man/${name}.gz)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
  is_gzip(${page} ${gz})
  add_custom_target(is_man_${name} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION share/man/man1)
endfunction()

# A version with a Debian revision names the changelog changelog.Debian.
is_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(is_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
foreach(component_package program:instrument-search window:instrument-search-qt)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
    DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

# The user's pages, compressed as Debian keeps documentation, where the man pages' SEE ALSO
# points: the window and the terminal dialog, instrument-scan, troubleshooting, the simulator,
# and the recipes for fleets of gateways.
# The pages for building and for Windows stay in the source tree.
set(is_user_pages)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/doc)
foreach(page window terminal instrument-scan troubleshooting simulator fleet)
  set(gz ${PROJECT_BINARY_DIR}/doc/${page}.md.gz)
  is_gzip(${PROJECT_SOURCE_DIR}/docs/${page}.md ${gz})
  list(APPEND is_user_pages ${gz})
endforeach()
add_custom_target(is_user_pages ALL DEPENDS ${is_user_pages})
install(FILES ${is_user_pages} DESTINATION share/doc/instrument-search COMPONENT program)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME instrument-search)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_CONTACT ${IS_PACKAGE_MAINTAINER})
# Each package's description starts with its own summary line; no summary common to both is
# set, so CPack adds none.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION [=[find VARNIST measuring instruments on serial ports
A window program that searches the serial ports COM1 to COM8 for measuring
instruments of the VARNIST series (ВАРНИСТ) and lists each one that answers:
its name, network address, program date and maker. Ports are RS-232 lines or
USB serial adapters at 9600 baud 8N1.
.
The package also holds instrument-scan, the same search from a terminal, all
ports at once, printed as a table, JSON or CSV, and instrument-sim, which plays
simulated instruments on pseudo-terminals to try both without instruments.
.
The window on a display comes with instrument-search-qt; without it the
program shows the same dialog in a terminal.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
if(IS_WITH_QT)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${IS_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE instrument-search)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build (cmake/debian-arm64.cmake, debian-armhf.cmake) names its target's architecture:
# the packages' Architecture field (CPack would take the build machine's), and the one whose
# libraries dpkg-shlibdeps, run by cpack, computes the dependencies from.
if(IS_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${IS_DEBIAN_ARCH})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_target_arch.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{DEB_HOST_ARCH} ${IS_DEBIAN_ARCH})\n")
endif()
set(is_debian_version ${CPACK_PACKAGE_VERSION}-${IS_DEBIAN_REVISION})

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME instrument-search)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS instrument-search-qt)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME instrument-search-qt)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION [=[Qt window of the VARNIST instrument search
The Qt window of instrument-search, which searches the serial ports COM1 to
COM8 for measuring instruments of the VARNIST series (ВАРНИСТ), with its menu
entry, icons and AppStream metainfo.
.
instrument-search loads the window when a display answers; without this
package it shows the same dialog in the terminal, so a machine without a
display needs no Qt.]=])
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "instrument-search (= ${is_debian_version})")
# These files were in instrument-search up to 1.2.1-1.
set(CPACK_DEBIAN_WINDOW_PACKAGE_REPLACES "instrument-search (<< ${is_debian_version})")
set(CPACK_DEBIAN_WINDOW_PACKAGE_BREAKS "instrument-search (<< ${is_debian_version})")
include(CPack)
