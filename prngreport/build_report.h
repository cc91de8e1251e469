#pragma once
// The whole report on the rows chosen: every column, each from the
// generators' state at load.
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/model/report.h"
#include "prngreport/options.h"

// Progress and problems go to standard error as it goes. `listing` is
// dieharder's own (empty without dieharder).
// A collect tells `still_to_run` the jobs its kept results call for beyond
// the plan's first ones (a suspect result's re-test): it runs none itself.
report build_report(const options& chosen, const dieharder_listing& listing,
                    std::vector<engine_job>* still_to_run = nullptr);
