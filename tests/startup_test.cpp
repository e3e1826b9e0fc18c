// The engine as a process: greeting, start-up file, end of input.
#include <gtest/gtest.h>

#include "engine_process.h"

using tarvik_test::EngineOptions;
using tarvik_test::lines_of;
using tarvik_test::run_engine;

TEST(Startup, GreetsWithoutBookAndQuits) {
    auto run = run_engine("quit\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(lines_of(run.output),
              (std::vector<std::string>{"Error opening book file, tarvik.opn",
                                        "tellics set 1 Tarvik version 1.0.2",
                                        "tellics otell Hello from Tarvik version 1.0.2!",
                                        "tellics set 1 Tarvik version 1.0.2"}));
}

TEST(Startup, EndOfInputEndsCleanly) {
    auto run = run_engine("");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(run.timed_out);
}
