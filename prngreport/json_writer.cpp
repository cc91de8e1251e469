/*
 * Builds JSON text by appending each piece as it arrives. Keys, values and opening brackets pass
 * through before_value, which places commas, line ends and indents from two pieces of state: a
 * stack with one flag per open container, and a mark that a key was just written. Nothing checks
 * the order of calls, so begins and ends must match.
 */
#include "prngreport/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string json_quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        case '\b': quoted += "\\b"; break;
        case '\f': quoted += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// A value after a key stays on the key's line. Otherwise the first member gets a line end and
// later ones a comma too, indented two spaces per open container.
void json_writer::before_value()
{
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_members_.empty()) {
        out_ += has_members_.back() ? ",\n" : "\n";
        has_members_.back() = true;
        out_.append(2 * has_members_.size(), ' ');
    }
}

void json_writer::open(char bracket)
{
    before_value();
    out_ += bracket;
    // Pushed after before_value, so that the bracket is counted and indented as its parent's
    // member.
    has_members_.push_back(false);
}

// Needs an open container. An empty one closes on the same line, as "{}".
void json_writer::close(char bracket)
{
    const bool had_members = has_members_.back();
    has_members_.pop_back();
    if (had_members) {
        out_ += "\n";
        out_.append(2 * has_members_.size(), ' ');
    }
    out_ += bracket;
}

void json_writer::begin_object() { open('{'); }
void json_writer::end_object() { close('}'); }
void json_writer::begin_array() { open('['); }
void json_writer::end_array() { close(']'); }

void json_writer::key(std::string_view name)
{
    before_value();
    out_ += json_quoted(name) + ": ";
    after_key_ = true;
}

void json_writer::value(std::string_view text)
{
    before_value();
    out_ += json_quoted(text);
}

void json_writer::value(double number)
{
    if (!std::isfinite(number)) {
        // null() calls before_value itself, so calling it here first would add a second comma.
        null();
        return;
    }
    before_value();
    // The shortest text that reads back as the same double.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, number);
    out_.append(text, written.ptr);
}

void json_writer::value(int64_t number)
{
    before_value();
    out_ += std::to_string(number);
}

void json_writer::value(bool truth)
{
    before_value();
    out_ += truth ? "true" : "false";
}

void json_writer::null()
{
    before_value();
    out_ += "null";
}
