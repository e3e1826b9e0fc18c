// Finding the book and the start-up file.
#include "io/data_files.h"

#include <sys/stat.h>

#include <string>

namespace tarvik {

namespace {

// Opens `path` for reading; a directory opens on some systems but fails at the first read, so
// it counts as missing.
std::FILE* open_file(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    struct stat info;
    if (file != nullptr && ::fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

} // namespace

std::FILE* open_data_file(const char* name) {
    if (std::FILE* file = open_file(name))
        return file;
#ifdef TARVIK_DATA_DIR
    std::string installed = std::string(TARVIK_DATA_DIR) + "/" + name;
    return open_file(installed.c_str());
#else
    return nullptr;
#endif
}

} // namespace tarvik
