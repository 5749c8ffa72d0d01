/*
 * Says which SDL 1.2 libraries a run can use, and makes a child process use one of them. A runtime
 * takes effect through its environment and its command line together: the system's own library
 * needs no change, a library directory goes first on LD_LIBRARY_PATH, and a root is started
 * through its own loader. Once the child runs, its memory map shows which library it really
 * loaded, and that is compared with the runtime asked for.
 */
#include "runtime.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ostrel::driver
{

namespace
{

// sdl12-compat numbers its library 1.2.x, the classic SDL 1.2 0.11.x.
bool is_sdl12_compat(const std::string &library)
{
    // True when the last part of the path begins so: /usr/lib/libSDL-1.2.so.1.2.x passes,
    // /usr/lib/libSDL-1.2.so.0.11.x does not. A text with no slash gives npos on both sides and so
    // true, which is why runs_on() rules out an empty path first.
    return library.rfind("/libSDL-1.2.so.1.") == library.rfind('/');
}

} // namespace

std::vector<Runtime> runtimes()
{
    const Runtime compat{"compat", OSTREL_SDL12_COMPAT_DIR, false, false};
    if (OSTREL_SDL12_COMPAT_ONLY) {
        // Where the SDL 1.2 of the system is sdl12-compat (Debian 13), there
        // is no other; where the package needs it, no other is tried.
        return {compat};
    }
    std::vector<Runtime> all{{"classic", "", true, true}, compat};
    // Debian 13's libsdl1.2debian is sdl12-compat.
    if (!std::string(OSTREL_DEBIAN13_ROOT).empty()) {
        all.push_back({"debian13", "", false, false, OSTREL_DEBIAN13_ROOT});
    }
    return all;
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
    if (!runtime.root.empty()) {
        // Only the root's libraries: not the machine's sdl12-compat either.
        return {{"LD_LIBRARY_PATH", std::nullopt}};
    }
    if (runtime.libdir.empty()) {
        return {};
    }
    // Checked here because the dynamic loader passes over a directory without the library and
    // would quietly take the system's SDL.
    if (!std::filesystem::exists(runtime.libdir + "/libSDL-1.2.so.0")) {
        throw std::runtime_error(
            "sdl12-compat is not installed in " + runtime.libdir +
            " (Debian: libsdl1.2-compat; or configure with "
            "-DOSTREL_SDL12_COMPAT_DIR=...)");
    }
    const char *old = std::getenv("LD_LIBRARY_PATH");
    std::string path = runtime.libdir;
    // An empty entry in LD_LIBRARY_PATH means the current directory, so nothing is added for an
    // unset or empty value.
    if (old != nullptr && *old != '\0') {
        path += ":" + std::string(old);
    }
    return {{"LD_LIBRARY_PATH", path}};
}

std::vector<std::string> runtime_command(const Runtime &runtime,
                                         std::vector<std::string> command)
{
    if (runtime.root.empty()) {
        return command;
    }
    // scripts/debian13 writes the loader's path and the library path there.
    std::ifstream lines(runtime.root + "/.ostrel-loader");
    std::string loader;
    std::string library_path;
    if (!std::getline(lines, loader) || !std::getline(lines, library_path)) {
        throw std::runtime_error("no root laid out in " + runtime.root +
                                 " (scripts/debian13 lays it out)");
    }
    // Without the machine's cache of its own libraries' places.
    command.insert(command.begin(),
                   {loader, "--inhibit-cache", "--library-path", library_path});
    return command;
}

std::vector<std::string> mapped_libraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(slash);
        const auto so = path.rfind(".so");
        // libm.so and libc.so.6 count; a name with .some in it does not, nor does a file below a
        // directory such as x.so.d.
        const bool shared = so != std::string::npos &&
                            (so + 3 == path.size() || path[so + 3] == '.') &&
                            path.find('/', so) == std::string::npos;
        std::error_code error;
        // A library is mapped in several pieces, so it is listed once, by its real path. A file
        // gone since it was mapped sets error and is left out without throwing.
        const std::string real =
            std::filesystem::canonical(path, error).string();
        if (shared && !error &&
            std::find(found.begin(), found.end(), real) == found.end()) {
            found.push_back(real);
        }
    }
    return found;
}

std::string loaded_sdl(pid_t pid)
{
    const auto mapped = mapped_libraries(pid);
    const auto sdl =
        std::find_if(mapped.begin(), mapped.end(), [](const std::string &l) {
            return l.find("/libSDL-1.2.so") != std::string::npos;
        });
    return sdl == mapped.end() ? std::string() : *sdl;
}

bool runs_on(pid_t pid, const Runtime &runtime)
{
    const std::string sdl = loaded_sdl(pid);
    if (!runtime.root.empty()) {
        // The closing slash keeps a sibling out: /roots/a/ is not the beginning of /roots/ab/lib.
        const std::string root =
            std::filesystem::canonical(runtime.root).string() + "/";
        return sdl.rfind(root, 0) == 0;
    }
    return !sdl.empty() && is_sdl12_compat(sdl) == (runtime.name == "compat");
}

std::string ostrel_binary()
{
    return OSTREL_BINARY;
}

} // namespace ostrel::driver
