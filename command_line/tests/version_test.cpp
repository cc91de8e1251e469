#include <gtest/gtest.h>

#include <regex>

#include "command_line/gnu_options.h"
#include "command_line/version.h"

namespace {

// The project's version and where the build came from: a commit as git
// describes it (a tag, a hash, "-dirty"), or the day it was built.
TEST(version_line, names_the_program_the_version_and_the_tree)
{
    const std::string line = version_line("streamtest");
    EXPECT_TRUE(std::regex_match(
        line, std::regex("streamtest " PROJECT_VERSION_TEXT R"( \((commit [0-9A-Za-z._-]+|built \d{4}-\d\d-\d\d)\))")))
        << line;
}

TEST(try_help_line, is_the_gnu_line)
{
    EXPECT_EQ(try_help_line("samplestream"), "Try 'samplestream --help'.");
}

}  // namespace
