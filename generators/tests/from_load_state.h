#pragma once
#include <gtest/gtest.h>

#include "generators/tests/state_snapshot.h"
#include "platform/null/null_platform.h"

// Each test starts every generator from its state at load, with a random
// source that works and no failure message shown yet.
class from_load_state : public ::testing::Test {
public:
    void SetUp() override { reset(); }
    void reset()
    {
        restore_snapshot(load_state);
        null_entropy = null_entropy_settings{};
        null_entropy.acquire_succeeds = true;
        null_entropy.fill_succeeds = true;
        recorded_failure_messages.clear();
    }
};
