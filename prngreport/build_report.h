#pragma once
// The whole report on the rows chosen: every column, each from the
// generators' state at load.
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/model/report.h"
#include "prngreport/options.h"

// Progress and problems go to standard error as it goes. `listing` is
// dieharder's own (empty without dieharder).
report build_report(const options& chosen, const dieharder_listing& listing);
