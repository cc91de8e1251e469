#pragma once
// The user's interrupt (Ctrl+C: SIGINT, or the console's Ctrl+C and
// Ctrl+Break events on Windows), caught so that a long run can say what it
// found before it ends.

// From now on an interrupt no longer ends the process; it is only noted.
void catch_interrupt();

// Whether an interrupt came since catch_interrupt. Safe from any thread.
bool interrupt_requested();
