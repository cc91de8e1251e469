/*
 * Switches the whole process between the high and normal priority classes.
 */
#include "platform/priority.h"

#include <windows.h>

void priority_raise()
{
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}

void priority_normal()
{
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}
