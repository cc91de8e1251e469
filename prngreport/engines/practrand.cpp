#include "prngreport/engines/practrand.h"

std::vector<std::string> practrand_arguments(int, uint64_t)
{
    return {};
}

engine_result practrand_result(std::string_view, bool, uint64_t)
{
    return {};
}

std::string practrand_version(std::string_view)
{
    return "";
}
