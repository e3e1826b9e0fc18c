// The data directories the engine searches after its working directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/data_files.h"

using namespace tarvik;

namespace {

using Directories = std::vector<std::string>;

TEST(DataDirectories, VariableProgramAndConfiguredDirectory) {
    const std::string configured = CONFIGURED_DATA_DIR;
    const std::string beside = std::string("/opt/t/games/") + DATA_FROM_PROGRAM;
    struct Case {
        const char* variable;
        const char* program;
        Directories want;
    };
    const Case cases[] = {
        // Unset: beside the program first, then the configured one.
        {nullptr, "/opt/t/games/tarvik", {beside, configured}},
        // The program's path unknown or without a folder: the configured one only.
        {nullptr, "", {configured}},
        {nullptr, "tarvik", {configured}},
        // Set, the variable replaces both; empty, there are none.
        {"/srv/books", "/opt/t/games/tarvik", {"/srv/books"}},
        {"", "/opt/t/games/tarvik", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data_directories(c.variable, c.program), c.want)
            << (c.variable ? c.variable : "unset") << ", " << c.program;
}

} // namespace
