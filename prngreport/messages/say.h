#pragma once
// Progress and problems on standard error, each a line "prngreport: TEXT",
// the one way every room of the report says something there.
#include <string>

// "prngreport: ", what every line said begins with.
extern const char message_lead[];

void say(const std::string& text);
