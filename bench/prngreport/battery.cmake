# The brief battery of all eleven generators, timed whole;
# bench/prngreport/battery_run prints it.
add_executable(battery_bench ${CMAKE_CURRENT_LIST_DIR}/battery_bench.cpp)
target_link_libraries(battery_bench PRIVATE prngreport_battery)
