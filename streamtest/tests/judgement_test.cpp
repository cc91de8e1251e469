#include "streamtest/judgement.h"

#include <gtest/gtest.h>

namespace {

length_results at(uint64_t bytes, std::vector<double> q)
{
    length_results length{bytes, {}};
    for (size_t i = 0; i < q.size(); ++i)
        length.results.push_back({"t" + std::to_string(i), q[i] / 2, q[i]});
    return length;
}

}  // namespace

TEST(judgement, fails_at_the_first_length_whose_results_fail_with_the_rest_to_come)
{
    // Two results a length, four lengths planned. At the second length a
    // q of 1e-8 against 2 + 2 + 4 still to come: 8e-8, FAILED there.
    const std::vector<length_results> run = {at(1, {0.5, 0.3}), at(2, {1e-8, 0.9})};
    const run_judgement stopped = judge_run(run, 2);
    ASSERT_TRUE(stopped.fails_at);
    EXPECT_EQ(*stopped.fails_at, 2u);
    EXPECT_EQ(stopped.verdict, rule_verdict::failed);
    ASSERT_EQ(stopped.first_failures.size(), 1u);
    EXPECT_EQ(stopped.first_failures[0].test, "t0");
    EXPECT_NEAR(stopped.adjusted[1][0], 8e-8, 1e-20);

    // The same run gone on: the later lengths cannot move the failure.
    const std::vector<length_results> whole = {at(1, {0.5, 0.3}), at(2, {1e-8, 0.9}), at(4, {1e-9, 0.2}),
                                               at(8, {0.6, 0.4})};
    const run_judgement gone_on = judge_run(whole, 0);
    EXPECT_EQ(*gone_on.fails_at, 2u);

    // 2e-7 against 8 results is 1.6e-6: only SUSPECT; with no more to
    // come, 2e-7 * 4 = 8e-7 fails.
    const std::vector<length_results> weak = {at(1, {0.5, 0.3}), at(2, {2e-7, 0.9})};
    EXPECT_FALSE(judge_run(weak, 2).fails_at);
    EXPECT_EQ(judge_run(weak, 2).verdict, rule_verdict::suspect);
    EXPECT_EQ(*judge_run(weak, 0).fails_at, 2u);

    EXPECT_EQ(judge_run({at(1, {0.5}), at(2, {0.01})}, 0).verdict, rule_verdict::passed);
    EXPECT_EQ(judge_run({}, 3).verdict, rule_verdict::passed);
}
