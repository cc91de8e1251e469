/*
 * Sets up interrupt handling before the run starts, and returns run_streamtest's result as the
 * exit status.
 */
#include "platform/interrupt.h"
#include "streamtest/streamtest_run.h"

int main(int argc, char** argv)
{
    catch_interrupt();
    return run_streamtest(argc, argv);
}
