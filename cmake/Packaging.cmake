# The Debian package (cpack -G DEB, run by scripts/package): what cmake --install puts in the
# install tree, stripped, plus the Debian copyright and changelog. Dependencies come from the
# binaries (dpkg-shlibdeps), never from a hand-kept list.
set(IS_PACKAGE_MAINTAINER "The instrument-search authors <maintainers@instrument-search.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(IS_DOC_DIR share/doc/instrument-search)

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

is_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(is_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
  DESTINATION ${IS_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME instrument-search)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_CONTACT ${IS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find VARNIST measuring instruments on serial ports")
set(CPACK_PACKAGE_DESCRIPTION [=[
A window program that searches the serial ports COM1 to COM8 for measuring
instruments of the VARNIST series (ВАРНИСТ) and lists each one that answers:
its name, network address, program date and maker. Ports are RS-232 lines or
USB serial adapters at 9600 baud 8N1.
.
The package also holds instrument-scan, the same search from a terminal, all
ports at once, printed as a table, JSON or CSV, and instrument-sim, which plays
simulated instruments on pseudo-terminals to try both without instruments.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
