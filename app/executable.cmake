# The executable instrument-search: the application object, the Qt and terminal window
# backends and the program's resource tables.
add_executable(instrument-search main.cpp)
target_link_libraries(instrument-search PRIVATE is_app is_qt is_terminal is_res)
install(TARGETS instrument-search RUNTIME DESTINATION bin)
is_install_man_page(${PROJECT_SOURCE_DIR}/packaging/instrument-search.1)

include(${PROJECT_SOURCE_DIR}/packaging/packaging.cmake)
