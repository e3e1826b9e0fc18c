// Finding the book and the start-up file.
#include "io/data_files.h"

#include <string>

namespace tarvik {

std::FILE* open_data_file(const char* name) {
    if (std::FILE* file = std::fopen(name, "r"))
        return file;
#ifdef TARVIK_DATA_DIR
    std::string installed = std::string(TARVIK_DATA_DIR) + "/" + name;
    return std::fopen(installed.c_str(), "r");
#else
    return nullptr;
#endif
}

} // namespace tarvik
