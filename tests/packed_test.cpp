// The ARM program as its .deb packs it (unpacked by package.deb_ARCH), run
// under qemu-user on the libraries of the packages its Depends names and of
// theirs, nothing else (OSTREL_RUNTIME_ROOT, laid out by scripts/arm): a
// library that dpkg-shlibdeps left out of Depends stops it before its window.

#include "fixture.h"

#include "expected.h"

#include <filesystem>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

TEST(Packed, ShowsThePromptAndTheFinishedBoardOnItsDependenciesAlone)
{
    xdrive::XServer x(server_options());
    OstrelOptions options;
    options.command = {OSTREL_PACKED_PROGRAM};
    options.env["QEMU_LD_PREFIX"] = OSTREL_RUNTIME_ROOT;
    Ostrel ostrel(x, runtime_named("classic"), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    const std::string sdl = loaded_sdl(ostrel.process().pid());
    const std::string root =
        std::filesystem::canonical(OSTREL_RUNTIME_ROOT).string() + "/";
    EXPECT_EQ(sdl.rfind(root, 0), 0U)
        << "SDL loaded from " << sdl << ", not from " << root;

    ASSERT_TRUE(ok(ostrel.finish_board()));
    EXPECT_TRUE(same_picture(ostrel.picture(), expected::done_picture()));
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

} // namespace
} // namespace ostrel::tests
