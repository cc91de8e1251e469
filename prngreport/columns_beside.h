#pragma once
// The report's pictures and rates measured beside the engines: in a child
// forked while this process has its one thread (the engines' runner starts
// threads, beside which a fork is not to be trusted), after the cost, which
// keeps the machine to itself; every generator's columns handed back as a
// plan keeps them.
#include <string>
#include <sys/types.h>

#include "prngreport/model/report.h"
#include "prngreport/options.h"

// The pictures and samples, then the rates, each a phase of the report's
// timings.
void measure_pictures_and_rates(report& whole, const options& chosen, const std::string& ent);

class columns_beside {
public:
    // Starts the child on `whole` as it is now, its cost measured.
    columns_beside(report& whole, const options& chosen, const std::string& ent);
    ~columns_beside();
    columns_beside(const columns_beside&) = delete;
    columns_beside& operator=(const columns_beside&) = delete;

    // Waits for the child, then fills every generator's columns, and the
    // timings of their phases, with what it handed back; where it handed
    // back none, says why and measures them here. Gives the seconds it
    // waited: 0 once they are in.
    double finish();

private:
    report& whole_;
    const options& chosen_;
    std::string ent_;
    pid_t child_ = -1;
    int from_child_ = -1;
    std::string not_started_;
    bool done_ = false;
};
