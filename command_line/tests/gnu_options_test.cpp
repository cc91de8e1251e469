#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line/gnu_options.h"

namespace {

enum { form, bytes, help };
const gnu_option options[] = {
    {"--form", true, form}, {"--bytes", true, bytes}, {"--help", false, help}, {"-h", false, help}};

// The walk as words: an operand as itself in brackets, an option by its id
// and its value, the fault last after a '!'.
std::vector<std::string> walked(const std::vector<const char*>& arguments)
{
    const gnu_walk walk = walk_gnu_options(arguments, options);
    const char* const names[] = {"form", "bytes", "help"};
    std::vector<std::string> words;
    for (const gnu_argument& argument : walk.arguments) {
        if (argument.id == gnu_operand)
            words.push_back("[" + std::string(argument.text) + "]");
        else if (argument.text == nullptr)
            words.push_back(names[argument.id]);
        else
            words.push_back(std::string(names[argument.id]) + "=" + argument.text);
    }
    if (!walk.fault.empty())
        words.push_back("! " + walk.fault);
    return words;
}

TEST(gnu_options, walks_the_arguments_in_order_up_to_the_first_fault)
{
    struct case_line {
        std::vector<const char*> arguments;
        std::vector<std::string> walk;
    };
    const case_line cases[] = {
        {{}, {}},
        // Both spellings of a value, operands anywhere, both spellings of help.
        {{"a", "--form", "full", "b", "--bytes=5", "-h", "c", "--help"},
         {"[a]", "form=full", "[b]", "bytes=5", "help", "[c]", "help"}},
        // The value is everything after the first '=', or the whole next
        // argument whatever it looks like.
        {{"--form=", "--form=a=b", "--form", "--bytes", "--bytes", "-1", "--form", "--"},
         {"form=", "form=a=b", "form=--bytes", "bytes=-1", "form=--"}},
        // A repeated option is given each time, for the program to take the last.
        {{"--bytes=1", "--bytes", "2"}, {"bytes=1", "bytes=2"}},
        // A lone "-" and an empty argument are operands; after "--" everything is.
        {{"-", "", "--", "--help", "-x", "--", "--bogus=1"}, {"[-]", "[]", "[--help]", "[-x]", "[--]", "[--bogus=1]"}},
        // Faults: the arguments before one are given, none after it.
        {{"a", "--fast", "b", "--form"}, {"[a]", "! unknown option '--fast'"}},
        {{"--formx=full"}, {"! unknown option '--formx=full'"}},
        {{"--for", "full"}, {"! unknown option '--for'"}},
        {{"-x"}, {"! unknown option '-x'"}},
        {{"-h=1"}, {"! unknown option '-h=1'"}},
        {{"--=x"}, {"! unknown option '--=x'"}},
        {{"---form=full"}, {"! unknown option '---form=full'"}},
        {{"--bytes", "5", "--form"}, {"bytes=5", "! option '--form' needs a value"}},
        {{"--help=yes", "--bogus"}, {"! option '--help' takes no value"}},
        {{"--help="}, {"! option '--help' takes no value"}},
    };
    for (const case_line& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(walked(c.arguments), c.walk);
    }
}

// The texts are the caller's own bytes, not copies that end with the walk.
TEST(gnu_options, texts_point_into_the_arguments)
{
    const std::vector<const char*> arguments = {"name", "--form=full", "--bytes", "9"};
    const gnu_walk walk = walk_gnu_options(arguments, options);
    ASSERT_EQ(walk.arguments.size(), 3u);
    EXPECT_EQ(walk.arguments[0].text, arguments[0]);
    EXPECT_EQ(walk.arguments[1].text, arguments[1] + 7);
    EXPECT_EQ(walk.arguments[2].text, arguments[3]);
}

}  // namespace
