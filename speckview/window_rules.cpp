#include "speckview/viewer.h"

// The command is kept whole, also when it names no generator: such a command
// still wipes the area, and plotting stops until a generator is chosen.
void on_command(uint32_t command)
{
    selected_command = command;
    ++redraw_requests;
}

void on_size_change()
{
    ++redraw_requests;
}

int32_t on_destroy()
{
    return 0;
}
