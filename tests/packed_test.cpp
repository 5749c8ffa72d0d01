// The program as its .deb packs it (unpacked by the package's check), run on
// the libraries of the packages its Depends names and of theirs, nothing
// else (OSTREL_RUNTIME_ROOT, laid out by scripts/deb or scripts/debian13): a
// library that dpkg-shlibdeps left out of Depends stops it before its window,
// or is taken from elsewhere. Another architecture's program runs under
// qemu-user, which finds them there through QEMU_LD_PREFIX (i386's, which
// runs here itself, through LD_LIBRARY_PATH); this machine's is started with
// the root's loader.

#include "fixture.h"

#include "expected.h"

#include <filesystem>
#include <sstream>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

constexpr bool with_its_loader = OSTREL_PACKED_WITH_ITS_LOADER;

Runtime packed_runtime()
{
    if (with_its_loader) {
        return {"debian13", "", false, false, OSTREL_RUNTIME_ROOT};
    }
    // The SDL 1.2 the program links, as its Depends names it, from the root.
    Runtime linked = runtimes().front();
    linked.libdir.clear();
    return linked;
}

std::string root_folder()
{
    return std::filesystem::canonical(OSTREL_RUNTIME_ROOT).string() + "/";
}

TEST(Packed, ShowsThePromptAndTheFinishedBoardOnItsDependenciesAlone)
{
    xdrive::XServer x(server_options());
    OstrelOptions options;
    options.command = {OSTREL_PACKED_PROGRAM};
    if (!with_its_loader) {
        const std::string root_env = OSTREL_PACKED_ROOT_ENV;
        const auto is = root_env.find('=');
        options.env[root_env.substr(0, is)] = root_env.substr(is + 1);
    }
    Ostrel ostrel(x, packed_runtime(), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    const std::string sdl = loaded_sdl(ostrel.process().pid());
    EXPECT_EQ(sdl.rfind(root_folder(), 0), 0U)
        << "SDL loaded from " << sdl << ", not from " << root_folder();

    ASSERT_TRUE(ok(ostrel.finish_board()));
    EXPECT_TRUE(same_picture(ostrel.picture(), expected::done_picture()));
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

// The root's loader, asked where it finds each library the program links
// and theirs: in the root, every one. (What SDL2 opens by itself, its
// OpenGL, is no dependency of the package, and comes from wherever the
// loader finds it.)
TEST(Packed, LinksEveryLibraryFromItsDependencies)
{
    if (!with_its_loader) {
        GTEST_SKIP() << "qemu-user finds the libraries; the loader of this "
                        "machine's architecture is asked here";
    }
    xdrive::Process list(
        runtime_command(packed_runtime(), {"--list", OSTREL_PACKED_PROGRAM}),
        {});
    ASSERT_TRUE(list.wait_for_exit(exit_timeout));
    ASSERT_EQ(list.exit_code(), 0) << list.err();
    std::istringstream lines(list.out());
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto arrow = line.find("=> ");
        if (arrow == std::string::npos) {
            continue;
        }
        const std::string path =
            line.substr(arrow + 3, line.find(" (") - arrow - 3);
        ++found;
        std::error_code error;
        const std::string real =
            std::filesystem::canonical(path, error).string();
        EXPECT_TRUE(!error && real.rfind(root_folder(), 0) == 0) << line;
    }
    EXPECT_GE(found, 3) << "SDL, SDL_gfx and the C library, in:\n"
                        << list.out();
}

} // namespace
} // namespace ostrel::tests
