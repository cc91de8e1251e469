/*
 * Counts the CPUs in the affinity mask, or gives 1 if sched_getaffinity fails.
 */
#include "prngreport/process/processors.h"

#include <sched.h>

unsigned processors_available()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return 1;
}
