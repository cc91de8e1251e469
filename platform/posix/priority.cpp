#include "platform/priority.h"

#include <sys/resource.h>

namespace {

// The top of the nice range; the real-time policies stay out of reach.
constexpr int raised_nice = -20;

}  // namespace

void priority_raise()
{
    setpriority(PRIO_PROCESS, 0, raised_nice);
}

void priority_normal()
{
    setpriority(PRIO_PROCESS, 0, 0);
}
