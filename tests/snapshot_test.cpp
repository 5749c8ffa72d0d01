/*
 * Runs the snapshot tool as a child process and judges it from outside, by its exit code, its
 * output and the PNG it leaves. One test takes a complete run, the other a runtime name that the
 * tool must turn down.
 */
#include "expected.h"
#include "xdrive/process.h"

#include <gtest/gtest.h>

namespace
{

using xdrive::Image;
using xdrive::Process;

TEST(Snapshot, WritesTheFinishedWindowAsPngAndReportsACleanExit)
{
    const xdrive::TempFile out("snapshot");
    Process tool({OSTREL_SNAPSHOT, out.path()}, {});
    ASSERT_TRUE(tool.wait_for_exit(std::chrono::minutes(3)));
    EXPECT_EQ(tool.exit_code(), 0) << tool.err();
    EXPECT_NE(tool.out().find("ended with exit status 0"), std::string::npos)
        << "it says how the program ended: " << tool.out();

    Image image;
    ASSERT_NO_THROW(image = xdrive::read_png(out.path()))
        << "a PNG file at " << out.path();
    const auto diff =
        xdrive::first_difference(image, ostrel::expected::done_picture());
    // The message is built only when the check fails, which is when diff holds a value.
    EXPECT_FALSE(diff) << "the picture is the finished window: " << *diff;
}

TEST(Snapshot, RejectsAnUnknownRuntime)
{
    Process tool({OSTREL_SNAPSHOT, "/nonexistent/x.png", "sdl3"}, {});
    ASSERT_TRUE(tool.wait_for_exit(std::chrono::seconds(30)));
    EXPECT_EQ(tool.exit_code(), 2);
    EXPECT_NE(tool.err().find("usage:"), std::string::npos) << tool.err();
}

} // namespace
