#pragma once
// A hand-made record of a generator of the suite for the outputs' tests:
// its cost measured over three epochs, the rest for each test to fill;
// its streams with every engine's result, not run, in the report's order.
#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/model/report.h"

inline stream_outcome listed_stream()
{
    stream_outcome stream;
    engine_named(stream, "streamtest");
    engine_named(stream, "dieharder").by_test = true;
    engine_named(stream, "practrand");
    return stream;
}

inline engine_result& streamtest(stream_outcome& stream)
{
    return engine_named(stream, "streamtest");
}
inline engine_result& dieharder(stream_outcome& stream)
{
    return engine_named(stream, "dieharder");
}
inline engine_result& practrand(stream_outcome& stream)
{
    return engine_named(stream, "practrand");
}

inline generator_report measured_generator(const char* name)
{
    generator_report generator;
    generator.streams = {listed_stream(), listed_stream()};
    generator.row = find_generator(name);
    generator.name = name;
    generator.cost.measured = true;
    generator.cost.figures = {15, 16, 15};
    summarise(generator.cost);
    return generator;
}
