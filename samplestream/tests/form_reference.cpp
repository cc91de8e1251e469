// The streams that samplestream must write, made by the library alone: for
// every row but csp_rand and each form, the first COUNT bytes from load in
// one fill, in DIRECTORY/NAME.FORM. Each fill starts from the state at load
// (crt_rand from the runtime's start, which srand(1) is by the C standard).
// Usage: samplestream_form_reference DIRECTORY COUNT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "generators/output_forms.h"
#include "generators/tests/state_snapshot.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY COUNT\n", argv[0]);
        return 2;
    }
    const uint32_t count = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    std::vector<uint8_t> bytes(count + 4);
    for (const generator_row& row : generator_table) {
        if (row.ranged == csp_rand)
            continue;
        for (const char* form : {"sample", "r256", "full"}) {
            restore_snapshot(load_state);
            std::srand(1);
            const std::string f = form;
            if (f == "sample") {
                const uint32_t unit = sample_unit(row);
                fill_sample_form(row, bytes.data(), (count + unit - 1) / unit * unit);
            } else if (f == "r256") {
                fill_range_256_form(row, bytes.data(), count);
            } else {
                bit_stream stream;
                fill_full_form(row, stream, bytes.data(), count);
            }
            const std::string name = std::string(argv[1]) + "/" + row.name + "." + form;
            FILE* out = std::fopen(name.c_str(), "wb");
            if (out == nullptr || std::fwrite(bytes.data(), 1, count, out) != count || std::fclose(out) != 0) {
                std::perror(name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
