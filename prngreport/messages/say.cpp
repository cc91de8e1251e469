/*
 * Joins the lead and the message into one string, so each message is written by a single call.
 */
#include "prngreport/messages/say.h"

#include "platform/error_output.h"

const char message_lead[] = "prngreport: ";

void say(const std::string& text)
{
    write_error_line((message_lead + text).c_str());
}
