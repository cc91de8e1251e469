/*
 * Appends each message to recorded_failure_messages and returns at once, without waiting for a
 * user.
 */
#include "platform/failure_message.h"
#include "platform/null/null_platform.h"

std::vector<std::string> recorded_failure_messages;

void show_failure_message(const char* text)
{
    recorded_failure_messages.emplace_back(text);
}
