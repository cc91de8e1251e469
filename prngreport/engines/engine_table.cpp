/*
 * Gathers the engines' records into one list that all callers share.
 */
#include "prngreport/engines/engine_table.h"

#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/streamtest.h"

const engine_list& engine_table()
{
    // Static, so that the reference returned outlives the call.
    static const engine_list engines = {
        &streamtest_engine,
        &dieharder_engine,
        &practrand_engine,
    };
    return engines;
}
