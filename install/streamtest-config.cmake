# find_package(streamtest): the target streamtest::streamtest, libstreamtest
# with its headers (streamtest.h for C, streamtest.hpp for C++20).
include(${CMAKE_CURRENT_LIST_DIR}/streamtest-targets.cmake)
