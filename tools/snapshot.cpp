// Runs Ostrel on an X server of its own, presses Return, waits for the done
// line and writes the window's picture as a PNG file; then closes the window
// and reports how the program ended. For machines without a display.

#include "driver/ostrel.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace ostrel::snapshot
{

int run(const std::string &out, const driver::Runtime &runtime)
{
    xdrive::XServer x(driver::server_options());
    // Traced, so that the close step can tell a request SDL dropped.
    driver::OstrelOptions options;
    options.traced = true;
    driver::Ostrel ostrel(x, runtime, options);
    driver::Step step = ostrel.reach_prompt();
    if (step) {
        step = ostrel.finish_board();
    }
    if (!step) {
        std::fprintf(stderr, "ostrel-snapshot: %s\n", step.why.c_str());
        return 1;
    }
    xdrive::write_png(ostrel.picture(), out);
    step = ostrel.wait_waiting_at_finish();
    const driver::Step closed =
        step ? ostrel.close_and_expect_clean_exit() : step;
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
    // The SDL 1.2 it was linked with, unless another is named.
    const std::string name =
        argc > 2 ? argv[2] : ostrel::driver::runtimes().front().name;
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
