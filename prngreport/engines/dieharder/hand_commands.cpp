/*
 * Turns a result of the battery back into the shell line that gives it again. A first run and a
 * re-run both go through pipeline, which makes a stream source of the generator and a test request
 * of the result, then has make_job and hand_command word the line. So the line comes from the same
 * job-making as the battery's own runs. note_hand_commands writes the lines into the results it is
 * handed.
 */
#include "prngreport/engines/dieharder/hand_commands.h"

#include <vector>

#include "prngreport/engines/dieharder/dieharder_run.h"
#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/process/find_program.h"

namespace {

// The entry of the battery's test list that gave this result: the one asked
// for with its ntuple where the test took one from -n, else the test alone.
dieharder_test listed_test(const test_outcome& test, battery_choice choice)
{
    // The full list is asked for this one test only: 201 gives the ntuples 2 to 5, a test without
    // a sweep gives one entry with -1.
    const std::vector<dieharder_test> list = choice == battery_choice::full ? full_tests({test.number}) : brief_tests();
    for (const dieharder_test& each : list)
        if (each.number == test.number && each.ntuple == test.ntuple)
            return each;
    // A result line names an ntuple even where none was asked for: dab_dct prints 256 but is
    // listed as {206, -1}. It finds no exact match and gets the entry without -n.
    for (const dieharder_test& each : list)
        if (each.number == test.number && each.ntuple < 0)
            return each;
    return {test.number, -1};
}

std::string pipeline(const generator_report& generator, bool full_form, const test_outcome& test, uint64_t skip,
                     int psamples, battery_choice choice)
{
    // samplestream as typed from the project's root, where the README's
    // commands are run.
    const stream_source source =
        generator.row != nullptr
            ? samplestream_source(suite_program_from_root("samplestream"), *generator.row, full_form)
            : command_source(generator.name, generator.command, generator.word_bits, generator.file_bytes,
                             quoted_words(generator));
    test_request request{listed_test(test, choice)};
    request.skip = skip;
    request.psamples = psamples;
    return hand_command(make_job(source, request, choice, deadlines{}));
}

}  // namespace

std::string reproduce_command(const generator_report& generator, bool full_form, const test_outcome& test,
                              battery_choice choice)
{
    // No skip and no sample count: the request of a first run.
    return pipeline(generator, full_form, test, 0, 0, choice);
}

std::string reproduce_rerun(const generator_report& generator, bool full_form, const test_outcome& test,
                            const retest& again, battery_choice choice)
{
    return pipeline(generator, full_form, test, again.skip, again.psamples, choice);
}

void note_hand_commands(const generator_report& generator, bool full_form, engine_result& result, battery_choice choice)
{
    for (test_outcome& test : result.tests) {
        test.command = reproduce_command(generator, full_form, test, choice);
        if (test.rerun)
            test.rerun->command = reproduce_rerun(generator, full_form, test, *test.rerun, choice);
    }
}
