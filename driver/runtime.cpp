/*
 * Lists the SDL 1.2 runtimes a child program can be started with and tells afterwards which kind
 * it got. An empty libdir steers both ends: runtime_env then changes nothing, and runs_on then
 * expects a library outside sdl12-compat. Otherwise runtime_env puts the folder on the library
 * path, and runs_on looks for "sdl12-compat" in the path that loaded_sdl finds in the running
 * process's memory map.
 */
#include "runtime.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ostrel::driver
{

std::vector<Runtime> runtimes()
{
    return {{"classic", "", true, true},
            {"compat", OSTREL_SDL12_COMPAT_DIR, false, false}};
}

Runtime runtime_named(const std::string &name)
{
    const auto all = runtimes();
    const auto found =
        std::find_if(all.begin(), all.end(),
                     [&](const Runtime &r) { return r.name == name; });
    if (found == all.end()) {
        throw std::invalid_argument("no SDL runtime named " + name);
    }
    return *found;
}

void PrintTo(const Runtime &runtime, std::ostream *os)
{
    *os << runtime.name;
}

xdrive::EnvChanges runtime_env(const Runtime &runtime)
{
    if (runtime.libdir.empty()) {
        return {};
    }
    if (!std::filesystem::exists(runtime.libdir + "/libSDL-1.2.so.0")) {
        throw std::runtime_error(
            "sdl12-compat is not installed in " + runtime.libdir +
            " (Debian: libsdl1.2-compat; or configure with "
            "-DOSTREL_SDL12_COMPAT_DIR=...)");
    }
    const char *old = std::getenv("LD_LIBRARY_PATH");
    std::string path = runtime.libdir;
    if (old != nullptr && *old != '\0') {
        // The folder goes in front because the loader takes the first match: "/a" with an old
        // value "/b" gives "/a:/b". An empty old value adds no colon, as an empty entry would mean
        // the current directory.
        path += ":" + std::string(old);
    }
    return {{"LD_LIBRARY_PATH", path}};
}

std::string loaded_sdl(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash != std::string::npos &&
            line.find("/libSDL-1.2.so", slash) != std::string::npos) {
            // Resolving links gives the real file's path, which is what runs_on searches for the
            // folder name.
            return std::filesystem::canonical(line.substr(slash)).string();
        }
    }
    return {};
}

bool runs_on(pid_t pid, const Runtime &runtime)
{
    const std::string sdl = loaded_sdl(pid);
    const bool compat = sdl.find("sdl12-compat") != std::string::npos;
    // With no SDL mapped the answer is false for either runtime.
    return !sdl.empty() && compat == !runtime.libdir.empty();
}

std::string ostrel_binary()
{
    return OSTREL_BINARY;
}

} // namespace ostrel::driver
