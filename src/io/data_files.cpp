// Finding the book and the start-up file.
#include "io/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvik {

const char* const CONFIGURED_DATA_DIR = TARVIK_CONFIGURED_DATA_DIR;
const char* const DATA_FROM_PROGRAM = TARVIK_DATA_FROM_PROGRAM;

namespace {

constexpr std::size_t PATH_CAPACITY = 4096; // bytes of the program's path, as Linux allows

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

// The path of the running program, links resolved; empty when the system does not tell.
std::string program_path() {
    char path[PATH_CAPACITY];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

} // namespace

std::vector<std::string> data_directories(const char* variable, const std::string& program) {
    if (variable != nullptr) {
        if (*variable == 0)
            return {};
        return {variable};
    }
    std::vector<std::string> directories;
    // An installed tree keeps working when moved or unpacked elsewhere: its data sits at a
    // fixed place relative to the program.
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        directories.push_back(program.substr(0, slash + 1) + DATA_FROM_PROGRAM);
    directories.push_back(CONFIGURED_DATA_DIR);
    return directories;
}

std::FILE* open_data_file(const char* name) {
    if (std::FILE* file = open_file(name))
        return file;
    for (const std::string& directory :
         data_directories(std::getenv(DATA_DIR_VARIABLE), program_path())) {
        const std::string path = directory + "/" + name;
        if (std::FILE* file = open_file(path.c_str()))
            return file;
    }
    return nullptr;
}

} // namespace tarvik
