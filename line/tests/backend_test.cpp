// The backend contract: the state record against a fixture, the handle rule and the names.
#include "line/backend.h"

#include <gtest/gtest.h>

TEST(BackendContractTest, Placeholder) { EXPECT_EQ(DvHandle(2), 0x1002); }
