/*
 * Redirects through SetStdHandle, which changes what GetStdHandle returns from then on. The
 * original handles are kept at the first redirection, null meaning none, and the pipe ends still
 * in use stay in file-level variables for later calls to close. A capture must come before a take,
 * which reads through output_reader.
 */
#include "text/tests/standard_streams.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

HANDLE saved_input = nullptr;
HANDLE saved_output = nullptr;
HANDLE input_reader = nullptr;
HANDLE output_reader = nullptr;
HANDLE output_writer = nullptr;

void close_handle(HANDLE* handle)
{
    if (*handle)
        CloseHandle(*handle);
    *handle = nullptr;
}

}  // namespace

void feed_standard_input(const std::string& bytes)
{
    HANDLE writer;
    close_handle(&input_reader);
    ASSERT_TRUE(CreatePipe(&input_reader, &writer, nullptr, 65536));
    DWORD written = 0;
    // Nothing reads yet, so the bytes must fit in the pipe's buffer.
    WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(writer);
    ASSERT_EQ(written, bytes.size());
    if (!saved_input)
        saved_input = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, input_reader);
}

void capture_standard_output()
{
    ASSERT_TRUE(CreatePipe(&output_reader, &output_writer, nullptr, 65536));
    if (!saved_output)
        saved_output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, output_writer);
}

std::string take_standard_output()
{
    std::string taken;
    char chunk[4096];
    DWORD waiting = 0;
    // ReadFile on an empty pipe would wait while output_writer is open, so the peek ends the loop
    // once no bytes are waiting.
    while (PeekNamedPipe(output_reader, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
        DWORD got = 0;
        if (!ReadFile(output_reader, chunk, sizeof chunk, &got, nullptr) || got == 0)
            break;
        taken.append(chunk, got);
    }
    return taken;
}

void break_standard_output()
{
    close_handle(&output_reader);
}

void restore_standard_streams()
{
    // The originals go back before the pipe ends close, so neither standard handle is left naming
    // a closed pipe.
    if (saved_input)
        SetStdHandle(STD_INPUT_HANDLE, saved_input);
    if (saved_output)
        SetStdHandle(STD_OUTPUT_HANDLE, saved_output);
    saved_input = saved_output = nullptr;
    close_handle(&input_reader);
    close_handle(&output_reader);
    close_handle(&output_writer);
}
