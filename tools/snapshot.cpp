// Runs Ostrel on an X server of its own, presses Return, waits for the done
// line and writes the window's picture as a PNG file; then closes the window
// and reports how the program ended. For machines without a display.

#include "driver/ostrel.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace ostrel::snapshot
{

bool write_png(const xdrive::Image &image, const std::string &path)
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

int run(const std::string &out, const driver::Runtime &runtime)
{
    xdrive::XServer x(driver::server_options());
    driver::Ostrel ostrel(x, runtime);
    driver::Step step = ostrel.reach_prompt();
    if (step) {
        step = ostrel.finish_board();
    }
    if (!step) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", step.why.c_str());
        return 1;
    }
    if (!write_png(ostrel.picture(), out)) {
        return 1;
    }
    const driver::Step closed =
        ostrel.close_and_expect_clean_exit(driver::CloseRequests::again);
    std::printf("wrote %s; ostrel (%s runtime) ended with %s\n", out.c_str(),
                runtime.name.c_str(),
                ostrel.process().describe_status().c_str());
    if (!closed) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", closed.why.c_str());
        return 1;
    }
    return 0;
}

} // namespace ostrel::snapshot

int main(int argc, char *argv[])
{
    const std::string out = argc > 1 ? argv[1] : "ostrel.png";
    const std::string name = argc > 2 ? argv[2] : "classic";
    std::optional<ostrel::driver::Runtime> runtime;
    try {
        runtime = ostrel::driver::runtime_named(name);
    } catch (const std::invalid_argument &) {
    }
    if (argc > 3 || !runtime) {
        std::fprintf(stderr, "usage: %s [OUT.png] [classic|compat]\n", argv[0]);
        return 2;
    }
    try {
        return ostrel::snapshot::run(out, *runtime);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", e.what());
        return 1;
    }
}
