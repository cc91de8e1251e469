#pragma once
// The command line that repeats a test of the battery by hand: the stream
// piped into dieharder with the very arguments the battery gave it, so that
// the same bytes give the same p-values. Each result keeps its own, and the
// page shows it.
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/model/report.h"
#include "prngreport/process/shell_words.h"

// "build/linux/bin/samplestream NAME --form sample | dieharder -g 200 -d 0 ... -c ,", for a
// first run of the test on the row's sample stream or full stream; a user's
// stream is its own command as given.
std::string reproduce_command(const generator_report& generator, bool full_form, const test_outcome& test,
                              battery_choice choice);

// The same for its re-run on the later part of the stream, with its samples.
std::string reproduce_rerun(const generator_report& generator, bool full_form, const test_outcome& test,
                            const retest& again, battery_choice choice);

// Every result's command, and every re-run's, of dieharder's result on the
// generator's stream in that form.
void note_hand_commands(const generator_report& generator, bool full_form, engine_result& result,
                        battery_choice choice);
