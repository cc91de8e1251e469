/*
 * Carries arbitrary bytes through JSON: text that is UTF-8 stays a readable string, anything else
 * becomes an object with lowercase hex digits, and the reader tells the two apart by the JSON type
 * alone.
 */
#include "prngreport/model/json_bytes.h"

#include "prngreport/model/utf8_text.h"

nlohmann::ordered_json json_of_bytes(const std::string& bytes)
{
    if (is_utf8(bytes))
        return bytes;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Without the cast a signed char of 0x80 or more would give a negative index; byte 0xe9
        // gives 14 and 9, so "e9".
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return {{"hex", hex}};
}

bool bytes_of_json(const nlohmann::ordered_json& value, std::string& bytes)
{
    if (value.is_string()) {
        bytes = value.get<std::string>();
        return true;
    }
    // The size is checked too, so an object with further members beside "hex" is refused.
    if (!value.is_object() || value.size() != 1 || !value.contains("hex") || !value["hex"].is_string())
        return false;
    const std::string& hex = value["hex"].get_ref<const std::string&>();
    if (hex.size() % 2 != 0)
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        // A bad digit, uppercase included, ends the read with the bytes before it already in the
        // output.
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high << 4 | low);
    }
    return true;
}
