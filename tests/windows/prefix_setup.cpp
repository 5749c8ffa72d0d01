// Makes the Wine prefix that the Windows program's tests copy, once a run:
// prefix_setup <folder>.

#include "xdrive/wine.h"

#include <chrono>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <prefix folder>\n", argv[0]);
        return 2;
    }
    try {
        xdrive::WinePrefix::create(argv[1], std::chrono::minutes(3));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("Wine prefix made in %s\n", argv[1]);
    return 0;
}
