// Runs Ostrel on an X server of its own, presses Return, waits for the done
// line and writes the window's picture as a PNG file; then closes the window
// and reports how the program ended. For machines without a display.

#include "support/app.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

bool write_png(const ostrel::test::Image &image, const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "ostrel-snapshot: cannot write %s: %s\n",
                     path.c_str(), std::strerror(errno));
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) {
        rgb.push_back(static_cast<png_byte>(p >> 16U));
        rgb.push_back(static_cast<png_byte>(p >> 8U));
        rgb.push_back(static_cast<png_byte>(p));
    }
    const bool ok =
        png_image_write_to_stdio(&png, file, 0, rgb.data(), 0, nullptr) != 0;
    if (!ok) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", png.message);
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace ostrel::test;
    const std::string out = argc > 1 ? argv[1] : "ostrel.png";
    const std::string name = argc > 2 ? argv[2] : "classic";
    const auto all = runtimes();
    const auto runtime =
        std::find_if(all.begin(), all.end(),
                     [&](const Runtime &r) { return r.name == name; });
    if (argc > 3 || runtime == all.end()) {
        std::fprintf(stderr, "usage: %s [OUT.png] [classic|compat]\n", argv[0]);
        return 2;
    }

    try {
        XServer x;
        App app(x, *runtime);
        std::string why;
        if (!app.wait_for_picture(expected_prompt(), window_timeout, &why)) {
            std::fprintf(stderr, "ostrel-snapshot: no prompt: %s\n",
                         why.c_str());
            return 1;
        }
        app.press(XK_Return);
        if (!app.wait_for_status(done_text(), board_timeout, &why)) {
            std::fprintf(stderr, "ostrel-snapshot: no done line: %s\n",
                         why.c_str());
            return 1;
        }
        if (!write_png(app.picture(), out)) {
            return 1;
        }
        app.request_close();
        if (!app.process().wait_for_exit(exit_timeout)) {
            std::fprintf(stderr, "ostrel-snapshot: ostrel did not end after "
                                 "the close request\n");
            return 1;
        }
        std::printf("wrote %s; ostrel (%s runtime) ended with %s\n",
                    out.c_str(), runtime->name.c_str(),
                    app.process().describe_status().c_str());
        return app.process().exit_code() == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", e.what());
        return 1;
    }
}
