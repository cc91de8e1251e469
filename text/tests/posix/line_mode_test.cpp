#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

using namespace std::chrono_literals;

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

    bool canonical()
    {
        termios mode;
        return tcgetattr(far_end, &mode) == 0 && (mode.c_lflag & ICANON);
    }

    // Types `keys` as a user would, once the read has set its mode; if no
    // line has come out after a while, a line feed ends the read so that
    // the test fails instead of hanging.
    std::thread type_after_mode_is_set(const std::string& keys, const std::atomic<bool>& done)
    {
        return std::thread([this, keys, &done] {
            for (int i = 0; i < 500 && !canonical(); ++i)
                std::this_thread::sleep_for(10ms);
            (void)!write(terminal, keys.data(), keys.size());
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(10ms);
            if (!done)
                (void)!write(terminal, "\n", 1);
        });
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
    const std::string keys = std::string("abx") + static_cast<char>(mode.c_cc[VERASE]) + "c\r";
    std::atomic<bool> done = false;
    std::thread user = type_after_mode_is_set(keys, done);
    char line[128];
    const uint32_t got = read_line(line, sizeof line);
    done = true;
    user.join();
    EXPECT_EQ(std::string(line, got), "abc\n");
    tcgetattr(far_end, &mode);
    EXPECT_TRUE(mode.c_lflag & ECHO);
    EXPECT_TRUE(mode.c_lflag & ISIG);
    EXPECT_NE(echoed().find("ab"), std::string::npos);
}

}  // namespace
