#pragma once
#include <gtest/gtest.h>

#include "generators/tests/fake_entropy.h"
#include "generators/tests/state_snapshot.h"

// Each test starts every generator from its state at load, with a working
// fake entropy source.
class from_load_state : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_snapshot(load_state);
        fake_entropy = fake_entropy_log{};
    }
};
