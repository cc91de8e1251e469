# Run at every build (cmake -P) so that the version line names the tree the
# programs were built from, not the one CMake last configured:
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=.../suite_version.h -P suite_version.cmake
# The header is rewritten only when its text changes, so that an unchanged
# tree rebuilds nothing. Outside git (a tarball, or a git that refuses the
# tree) the build's date stands in; SOURCE_DATE_EPOCH, when set, fixes it.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE commit RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(failed EQUAL 0 AND NOT commit STREQUAL "")
    set(origin "commit ${commit}")
else()
    string(TIMESTAMP date "%Y-%m-%d" UTC)
    set(origin "built ${date}")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
#pragma once
// Made by cmake/suite_version.cmake at build time.
#define SUITE_VERSION "@VERSION@"
#define SUITE_ORIGIN "@origin@"
]] @ONLY)
