#include "wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace xdrive
{

namespace
{

// Nor does Wine load the drivers of game controllers and USB devices
// (winebus.sys, wineusb.sys), which no program here uses: Wine 8.0's device
// service crashes now and then as it starts them on a loaded machine. It
// loads a driver on its service control thread (programs/winedevice/
// device.c, device_handler) while its main thread, which has told
// services.exe that it runs, may not yet have made the plug-and-play
// manager (dlls/ntoskrnl.exe/ntoskrnl.c, wine_ntoskrnl_main_loop); for a
// driver with a device on the root bus, as wineboot installs for these two
// (programs/wineboot/wineboot.c, install_root_pnp_devices), the device is
// then made for a null driver object (dlls/ntoskrnl.exe/pnp.c,
// wine_enumerate_root_devices). Wine's services inherit the standard error
// of the prefix's first program, where the crash showed as its output.
// Nor does Wine run its menu builder (winemenubuilder.exe), which would
// give each Start menu entry that an installer makes a desktop entry and
// icons in the user's home, outliving the prefix.
EnvChanges quiet_env(const std::string &prefix)
{
    return {{"WINEPREFIX", prefix},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES",
             "mscoree,mshtml=;winebus.sys,wineusb.sys=;winemenubuilder.exe="},
            {"WINEARCH", std::nullopt}};
}

// Runs a Wine tool in the prefix to its end.
void run_to_end(const std::vector<std::string> &argv, const std::string &prefix,
                std::chrono::milliseconds timeout)
{
    EnvChanges env = quiet_env(prefix);
    // wineboot shows no window; Wine needs no display for it.
    env["DISPLAY"] = std::nullopt;
    Process p(argv, env);
    if (!p.wait_for_exit(timeout)) {
        throw std::runtime_error(argv.at(0) + " did not end in " + prefix);
    }
    if (p.exit_code() != 0) {
        throw std::runtime_error(argv.at(0) + " failed in " + prefix + " (" +
                                 p.describe_status() + "): " + p.err());
    }
}

std::string hex(unsigned long long n)
{
    std::ostringstream s;
    s << std::hex << n;
    return s.str();
}

// Removes the folder that the server of a prefix kept in Wine's folder
// (see ~WinePrefix), once the server has ended.
void remove_server_folder(dev_t dev, ino_t ino)
{
    const std::string name = "server-" + hex(dev) + "-" + hex(ino);
    const std::string upstream = ".wine-" + std::to_string(getuid());
    for (const std::string &root : {temp_folder(), std::string("/tmp")}) {
        std::error_code ignored;
        for (const fs::directory_entry &wine :
             fs::directory_iterator(root, ignored)) {
            const std::string folder = wine.path().filename().string();
            if (folder == upstream || folder.rfind("wine-", 0) == 0) {
                fs::remove_all(wine.path() / name, ignored);
            }
        }
    }
}

} // namespace

void WinePrefix::create(const std::string &path,
                        std::chrono::milliseconds timeout)
{
    fs::remove_all(path);
    fs::create_directories(fs::path(path).parent_path());
    run_to_end({"wineboot", "--init"}, path, timeout);
    // Wine answers a crash with its debugger, which shows a dialog and waits
    // for the user; told not to, it prints the crash and ends the program.
    run_to_end({"wine", "reg", "add", "HKCU\\Software\\Wine\\WineDbg", "/v",
                "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"},
               path, timeout);
    // The prefix is written out when its server ends.
    run_to_end({"wineserver", "--wait"}, path, timeout);
    struct stat st {
    };
    if (stat(path.c_str(), &st) == 0) {
        remove_server_folder(st.st_dev, st.st_ino);
    }
    if (!fs::exists(fs::path(path) / "system.reg")) {
        throw std::runtime_error("wineboot made no prefix in " + path);
    }
}

WinePrefix::WinePrefix(const std::string &made)
{
    if (!fs::exists(fs::path(made) / "system.reg")) {
        throw std::runtime_error("no Wine prefix in " + made);
    }
    path_ = make_temp_dir("wineprefix");
    // Wine writes its registry files in place when they have more than one
    // link, so those and whatever else a program may change are copies;
    // only the system's own libraries, most of the room, are shared.
    const fs::path from(made);
    for (auto it = fs::recursive_directory_iterator(from);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(from);
        const fs::path to = fs::path(path_) / relative;
        const std::string where = relative.generic_string();
        if (it->is_symlink()) {
            fs::copy_symlink(it->path(), to);
        } else if (it->is_directory()) {
            fs::create_directory(to);
        } else if (where.rfind("drive_c/windows/system32/", 0) == 0 ||
                   where.rfind("drive_c/windows/winsxs/", 0) == 0) {
            fs::create_hard_link(it->path(), to);
        } else {
            fs::copy_file(it->path(), to);
        }
    }
}

// Wine finds a prefix's server by the folder's device and inode, in a
// folder server-DEV-INODE (hexadecimal) of Wine's folder in the temporary
// folder (/tmp/.wine-UID upstream, TMPDIR/wine-XXXXXX in Debian's Wine): a
// prefix made while the server of one just removed is still ending can get
// its inode, and its programs then join that dying server and die with it
// (killed, or "wine client error: sendmsg: Socket operation on
// non-socket"). So the server has ended, as --wait says, before the folder
// goes; and the server's folder, which it leaves, goes first, while no
// other prefix can have the inode whose name it bears.
WinePrefix::~WinePrefix()
{
    try {
        Process kill({"wineserver", "--kill"}, quiet_env(path_));
        kill.wait_for_exit(std::chrono::seconds(10));
        Process ended({"wineserver", "--wait"}, quiet_env(path_));
        ended.wait_for_exit(std::chrono::seconds(10));
        struct stat st {
        };
        if (stat(path_.c_str(), &st) == 0) {
            remove_server_folder(st.st_dev, st.st_ino);
        }
        fs::remove_all(path_);
    } catch (const std::exception &) {
        // Left behind in the temporary folder; nothing else to do here.
    }
}

EnvChanges WinePrefix::env() const
{
    return quiet_env(path_);
}

std::vector<std::string>
WinePrefix::command(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {"wine"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string WinePrefix::windows_path(const std::string &unix_path)
{
    std::string windows =
        "Z:" + fs::absolute(unix_path).lexically_normal().string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string WinePrefix::drive_c_path(const std::string &windows_path) const
{
    if (windows_path.size() < 3 || (windows_path.compare(0, 3, "C:\\") != 0 &&
                                    windows_path.compare(0, 3, "c:\\") != 0)) {
        throw std::invalid_argument("not a path on drive C: " + windows_path);
    }
    std::string rest = windows_path.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return path_ + "/drive_c/" + rest;
}

bool WinePrefix::wait_idle(std::chrono::milliseconds timeout)
{
    Process wait({"wineserver", "--wait"}, env());
    return wait.wait_for_exit(timeout);
}

} // namespace xdrive
