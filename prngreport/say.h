#pragma once
// Progress and problems on standard error, each a line "prngreport: TEXT".
#include <string>

void say(const std::string& text);
