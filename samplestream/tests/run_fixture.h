#pragma once
// Runs the driver as the program would run, from the generators' state at
// load, with its output kept by the stand-ins, and gives what the library's
// own fills make of the same stream.
#include <cstdlib>
#include <string>
#include <vector>

#include "generators/find_generator.h"
#include "generators/output_forms.h"
#include "generators/tests/from_load_state.h"
#include "samplestream/stream_run.h"
#include "samplestream/tests/fake_output.h"

class run_fixture : public from_load_state {
public:
    void SetUp() override { restart(); }

    // Every generator back at load: csp_rand on a source whose pool bytes
    // are known, crt_rand's runtime as before its first call (srand(1)).
    void restart()
    {
        reset();
        null_entropy.fill_with = [](uint8_t* buffer, uint32_t size, int fill) {
            for (uint32_t i = 0; i < size; ++i)
                buffer[i] = static_cast<uint8_t>(i * 29 + fill * 7);
        };
        std::srand(1);
        fake_output = fake_output_settings{};
    }

    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "samplestream");
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        return run_samplestream(static_cast<int>(args.size()), argv.data());
    }

    // The first `length` bytes of the row's form from load, in one fill of
    // the library (the sample form in whole units, then cut).
    std::vector<uint8_t> library_bytes(const generator_row& row, const std::string& form, uint32_t length)
    {
        restart();
        std::vector<uint8_t> bytes(length + 4);
        if (form == "sample") {
            fill_sample_form(row, bytes.data(), (length + sample_unit(row) - 1) / sample_unit(row) * sample_unit(row));
        } else if (form == "r256") {
            fill_range_256_form(row, bytes.data(), length);
        } else {
            bit_stream stream;
            fill_full_form(row, stream, bytes.data(), length);
        }
        bytes.resize(length);
        restart();
        return bytes;
    }
};

inline const generator_row& row_named(const char* name)
{
    const generator_row* row = find_generator(name);
    if (row == nullptr)
        std::abort();
    return *row;
}
