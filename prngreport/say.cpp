/*
 * Joins prefix and text first, so one call writes the line.
 */
#include "prngreport/say.h"

#include "platform/error_output.h"

void say(const std::string& text)
{
    write_error_line(("prngreport: " + text).c_str());
}
