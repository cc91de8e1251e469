/*
 * Checks how p-values become verdicts, how a re-run can change one, and which deadline each child
 * process gets. The verdict tests build bare results with results_with(), run judge_results() over
 * the whole vector since the verdict depends on how many results stand together, and then read the
 * stream's verdict or the failed tests' names from it. No tool is started: re-runs and deadlines
 * are given as plain values.
 */
#include <gtest/gtest.h>

#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

namespace {

std::vector<test_outcome> results_with(std::vector<double> p)
{
    std::vector<test_outcome> tests(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        // Only two names are handed out, in turn, so from three results on several share a name,
        // as when one test gives more than one p-value.
        tests[i].test = "test_" + std::to_string(i % 2);
        tests[i].p = p[i];
    }
    return tests;
}

TEST(verdict_rule, each_result_by_its_adjusted_two_sided_q)
{
    struct case_ {
        std::vector<double> p;
        std::vector<verdict> judged;
        verdict stream;
    };
    const case_ cases[] = {
        // Either tail counts: 0.9999 is as far out as 0.0001.
        {{0.5, 0.00001}, {verdict::passed, verdict::suspect}, verdict::suspect},
        {{0.5, 0.99999}, {verdict::passed, verdict::suspect}, verdict::suspect},
        // A WEAK of dieharder's (p 0.00055) among ten results is no alarm.
        {{0.00055, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.2, 0.1, 0.9},
         std::vector<verdict>(10, verdict::passed),
         verdict::passed},
        // dieharder's 0.00000000 fails whatever the count.
        {{0.0, 0.5, 0.5}, {verdict::failed, verdict::passed, verdict::passed}, verdict::failed},
        // 4e-7 alone fails; among ten it is only suspect.
        {{4e-7}, {verdict::failed}, verdict::failed},
        {{4e-7, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
         {verdict::suspect, verdict::passed, verdict::passed, verdict::passed, verdict::passed, verdict::passed,
          verdict::passed, verdict::passed, verdict::passed, verdict::passed},
         verdict::suspect},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.p));
        std::vector<test_outcome> tests = results_with(each.p);
        judge_results(tests);
        for (size_t i = 0; i < tests.size(); ++i) {
            // q is held to the two-sided value of the result's own p; the count of results shows
            // in `judged` alone.
            EXPECT_NEAR(tests[i].q, two_sided(each.p[i]), 1e-15);
            EXPECT_EQ(tests[i].judged, each.judged[i]) << i;
        }
        EXPECT_EQ(worst_of(tests), each.stream);
    }
}

TEST(verdict_rule, a_re_run_settles_a_suspect_result)
{
    struct case_ {
        double rerun_adjusted;
        std::string problem;
        verdict settles;
    };
    const case_ cases[] = {
        {0.4, "", verdict::passed},
        {1e-8, "", verdict::failed},
        {5e-4, "", verdict::suspect},
        {0.4, "dieharder died: test 206: exit status 1", verdict::suspect},
    };
    for (const case_& each : cases) {
        std::vector<test_outcome> tests = results_with({0.00001});
        judge_results(tests);
        // A re-run matters only to a suspect result, so the case stops here if the first judgement
        // is another.
        ASSERT_EQ(tests[0].judged, verdict::suspect);
        EXPECT_EQ(settled(tests[0]), verdict::suspect) << "not yet re-run";
        retest again;
        again.adjusted = each.rerun_adjusted;
        again.problem = each.problem;
        tests[0].rerun = again;
        EXPECT_EQ(settled(tests[0]), each.settles) << each.rerun_adjusted << " " << each.problem;
    }
}

TEST(model_test, verdicts_by_name_and_the_tests_judged_so)
{
    EXPECT_EQ(assessment_named("WEAK"), assessment::weak);
    EXPECT_EQ(assessment_named("FAILED"), assessment::failed);
    EXPECT_FALSE(assessment_named("ERROR"));
    EXPECT_FALSE(assessment_named("passed"));
    EXPECT_STREQ(verdict_name(verdict::not_run), "not run");
    EXPECT_STREQ(verdict_name(verdict::suspect), "SUSPECT");

    engine_result stream;
    stream.tests = results_with({0, 0.5, 0, 0});
    judge_results(stream.tests);
    // The p-values at 0, 2 and 3 fail, under the names test_0, test_0 and test_1: a name that
    // failed twice is listed once.
    EXPECT_EQ(tests_judged(stream, verdict::failed), (std::vector<std::string>{"test_0", "test_1"}));
    EXPECT_TRUE(tests_judged(stream, verdict::suspect).empty());
}

// Fitted to each child's work, or --timeout S: each battery test's own and
// the most that any other child may take.
TEST(model_test, deadlines)
{
    // A given timeout replaces a battery test's deadline in both directions (1000 where 60 was
    // fitted, 5 where 2600 was) but only lowers the others: a query keeps its 10 seconds under
    // 1000. Fitted, a job of 260 gets ten times that, and one of 1.2 is lifted from 12 to the
    // floor of 60.
    const deadlines fitted, given{5}, long_given{1000};
    EXPECT_EQ(fitted.query(), 10);
    EXPECT_EQ(fitted.ent(), 60);
    EXPECT_EQ(fitted.job(1.2), 60);
    EXPECT_EQ(fitted.job(260), 2600);
    EXPECT_EQ(fitted.full_battery_job(1.2), 360);
    EXPECT_EQ(given.full_battery_job(260), 5);
    EXPECT_EQ(given.query(), 5);
    EXPECT_EQ(given.ent(), 5);
    EXPECT_EQ(given.job(260), 5);
    EXPECT_EQ(long_given.query(), 10);
    EXPECT_EQ(long_given.job(1.2), 1000);
}

}  // namespace
