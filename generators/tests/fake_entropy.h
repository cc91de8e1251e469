#pragma once
// A stand-in for the operating system's random source and the failure
// message, linked into the generator tests in place of the platform's.
#include <cstdint>
#include <string>
#include <vector>

struct fake_entropy_log {
    bool acquire_succeeds = true;
    bool fill_succeeds = true;
    int acquires = 0;
    int fills = 0;
    int releases = 0;
    std::vector<std::string> messages;
    // Called for each successful fill, with the fill's number from 1.
    void (*fill_with)(uint8_t* buffer, uint32_t size, int fill_number) = nullptr;
};

extern fake_entropy_log fake_entropy;
