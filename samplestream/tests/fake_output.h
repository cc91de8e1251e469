#pragma once
// Stand-ins for standard output and standard error, compiled into the test
// in place of the platform's: they keep what the driver writes, and standard
// output can be made to stop taking bytes (its reader gone, or a failure).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_stream.h"

struct fake_output_settings {
    // A write that would take the output past this many bytes takes none
    // and gives `at_capacity`.
    uint64_t capacity = UINT64_MAX;
    output_status at_capacity = output_status::reader_gone;
    std::vector<uint8_t> bytes;
    uint64_t unread = 0;                // what output_unread says
    std::vector<uint32_t> write_sizes;  // every write asked for, refused ones too
    std::vector<std::string> error_lines;
};
extern fake_output_settings fake_output;

constexpr char fake_failure_reason[] = "the device is full (fake)";
