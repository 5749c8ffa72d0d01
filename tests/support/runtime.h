#ifndef OSTREL_TEST_RUNTIME_H
#define OSTREL_TEST_RUNTIME_H

#include "process.h"

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::test
{

// An SDL 1.2 runtime the program can be run on: the classic library it was
// linked with, or sdl12-compat over SDL2, chosen by putting its folder first
// on the child's library path.
struct Runtime {
    std::string name;
    std::string libdir; // empty: the library the binary was linked with
    // sdl12-compat passes the window title on to SDL2 but drops the icon
    // title, which SDL2 has no place for.
    bool sets_icon_title = true;
};

std::vector<Runtime> runtimes();

// For GoogleTest's messages.
void PrintTo(const Runtime &runtime, std::ostream *os);

// The environment changes that make a child load this runtime; fails the
// caller's test through an exception when the runtime is not installed.
EnvChanges runtime_env(const Runtime &runtime);

// The path of the libSDL-1.2 the process has mapped, empty if none.
std::string loaded_sdl(pid_t pid);

// The program under test, as built.
std::string ostrel_binary();

} // namespace ostrel::test

#endif
