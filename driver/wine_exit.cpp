// Preloaded into the Unix process that Wine runs a Windows program in:
// records the code Wine ends the process with, as its exit status has it
// (the low byte), a line "PID CODE" appended to the file named by
// OSTREL_EXIT_TRACE, and passes the call on. Wine's
// server kills a process that is still there half a second after its last
// thread ended (server/process.c, process_sigkill), and a loaded machine can
// take that long to tear one down: the process is then "killed by signal 9"
// although Wine had already ended it with its code (dlls/ntdll/unix/
// server.c, process_exit_wrapper; thread.c, abort_process), which this
// record keeps.
//
// While the file OSTREL_EXIT_HOLD_FILE is there, the process holds after the
// record, for up to 10 s, as one slowed in its teardown: the tests' way to
// have the server kill it.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

void record(int code)
{
    const char *trace = std::getenv("OSTREL_EXIT_TRACE");
    if (trace == nullptr || *trace == '\0') {
        return;
    }
    // One write of one line, appended: the programs of a prefix may share
    // the file.
    const std::string line =
        std::to_string(getpid()) + " " + std::to_string(code & 0xFF) + "\n";
    const int fd = open(trace, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written =
            write(fd, line.data(), line.size());
        close(fd);
    }
    const char *hold = std::getenv("OSTREL_EXIT_HOLD_FILE");
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hold != nullptr && *hold != '\0' && access(hold, F_OK) == 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Declared in <stdlib.h> and <unistd.h>, which name the code __status.
extern "C" {

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
void exit(int code) noexcept
{
    record(code);
    next<void (*)(int)>("exit")(code);
    std::abort();
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
void _exit(int code)
{
    record(code);
    next<void (*)(int)>("_exit")(code);
    std::abort();
}
}
