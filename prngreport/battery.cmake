# The report's dieharder battery, its tests and its stand-in stream. Included
# by prngreport/CMakeLists.txt (a program for the POSIX target only).
add_library(prngreport_battery STATIC
    ${CMAKE_CURRENT_LIST_DIR}/battery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/battery_pipe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/battery_progress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dieharder_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/find_program.cpp)
target_include_directories(prngreport_battery PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(prngreport_battery PUBLIC generators)
find_package(Threads REQUIRED)
target_link_libraries(prngreport_battery PRIVATE Threads::Threads)

# What feeds dieharder in the tests: each generator's forms from its state
# at load, as samplestream writes them.
add_executable(battery_feed ${CMAKE_CURRENT_LIST_DIR}/tests/battery_feed.cpp)
target_link_libraries(battery_feed PRIVATE generators)
set_target_properties(battery_feed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Against a stand-in dieharder that prints known lines, then the real one.
suite_add_unit_test(battery_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/battery_test.cpp
    LIBS prngreport_battery generator_test_support)
suite_add_unit_test(battery_real_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/battery_real_test.cpp
    LIBS prngreport_battery)
foreach(test battery_test battery_real_test)
    add_dependencies(${test} battery_feed)
    target_compile_definitions(${test} PRIVATE
        BATTERY_FEED="$<TARGET_FILE:battery_feed>"
        BATTERY_STAND_IN="${CMAKE_CURRENT_LIST_DIR}/tests/battery_stand_in")
endforeach()
# A pipe end left open would hang a run rather than fail it.
set_tests_properties(battery_test PROPERTIES TIMEOUT 60)
set_tests_properties(battery_real_test PROPERTIES TIMEOUT 180)
