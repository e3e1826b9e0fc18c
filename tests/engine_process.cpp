// Process-level test support: fork, exec, pipes and a time-out.
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

namespace tarvik_test {

namespace {

std::string make_scratch_directory() {
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/tarvik-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

// Reads whatever the engine has written, waiting at most `wait_ms`.
bool drain(int fd, std::string& out, int wait_ms) {
    pollfd p{fd, POLLIN, 0};
    // Silence is not the end: when the wait passes without data the output still counts as open,
    // and the caller's own deadline ends the loop.
    if (::poll(&p, 1, wait_ms) <= 0)
        return true;
    char buffer[4096];
    // One call takes at most 4096 bytes, and the rest waits in the pipe for the next call. A read
    // of 0 means that every write end is closed.
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    out.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// Reads until `out` holds `count` lines starting with `prefix`, the engine's output ends or the
// deadline passes; false when the output has ended.
bool drain_until(int fd, std::string& out, const std::string& prefix, int count,
                 std::chrono::steady_clock::time_point deadline) {
    bool open = true;
    // The whole text is counted again on each pass, so a line split between two reads still counts
    // once. Waits of 100 ms let the deadline be checked while the engine is silent.
    while (open && std::chrono::steady_clock::now() < deadline &&
           lines_starting(out, prefix) < count)
        open = drain(fd, out, 100);
    return open;
}

// Reads what the engine writes for `wait_ms`, however much it writes.
void wait_reading(int fd, std::string& out, int wait_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (std::chrono::steady_clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // The cast rounds down: with 0.4 ms left it gives 0, and the added 1 keeps poll from
        // returning at once and spinning.
        if (!drain(fd, out, static_cast<int>(left.count()) + 1))
            return;
    }
}

} // namespace

EngineRun run_engine(const EngineOptions& options) {
    const std::string directory = make_scratch_directory();
    for (const auto& [name, content] : options.files)
        std::ofstream(directory + "/" + name, std::ios::binary) << content;

    // Standard error goes to a file beside the working directory, named before the fork.
    const std::string error_file = directory + ".stderr";
    int to_engine[2], from_engine[2];
    if (::pipe(to_engine) != 0 || ::pipe(from_engine) != 0)
        return {};
    ::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(to_engine[0], 0);
        ::dup2(from_engine[1], 1);
        const int errors = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0)
            ::dup2(errors, 2);
        ::close(to_engine[1]);
        ::close(from_engine[0]);
        // The engine runs inside the scratch directory, so it can open the files written above by
        // their bare names. A failure here or in execv shows up as exit status 127.
        if (::chdir(directory.c_str()) != 0)
            ::_exit(127);
        if (options.address_space_mb > 0) {
            // A shift by 20 turns megabytes into bytes: 256 becomes 268435456. The limit is set
            // after the fork, so it binds the engine and not the test program.
            const rlim_t bytes = static_cast<rlim_t>(options.address_space_mb) << 20;
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv;
        std::string binary = TARVIK_BINARY;
        argv.push_back(binary.data());
        // execv wants pointers to modifiable characters, so the arguments are copied. The copy
        // must not change size once argv points into it.
        std::vector<std::string> arguments = options.arguments;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(to_engine[0]);
    ::close(from_engine[1]);

    EngineRun run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    for (std::size_t i = 0; i < options.writes.size(); ++i) {
        if (i < options.await_lines.size() && !options.await_lines[i].first.empty()) {
            // The count runs over all output since the start, not since the last write: waiting
            // for a second "bestmove" needs a count of 2.
            const auto& [prefix, count] = options.await_lines[i];
            drain_until(from_engine[0], run.output, prefix, count, deadline);
        }
        if (i < options.delays_ms.size())
            wait_reading(from_engine[0], run.output, options.delays_ms[i]);
        const std::string& chunk = options.writes[i];
        // An empty chunk sends nothing and only serves its waits. With SIGPIPE ignored, writing to
        // an engine that has gone returns an error and ends the loop.
        if (!chunk.empty() && ::write(to_engine[1], chunk.data(), chunk.size()) < 0)
            break;
        // The pause ends early as soon as the engine writes something, so pause_ms is an upper
        // bound.
        if (i + 1 < options.writes.size())
            drain(from_engine[0], run.output, options.pause_ms);
    }
    bool open = true;
    if (!options.close_after.empty())
        open = drain_until(from_engine[0], run.output, options.close_after,
                           options.close_after_count, deadline);
    if (options.close_input)
        ::close(to_engine[1]);
    while (open && std::chrono::steady_clock::now() < deadline)
        open = drain(from_engine[0], run.output, 100);
    // Output still open here means the deadline has passed. The kill also lets waitpid below
    // return, and timed_out tells this -1 from that of a crash.
    if (open) {
        ::kill(pid, SIGKILL);
        run.timed_out = true;
    }
    if (!options.close_input)
        ::close(to_engine[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(from_engine[0]);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after waitpid, when the engine can add nothing more to the file.
    std::ifstream error_stream(error_file, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(error_stream), {});
    std::cerr << run.errors;
    std::filesystem::remove(error_file);
    std::filesystem::remove_all(directory);
    return run;
}

EngineRun run_engine(const std::string& input) {
    EngineOptions options;
    options.writes = {input};
    return run_engine(options);
}

int lines_starting(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        count += line.rfind(prefix, 0) == 0;
    return count;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tarvik_test
