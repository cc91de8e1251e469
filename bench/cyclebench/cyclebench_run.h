#pragma once
#include <map>
#include <string>

// One whole run of cyclebench with standard input at its end: its figures by
// generator name, and how long the run took from start to exit.
struct cyclebench_run {
    std::map<std::string, long> figures;
    double seconds = 0;
    int exit_code = -1;
};

// Starts the program (no shell between), reads its output to the end and
// waits for it. Gives exit_code -1 when it could not be started.
cyclebench_run run_cyclebench(const std::string& program);
