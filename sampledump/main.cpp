/*
 * Hands over to run_sampledump and returns its exit code.
 */
#include "sampledump/sample_run.h"

int main()
{
    return run_sampledump();
}
