#include "streams/byte_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "generators/output_forms.h"
#include "generators/source_held.h"
#include "platform/input_stream.h"

namespace {

class standard_input : public byte_source {
public:
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        char reason[256];
        if (input_read(buffer, count, got, reason, sizeof reason) == input_status::failed)
            problem = std::string("cannot read standard input: ") + reason;
    }
    bool may_wait() const override { return true; }
};

class generator_stream : public byte_source {
public:
    generator_stream(const generator_row& row, stream_form form) : row_(row), form_(form), drawn_(draw_size) {}

    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        // Drawn a piece at a time into a buffer the processor's cache holds
        // and copied on in one sweep: a generator that stores each word
        // straight into a block far larger than the cache waits on memory
        // at every store, which kept the drawing thread, on which the whole
        // run waits, at a third of its speed.
        got = 0;
        while (got < count) {
            const uint32_t piece = std::min(count - got, draw_size);
            // Output drawn while the random source failed is no output of the
            // generator: the stream ends before it.
            if (!source_held_through([&] { fill_stream_block(row_, form_, bits_, drawn_.data(), piece); })) {
                problem = "the system's random source failed";
                return;
            }
            std::memcpy(buffer + got, drawn_.data(), piece);
            got += piece;
        }
    }
    bool may_wait() const override { return false; }

private:
    static constexpr uint32_t draw_size = 64 * 1024;

    const generator_row& row_;
    stream_form form_;
    bit_stream bits_;
    std::vector<uint8_t> drawn_;
};

}  // namespace

std::unique_ptr<byte_source> standard_input_source()
{
    return std::make_unique<standard_input>();
}

std::unique_ptr<byte_source> generator_source(const generator_row& row, stream_form form)
{
    return std::make_unique<generator_stream>(row, form);
}

int form_word_bits(const generator_row* row, stream_form form)
{
    if (row == nullptr)
        return 8;
    if (is_raw(*row) && form != stream_form::range_256 && (form == stream_form::sample || row->full_width == 32))
        return 32;
    if (form == stream_form::full && row->full_width == 32)
        return 32;
    return 8;
}
