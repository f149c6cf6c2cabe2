#pragma once
// Every case starts from a toolkit that has never started and leaves nothing behind.
#include <gtest/gtest.h>

#include "toolkit/toolkit_state.h"

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { resetToolkitState(); }
    void TearDown() override { resetToolkitState(); }
};
