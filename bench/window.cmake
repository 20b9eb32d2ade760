# The real window: start-up, a complete search against the simulator, memory. Prints figures.
if(IS_WITH_QT)
  find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets Test)
  add_executable(bench_window_search window_search.cpp)
  target_include_directories(bench_window_search PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_window_search PRIVATE is_ui is_qt is_sim is_res Qt6::Test)
endif()
