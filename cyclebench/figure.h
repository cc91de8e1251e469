#pragma once
// From a row's cycles per call to the figure it prints.
#include <cstdint>

// The low 32 bits of cycles_per_call, read as a signed number.
inline int32_t printed_figure(int64_t cycles_per_call)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(cycles_per_call)));
}
