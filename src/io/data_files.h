// Where the engine finds its files: the working directory first, then the data directory
// chosen when the engine was built.
#pragma once

#include <cstdio>

namespace tarvik {

constexpr const char* BOOK_FILE_NAME = "tarvik.opn";
constexpr const char* STARTUP_FILE_NAME = "tarvik.ini";

// Opens `name` for reading from the working directory, else from the data directory; null
// when neither has it.
std::FILE* open_data_file(const char* name);

} // namespace tarvik
