/*
 * Joins the caller's program name to version text fixed at compile time.
 */
#include "command_line/version.h"

#include "command_line/suite_version.h"

std::string version_line(const char* program)
{
    return std::string(program) + " " SUITE_VERSION " (" SUITE_ORIGIN ")";
}
