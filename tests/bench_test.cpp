// The bench signature: the total node count of the fixed bench positions at a small depth. Any
// change to move generation, ordering, search or evaluation that alters play changes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_process.h"

namespace {

TEST(Bench, NodeSignatureAtDepthFour) {
    tarvik_test::EngineOptions options;
    options.arguments = {"bench", "4"};
    options.timeout_seconds = 120;
    const auto run = tarvik_test::run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    long total = 0, summed = 0;
    for (const std::string& line : tarvik_test::lines_of(run.output)) {
        int index = 0, count = 0;
        long position_nodes = 0;
        if (std::sscanf(line.c_str(), "position %d/%d: %ld nodes", &index, &count,
                        &position_nodes) == 3)
            summed += position_nodes;
        else if (line.rfind("Nodes searched: ", 0) == 0)
            total = std::stol(line.substr(16));
    }
    EXPECT_EQ(total, 1893978);
    EXPECT_EQ(summed, total) << run.output;
}

} // namespace
