#include "prngreport/report/page_command.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "prngreport/battery/stream_source.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/process/shell_words.h"

namespace {

// The entry of the battery's test list that gave this result: the one asked
// for with its ntuple where the test took one from -n, else the test alone.
dieharder_test listed_test(const test_outcome& test, battery_choice choice)
{
    const std::vector<dieharder_test> list = choice == battery_choice::full ? full_tests({test.number}) : brief_tests();
    for (const dieharder_test& each : list)
        if (each.number == test.number && each.ntuple == test.ntuple)
            return each;
    for (const dieharder_test& each : list)
        if (each.number == test.number && each.ntuple < 0)
            return each;
    return {test.number, -1};
}

std::string pipeline(const generator_report& line, bool full_form, const test_outcome& test, uint64_t skip,
                     int psamples, battery_choice choice)
{
    std::string feed_text;
    if (line.row != nullptr) {
        // The plain name: where samplestream lies differs from one build to
        // the next, and the README tells.
        const stream_source source = samplestream_source("samplestream", *line.row, full_form);
        std::vector<std::string> feed = source.command(source, skip);
        // --count only reports the bytes written on standard error, for the
        // battery's bookkeeping; the stream is the same without it.
        feed.erase(std::remove(feed.begin(), feed.end(), "--count"), feed.end());
        feed_text = shell_command(feed);
    } else {
        feed_text = skip == 0 ? line.command : "(" + line.command + ") | tail -c +" + std::to_string(skip + 1);
    }
    std::vector<std::string> dieharder = dieharder_arguments(listed_test(test, choice), choice);
    // Right after the program's name, where the battery's own run puts it.
    if (psamples > 0)
        dieharder.insert(dieharder.begin() + 1, {"-p", std::to_string(psamples)});
    return feed_text + " | " + shell_command(dieharder);
}

}  // namespace


std::string reproduce_command(const generator_report& line, bool full_form, const test_outcome& test,
                              battery_choice choice)
{
    return pipeline(line, full_form, test, 0, 0, choice);
}

std::string reproduce_rerun(const generator_report& line, bool full_form, const test_outcome& test,
                            const retest& again, battery_choice choice)
{
    return pipeline(line, full_form, test, again.skip, again.psamples, choice);
}
