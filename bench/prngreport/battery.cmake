# The battery (brief unless asked) of all eleven generators, or those named,
# on samplestream's streams, timed whole: its wall time and parallel
# efficiency, each round. BENCH_ARGS: [rounds [jobs [brief|full [NAME...]]]]
add_executable(battery_bench ${CMAKE_CURRENT_LIST_DIR}/battery_bench.cpp)
target_link_libraries(battery_bench PRIVATE prngreport_engines prngreport_process)
add_custom_target(bench_prngreport_battery
    COMMAND ${suite_bench} $<TARGET_FILE:battery_bench> $<TARGET_FILE:samplestream>
    USES_TERMINAL VERBATIM)
# How often the verdict rule flags a good generator (at least 200 streams),
# and that the bad streams fail in every run. BENCH_ARGS: [good streams
# [runs of the bad ones [jobs]]]
add_executable(false_alarms ${CMAKE_CURRENT_LIST_DIR}/false_alarms.cpp)
target_link_libraries(false_alarms PRIVATE prngreport_engines prngreport_process generators)
add_custom_target(bench_prngreport_verdicts
    COMMAND ${suite_bench} $<TARGET_FILE:false_alarms> $<TARGET_FILE:samplestream>
    USES_TERMINAL VERBATIM)
