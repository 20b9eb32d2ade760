# Desktop integration, installed with the window (component window): the menu entry, the icon
# in the hicolor theme (exported from the icon resource at build time) and the AppStream
# metainfo.
set(IS_APP_ID ru.varnist.instrument_search)
set(IS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

add_executable(is_export_icon ${IS_PACKAGING_DIR}/export_icon.cpp)
target_link_libraries(is_export_icon PRIVATE is_qt is_res)

set(is_icon_files)
foreach(size 16 32)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/instrument-search.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
    COMMAND is_export_icon ${size} ${png}
    DEPENDS is_export_icon
    COMMENT "Exporting the ${size}x${size} icon")
  list(APPEND is_icon_files ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT window)
endforeach()
add_custom_target(is_icons ALL DEPENDS ${is_icon_files})

install(FILES ${IS_PACKAGING_DIR}/${IS_APP_ID}.desktop DESTINATION share/applications COMPONENT window)
install(FILES ${IS_PACKAGING_DIR}/${IS_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT window)
install(FILES ${IS_PACKAGING_DIR}/debian/instrument-search-qt.lintian-overrides
  DESTINATION share/lintian/overrides RENAME instrument-search-qt COMPONENT window)

if(IS_WITH_TESTS)
  add_test(NAME packaging_validate
    COMMAND ${IS_PACKAGING_DIR}/validate ${PROJECT_BINARY_DIR} ${IS_APP_ID})
  add_test(NAME packaging_deb COMMAND ${IS_PACKAGING_DIR}/package_test ${PROJECT_BINARY_DIR})
  set_tests_properties(packaging_validate packaging_deb PROPERTIES LABELS packaging)
endif()
