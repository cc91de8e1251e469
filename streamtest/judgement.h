#pragma once
// The verdict on a run: Holm's step-down over all its results (every test,
// fold and length), and the length it fails at.
//
// "Fails at" is the first length L at which the results up to L, with the
// lengths still to come counted as passes (q = 1, as many results each as
// L gave), already hold a FAILED result. Holm's rule is monotone (a larger
// q never makes another result fail), so a result failed so fails too once
// every length is known, whatever the later ones show: stopping at the
// first such length keeps the rule's error rate, and a run with
// --keep-going finds the same length.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "stream_tests/verdict_rule.h"
#include "streamtest/run_tests.h"

struct failure {
    std::string test;
    uint64_t length;
    double p;
    double q;
};

struct run_judgement {
    // Per length, per result: its Holm-adjusted q over the run (with the
    // untested lengths counted as passes where the run stopped short).
    std::vector<std::vector<double>> adjusted;
    rule_verdict verdict = rule_verdict::passed;
    std::optional<uint64_t> fails_at;
    std::vector<failure> first_failures;  // the failed results at fails_at, the most extreme first
};

// `untested` lengths of the plan were not reached (the run stopped at a
// failure or was interrupted); 0 where it went to its end.
run_judgement judge_run(const std::vector<length_results>& lengths, size_t untested);
