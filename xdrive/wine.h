#ifndef XDRIVE_WINE_H
#define XDRIVE_WINE_H

#include "process.h"

#include <chrono>
#include <string>
#include <vector>

namespace xdrive
{

// A Wine prefix of the caller's own, so that the Windows programs it runs
// share nothing with another caller's: their own wineserver, desktop
// process and registry. Wine is quiet there (no debug output), asks
// nothing (no dialogs offering the .NET and Gecko runtimes) and starts no
// drivers of game controllers or USB devices.
class WinePrefix
{
  public:
    // Makes a new prefix at path, in place of anything there, and returns
    // once Wine has set it up and its server has ended; throws on failure.
    static void create(const std::string &path,
                       std::chrono::milliseconds timeout);

    // A private copy of a prefix that create() made, with the system's
    // libraries hard-linked, so that it is there at once and costs little
    // room. The destructor ends its programs and removes it.
    explicit WinePrefix(const std::string &made);
    ~WinePrefix();
    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    const std::string &path() const
    {
        return path_;
    }
    // For a child: WINEPREFIX and the quiet, dialog-free settings.
    EnvChanges env() const;
    // wine and its arguments: a Windows program's path (Unix or Windows)
    // and the program's arguments.
    static std::vector<std::string>
    command(const std::vector<std::string> &args);

    // A Unix path as Windows programs in the prefix see it (Z:\...), and
    // a path on the prefix's drive C: (C:\...) as a Unix path.
    static std::string windows_path(const std::string &unix_path);
    std::string drive_c_path(const std::string &windows_path) const;

    // Waits until no program of the prefix is left; true when none is.
    bool wait_idle(std::chrono::milliseconds timeout);

  private:
    std::string path_;
};

} // namespace xdrive

#endif
