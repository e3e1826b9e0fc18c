// Where the engine finds its files: the working directory first, then its data directories:
// the one beside its own program, then the one chosen when it was built, or instead of both the
// one named by the environment variable TARVIK_DATA_DIR.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarvik {

constexpr const char* BOOK_FILE_NAME = "tarvik.opn";
constexpr const char* STARTUP_FILE_NAME = "tarvik.ini";
constexpr const char* DATA_DIR_VARIABLE = "TARVIK_DATA_DIR";

// The data directory of the prefix the engine was configured for (absolute), and the path from
// the folder of the installed program to its data directory (relative); both set by the build.
extern const char* const CONFIGURED_DATA_DIR;
extern const char* const DATA_FROM_PROGRAM;

// The data directories in search order. `variable` is the value of TARVIK_DATA_DIR (null when
// unset; an empty value names no directory), `program` the path of the running program (empty
// when unknown).
std::vector<std::string> data_directories(const char* variable, const std::string& program);

// Opens `name` for reading from the working directory, else from the first data directory that
// has it; null when none has it. Reads the environment and the path of the running program.
std::FILE* open_data_file(const char* name);

} // namespace tarvik
