#include "prngreport/engines/dieharder/test_list.h"

#include <algorithm>
#include <iterator>

namespace {

// The tests that take their ntuple from -n run once for each of these, as
// dieharder's own run of every test (-a) does; without -n some of them
// refuse to run.
struct ntuple_sweep {
    int number, first, last;
};
constexpr ntuple_sweep ntuple_sweeps[] = {{200, 1, 12}, {201, 2, 5}, {202, 2, 5}, {203, 0, 32}};

}  // namespace

std::vector<dieharder_test> brief_tests()
{
    // Tests of about two seconds or less each on a stream: diehard
    // birthdays, bitstream, count the 1s (stream), parking lot, minimum
    // distance (2d circle) and runs; STS monobit; RGB Kolmogorov-Smirnov;
    // DAB DCT.
    return {{0, -1}, {4, -1}, {8, -1}, {10, -1}, {11, -1}, {15, -1}, {100, -1}, {204, -1}, {206, -1}};
}

std::vector<dieharder_test> full_tests(const std::vector<int>& usable)
{
    std::vector<dieharder_test> tests;
    for (const int number : usable) {
        const auto sweep = std::find_if(std::begin(ntuple_sweeps), std::end(ntuple_sweeps),
                                        [&](const ntuple_sweep& each) { return each.number == number; });
        if (sweep == std::end(ntuple_sweeps)) {
            tests.push_back({number, -1});
            continue;
        }
        for (int ntuple = sweep->first; ntuple <= sweep->last; ++ntuple)
            tests.push_back({number, ntuple});
    }
    return tests;
}

double expected_seconds(const dieharder_test& test)
{
    struct known {
        int number;
        double seconds;
    };
    static constexpr known table[] = {
        {0, 2.7},    {1, 14},   {2, 38},    {3, 7.8},   {4, 3.3},   {5, 16},    {6, 10.6},  {7, 140},   {8, 0.8},
        {9, 8.7},    {10, 2.6}, {11, 1.2},  {12, 4.4},  {13, 14},   {15, 0.5},  {16, 7.9},  {17, 260},  {100, 0.6},
        {101, 10.6}, {102, 25}, {202, 6.1}, {204, 1.9}, {205, 7.3}, {206, 1.2}, {207, 9.9}, {208, 5.0}, {209, 6.2}};
    if (test.number == 200)
        return 11.0 * std::max(test.ntuple, 1);
    if (test.number == 201)
        return 14.0 * std::max(test.ntuple, 1);
    if (test.number == 203)
        return 5.0 * (std::max(test.ntuple, 0) + 1);
    for (const known& each : table)
        if (each.number == test.number)
            return each.seconds;
    return 10.0;
}

std::vector<std::string> dieharder_arguments(const dieharder_test& test, battery_choice choice)
{
    std::vector<std::string> arguments = {"dieharder", "-g", "200", "-d", std::to_string(test.number)};
    if (test.ntuple >= 0)
        arguments.insert(arguments.end(), {"-n", std::to_string(test.ntuple)});
    // Each test at its own fixed number of p-value samples: dieharder's
    // resolution of WEAK results (-Y 1) adds samples until p falls far
    // enough and stops there, a figure no threshold can be set on. The
    // full battery takes the exact Kolmogorov-Smirnov statistic over them;
    // a WEAK result is settled by the battery's own re-test.
    if (choice == battery_choice::full)
        arguments.insert(arguments.end(), {"-k", "2"});
    arguments.insert(arguments.end(), {"-D", "test_name", "-D", "ntuple", "-D", "psamples", "-D", "pvalues", "-D",
                                       "assessment", "-c", ","});
    return arguments;
}

std::string dieharder_test_name(int number)
{
    struct named {
        int number;
        const char* name;
    };
    // As dieharder 3.31.1 names them in its result lines.
    static constexpr named names[] = {{0, "diehard_birthdays"},      {1, "diehard_operm5"},
                                      {2, "diehard_rank_32x32"},     {3, "diehard_rank_6x8"},
                                      {4, "diehard_bitstream"},      {5, "diehard_opso"},
                                      {6, "diehard_oqso"},           {7, "diehard_dna"},
                                      {8, "diehard_count_1s_str"},   {9, "diehard_count_1s_byt"},
                                      {10, "diehard_parking_lot"},   {11, "diehard_2dsphere"},
                                      {12, "diehard_3dsphere"},      {13, "diehard_squeeze"},
                                      {14, "diehard_sums"},          {15, "diehard_runs"},
                                      {16, "diehard_craps"},         {17, "marsaglia_tsang_gcd"},
                                      {100, "sts_monobit"},          {101, "sts_runs"},
                                      {102, "sts_serial"},           {200, "rgb_bitdist"},
                                      {201, "rgb_minimum_distance"}, {202, "rgb_permutations"},
                                      {203, "rgb_lagged_sum"},       {204, "rgb_kstest_test"},
                                      {205, "dab_bytedistrib"},      {206, "dab_dct"},
                                      {207, "dab_filltree"},         {208, "dab_filltree2"},
                                      {209, "dab_monobit2"}};
    for (const named& each : names)
        if (each.number == number)
            return each.name;
    return "";
}

std::string describe_test(const dieharder_test& test)
{
    return "test " + std::to_string(test.number) +
           (test.ntuple >= 0 ? " -n " + std::to_string(test.ntuple) : std::string());
}
