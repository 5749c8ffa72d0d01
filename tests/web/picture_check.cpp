// Compares a picture of the page's canvas with the window the board's rules
// give: picture_check PICTURE.png prompt|done|pass CELLS [DIFFERENCE.png]
// Exits 0 when they are equal pixel for pixel; otherwise says where they
// differ, writes the two laid over each other when asked to, and exits 1.

#include "driver/screen.h"
#include "expected.h"
#include "xdrive/image.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char *argv[])
{
    const std::string usage =
        "usage: ostrel-picture-check PICTURE.png prompt|done|pass CELLS "
        "[DIFFERENCE.png]\n";
    if (argc < 3) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const std::string kind = argv[2];
    const bool pass = kind == "pass";
    if ((kind != "prompt" && kind != "done" && !pass) || (pass && argc < 4)) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    try {
        const xdrive::Image actual = xdrive::read_png(argv[1]);
        const xdrive::Image expected =
            pass ? ostrel::expected::pass_picture(
                       std::strtol(argv[3], nullptr, 10))
            : kind == "done" ? ostrel::expected::done_picture()
                             : ostrel::driver::prompt_picture();
        const auto difference = xdrive::first_difference(actual, expected);
        if (!difference) {
            std::printf("0 of %zu pixels differ\n", expected.pixels.size());
            return 0;
        }
        std::printf("%s\n", difference->c_str());
        const int out = pass ? 4 : 3;
        if (argc > out) {
            xdrive::write_png(xdrive::difference_picture(actual, expected),
                              argv[out]);
        }
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ostrel-picture-check: %s\n", e.what());
        return 2;
    }
}
