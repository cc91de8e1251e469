#include "prngreport/model/report.h"

#include <algorithm>

const char* battery_choice_name(battery_choice choice)
{
    switch (choice) {
    case battery_choice::none: return "none";
    case battery_choice::brief: return "brief";
    case battery_choice::full: return "full";
    }
    return "";
}

const char* verdict_name(verdict judged)
{
    switch (judged) {
    case verdict::not_run: return "not run";
    case verdict::error: return "ERROR";
    case verdict::passed: return "PASSED";
    case verdict::weak: return "WEAK";
    case verdict::failed: return "FAILED";
    }
    return "";
}

std::optional<verdict> test_verdict_named(std::string_view word)
{
    for (const verdict judged : {verdict::passed, verdict::weak, verdict::failed})
        if (word == verdict_name(judged))
            return judged;
    return std::nullopt;
}

std::vector<generator_report> records_of(const std::vector<const generator_row*>& rows)
{
    std::vector<generator_report> records(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        records[i].row = rows[i];
    return records;
}

verdict worst_of(const std::vector<test_outcome>& tests)
{
    verdict worst = verdict::passed;
    for (const test_outcome& test : tests) {
        if (test.judged == verdict::failed)
            return verdict::failed;
        if (test.judged == verdict::weak)
            worst = verdict::weak;
    }
    return worst;
}

std::vector<std::string> tests_judged(const stream_outcome& stream, verdict judged)
{
    std::vector<std::string> names;
    for (const test_outcome& test : stream.tests)
        if (test.judged == judged && std::find(names.begin(), names.end(), test.test) == names.end())
            names.push_back(test.test);
    return names;
}

bool has_failure(const generator_report& line)
{
    return !line.cost.measured || !line.picture.problem.empty() || line.ent.state == ent_figures::failed ||
           line.battery.sample.judged == verdict::error || line.battery.full.judged == verdict::error;
}
