#include "window_manager.h"

#include "wait.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace xdrive
{

WindowManager::WindowManager(XServer &x, const std::string &name)
{
    std::vector<std::string> argv;
    if (name == "twm") {
        std::ofstream rc(config_.path());
        rc << "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n";
        for (const char *use :
             {"Title", "Resize", "Menu", "Icon", "IconManager"}) {
            rc << use << "Font \"fixed\"\n";
        }
        argv = {"twm", "-f", config_.path()};
    } else if (name == "openbox") {
        argv = {"openbox", "--sm-disable"};
    } else {
        throw std::invalid_argument("no window manager named " + name);
    }
    process_ =
        std::make_unique<Process>(argv, EnvChanges{{"DISPLAY", x.name()}});
    if (!wait_until(
            [&] { return x.has_window_manager() || !process_->running(); },
            std::chrono::seconds(30)) ||
        !x.has_window_manager()) {
        throw std::runtime_error(name + " does not manage the screen; it is " +
                                 process_->describe_status() +
                                 ", stderr: " + process_->err());
    }
}

} // namespace xdrive
