// Writes a rendering of the icon as a C++ header that the program compiles
// in, so that it needs no file at run time: icon_pixels IN.png OUT.h. The
// header is kept in the tree (src/icon_pixels.h), so that the program's build
// runs nothing it compiled and its pixels do not follow the build machine's
// librsvg; the icon-pixels target makes it again from data/ostrel.svg. The
// PNG is square.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.h\n", argv[0]);
        return 2;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, argv[1]) == 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], png.message);
        return 1;
    }
    png.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> argb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, argb.data(), 0, nullptr) == 0 ||
        png.width != png.height) {
        std::fprintf(stderr, "%s: not a square picture: %s\n", argv[1],
                     png.message);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// The window's icon: data/ostrel.svg rendered by rsvg-convert at "
        << png.width << " pixels.\n// Made by tools/icon_pixels.cpp (cmake "
        << "--build BUILD --target icon-pixels);\n// tests/icon_test.cpp "
        << "checks it against the drawing.\n"
        << "#ifndef OSTREL_ICON_PIXELS_H\n#define OSTREL_ICON_PIXELS_H\n\n"
        << "#include <cstdint>\n\n"
        << "constexpr int icon_size = " << png.width << "; // pixels a side\n"
        << "// Row by row from the top, 0xAARRGGBB, alpha not premultiplied.\n"
        << "// clang-format off\n"
        << "constexpr std::uint32_t icon_pixels[icon_size * icon_size] = {";
    char pixel[16];
    for (std::size_t k = 0; k < argb.size(); k += 4) {
        const std::uint32_t value = (std::uint32_t{argb[k]} << 24U) |
                                    (std::uint32_t{argb[k + 1]} << 16U) |
                                    (std::uint32_t{argb[k + 2]} << 8U) |
                                    argb[k + 3];
        std::snprintf(pixel, sizeof pixel, "0x%08x,", value);
        out << ((k / 4) % 6 == 0 ? "\n    " : " ") << pixel;
    }
    out << "\n};\n// clang-format on\n\n#endif\n";
    return out.good() ? 0 : 1;
}
