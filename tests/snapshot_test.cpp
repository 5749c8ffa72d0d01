#include "expected.h"
#include "xdrive/process.h"

#include <gtest/gtest.h>
#include <png.h>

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

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, out.path().c_str()), 0)
        << "a PNG file at " << out.path() << ": " << png.message;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0)
        << png.message;

    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t k = 0; k < image.pixels.size(); k++) {
        image.pixels[k] = (std::uint32_t{rgb[3 * k]} << 16U) |
                          (std::uint32_t{rgb[3 * k + 1]} << 8U) |
                          rgb[3 * k + 2];
    }
    const auto diff =
        xdrive::first_difference(image, ostrel::expected::done_picture());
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
