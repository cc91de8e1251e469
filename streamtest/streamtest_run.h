#pragma once
// The whole of streamtest: the battery at doubling lengths over standard
// input or a built-in generator.

// Gives the exit code: 0 when the stream was tested as asked (to --to, or
// to the length it fails at), whatever the verdict, or after --help; 1 when
// the stream ended early or could not be read, or memory or a thread could
// not be had; 2 for a bad command line;
// 128 + the signal's number after SIGINT, SIGTERM or SIGHUP (130 after
// Ctrl+C), once what was found so far is out.
int run_streamtest(int argc, const char* const* argv);
