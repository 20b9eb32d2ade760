# The executable instrument-search: the application object and the Qt window backend, with
# the program's resource tables linked whole (as a Windows module carries its resources).
add_executable(instrument-search main.cpp $<TARGET_OBJECTS:is_res>)
target_link_libraries(instrument-search PRIVATE is_app is_qt)
install(TARGETS instrument-search RUNTIME DESTINATION bin)

include(${PROJECT_SOURCE_DIR}/packaging/packaging.cmake)
