/*
 * Checks UTF-8 by the lead byte, which sets the sequence's length and the range of its second
 * byte; is_utf8 steps from sequence to sequence until the end or the first bad one.
 */
#include "prngreport/model/utf8_text.h"

size_t utf8_length(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // the bounds of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would be an overlong form; after 0xed one above 0x9f
        // would be a surrogate.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    // The length is tested first, so a sequence cut off by the end is refused before its missing
    // bytes are read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf)
            return 0;
    return length;
}

bool is_utf8(const std::string& text)
{
    for (size_t at = 0, length; at < text.size(); at += length)
        if ((length = utf8_length(text, at)) == 0)
            return false;
    return true;
}
