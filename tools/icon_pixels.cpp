// Writes a rendering of the icon as a C++ header that the program compiles
// in, so that it needs no file at run time: icon_pixels IN.png OUT.h. Run by
// the build; the PNG is square.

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
    out << "// Made by the build from data/ostrel.svg: the window's icon.\n"
        << "#ifndef OSTREL_ICON_PIXELS_H\n#define OSTREL_ICON_PIXELS_H\n\n"
        << "#include <cstdint>\n\n"
        << "constexpr int icon_size = " << png.width << "; // pixels a side\n"
        << "// Row by row from the top, 0xAARRGGBB, alpha not premultiplied.\n"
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
    out << "\n};\n\n#endif\n";
    return out.good() ? 0 : 1;
}
