#pragma once
// Work done in child processes forked from this one. A child starts with
// this process's memory as it is at the fork, the generators' state words
// included, and whatever it draws leaves ours untouched; it hands its
// results back through memory mapped shared before the fork.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Zero-filled memory that this process and the children it forks later
// share. Not copyable; unmapped when it goes.
class shared_memory {
public:
    explicit shared_memory(size_t size);
    ~shared_memory();
    shared_memory(const shared_memory&) = delete;
    shared_memory& operator=(const shared_memory&) = delete;
    uint8_t* bytes() const { return bytes_; }
    size_t size() const { return size_; }

private:
    uint8_t* bytes_;
    size_t size_;
};

// Runs each task in a child of its own, at most `jobs` at once (at least
// one), and waits for them all, each by its pid. A child ends with status 0
// once its task has returned. Gives for each task "" when its child ended so, or what happened to it
// ("killed by signal 11 (Segmentation fault)", "could not be started: ...").
std::vector<std::string> run_forked(const std::vector<std::function<void()>>& tasks, unsigned jobs);

// Writes the whole of `text` to `descriptor` through interruptions, as a
// child hands its results back through a pipe; stops at the first failure
// (its reader has gone).
void write_all(int descriptor, const std::string& text);
