#pragma once
// A small JSON writer: values in the order they come, two-space indents,
// strings escaped, numbers that JSON cannot hold (NaN, infinities) as null.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class json_writer {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next member of the open object.
    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(double number);
    void value(int64_t number);
    void value(bool truth);
    void null();
    // The text, ended by a line end once every value is closed.
    std::string text() const { return out_ + "\n"; }

private:
    void before_value();
    void open(char bracket);
    void close(char bracket);
    std::string out_;
    std::vector<bool> has_members_;  // per open container
    bool after_key_ = false;
};

// `text` as a JSON string, quotes included.
std::string json_quoted(std::string_view text);
