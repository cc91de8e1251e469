/*
 * Runs the program as a child whose standard output is a pipe, gathers all the text first, and
 * only then reaps the child, stops the clock and picks out the figures.
 */
#include "cyclebench_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>

extern char** environ;

namespace {

// "name: figure clock cycles\r\n", one line per row.
std::map<std::string, long> figures_in(const std::string& transcript)
{
    std::map<std::string, long> figures;
    // Text that does not match is passed over, and a name seen twice keeps its last figure.
    static const std::regex row("([a-z_]+): (-?[0-9]+) clock cycles\r\n");
    for (std::sregex_iterator it(transcript.begin(), transcript.end(), row), end; it != end; ++it)
        figures[(*it)[1]] = std::strtol((*it)[2].str().c_str(), nullptr, 10);
    return figures;
}

}  // namespace

cyclebench_run run_cyclebench(const std::string& program)
{
    cyclebench_run run;
    int output[2];
    if (pipe(output) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child performs these in the order added, so the copy to standard output must precede the
    // closes.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read loop below would never see the end.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return run;
    }
    std::string transcript;
    char chunk[4096];
    ssize_t got;
    while ((got = read(output[0], chunk, sizeof chunk)) > 0)
        transcript.append(chunk, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    // Waiting before reading could hang: a child blocked on a full pipe never exits.
    waitpid(child, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Death by signal 9 gives 137.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.figures = figures_in(transcript);
    return run;
}
