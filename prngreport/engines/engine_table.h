#pragma once
// The engines of the report, in the order their results are shown.
#include <vector>

#include "prngreport/engines/engine.h"

using engine_list = std::vector<const engine*>;

const engine_list& engine_table();
