# The brief battery of all eleven generators on samplestream's streams,
# timed whole: its wall time and parallel efficiency, each round.
# BENCH_ARGS: [rounds [jobs]]
add_executable(battery_bench ${CMAKE_CURRENT_LIST_DIR}/battery_bench.cpp)
target_link_libraries(battery_bench PRIVATE prngreport_battery prngreport_process)
add_custom_target(bench_prngreport_battery
    COMMAND ${suite_bench} $<TARGET_FILE:battery_bench> $<TARGET_FILE:samplestream>
    USES_TERMINAL VERBATIM)
