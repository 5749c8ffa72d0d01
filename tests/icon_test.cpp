// The window's icon the program compiles in, src/icon_pixels.h, is the
// drawing data/ostrel.svg as rsvg-convert renders it now: a changed drawing
// without its header made again (the icon-pixels target) fails here.

#include "icon_pixels.h"
#include "xdrive/process.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

// Runs the converter into a temporary file, decodes the result with libpng's simplified API and
// compares it pixel by pixel with the compiled-in array. A failed step stops the test, since the
// later ones need its result; differing pixels are counted to the end, with only the first one
// described.
TEST(IconPixels, AreTheDrawingRenderedAtTheirSize)
{
    xdrive::TempFile png("icon");
    const std::string size = std::to_string(icon_size);
    xdrive::Process render({OSTREL_RSVG_CONVERT, "-w", size, "-h", size, "-o",
                            png.path(), OSTREL_ICON_DRAWING},
                           {});
    ASSERT_TRUE(render.wait_for_exit(std::chrono::seconds(60)) &&
                render.exit_code() == 0)
        << "rendering " << OSTREL_ICON_DRAWING << ": " << render.err();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, png.path().c_str()), 0)
        << image.message;
    // Set before PNG_IMAGE_SIZE, which works out the buffer's size from the format as well as the
    // width and height.
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> argb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr),
              0)
        << image.message;
    // The loop below indexes by icon_size alone, so a smaller image would be read past the end of
    // argb.
    ASSERT_EQ(image.width, static_cast<unsigned>(icon_size));
    ASSERT_EQ(image.height, static_cast<unsigned>(icon_size));

    int differ = 0;
    for (int k = 0; k < icon_size * icon_size; ++k) {
        const png_byte *p = &argb[static_cast<std::size_t>(k) * 4];
        // Alpha comes first in memory, so the shifts give the same word on either byte order:
        // bytes ff 10 20 30 become 0xff102030.
        const std::uint32_t drawn = (std::uint32_t{p[0]} << 24U) |
                                    (std::uint32_t{p[1]} << 16U) |
                                    (std::uint32_t{p[2]} << 8U) | p[3];
        if (drawn != icon_pixels[k] && differ++ == 0) {
            ADD_FAILURE() << "first differing pixel at (" << k % icon_size
                          << ", " << k / icon_size << "): compiled in 0x"
                          << std::hex << icon_pixels[k] << ", drawn 0x" << drawn
                          << std::dec;
        }
    }
    EXPECT_EQ(differ, 0) << "pixels of src/icon_pixels.h that are not the "
                            "drawing's; make it again: cmake --build BUILD "
                            "--target icon-pixels";
}

} // namespace
