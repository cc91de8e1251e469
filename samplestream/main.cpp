/*
 * Hands the command line to run_samplestream and exits with its code.
 */
#include "samplestream/stream_run.h"

int main(int argc, char** argv)
{
    return run_samplestream(argc, argv);
}
