/*
 * Runs the program against a display that does not exist and checks how it fails: one error line,
 * nothing on standard output and exit status 1. The environment comes from runtime_env, so the
 * failure is checked on each runtime.
 */
#include "support/process.h"
#include "support/runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace
{

using ostrel::test::Process;
using ostrel::test::Runtime;

// A display number that no X server on this machine has.
std::string absent_display()
{
    // Counts up from 4242 until a number has neither a socket nor a lock file, since either one
    // may belong to a server.
    for (int n = 4242;; n++) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            return ":" + std::to_string(n);
        }
    }
}

class ErrorPath : public testing::TestWithParam<Runtime>
{
};

TEST_P(ErrorPath, NoWindowGivesOneErrorLineAndStatusOne)
{
    ostrel::test::EnvChanges env = ostrel::test::runtime_env(GetParam());
    // Fixes the driver, because another one might open a window without any display.
    env["SDL_VIDEODRIVER"] = "x11";
    env["DISPLAY"] = absent_display();
    Process ostrel({ostrel::test::ostrel_binary(), "--ignored", "argument"},
                   env);

    ASSERT_TRUE(ostrel.wait_for_exit(std::chrono::seconds(30)))
        << "the program ends when the window cannot be opened";
    EXPECT_EQ(ostrel.exit_code(), 1) << ostrel.describe_status();
    EXPECT_EQ(ostrel.err(), "Error while opening the SDL window!\n")
        << "exactly the error line on standard error";
    EXPECT_EQ(ostrel.out(), "") << "nothing on standard output";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ErrorPath,
                         testing::ValuesIn(ostrel::test::runtimes()),
                         [](const testing::TestParamInfo<Runtime> &info) {
                             return info.param.name;
                         });

} // namespace
