# The executable instrument-search: the application object, the terminal backend, the program's
# resource tables and the loader of the Qt window's module, which it builds along where the
# build has Qt (IS_WITH_QT), with the window's desktop files. It links no Qt. The module takes the dialog layer, the class library and the text conversions from the
# program, so the program holds them whole and exports its symbols.
add_executable(instrument-search main.cpp
  $<TARGET_OBJECTS:is_window> $<TARGET_OBJECTS:is_classlib> $<TARGET_OBJECTS:is_text>)
set_target_properties(instrument-search PROPERTIES ENABLE_EXPORTS ON)
target_link_libraries(instrument-search PRIVATE is_app is_terminal is_res is_qt_probe)
install(TARGETS instrument-search RUNTIME DESTINATION bin COMPONENT program)
is_install_man_page(${PROJECT_SOURCE_DIR}/packaging/instrument-search.1)
if(IS_WITH_QT)
  add_dependencies(instrument-search instrument-search-qt)
  include(${PROJECT_SOURCE_DIR}/packaging/packaging.cmake)
endif()
