#pragma once
// The null platform: stand-ins for the services that a test must be able to
// make fail or watch. Linked in place of the real ones (their objects come
// before the platform's archives), they start as a system that has nothing
// to give: no random source, no memory; failure messages are recorded, not
// shown.
#include <cstdint>
#include <string>
#include <vector>

// The random source. Until a test says otherwise, acquiring fails.
struct null_entropy_settings {
    bool acquire_succeeds = false;
    bool fill_succeeds = false;
    int acquires = 0;
    int fills = 0;
    int releases = 0;
    // Called for each successful fill, with the fill's number from 1; a
    // successful fill without it leaves the buffer as it was.
    void (*fill_with)(uint8_t* buffer, uint32_t size, int fill_number) = nullptr;
};
extern null_entropy_settings null_entropy;

// Every failure message shown, in order.
extern std::vector<std::string> recorded_failure_messages;
