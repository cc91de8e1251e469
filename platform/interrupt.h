#pragma once
// The user's interrupt and the system's requests to end (Ctrl+C: SIGINT;
// SIGTERM; SIGHUP, its terminal gone; the console's Ctrl+C and Ctrl+Break
// events on Windows), caught so that a long run can say what it found
// before it ends.

// From now on an interrupt or a request to end no longer ends the process;
// it is only noted.
void catch_interrupt();

// Whether one came since catch_interrupt. Safe from any thread.
bool interrupt_requested();

// The exit status that tells which came: 128 + the signal's number (130
// for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP); 0 before any came.
int interrupt_exit_status();
