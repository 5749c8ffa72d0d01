// The real program in a real window on an X server of each test's own,
// driven with real key events, on each SDL 1.2 runtime.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "board.h"
#include "support/app.h"
#include "support/picture.h"
#include "support/runtime.h"
#include "support/xserver.h"

#include <memory>
#include <thread>

namespace
{

using namespace ostrel::test;

// Becomes the end of the test's name, so a runtime's name may hold only letters, digits and
// underscores.
std::string runtime_name(const testing::TestParamInfo<Runtime> &info)
{
    return info.param.name;
}

// Gives each test its own server and its own run of the program, so no key or window carries over
// from one test to another. A test sends Return only after expect_prompt has seen the prompt, and
// looks at the board only after expect_done.
class EndToEnd : public testing::TestWithParam<Runtime>
{
  protected:
    void SetUp() override
    {
        // The server has to exist first, because the program is started on it.
        x = std::make_unique<XServer>();
        app = std::make_unique<App>(*x, GetParam());
        app->window();
        const std::string sdl = loaded_sdl(app->process().pid());
        // A runtime with a libdir must load sdl12-compat and one without it must not. Comparing
        // the two truth values catches a mix-up in both directions, which would otherwise test one
        // library twice.
        const bool compat = sdl.find("sdl12-compat") != std::string::npos;
        ASSERT_EQ(compat, !GetParam().libdir.empty())
            << "the program runs on the runtime under test, not " << sdl;
    }

    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper, not
    // the test that called it.
    void expect_prompt()
    {
        std::string why;
        ASSERT_TRUE(
            app->wait_for_picture(expected_prompt(), window_timeout, &why))
            << "the prompt on black: " << why;
    }

    // Waits for the done line alone, with the longer wait of a whole board pass; what the board
    // looks like is for the calling test to compare.
    void expect_done()
    {
        std::string why;
        ASSERT_TRUE(app->wait_for_status(done_text(), board_timeout, &why))
            << "the done line after the board pass: " << why;
    }

    // A reaction that must not come: the program is given a bounded moment
    // to show one, then must still run and show the same picture.
    void expect_no_reaction(const Image &unchanged, const char *what)
    {
        std::this_thread::sleep_for(no_reaction_time);
        // Comes before the picture is taken, because a program that has ended has no window left
        // to read.
        ASSERT_TRUE(app->process().running())
            << what << " must not end the program; it is "
            << app->process().describe_status();
        const auto diff = first_difference(app->picture(), unchanged);
        EXPECT_FALSE(diff) << what << " must not change the picture: " << *diff;
    }

    // The exit code and both outputs are looked at only after the process has ended, when the code
    // is known and nothing more can be written.
    void close_and_expect_clean_exit()
    {
        app->request_close();
        ASSERT_TRUE(app->process().wait_for_exit(exit_timeout))
            << "a close request ends the run";
        EXPECT_EQ(app->process().exit_code(), 0)
            << app->process().describe_status();
        EXPECT_EQ(app->process().err(), "") << "nothing on standard error";
        EXPECT_EQ(app->process().out(), "") << "nothing on standard output";
    }

    // Declared before app, so it is destroyed after it: members go in reverse order, and app was
    // built on this server.
    std::unique_ptr<XServer> x;
    std::unique_ptr<App> app;
};

TEST_P(EndToEnd, WindowIsTitledOstrelAndSizedByTheBoard)
{
    const Window w = app->window();
    EXPECT_EQ(x->wm_name(w), "Ostrel") << "window title";
    // The icon title is checked only for the runtimes whose flag says they set it.
    if (GetParam().sets_icon_title) {
        EXPECT_EQ(x->icon_name(w), "Ostrel") << "icon title";
    }
    const auto [width, height] = x->size(w);
    EXPECT_EQ(width, squarecount * squaresize + 1) << "window width";
    // The board takes squarecount * squaresize + 1 rows, then come one empty row and eight rows of
    // text: 801 + 1 + 8 = 810.
    EXPECT_EQ(height, squarecount * squaresize + 10) << "window height";
    if (squarecount == 20 && squaresize == 40) {
        EXPECT_EQ(width, 801);
        EXPECT_EQ(height, 810);
    }
}

TEST_P(EndToEnd, PromptIsCentredWhiteTextAndAllElseBlack)
{
    expect_prompt();
    // The box encloses the lit pixels, and glyphs need not fill their 8 by 8 cells. The checks
    // below are therefore limits, not exact positions.
    const auto box = bounds_of(app->picture(), white);
    ASSERT_TRUE(box) << "the prompt has lit pixels";
    const int left = text_x(prompt_text());
    const int top = window_height() / 2;
    EXPECT_GE(box->x0, left) << "prompt's left edge";
    // The prompt has 29 characters of 8 pixels, 232 in all, so with left at 288 the last column it
    // can reach is 519.
    EXPECT_LE(box->x1, left + 29 * 8 - 1) << "prompt's right edge";
    EXPECT_GE(box->y0, top) << "prompt's top";
    EXPECT_LE(box->y1, top + 7) << "prompt's bottom";
    if (squarecount == 20 && squaresize == 40) {
        // Fits 14 whole characters to the left of x 400: 400 - 14 * 8 = 288.
        EXPECT_EQ(left, 288) << "odd length: 4 pixels right of the centre";
        EXPECT_EQ(top, 405);
    }
}

TEST_P(EndToEnd, FinishedBoardIsExactlyThePictureOfItsRules)
{
    expect_prompt();
    app->press(XK_Return);
    expect_done();

    const Image shown = app->picture();
    Image board(window_width(), window_height());
    draw_expected_board(board);
    // Both pictures are cut to the rows above the status line first, so that a failure tells a
    // wrong board from a wrong line of text. The comparison of the whole window then adds the rows
    // below.
    const auto board_diff = first_difference(crop_rows(shown, 0, status_top()),
                                             crop_rows(board, 0, status_top()));
    ASSERT_FALSE(board_diff) << "board " << *board_diff;
    const auto diff = first_difference(shown, expected_done());
    EXPECT_FALSE(diff) << "the whole finished window: " << *diff;
}

TEST_P(EndToEnd, DoneLineReplacesTheProgressLineBelowAnEmptyRow)
{
    expect_prompt();
    app->press(XK_Return);
    expect_done();

    const Image strip = status_strip(app->picture());
    // Row 0 of the strip is the gap between the board and the text. The first pixel that is not
    // black ends the test, so one fault is not reported once per column.
    for (int x0 = 0; x0 < strip.width; x0++) {
        ASSERT_EQ(strip.at(x0, 0), black) << "row below the board, x " << x0;
    }
    const auto box = bounds_of(strip, white);
    ASSERT_TRUE(box) << "the done line has lit pixels";
    EXPECT_GE(box->x0, text_x(done_text())) << "done line's left edge";
    // The first lit pixel must lie in the 8 columns of the first character; where exactly depends
    // on the glyph's shape.
    EXPECT_LT(box->x0, text_x(done_text()) + 8) << "done line's left edge";
    if (squarecount == 20 && squaresize == 40) {
        EXPECT_EQ(text_x(done_text()), 216);
    }
    const auto diff = first_difference(strip, expected_status(done_text()));
    EXPECT_FALSE(diff) << "only the done line, nothing of the progress "
                          "line: "
                       << *diff;
}

TEST_P(EndToEnd, KeysAtTheDoneLineDoNothingAndCloseEndsWithStatusZero)
{
    expect_prompt();
    app->press(XK_Return);
    expect_done();
    // Taken before any input, as the picture that must still be there afterwards.
    const Image done = app->picture();
    // Return is among them because it started the first pass and must not start another.
    for (KeySym key : {XK_Return, XK_Escape, XK_q, XK_KP_Enter, XK_space}) {
        app->press(key);
    }
    app->move_pointer_across();
    expect_no_reaction(done, "keys and pointer at the done line");
    // Also shows that the program still reads its events after the input it ignored.
    close_and_expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, EndToEnd, testing::ValuesIn(runtimes()),
                         runtime_name);

// Inputs at the prompt that must neither start the board nor end the run.
struct PromptInput {
    const char *name;
    // A plain function pointer will do, since the lambdas below capture nothing and so convert to
    // it.
    void (*act)(App &);
};

void PrintTo(const PromptInput &input, std::ostream *os)
{
    *os << input.name;
}

// Each entry runs on each runtime, and its name goes into the test name, so it must be letters,
// digits and underscores. The close request belongs here because it is to be dropped at the
// prompt, while at the done line it ends the run.
const PromptInput ignored_at_prompt[] = {
    {"close_request", [](App &a) { a.request_close(); }},
    {"keypad_enter", [](App &a) { a.press(XK_KP_Enter); }},
    {"escape", [](App &a) { a.press(XK_Escape); }},
    {"space", [](App &a) { a.press(XK_space); }},
    {"letter_q", [](App &a) { a.press(XK_q); }},
    {"pointer", [](App &a) { a.move_pointer_across(); }},
};

// Modifier keys held with Return still start the board.
class ReturnWithModifier
    : public testing::TestWithParam<std::tuple<Runtime, KeySym>>
{
};

TEST_P(ReturnWithModifier, StartsTheBoard)
{
    XServer x;
    App app(x, std::get<0>(GetParam()));
    std::string why;
    ASSERT_TRUE(app.wait_for_picture(expected_prompt(), window_timeout, &why))
        << why;
    // The done line is the proof that the board started, so the test sits through the whole pass,
    // under board_timeout.
    app.press(XK_Return, {std::get<1>(GetParam())});
    EXPECT_TRUE(app.wait_for_status(done_text(), board_timeout, &why))
        << "Return with a modifier held starts the board: " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Runtimes, ReturnWithModifier,
    testing::Combine(testing::ValuesIn(runtimes()),
                     testing::Values(XK_Shift_L, XK_Control_L, XK_Alt_L)),
    [](const testing::TestParamInfo<std::tuple<Runtime, KeySym>> &info) {
        // XKeysymToString gives names such as Shift_L, which GoogleTest accepts as part of a test
        // name.
        return std::get<0>(info.param).name + "_" +
               XKeysymToString(std::get<1>(info.param));
    });

// Pairs each runtime with each ignored input. Every pair has its own server and program, so one
// input cannot hide the effect of another.
class AtPrompt : public testing::TestWithParam<std::tuple<Runtime, PromptInput>>
{
};

TEST_P(AtPrompt, InputOtherThanReturnIsDroppedAndReturnStillStarts)
{
    const auto &[runtime, input] = GetParam();
    XServer x;
    App app(x, runtime);
    std::string why;
    ASSERT_TRUE(app.wait_for_picture(expected_prompt(), window_timeout, &why))
        << why;

    input.act(app);
    std::this_thread::sleep_for(no_reaction_time);
    ASSERT_TRUE(app.process().running())
        << input.name << " at the prompt must not end the program; it is "
        << app.process().describe_status();
    // A started board would have replaced the prompt by now, so an unchanged picture means that
    // the input started nothing.
    const auto diff = first_difference(app.picture(), expected_prompt());
    EXPECT_FALSE(diff) << input.name << " at the prompt must not start the "
                       << "board: " << *diff;

    // Events are read in order, so the board starting now shows that the
    // input above was read and dropped, not left unread.
    app.press(XK_Return);
    EXPECT_TRUE(app.wait_for_status(done_text(), board_timeout, &why))
        << "Return after " << input.name << " starts the board: " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Runtimes, AtPrompt,
    testing::Combine(testing::ValuesIn(runtimes()),
                     testing::ValuesIn(ignored_at_prompt)),
    [](const testing::TestParamInfo<std::tuple<Runtime, PromptInput>> &info) {
        return std::get<0>(info.param).name + "_" +
               std::get<1>(info.param).name;
    });

// Compares the two runtimes with each other directly, without a computed picture of the board
// between them.
TEST(BothRuntimes, PaintTheSameFinishedWindow)
{
    std::vector<Image> pictures;
    for (const Runtime &runtime : runtimes()) {
        // Server and program live for one turn of the loop, so the first runtime's run is over
        // before the second begins.
        XServer x;
        App app(x, runtime);
        std::string why;
        ASSERT_TRUE(
            app.wait_for_picture(expected_prompt(), window_timeout, &why))
            << runtime.name << ": " << why;
        app.press(XK_Return);
        ASSERT_TRUE(app.wait_for_status(done_text(), board_timeout, &why))
            << runtime.name << ": " << why;
        pictures.push_back(app.picture());
    }
    // Guards the two indexes below. The message there takes runtimes() to list the classic runtime
    // first.
    ASSERT_EQ(pictures.size(), 2U);
    const auto diff = first_difference(pictures[1], pictures[0]);
    EXPECT_FALSE(diff) << "compat against classic: " << *diff;
}

} // namespace
