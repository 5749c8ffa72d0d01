#ifndef OSTREL_DRIVER_RUNTIME_H
#define OSTREL_DRIVER_RUNTIME_H

#include "xdrive/process.h"

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::driver
{

// An SDL 1.2 runtime the program can be run on: the classic library it was
// linked with, or sdl12-compat over SDL2, chosen by putting its folder first
// on the child's library path; or another Debian's libraries, laid out in a
// root of their own (scripts/debian13), the program started with that
// root's loader on them.
struct Runtime {
    std::string name;
    std::string libdir; // empty: the library the binary was linked with
    // sdl12-compat passes the window title on to SDL2 but drops the icon
    // title, which SDL2 has no place for.
    bool sets_icon_title = true;
    // Where the window's icon goes: classic SDL sets the ICCCM's icon pixmap
    // (WM_HINTS), SDL2 the picture of _NET_WM_ICON.
    bool icon_in_wm_hints = true;
    // The root whose loader and libraries the program runs on; empty: this
    // machine's.
    std::string root{};
};

// classic, then compat, then debian13 where the build names its root.
std::vector<Runtime> runtimes();
// The runtime of that name; throws for an unknown one.
Runtime runtime_named(const std::string &name);

// For GoogleTest's messages.
void PrintTo(const Runtime &runtime, std::ostream *os);

// The environment changes that make a child load this runtime; throws when
// the runtime is not installed.
xdrive::EnvChanges runtime_env(const Runtime &runtime);

// The command that starts the program so on that runtime: with the root's
// loader in front, given the root's folders of libraries alone; throws when
// the root is not laid out.
std::vector<std::string> runtime_command(const Runtime &runtime,
                                         std::vector<std::string> command);

// The shared objects the process has mapped, each by its real path.
std::vector<std::string> mapped_libraries(pid_t pid);
// The path of the libSDL-1.2 the process has mapped, empty if none.
std::string loaded_sdl(pid_t pid);
// Whether that is the runtime's own library (for a root, one of the root's).
bool runs_on(pid_t pid, const Runtime &runtime);

// The program as built.
std::string ostrel_binary();

} // namespace ostrel::driver

#endif
