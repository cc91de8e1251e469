#include <gtest/gtest.h>

#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

namespace {

std::vector<test_outcome> tests_judged_so(std::vector<verdict> verdicts)
{
    std::vector<test_outcome> tests;
    for (size_t i = 0; i < verdicts.size(); ++i)
        tests.push_back({"test_" + std::to_string(i % 2), 0, 0.5, verdicts[i]});
    return tests;
}

TEST(model_test, a_stream_verdict_is_its_worst_test)
{
    EXPECT_EQ(worst_of(tests_judged_so({verdict::passed, verdict::passed})), verdict::passed);
    EXPECT_EQ(worst_of(tests_judged_so({verdict::passed, verdict::weak})), verdict::weak);
    EXPECT_EQ(worst_of(tests_judged_so({verdict::weak, verdict::failed, verdict::passed})), verdict::failed);
    EXPECT_EQ(worst_of({}), verdict::passed);
}

TEST(model_test, verdicts_by_name_and_the_tests_judged_so)
{
    EXPECT_EQ(test_verdict_named("WEAK"), verdict::weak);
    EXPECT_EQ(test_verdict_named("FAILED"), verdict::failed);
    EXPECT_FALSE(test_verdict_named("ERROR"));
    EXPECT_FALSE(test_verdict_named("passed"));
    EXPECT_STREQ(verdict_name(verdict::not_run), "not run");

    stream_outcome stream;
    stream.tests = tests_judged_so({verdict::failed, verdict::passed, verdict::failed, verdict::failed});
    EXPECT_EQ(tests_judged(stream, verdict::failed), (std::vector<std::string>{"test_0", "test_1"}));
    EXPECT_TRUE(tests_judged(stream, verdict::weak).empty());
}

// Fitted to each child's work, or --timeout S: each battery test's own and
// the most that any other child may take.
TEST(model_test, deadlines)
{
    const deadlines fitted, given{5}, long_given{1000};
    EXPECT_EQ(fitted.query(), 10);
    EXPECT_EQ(fitted.ent(), 60);
    EXPECT_EQ(fitted.battery_test(1.2), 60);
    EXPECT_EQ(fitted.battery_test(260), 2600);
    EXPECT_EQ(given.query(), 5);
    EXPECT_EQ(given.ent(), 5);
    EXPECT_EQ(given.battery_test(260), 5);
    EXPECT_EQ(long_given.query(), 10);
    EXPECT_EQ(long_given.battery_test(1.2), 1000);
}

}  // namespace
