// What a person sees of the real program in a real window, on an X server
// of each test's own, driven with real key events, on each SDL 1.2 runtime.

#include "fixture.h"

#include "board.h"
#include "expected.h"
#include "icon_pixels.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;
using xdrive::first_difference;
using xdrive::Image;
using xdrive::white;

class EndToEnd : public OnRuntime
{
};

TEST_P(EndToEnd, IsTitledOstrelAndSizedByTheBoard)
{
    const ::Window w = ostrel->window();
    EXPECT_EQ(x->wm_name(w), "Ostrel") << "window title";
    if (runtime().sets_icon_title) {
        EXPECT_EQ(x->icon_name(w), "Ostrel") << "icon title";
    }
    const auto [width, height] = x->size(w);
    EXPECT_EQ(width, squarecount * squaresize + 1) << "window width";
    EXPECT_EQ(height, squarecount * squaresize + 10) << "window height";
}

// Docks and task bars group the window with the launcher by this class.
TEST_P(EndToEnd, WindowClassIsTheOneTheDesktopEntryNames)
{
    if (!runtime().root.empty()) {
        GTEST_SKIP() << "started by the root's loader, whose name SDL takes "
                        "for the class (the link /proc/self/exe)";
    }
    std::ifstream entry(OSTREL_DESKTOP_ENTRY);
    std::string named;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("StartupWMClass=", 0) == 0) {
            named = line.substr(line.find('=') + 1);
        }
    }
    ASSERT_FALSE(named.empty()) << "the desktop entry names a window class";
    const auto [instance, wm_class] = x->wm_class(ostrel->window());
    EXPECT_EQ(wm_class, named) << "WM_CLASS class of the window";
    EXPECT_EQ(instance, named) << "WM_CLASS instance of the window";
}

// On another Debian's libraries, all of them: none of this machine's, which
// the root's loader would take for one that the root lacks.
TEST_P(EndToEnd, LoadsEveryLibraryFromItsRoot)
{
    if (runtime().root.empty()) {
        GTEST_SKIP() << "runs on this machine's libraries";
    }
    const std::string root =
        std::filesystem::canonical(runtime().root).string() + "/";
    const auto loaded = mapped_libraries(ostrel->process().pid());
    EXPECT_GT(loaded.size(), 10U) << "the libraries are read from the maps";
    for (const std::string &library : loaded) {
        EXPECT_EQ(library.rfind(root, 0), 0U)
            << library << " is not in " << root;
    }
}

// Docks, task bars and window switchers show the window's own icon, the
// drawing the desktop entry names, also where no entry is installed (run
// from the build folder): the rendering compiled in (icon_test checks it
// against the drawing), every pixel opaque.
TEST_P(EndToEnd, CarriesItsOwnIconTheRenderingOfItsDrawing)
{
    Image drawing(icon_size, icon_size);
    for (int k = 0; k < icon_size * icon_size; ++k) {
        drawing.pixels[k] = icon_pixels[k] & 0xffffffU;
    }

    const ::Window w = ostrel->window();
    const auto icon =
        runtime().icon_in_wm_hints ? x->wm_hints_icon(w) : x->net_wm_icon(w);
    ASSERT_TRUE(icon) << (runtime().icon_in_wm_hints
                              ? "an icon pixmap in WM_HINTS"
                              : "a picture in _NET_WM_ICON");
    EXPECT_TRUE(same_picture(icon->picture, drawing)) << "the icon's picture";
    EXPECT_EQ(std::count(icon->opaque.begin(), icon->opaque.end(), false), 0)
        << "pixels left out of the icon by its mask or alpha";
    EXPECT_TRUE(same_picture(ostrel->picture(), prompt_picture()))
        << "the window's own picture is the prompt's, untouched";
}

TEST_P(EndToEnd, FinishedBoardIsExactlyThePictureOfItsRules)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));

    const Image shown = ostrel->picture();
    Image board(window_width(), window_height());
    expected::draw_board(board);
    ASSERT_TRUE(same_picture(xdrive::crop_rows(shown, 0, status_top()),
                             xdrive::crop_rows(board, 0, status_top())))
        << "the board";
    EXPECT_TRUE(same_picture(shown, expected::done_picture()))
        << "the whole finished window";
}

// The figures of the default 20 x 40 board, written out: the layout above is
// worked out by the same formulas as the program's, and these catch a
// formula that both got wrong.
TEST_P(EndToEnd, StandsWhereTheDefaultBoardPutsItsWindowAndTexts)
{
    if (squarecount != 20 || squaresize != 40) {
        GTEST_SKIP() << "figures of the default board only";
    }
    EXPECT_EQ(x->size(ostrel->window()), std::make_pair(801, 810))
        << "window size";
    const auto prompt = xdrive::bounds_of(ostrel->picture(), white);
    ASSERT_TRUE(prompt);
    EXPECT_GE(prompt->x0, 288)
        << "an odd-length text stands 4 pixels right of the centre";
    EXPECT_LT(prompt->x0, 288 + 8) << "prompt's first glyph";
    EXPECT_GE(prompt->y0, 405);
    EXPECT_LT(prompt->y0, 405 + 8) << "prompt's row";

    ASSERT_TRUE(ok(ostrel->finish_board()));
    const auto done = xdrive::bounds_of(status_strip(ostrel->picture()), white);
    ASSERT_TRUE(done);
    EXPECT_GE(done->x0, 216);
    EXPECT_LT(done->x0, 216 + 8) << "done line's first glyph";
    EXPECT_TRUE(ok(ostrel->wait_for_status(
        "DONE! GRAPHED ALL PRIME NUMBERS FROM 0 TO 3999.", window_timeout)))
        << "the done line names the board's last number";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, EndToEnd, testing::ValuesIn(runtimes()),
                         CaseName());

// The board as it grows, seen with the program held after the first cell,
// at the end of the first row, on both sides of a row boundary in the
// middle, and after the last cell, before the done line.
const long growth_points[] = {1, squarecount, cells / 2, cells / 2 + 1, cells};

class GrowingBoard : public TracedRunFixture<Runtime>
{
  protected:
    OstrelOptions options() const override
    {
        OstrelOptions o;
        for (const long k : growth_points) {
            o.holds.push_back(Hold::after_flip(k));
        }
        return o;
    }
};

TEST_P(GrowingBoard, ShowsExactlyTheCellsDrawnSoFarUnderTheProgressLine)
{
    ostrel->press(XK_Return);
    for (const long k : growth_points) {
        ASSERT_TRUE(ok(ostrel->wait_held(Hold::after_flip(k))));
        EXPECT_TRUE(same_picture(ostrel->picture(), expected::pass_picture(k)))
            << "after " << k << " cells: those cells row by row on black, "
            << "the progress line, nothing of the prompt";
        ostrel->go_on();
    }
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), board_timeout)))
        << "then the done line replaces the progress line";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, GrowingBoard, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
