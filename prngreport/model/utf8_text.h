#pragma once
// The report's texts are bytes: a tool's words, a folder's name, a user's
// command. Its outputs hold only UTF-8, so they ask which bytes are.
#include <cstddef>
#include <string>

// The length of the valid UTF-8 sequence at text[at], or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF.
size_t utf8_length(const std::string& text, size_t at);

bool is_utf8(const std::string& text);
