#include "streams/byte_source.h"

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
    generator_stream(const generator_row& row, stream_form form) : row_(row), form_(form) {}

    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) override
    {
        // Output drawn while the random source failed is no output of the
        // generator: the stream ends before it.
        if (source_held_through([&] { fill_stream_block(row_, form_, bits_, buffer, count); })) {
            got = count;
            return;
        }
        got = 0;
        problem = "the system's random source failed";
    }
    bool may_wait() const override { return false; }

private:
    const generator_row& row_;
    stream_form form_;
    bit_stream bits_;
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
