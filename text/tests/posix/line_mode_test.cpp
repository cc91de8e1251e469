#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

// Standard input on the far end of a pseudo-terminal left in raw mode, as a
// program that crashed might leave a terminal.
class line_mode : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(openpty(&terminal, &far_end, nullptr, nullptr, nullptr), 0);
        termios raw;
        tcgetattr(far_end, &raw);
        cfmakeraw(&raw);
        tcsetattr(far_end, TCSANOW, &raw);
        saved_input = dup(STDIN_FILENO);
        dup2(far_end, STDIN_FILENO);
    }
    void TearDown() override
    {
        dup2(saved_input, STDIN_FILENO);
        close(saved_input);
        close(far_end);
        close(terminal);
    }

    std::string echoed()
    {
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        char bytes[256];
        const ssize_t got = read(terminal, bytes, sizeof bytes);
        return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string();
    }

    int terminal = -1;
    int far_end = -1;
    int saved_input = -1;
};

// The typed characters come back as one whole line once Enter (CR) is
// pressed, echoed, with the erase key applied and the interrupt key live.
TEST_F(line_mode, read_line_gets_a_whole_edited_echoed_line)
{
    termios mode;
    tcgetattr(far_end, &mode);
    const std::string typed = std::string("abx") + static_cast<char>(mode.c_cc[VERASE]) + "c\r";
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // A line that never completes would hold the read for good.
    pollfd ready = {STDIN_FILENO, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 5000), 1) << "no whole line after Enter";
    char line[128];
    const uint32_t got = read_line(line, sizeof line);
    EXPECT_EQ(std::string(line, got), "abc\n");
    tcgetattr(far_end, &mode);
    EXPECT_TRUE(mode.c_lflag & ISIG);
    EXPECT_NE(echoed().find("ab"), std::string::npos);
}

}  // namespace
