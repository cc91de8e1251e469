/*
 * Swaps descriptors 0 and 1 for pipe ends with dup2. Duplicates of the originals wait in
 * file-level variables, -1 meaning none, until restore_standard_streams puts them back. Captured
 * output is read through output_reader, so a capture must come before a take.
 */
#include "text/tests/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

int saved_input = -1;
int saved_output = -1;
int output_reader = -1;

void keep(int fd, int* saved)
{
    // Only the first call saves, so a second redirection cannot replace the kept original with a
    // pipe.
    if (*saved < 0)
        *saved = dup(fd);
}

void put_back(int fd, int* saved)
{
    if (*saved >= 0) {
        dup2(*saved, fd);
        close(*saved);
        *saved = -1;
    }
}

}  // namespace

void feed_standard_input(const std::string& bytes)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(ends[1]);
    keep(STDIN_FILENO, &saved_input);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
}

void capture_standard_output()
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Without O_NONBLOCK, the read that finds the pipe empty would wait, since standard output
    // still holds the writing end.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    keep(STDOUT_FILENO, &saved_output);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    output_reader = ends[0];
}

std::string take_standard_output()
{
    std::string taken;
    char chunk[4096];
    ssize_t got;
    while ((got = read(output_reader, chunk, sizeof chunk)) > 0)
        taken.append(chunk, static_cast<size_t>(got));
    return taken;
}

void break_standard_output()
{
    close(output_reader);
    output_reader = -1;
}

void restore_standard_streams()
{
    put_back(STDIN_FILENO, &saved_input);
    put_back(STDOUT_FILENO, &saved_output);
    if (output_reader >= 0)
        close(output_reader);
    output_reader = -1;
}
