// The Windows program as a Windows user has it, unpacked from its ZIP or
// installed by its installer, run under Wine on an X server of each test's
// own, with no window manager, openbox or twm; driven with real key events
// and close requests. Its window, its pictures, the files SDL's main-entry
// shim writes beside it and its exit status are what is seen.

#include "fixture.h"

#include "board.h"
#include "driver/screen.h"
#include "driver/windows_program.h"
#include "expected.h"
#include "xdrive/window_manager.h"
#include "xdrive/wine.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::tests
{
namespace
{

namespace fs = std::filesystem;
using namespace ostrel::driver;
using xdrive::Image;

const std::string error_line = "Error while opening the SDL window!";

// Names a case by its name field.
struct ByName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

struct Desktop {
    const char *name;
    const char *window_manager; // empty: none
};

void PrintTo(const Desktop &d, std::ostream *os)
{
    *os << d.name;
}

const Desktop desktops[] = {
    {"no_wm", ""}, {"openbox", "openbox"}, {"twm", "twm"}};
const Desktop openbox = desktops[1];

// An X server, maybe a window manager, and a Wine prefix of the test's own.
class WineFixture
{
  protected:
    void start(const Desktop &desktop,
               const xdrive::XServerOptions &screen = server_options())
    {
        x = std::make_unique<xdrive::XServer>(screen);
        if (*desktop.window_manager != '\0') {
            wm = std::make_unique<xdrive::WindowManager>(
                *x, desktop.window_manager);
        }
        prefix = std::make_unique<xdrive::WinePrefix>(wine_prefix_made());
    }

    // What a Windows program other than Ostrel is run with: the prefix,
    // on the test's desktop, with the code Wine ends it with recorded.
    xdrive::EnvChanges desktop_env() const
    {
        xdrive::EnvChanges env = prefix->env();
        env["DISPLAY"] = x->name();
        env.merge(exits.env());
        return env;
    }

    // The code Wine ended each program of desktop_env() with.
    WineExit exits;

    // Declared so that the program goes first, then its prefix, then the
    // window manager and the server.
    std::unique_ptr<xdrive::XServer> x;
    std::unique_ptr<xdrive::WindowManager> wm;
    std::unique_ptr<xdrive::WinePrefix> prefix;
};

// The program unpacked from the ZIP and at its prompt, on that desktop.
template <typename Param>
class ZipRun : public testing::TestWithParam<Param>, protected WineFixture
{
  protected:
    virtual const Desktop &desktop() const = 0;
    virtual WindowsOptions options() const
    {
        return {};
    }

    void SetUp() override
    {
        start(desktop());
        ostrel =
            std::make_unique<WindowsOstrel>(*x, *prefix, zip.exe(), options());
        ASSERT_TRUE(ok(ostrel->reach_prompt()));
    }

    void TearDown() override
    {
        ostrel.reset();
    }

    UnpackedZip zip;
    std::unique_ptr<WindowsOstrel> ostrel;
};

class OnDesktop : public ZipRun<Desktop>
{
  protected:
    const Desktop &desktop() const override
    {
        return GetParam();
    }
};

TEST_P(OnDesktop, OneWindowTitledOstrelWithTheBoardsClientArea)
{
    const ::Window w = ostrel->window();
    EXPECT_EQ(x->wm_name(w), "Ostrel") << "window title";
    EXPECT_EQ(x->net_wm_name(w), "Ostrel") << "window title, UTF-8";
    const auto [width, height] = x->size(w);
    EXPECT_EQ(width, squarecount * squaresize + 1) << "client area width";
    EXPECT_EQ(height, squarecount * squaresize + 10) << "client area height";
    if (squarecount == 20 && squaresize == 40) {
        EXPECT_EQ(x->size(w), std::make_pair(801, 810));
    }
}

TEST_P(OnDesktop, PromptAndFinishedBoardArePixelExactAndACloseEndsTheRun)
{
    EXPECT_TRUE(same_picture(ostrel->picture(), prompt_picture()))
        << "the prompt, centred on black";
    ASSERT_TRUE(ok(ostrel->finish_board()));
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), window_timeout)))
        << "the finished board and the done line";
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
    EXPECT_TRUE(same_picture(ostrel->last_picture(), expected::done_picture()))
        << "nothing drawn after the done line";
}

// The window shows the .exe's own icon, which the program leaves to
// SDL's window class: Wine hands it on as _NET_WM_ICON, the rendering of
// the icon's drawing at that size.
TEST_P(OnDesktop, CarriesTheIconOfTheExe)
{
    const auto icon = x->net_wm_icon(ostrel->window());
    ASSERT_TRUE(icon) << "a picture in _NET_WM_ICON";
    const std::string rendering = std::string(OSTREL_WINDOWS_BUILD) +
                                  "/icon/ostrel-" +
                                  std::to_string(icon->picture.width) + ".png";
    ASSERT_TRUE(fs::exists(rendering))
        << "an icon of a size the .exe holds, not " << icon->picture.width
        << " x " << icon->picture.height;
    EXPECT_TRUE(same_picture(icon->picture, xdrive::read_png(rendering)))
        << "the .exe's icon at that size";
}

INSTANTIATE_TEST_SUITE_P(Wine, OnDesktop, testing::ValuesIn(desktops),
                         ByName());

// SDL's other video driver on Windows, chosen as a user chooses it.
class DirectX : public testing::Test, protected WineFixture
{
};

TEST_F(DirectX, PromptAndFinishedBoardArePixelExact)
{
    start(openbox);
    UnpackedZip zip;
    WindowsOptions options;
    options.env = {{"SDL_VIDEODRIVER", "directx"}};
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    ASSERT_TRUE(ok(ostrel.finish_board()));
    EXPECT_TRUE(
        ok(ostrel.wait_for_picture(expected::done_picture(), window_timeout)));
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

// What a user gives that does not end the phase it is given in.
struct Given {
    const char *name;
    Where where;
    void (*give)(WindowsOstrel &);
};

void PrintTo(const Given &g, std::ostream *os)
{
    *os << g.name;
}

const Given givens[] = {
    {"escape_at_prompt", Where::prompt,
     [](WindowsOstrel &o) { o.press(XK_Escape); }},
    {"space_at_prompt", Where::prompt,
     [](WindowsOstrel &o) { o.press(XK_space); }},
    {"keypad_enter_at_prompt", Where::prompt,
     [](WindowsOstrel &o) { o.press(XK_KP_Enter); }},
    {"close_at_prompt", Where::prompt,
     [](WindowsOstrel &o) { o.request_close(); }},
    {"escape_at_done_line", Where::done,
     [](WindowsOstrel &o) { o.press(XK_Escape); }},
    {"return_at_done_line", Where::done,
     [](WindowsOstrel &o) { o.press(XK_Return); }},
    {"keypad_enter_at_done_line", Where::done,
     [](WindowsOstrel &o) { o.press(XK_KP_Enter); }},
};

class Ignored : public ZipRun<Given>
{
  protected:
    const Desktop &desktop() const override
    {
        return openbox;
    }
};

TEST_P(Ignored, IsTakenAndDroppedAndTheRunGoesOn)
{
    const Given &given = GetParam();
    Image shown = prompt_picture();
    if (given.where == Where::done) {
        ASSERT_TRUE(ok(ostrel->finish_board()));
        shown = expected::done_picture();
    }
    // What focusing the window queues is taken first.
    x->focus(ostrel->window());
    ASSERT_TRUE(ok(ostrel->settle(shown)));

    given.give(*ostrel);
    ASSERT_TRUE(ok(ostrel->settle(shown)))
        << given.name << " is taken and changes nothing";
    if (given.where == Where::prompt) {
        EXPECT_TRUE(ok(ostrel->finish_board())) << "Return still starts it";
        EXPECT_TRUE(ok(ostrel->wait_for_picture(expected::done_picture(),
                                                window_timeout)));
    }
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()))
        << "a close at the done line still ends the run";
}

INSTANTIATE_TEST_SUITE_P(Wine, Ignored, testing::ValuesIn(givens), ByName());

// The window menu and Close by keyboard, as in any window on Windows:
// Alt+Space, M and the arrow keys move the window, and none of those keys
// reach the program, which still waits for Return; Alt+F4 is a close. With
// no window manager and under twm, Wine shows the menu and moves the window
// itself, as Windows does; openbox takes both keys for its own menu and
// close (its rc.xml). SDL's directx driver, chosen as a user chooses it,
// reads keys otherwise and passes these two on as well; under Wine its menu
// shows but takes no letter, so M does not start the move there.
struct MenuCase {
    const char *name;
    Desktop desktop;
    const char *video_driver; // empty: SDL's own choice
};

void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}

const MenuCase menu_cases[] = {
    {"no_wm", desktops[0], ""},
    {"twm", desktops[2], ""},
};
const MenuCase close_cases[] = {
    menu_cases[0],
    menu_cases[1],
    {"directx_no_wm", desktops[0], "directx"},
};

class SystemKeys : public ZipRun<MenuCase>
{
  protected:
    const Desktop &desktop() const override
    {
        return GetParam().desktop;
    }
    WindowsOptions options() const override
    {
        WindowsOptions chosen;
        if (*GetParam().video_driver != '\0') {
            chosen.env = {{"SDL_VIDEODRIVER", GetParam().video_driver}};
        }
        return chosen;
    }
};

class WindowMenu : public SystemKeys
{
};

TEST_P(WindowMenu, AltSpaceMAndTheArrowKeysMoveTheWindowAndNotTheRun)
{
    ASSERT_TRUE(ok(ostrel->move_by_keyboard(XK_Down, 3)));
    ASSERT_TRUE(ok(ostrel->settle(prompt_picture())))
        << "the keys given to the menu and the move: the prompt still shows";
    ASSERT_TRUE(ok(ostrel->move_by_keyboard(XK_Up, 2)));
    ASSERT_TRUE(ok(ostrel->settle(prompt_picture())));
    ASSERT_TRUE(ok(ostrel->finish_board())) << "Return still starts the board";
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), window_timeout)))
        << "drawn whole where the window went";
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowMenu, testing::ValuesIn(menu_cases),
                         ByName());

class AltF4 : public SystemKeys
{
};

TEST_P(AltF4, IsIgnoredAtThePromptAndEndsTheRunAtTheDoneLine)
{
    x->focus(ostrel->window());
    ASSERT_TRUE(ok(ostrel->settle(prompt_picture())))
        << "what focusing the window queues is taken first";
    ostrel->press(XK_F4, {XK_Alt_L});
    ASSERT_TRUE(ok(ostrel->settle(prompt_picture())))
        << "a close at the prompt changes nothing";
    ASSERT_TRUE(ok(ostrel->finish_board()));
    ostrel->keep_picture();
    ostrel->press(XK_F4, {XK_Alt_L});
    EXPECT_TRUE(ok(ostrel->expect_clean_exit()));
    EXPECT_TRUE(same_picture(ostrel->last_picture(), expected::done_picture()))
        << "closed at the done line";
}

INSTANTIATE_TEST_SUITE_P(Wine, AltF4, testing::ValuesIn(close_cases), ByName());

// A laptop's screen, 1366 x 768, less high than the window with its title
// bar. Placed as README.txt says for such a screen, with its inside begun
// 100 pixels above the screen's top (SDL's SDL_VIDEO_WINDOW_POS, read by
// windib's DIB_ResizeWindow), the window shows on the screen the board from
// its third row down to the status line, with room below for a taskbar.
// As Windows does; openbox, unlike twm, keeps a new window's title bar on
// the screen.
const char *const small_screen_setting = "SDL_VIDEO_WINDOW_POS=0,-100";

class SmallScreen : public testing::TestWithParam<Desktop>,
                    protected WineFixture
{
};

TEST_P(SmallScreen, PlacedHigherShowsTheLowestRowsAndTheStatusLine)
{
    xdrive::XServerOptions laptop;
    laptop.width = 1366;
    laptop.height = 768;
    start(GetParam(), laptop);
    UnpackedZip zip;
    WindowsOptions options;
    const std::string setting = small_screen_setting;
    const auto equals = setting.find('=');
    options.env = {{setting.substr(0, equals), setting.substr(equals + 1)}};
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), options);
    const ::Window w = ostrel.window();
    EXPECT_EQ(x->position(w), std::make_pair(0, -100))
        << "the window's inside where the setting puts it";
    ASSERT_TRUE(ok(wait_on_screen(*x, w, prompt_picture(), window_timeout)))
        << "the prompt, in the part of the window on the screen";
    ostrel.press(XK_Return);
    EXPECT_TRUE(
        ok(wait_on_screen(*x, w, expected::done_picture(), board_timeout)))
        << "the board's lower rows and the done line on the screen";
    EXPECT_LE(x->position(w).second + window_height(), laptop.height - 40)
        << "the status line above a taskbar 40 pixels high";
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Wine, SmallScreen,
                         testing::Values(desktops[0], desktops[2]), ByName());

// A window manager that maps the window only after the program has drawn
// the prompt and begun its wait (twm, stopped until then): the prompt shows
// once the window is mapped. SDL's windib driver draws into its own DIB and
// puts it on the window itself at WM_PAINT (SDL_sysevents.c); the exposure
// it reports too (WM_ERASEBKGND) has the program flip the same picture
// again. Either shows the prompt, so the case fails only when the prompt
// was not drawn, or the window not put on the screen once mapped.
TEST(PromptBeforeMapped, ShowsOnceTheWindowIsMapped)
{
    xdrive::XServer x(server_options());
    xdrive::WindowManager twm(x, "twm");
    const xdrive::WinePrefix prefix(wine_prefix_made());
    UnpackedZip zip;
    twm.process().signal(SIGSTOP);
    ASSERT_TRUE(xdrive::wait_until([&] { return twm.process().stopped(); },
                                   window_timeout));
    WindowsOptions options;
    options.stand_in = true;
    WindowsOstrel ostrel(x, prefix, zip.exe(), options);
    ASSERT_TRUE(ok(ostrel.wait_prompt_wait()));
    EXPECT_FALSE(x.find_window("Ostrel"))
        << "the window is not mapped while the window manager is stopped";
    twm.process().signal(SIGCONT);
    EXPECT_TRUE(ok(ostrel.reach_prompt()))
        << "the prompt, drawn before, once the window is mapped";
    ASSERT_TRUE(ok(ostrel.finish_board()));
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

// A close and Return, whatever keys come with Return, given one after
// another as the program runs, with the program stopped across them
// (SIGSTOP, as a loaded machine leaves it unscheduled), or held inside its
// prompt wait before SDL reads them (the SDL.dll stand-in): given after
// Return, the close ends the run at the done line; given before it, it is
// without effect, and the run waits at the done line for another. Windows
// hands the close, a posted message, out before the keys, its input; the
// program goes by each message's time.
//
// The closes: the window manager's (WM_DELETE_WINDOW at X's CurrentTime,
// no time), which Wine posts when it reads it; the taskbar's, posted by
// another Windows program, which Windows dates as it is posted; and one
// sent by another program (SendNotifyMessage), which carries no time and
// so is kept once Return is taken, given before it or after, and taken at
// the done line. A close before Return is the taskbar's: Wine dates the
// window manager's when it reads it, so read together with Return it
// counts as given after it, or, as the milliseconds fall, not: Wine's own
// limit, left out.
enum class Closer { window_manager, taskbar, sent };
enum class Moment { batch, stopped, held_in_wait, held_in_pass, at_done_line };

struct CloseCase {
    std::string name;
    Desktop desktop;
    void (*with_return)(WindowsOstrel &); // Return, and what comes before it
    bool close_first;                     // before Return
    Closer closer;
    Moment given;
    bool ends_at_done_line; // on the close, or waits there for another
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

struct WithReturn {
    const char *name;
    void (*give)(WindowsOstrel &);
};

const WithReturn with_returns[] = {
    {"return_alone", [](WindowsOstrel &o) { o.press(XK_Return); }},
    {"shift_return",
     [](WindowsOstrel &o) { o.press(XK_Return, {XK_Shift_L}); }},
    {"letters_then_return",
     [](WindowsOstrel &o) {
         for (int k = 0; k < 20; k++) {
             o.press(k % 2 == 0 ? XK_a : XK_q);
         }
         o.press(XK_Return);
     }},
    {"keypad_enter_then_return",
     [](WindowsOstrel &o) {
         o.press(XK_KP_Enter);
         o.press(XK_Return);
     }},
};

const Desktop under_twm = desktops[2];

// Each of those with a close after Return and one before it, in each way;
// then the other closes, the other desktops, and the pass.
std::vector<CloseCase> close_and_return_cases()
{
    const std::pair<Moment, const char *> ways[] = {
        {Moment::batch, "batch"},
        {Moment::stopped, "stopped"},
        {Moment::held_in_wait, "held_in_wait"}};
    std::vector<CloseCase> cases;
    for (const WithReturn &with : with_returns) {
        for (const auto &[given, way] : ways) {
            const std::string name = std::string(with.name) + "_close_";
            cases.push_back({name + "after_" + way, under_twm, with.give, false,
                             Closer::window_manager, given, true});
            cases.push_back({name + "before_" + way, under_twm, with.give, true,
                             Closer::taskbar, given, false});
        }
    }
    const auto alone = with_returns[0].give;
    const CloseCase others[] = {
        {"taskbar_close_after_return_stopped", under_twm, alone, false,
         Closer::taskbar, Moment::stopped, true},
        {"sent_close_after_return_stopped", under_twm, alone, false,
         Closer::sent, Moment::stopped, true},
        {"sent_close_before_return_stopped", under_twm, alone, true,
         Closer::sent, Moment::stopped, true},
        {"no_wm_close_after_return_stopped", desktops[0], alone, false,
         Closer::window_manager, Moment::stopped, true},
        {"openbox_close_after_return_stopped", openbox, alone, false,
         Closer::window_manager, Moment::stopped, true},
        {"no_wm_close_in_the_pass", desktops[0], alone, false,
         Closer::window_manager, Moment::held_in_pass, true},
        {"openbox_close_in_the_pass", openbox, alone, false,
         Closer::window_manager, Moment::held_in_pass, true},
        {"sent_close_at_the_done_line", under_twm, alone, false, Closer::sent,
         Moment::at_done_line, true},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    return cases;
}

class CloseAndReturn : public testing::TestWithParam<CloseCase>,
                       protected WineFixture
{
};

TEST_P(CloseAndReturn, EndTheRunAtTheDoneLineOnlyWhenTheCloseCameAfterReturn)
{
    const CloseCase &c = GetParam();
    start(c.desktop);
    UnpackedZip zip;
    WindowsOptions options;
    options.stand_in = c.given == Moment::held_in_wait;
    if (c.given == Moment::held_in_pass) {
        options.hold_after_cell = held_cells;
    }
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    // A person's pointer on the window, which Wine also sets its clock for
    // X's times by, and what focusing the window queues, taken first.
    const auto [left, top] = x->position(ostrel.window());
    x->move_pointer(left + 100, top + 100);
    x->focus(ostrel.window());
    ASSERT_TRUE(ok(ostrel.settle(prompt_picture())));
    ostrel.keep_picture();

    const auto close = [&] {
        switch (c.closer) {
        case Closer::window_manager:
            ostrel.request_close();
            return Step{};
        case Closer::taskbar:
            return ostrel.close_from_windows("post");
        case Closer::sent:
            return ostrel.close_from_windows("send");
        }
        return Step{"no such close"};
    };
    switch (c.given) {
    case Moment::batch:
        break;
    case Moment::stopped:
        ASSERT_TRUE(ok(ostrel.stop()));
        break;
    case Moment::held_in_wait:
        ASSERT_TRUE(ok(ostrel.hold_in_wait()));
        break;
    case Moment::at_done_line:
        c.with_return(ostrel);
        ASSERT_TRUE(ok(
            ostrel.wait_for_picture(expected::done_picture(), board_timeout)));
        break;
    case Moment::held_in_pass:
        c.with_return(ostrel);
        ASSERT_TRUE(ok(ostrel.wait_held()));
        EXPECT_FALSE(status_strip(ostrel.picture()) ==
                     status_picture(done_text()))
            << "held before the done line";
        break;
    }
    if (c.close_first) {
        ASSERT_TRUE(ok(close()));
    }
    if (c.given != Moment::held_in_pass && c.given != Moment::at_done_line) {
        c.with_return(ostrel);
    }
    if (!c.close_first) {
        ASSERT_TRUE(ok(close()));
    }
    if (c.given == Moment::stopped) {
        ASSERT_TRUE(ostrel.process().stopped())
            << "everything came while the program was stopped";
        ostrel.resume();
    } else if (c.given == Moment::held_in_wait ||
               c.given == Moment::held_in_pass) {
        ostrel.go_on();
    }

    if (c.ends_at_done_line) {
        EXPECT_TRUE(ok(ostrel.expect_clean_exit())) << "the close ends the run";
        EXPECT_TRUE(
            same_picture(ostrel.last_picture(), expected::done_picture()))
            << "at the done line: the window's last picture is the whole "
               "board and the done line";
        return;
    }
    ASSERT_TRUE(
        ok(ostrel.wait_for_picture(expected::done_picture(), board_timeout)))
        << "Return starts the board, and it is drawn whole";
    ASSERT_TRUE(ok(ostrel.settle(expected::done_picture())))
        << "the close given before Return is without effect: the run waits "
           "at the done line";
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()))
        << "a close at the done line, at X's CurrentTime, ends it";
}

INSTANTIATE_TEST_SUITE_P(Wine, CloseAndReturn,
                         testing::ValuesIn(close_and_return_cases()), ByName());

// The board as it grows, as on Linux: held after the first cell, the first
// row and half the board, the window shows exactly those cells under the
// progress line. Under Wine the drawing reaches the screen only when the
// program takes the window's messages in, which it does after each cell.
struct Growth {
    const char *name;
    Desktop desktop;
    long cells;
};

void PrintTo(const Growth &g, std::ostream *os)
{
    *os << g.name;
}

const Growth growths[] = {
    {"no_wm_after_1", desktops[0], 1},
    {"no_wm_after_first_row", desktops[0], squarecount},
    {"no_wm_after_half", desktops[0], cells / 2},
    {"openbox_after_1", openbox, 1},
    {"openbox_after_first_row", openbox, squarecount},
    {"openbox_after_half", openbox, cells / 2},
};

class GrowingBoard : public testing::TestWithParam<Growth>,
                     protected WineFixture
{
};

TEST_P(GrowingBoard, ShowsExactlyTheCellsDrawnSoFarUnderTheProgressLine)
{
    const Growth &growth = GetParam();
    start(growth.desktop);
    UnpackedZip zip;
    WindowsOptions options;
    options.hold_after_cell = growth.cells;
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    ostrel.press(XK_Return);
    ASSERT_TRUE(ok(ostrel.wait_held()));
    EXPECT_TRUE(ok(ostrel.wait_for_picture(expected::pass_picture(growth.cells),
                                           window_timeout)))
        << "after " << growth.cells << " cells: those cells row by row on "
        << "black, the progress line, nothing of the prompt";
    ostrel.go_on();
    EXPECT_TRUE(
        ok(ostrel.wait_for_picture(expected::done_picture(), board_timeout)))
        << "then the done line replaces the progress line";
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Wine, GrowingBoard, testing::ValuesIn(growths),
                         ByName());

// Ctrl+C from the console ends the run at once, whatever it waits for; at
// the prompt SDL would have made a close request of it, which the prompt
// drops. Started from a terminal, Wine gives the program its Ctrl+C as a
// console's, and passes on the low byte of Windows' status for it,
// STATUS_CONTROL_C_EXIT (0xC000013A).
struct Interrupt {
    const char *name;
    Where where;
};

void PrintTo(const Interrupt &i, std::ostream *os)
{
    *os << i.name;
}

const Interrupt interrupts[] = {
    {"at_prompt", Where::prompt},
    {"at_done_line", Where::done},
};

class CtrlC : public testing::TestWithParam<Interrupt>, protected WineFixture
{
};

// The names in a folder, and in its folders.
std::vector<std::string> files_in(const fs::path &folder)
{
    std::vector<std::string> names;
    const fs::recursive_directory_iterator all(folder);
    std::transform(fs::begin(all), fs::end(all), std::back_inserter(names),
                   [&](const fs::directory_entry &entry) {
                       return entry.path().lexically_relative(folder).string();
                   });
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(CtrlC, EndsTheRunAtOnceAndLeavesNothingBesideTheProgram)
{
    start(openbox);
    UnpackedZip zip;
    const std::vector<std::string> unpacked = files_in(zip.folder());
    WindowsOptions options;
    options.from_terminal = true;
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), options);
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    if (GetParam().where == Where::done) {
        ASSERT_TRUE(ok(ostrel.finish_board()));
    }
    ostrel.type_in_terminal("\x03");
    ASSERT_TRUE(ostrel.process().wait_for_exit(exit_timeout)) << "the run ends";
    EXPECT_EQ(ostrel.exit_code(), 0x3a) << ostrel.describe_end();
    EXPECT_FALSE(x->find_window("Ostrel")) << "its window is gone";
    EXPECT_EQ(files_in(zip.folder()), unpacked)
        << "no stdout.txt or stderr.txt left beside ostrel.exe";
}

INSTANTIATE_TEST_SUITE_P(Wine, CtrlC, testing::ValuesIn(interrupts), ByName());

// A file's bytes.
std::string contents(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every line ends in CR LF, as Windows' text files do.
bool windows_lines(const std::string &text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos;
         at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return false;
        }
    }
    return !text.empty() && text.back() == '\n';
}

// SDL.dll as SDL's own build installed it in the Windows build.
std::string built_sdl()
{
    return contents(fs::path(OSTREL_WINDOWS_BUILD) / "sdl" / "bin" / "SDL.dll");
}

const std::vector<std::string> shipped = {"README.txt",
                                          "SDL.dll",
                                          "licenses",
                                          "licenses/SDL-LGPL-2.1.txt",
                                          "licenses/SDL_gfx-zlib.txt",
                                          "ostrel.exe"};

TEST(Zip, HoldsTheProgramSdlAReadmeForWindowsAndTheLicencesAsWindowsText)
{
    UnpackedZip zip;
    EXPECT_EQ(files_in(zip.folder()), shipped)
        << "nothing of the Linux build (README.md, Debian's copyright file)";
    EXPECT_TRUE(contents(fs::path(zip.folder()) / "SDL.dll") == built_sdl())
        << "SDL.dll as SDL's build made it";
    const std::string readme = contents(fs::path(zip.folder()) / "README.txt");
    EXPECT_TRUE(windows_lines(readme)) << "README.txt in CR LF";
    for (const char *part :
         {"\r\nInstall\r\n", "\r\nRun\r\n", "\r\nOn a small screen\r\n",
          "press Alt+Space", small_screen_setting, "\r\nKeys\r\n",
          "\r\nRemove\r\n", "\r\nWhere errors go\r\n", "stderr.txt",
          "Error while opening the SDL window!", "All rights reserved.",
          "licenses\\SDL-LGPL-2.1.txt", "licenses\\SDL_gfx-zlib.txt"}) {
        EXPECT_NE(readme.find(part), std::string::npos)
            << "README.txt says " << part;
    }
    for (const char *licence :
         {"licenses/SDL-LGPL-2.1.txt", "licenses/SDL_gfx-zlib.txt"}) {
        const std::string text = contents(fs::path(zip.folder()) / licence);
        EXPECT_TRUE(windows_lines(text)) << licence << " in CR LF";
        EXPECT_GT(text.size(), 500U) << licence << " holds the licence";
    }
}

// Windows keyboards label the key that starts the board Enter: README.txt
// calls it so, and once also by the prompt's name for it, Return.
TEST(Zip, ReadmeNamesTheKeyAsWindowsKeyboardsDo)
{
    UnpackedZip zip;
    const std::string readme = contents(fs::path(zip.folder()) / "README.txt");
    EXPECT_NE(readme.find("press Enter (Return"), std::string::npos)
        << "the key named as on the keyboard, and as the prompt names it";
    int returns = 0;
    for (std::size_t at = readme.find("Return"); at != std::string::npos;
         at = readme.find("Return", at + 1)) {
        returns++;
    }
    EXPECT_EQ(returns, 1) << "Return said once, beside Enter";
}

// Where the error line goes when the window cannot be opened, by how the
// program was started; it always exits 1 and draws nothing.
struct NoWindow {
    const char *name;
    bool display;           // an X server, for a message box
    xdrive::EnvChanges env; // on top of the user's
    bool from_console;      // started by cmd /c in a terminal
    bool in_stderr_txt;     // the line in SDL's stderr.txt
    bool on_standard_error; // the line on the process's standard error
};

void PrintTo(const NoWindow &c, std::ostream *os)
{
    *os << c.name;
}

const NoWindow no_windows[] = {
    // From the desktop, with SDL's files beside the .exe.
    {"no_display", false, {{"DISPLAY", std::nullopt}}, false, true, false},
    {"no_display_in_a_console",
     false,
     {{"DISPLAY", std::nullopt}},
     true,
     true,
     false},
    {"no_display_stdio_not_redirected",
     false,
     {{"DISPLAY", std::nullopt}, {"SDL_STDIO_REDIRECT", "0"}},
     false,
     false,
     true},
    // No video driver SDL has; the desktop is there for a message box.
    {"no_such_video_driver_on_a_desktop",
     true,
     {{"SDL_VIDEODRIVER", "none"}},
     false,
     true,
     false},
    {"no_such_video_driver_in_a_console",
     false,
     {{"SDL_VIDEODRIVER", "nosuch"}},
     true,
     true,
     false},
};

class NoWindowRun : public testing::TestWithParam<NoWindow>,
                    protected WineFixture
{
};

TEST_P(NoWindowRun, SaysSoWhereTheUserReadsItAndExits1)
{
    const NoWindow &c = GetParam();
    start(openbox);
    UnpackedZip zip;
    std::vector<std::string> launcher;
    xdrive::ProcessOptions options;
    if (c.from_console) {
        launcher = {"cmd", "/c"};
        options.terminal = true;
    }
    xdrive::EnvChanges env = desktop_env();
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["SDL_STDIO_REDIRECT"] = std::nullopt;
    for (const auto &[name, value] : c.env) {
        env[name] = value;
    }
    std::vector<std::string> args = launcher;
    args.push_back(c.from_console ? xdrive::WinePrefix::windows_path(zip.exe())
                                  : zip.exe());
    xdrive::Process program(xdrive::WinePrefix::command(args), env, options);

    if (c.display) {
        std::optional<::Window> box;
        ASSERT_TRUE(xdrive::wait_until(
            [&] {
                box = x->find_window("Ostrel");
                return box.has_value() || !program.running();
            },
            window_timeout));
        ASSERT_TRUE(program.running())
            << "a message box waits for the user; the program is "
            << program.describe_status();
        const auto [width, height] = x->size(*box);
        EXPECT_LT(width, window_width()) << "a message box, not the board";
        EXPECT_LT(height, window_height()) << "a message box, not the board";
        x->focus(*box);
        x->press_key(XK_Return);
    }
    ASSERT_TRUE(program.wait_for_exit(exit_timeout))
        << "the program ends, " << program.describe_status();
    EXPECT_EQ(exits.code(program), 1) << exits.describe(program);
    EXPECT_FALSE(x->find_window("Ostrel")) << "no window is left";

    const fs::path folder = fs::path(zip.exe()).parent_path();
    const auto read = [&](const char *name) -> std::optional<std::string> {
        if (!fs::exists(folder / name)) {
            return std::nullopt;
        }
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Windows' text files end their lines in CR LF.
    const std::string windows_line = error_line + "\r\n";
    if (c.in_stderr_txt) {
        EXPECT_EQ(read("stderr.txt"), windows_line) << "SDL's stderr.txt";
    } else {
        EXPECT_FALSE(read("stderr.txt")) << "no stderr.txt";
    }
    EXPECT_FALSE(read("stdout.txt")) << "nothing on standard output";
    EXPECT_EQ(program.err(), c.on_standard_error ? windows_line : "")
        << "the process's standard error";
    if (c.from_console) {
        EXPECT_NE(program.terminal_output().find(error_line), std::string::npos)
            << "the line in the console: " << program.terminal_output();
    }
}

INSTANTIATE_TEST_SUITE_P(Wine, NoWindowRun, testing::ValuesIn(no_windows),
                         ByName());

// A program that crashes in a test's prefix ends, with no dialog of Wine's
// debugger waiting for a user: rundll32 running kernel32's DebugBreak.
class Crash : public testing::Test, protected WineFixture
{
};

TEST_F(Crash, EndsTheProgramWithoutADialog)
{
    start(desktops[0]);
    xdrive::Process crash(
        xdrive::WinePrefix::command({"rundll32", "kernel32.dll,DebugBreak"}),
        desktop_env());
    const bool ended = crash.wait_for_exit(exit_timeout);
    EXPECT_FALSE(x->find_window("Program Error")) << "Wine's crash dialog";
    ASSERT_TRUE(ended) << "the crashed program ends";
    EXPECT_NE(exits.code(crash), 0) << exits.describe(crash);
}

// How a run's end is judged under Wine, whose server kills a process still
// tearing down half a second after Wine ended it (server/process.c,
// process_sigkill), as a loaded machine can have it: by the code Wine ended
// the program with. The teardown is held past the server's wait; a program
// killed before it ends is no clean end.
class Teardown : public testing::Test, protected WineFixture
{
};

TEST_F(Teardown, KilledByWineAfterTheProgramEndedWithZeroIsACleanEnd)
{
    start(openbox);
    UnpackedZip zip;
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), {});
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    ASSERT_TRUE(ok(ostrel.finish_board()));
    ostrel.wine_exit().hold_teardown();
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
    EXPECT_EQ(ostrel.process().killed_by(), SIGKILL)
        << "the held teardown outlasted the server's wait: "
        << ostrel.describe_end();
}

TEST_F(Teardown, KilledBeforeTheProgramEndedIsNoCleanEnd)
{
    start(openbox);
    UnpackedZip zip;
    WindowsOstrel ostrel(*x, *prefix, zip.exe(), {});
    ASSERT_TRUE(ok(ostrel.reach_prompt()));
    ostrel.process().signal(SIGKILL);
    EXPECT_FALSE(ok(ostrel.expect_clean_exit()));
    EXPECT_EQ(ostrel.exit_code(), std::nullopt) << ostrel.describe_end();
}

const std::string uninstall_key =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrel";

// The installer, as a user or an administrator's script runs it; Base is
// the test's, with or without parameters.
template <typename Base>
class InstallerTest : public Base, protected WineFixture
{
  protected:
    // What the prefix's registry holds under the uninstall key, in either
    // view of it; empty when there is no key.
    std::string uninstall_entry()
    {
        for (const char *view : {"/reg:64", "/reg:32"}) {
            xdrive::Process reg(xdrive::WinePrefix::command(
                                    {"reg", "query", uninstall_key, view}),
                                desktop_env());
            if (reg.wait_for_exit(exit_timeout) && exits.code(reg) == 0) {
                return reg.out();
            }
        }
        return {};
    }

    // Runs a program of the installer's to its end, and whatever it
    // started in the prefix (an uninstaller goes on from a copy of itself).
    testing::AssertionResult run_to_end(const std::vector<std::string> &args)
    {
        xdrive::Process p(xdrive::WinePrefix::command(args), desktop_env());
        if (!p.wait_for_exit(board_timeout)) {
            return testing::AssertionFailure() << args.at(0) << " did not end";
        }
        if (exits.code(p) != 0) {
            return testing::AssertionFailure()
                   << args.at(0) << " failed: " << exits.describe(p);
        }
        if (!prefix->wait_idle(board_timeout)) {
            return testing::AssertionFailure()
                   << "what " << args.at(0) << " started did not end";
        }
        return testing::AssertionSuccess();
    }

    // Everything on the prefix's drive C:, but the users' temporary
    // folders: an uninstaller runs from a copy of itself there (~nsuN.tmp),
    // which NSIS leaves to be deleted at the next start of Windows.
    std::vector<std::string> drive_c_files() const
    {
        std::vector<std::string> files = files_in(prefix->path() + "/drive_c");
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const std::string &name) {
                                       return name.rfind("users/", 0) == 0 &&
                                              name.find("/Temp/") !=
                                                  std::string::npos;
                                   }),
                    files.end());
        return files;
    }

    // The Start menu entry, wherever the installer put it.
    std::optional<fs::path> start_menu_entry() const
    {
        const fs::recursive_directory_iterator all(prefix->path() + "/drive_c");
        const auto found = std::find_if(
            fs::begin(all), fs::end(all), [](const fs::directory_entry &e) {
                return e.path().filename() == "Ostrel.lnk" &&
                       e.path().string().find("Start Menu") !=
                           std::string::npos;
            });
        if (found != fs::end(all)) {
            return found->path();
        }
        return std::nullopt;
    }
};
using Installer = InstallerTest<testing::Test>;

TEST_F(Installer, InstallsSilentlyTheProgramRunsAndTheUninstallerRemovesIt)
{
    start(openbox);
    xdrive::Process install(
        xdrive::WinePrefix::command({windows_installer(), "/S"}),
        desktop_env());
    ASSERT_TRUE(install.wait_for_exit(board_timeout)) << "the installer ends";
    ASSERT_EQ(exits.code(install), 0) << exits.describe(install);
    ASSERT_TRUE(prefix->wait_idle(board_timeout));

    const fs::path installed =
        prefix->drive_c_path("C:\\Program Files\\Ostrel");
    std::vector<std::string> files = shipped;
    files.push_back("Uninstall.exe");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files_in(installed), files) << "what the ZIP holds, and the "
                                             "uninstaller";
    EXPECT_TRUE(contents(installed / "SDL.dll") == built_sdl())
        << "SDL.dll as SDL's build made it";
    EXPECT_TRUE(start_menu_entry()) << "a Start menu entry";
    const std::string entry = uninstall_entry();
    EXPECT_NE(entry.find("Ostrel"), std::string::npos)
        << "an entry among the installed programs: " << entry;
    EXPECT_NE(entry.find("ostrel.exe"), std::string::npos)
        << "with the program's icon: " << entry;

    {
        WindowsOstrel ostrel(*x, *prefix, (installed / "ostrel.exe").string());
        ASSERT_TRUE(ok(ostrel.reach_prompt())) << "the installed program";
        ASSERT_TRUE(ok(ostrel.finish_board()));
        EXPECT_TRUE(ok(
            ostrel.wait_for_picture(expected::done_picture(), window_timeout)));
        EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
    }

    // The uninstaller goes on from a copy of itself and ends later.
    xdrive::Process uninstall(
        xdrive::WinePrefix::command(
            {(installed / "Uninstall.exe").string(), "/S"}),
        desktop_env());
    ASSERT_TRUE(uninstall.wait_for_exit(board_timeout));
    EXPECT_EQ(exits.code(uninstall), 0) << exits.describe(uninstall);
    ASSERT_TRUE(prefix->wait_idle(board_timeout)) << "the uninstaller ends";
    EXPECT_FALSE(fs::exists(installed)) << "the program's folder is removed";
    EXPECT_FALSE(start_menu_entry()) << "the Start menu entry is removed";
    EXPECT_EQ(uninstall_entry(), "") << "the installed programs' entry";
}

const std::string default_folder = "C:\\Program Files\\Ostrel";
const std::string users_folder = "C:\\Education\\Ostrel";

TEST_F(Installer,
       AfterAFailedStartInAFolderOfTheUsersTheUninstallerLeavesNothing)
{
    start(openbox);
    ASSERT_TRUE(run_to_end({windows_installer(), "/S", "/D=" + users_folder}));
    const fs::path installed = prefix->drive_c_path(users_folder);
    ASSERT_TRUE(fs::exists(installed / "ostrel.exe")) << "installed there";

    xdrive::EnvChanges no_display = desktop_env();
    no_display["DISPLAY"] = std::nullopt;
    no_display["SDL_VIDEODRIVER"] = std::nullopt;
    no_display["SDL_STDIO_REDIRECT"] = std::nullopt;
    xdrive::Process program(
        xdrive::WinePrefix::command({(installed / "ostrel.exe").string()}),
        no_display);
    ASSERT_TRUE(program.wait_for_exit(exit_timeout));
    ASSERT_EQ(exits.code(program), 1) << exits.describe(program);
    ASSERT_TRUE(fs::exists(installed / "stderr.txt"))
        << "the failed start wrote its error line into the folder";

    ASSERT_TRUE(run_to_end({(installed / "Uninstall.exe").string(), "/S"}));
    EXPECT_FALSE(fs::exists(installed))
        << "the folder is removed, stderr.txt with it";
    EXPECT_EQ(uninstall_entry(), "") << "the installed programs' entry";
    EXPECT_FALSE(start_menu_entry()) << "the Start menu entry";
}

TEST_F(Installer, InstallingAgainElsewhereRemovesTheEarlierInstallationFirst)
{
    start(openbox);
    ASSERT_TRUE(run_to_end({windows_installer(), "/S"}));
    const fs::path first = prefix->drive_c_path(default_folder);
    ASSERT_TRUE(fs::exists(first / "ostrel.exe")) << "the first installation";

    ASSERT_TRUE(run_to_end({windows_installer(), "/S", "/D=" + users_folder}));
    const fs::path second = prefix->drive_c_path(users_folder);
    EXPECT_TRUE(fs::exists(second / "ostrel.exe")) << "the second installation";
    EXPECT_FALSE(fs::exists(first))
        << "the first is removed with its folder, not orphaned";
    const std::string entry = uninstall_entry();
    EXPECT_NE(entry.find(users_folder + "\\Uninstall.exe"), std::string::npos)
        << "the one entry among the installed programs is the second's: "
        << entry;
    EXPECT_TRUE(start_menu_entry()) << "the Start menu entry";

    ASSERT_TRUE(run_to_end({(second / "Uninstall.exe").string(), "/S"}));
    EXPECT_FALSE(fs::exists(second)) << "its uninstaller removes it all";
    EXPECT_EQ(uninstall_entry(), "") << "no entry is left";
    EXPECT_FALSE(start_menu_entry()) << "no Start menu entry is left";
}

// The installed programs' entry, value by value: its type and its data as
// reg prints them (a DWORD as 0x and hexadecimal digits).
struct RegValue {
    std::string type;
    std::string data;
};

std::map<std::string, RegValue> registry_values(const std::string &entry)
{
    std::map<std::string, RegValue> values;
    std::istringstream lines(entry);
    const std::string gap = "    ";
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(gap, 0) != 0) {
            continue;
        }
        const std::size_t type_at = line.find(gap, gap.size());
        const std::size_t data_at = line.find(gap, type_at + gap.size());
        if (type_at == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(gap.size(), type_at - gap.size());
        const std::string type = line.substr(
            type_at + gap.size(), data_at == std::string::npos
                                      ? std::string::npos
                                      : data_at - type_at - gap.size());
        values[name] = {type, data_at == std::string::npos
                                  ? ""
                                  : line.substr(data_at + gap.size())};
    }
    return values;
}

// The data of the value named so of the installed programs' entry; empty
// when there is none.
std::string entry_value(const std::string &entry, const std::string &name)
{
    const std::map<std::string, RegValue> values = registry_values(entry);
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second.data;
}

// After an upgrade of the installation in folder: the program is there
// still, and nothing went to the default folder.
void expect_upgraded_in_place(const xdrive::WinePrefix &prefix,
                              const std::string &folder)
{
    EXPECT_TRUE(
        fs::exists(fs::path(prefix.drive_c_path(folder)) / "ostrel.exe"))
        << "upgraded in place";
    EXPECT_FALSE(fs::exists(prefix.drive_c_path(default_folder)))
        << "not moved to " << default_folder;
}

// The size of the files in a folder, in KiB, as Windows counts it.
std::string size_in_kib(const fs::path &folder)
{
    const fs::recursive_directory_iterator all(folder);
    const std::uintmax_t bytes = std::accumulate(
        fs::begin(all), fs::end(all), std::uintmax_t{0},
        [](std::uintmax_t sum, const fs::directory_entry &e) {
            return e.is_regular_file() ? sum + e.file_size() : sum;
        });
    std::ostringstream hex;
    hex << "0x" << std::hex << bytes / 1024;
    return hex.str();
}

TEST_F(Installer, RegistersAmongTheInstalledProgramsWithValuesOfWindowsTypes)
{
    start(openbox);
    ASSERT_TRUE(run_to_end({windows_installer(), "/S"}));
    const fs::path installed = prefix->drive_c_path(default_folder);
    const std::map<std::string, RegValue> values =
        registry_values(uninstall_entry());
    // What Settings, Apps and Control Panel's Programs and Features read.
    const std::pair<const char *, RegValue> wanted[] = {
        {"DisplayName", {"REG_SZ", "Ostrel"}},
        {"DisplayVersion", {"REG_SZ", OSTREL_VERSION}},
        {"DisplayIcon", {"REG_SZ", default_folder + "\\ostrel.exe"}},
        {"UninstallString",
         {"REG_SZ", "\"" + default_folder + "\\Uninstall.exe\""}},
        {"InstallLocation", {"REG_SZ", default_folder}},
        {"NoModify", {"REG_DWORD", "0x1"}},
        {"NoRepair", {"REG_DWORD", "0x1"}},
        {"EstimatedSize", {"REG_DWORD", size_in_kib(installed)}},
    };
    for (const auto &[name, value] : wanted) {
        const auto found = values.find(name);
        if (found == values.end()) {
            ADD_FAILURE() << "no value " << name << " in " << uninstall_entry();
            continue;
        }
        EXPECT_EQ(found->second.type, value.type) << name;
        EXPECT_EQ(found->second.data, value.data) << name;
    }
}

// Installing into folders that are not there yet, two levels deep, and
// what the user has put there meanwhile: the uninstaller removes the
// folders that the installer made, each while it is empty, and no other.
struct NewFolders {
    const char *name;
    std::vector<std::string> before; // folders made before the installation
    std::vector<std::string> put;    // the user's files, put in afterwards
    std::vector<std::string> left;   // under C:, after the uninstallation
};

void PrintTo(const NewFolders &c, std::ostream *os)
{
    *os << c.name;
}

const NewFolders new_folders[] = {
    {"both_made", {}, {}, {}},
    {"outer_there_before", {"Education"}, {}, {"Education"}},
    {"users_file_beside",
     {},
     {"Education/notes.txt"},
     {"Education", "Education/notes.txt"}},
    {"users_file_inside",
     {},
     {"Education/Ostrel/notes.txt"},
     {"Education", "Education/Ostrel", "Education/Ostrel/notes.txt"}},
};

class IntoNewFolders : public InstallerTest<testing::TestWithParam<NewFolders>>
{
};

TEST_P(IntoNewFolders, TheUninstallerRemovesThoseItMadeWhileEmptyAndNoOther)
{
    const NewFolders &c = GetParam();
    start(openbox);
    const fs::path drive_c = prefix->path() + "/drive_c";
    for (const std::string &folder : c.before) {
        fs::create_directories(drive_c / folder);
    }
    const std::vector<std::string> was = drive_c_files();
    ASSERT_TRUE(run_to_end({windows_installer(), "/S", "/D=" + users_folder}));
    const fs::path installed = prefix->drive_c_path(users_folder);
    ASSERT_TRUE(fs::exists(installed / "ostrel.exe")) << "installed there";
    for (const std::string &file : c.put) {
        std::ofstream(drive_c / file) << "the user's\r\n";
    }

    ASSERT_TRUE(run_to_end({(installed / "Uninstall.exe").string(), "/S"}));
    EXPECT_EQ(uninstall_entry(), "") << "the installed programs' entry";
    std::vector<std::string> left;
    for (const std::string &name : drive_c_files()) {
        if (std::find(was.begin(), was.end(), name) == was.end()) {
            left.push_back(name);
        }
    }
    std::vector<std::string> wanted;
    for (const std::string &name : c.left) {
        if (std::find(was.begin(), was.end(), name) == was.end()) {
            wanted.push_back(name);
        }
    }
    EXPECT_EQ(left, wanted) << "what is left on drive C: that was not there";
    for (const std::string &name : c.left) {
        EXPECT_TRUE(fs::exists(drive_c / name)) << name << " is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Wine, IntoNewFolders, testing::ValuesIn(new_folders),
                         ByName());

TEST_F(Installer, InstallingAgainSilentlyUpgradesInPlaceAndLeavesNothingAfter)
{
    start(openbox);
    const std::vector<std::string> was = drive_c_files();
    ASSERT_TRUE(run_to_end({windows_installer(), "/S", "/D=" + users_folder}));
    const fs::path installed = prefix->drive_c_path(users_folder);
    ASSERT_TRUE(fs::exists(installed / "ostrel.exe")) << "installed there";

    ASSERT_TRUE(run_to_end({windows_installer(), "/S"}));
    expect_upgraded_in_place(*prefix, users_folder);
    EXPECT_EQ(entry_value(uninstall_entry(), "UninstallString"),
              "\"" + users_folder + "\\Uninstall.exe\"")
        << "the one entry is the upgraded installation's";
    EXPECT_TRUE(start_menu_entry()) << "the Start menu entry";

    ASSERT_TRUE(run_to_end({(installed / "Uninstall.exe").string(), "/S"}));
    EXPECT_EQ(drive_c_files(), was)
        << "nothing is left on drive C:, C:\\Education neither";
    EXPECT_EQ(uninstall_entry(), "") << "no entry is left";
}

// How many pixels of a picture have this colour.
long pixels_of(const Image &image, std::uint32_t rgb)
{
    return static_cast<long>(
        std::count(image.pixels.begin(), image.pixels.end(), rgb));
}

// The icon's own dark grey, which no picture of NSIS's has.
constexpr std::uint32_t icon_grey = 0x0a0a0a;

// The installer's and the uninstaller's pages, gone through as a person
// does, pressing Return: what each page's controls say, read from the
// program, and the icon in its pictures.
struct Page {
    const char *name;
    const char *title;   // the page's heading
    const char *picture; // in the Windows build's icon/
    bool inner;          // framed by the header, over the line at the bottom
};

// The line at the bottom of an inner page, as the dialog reader prints it.
const std::string branding = "Static\t0\tOstrel " OSTREL_VERSION;

// Whether one of the text's lines (CR LF or LF) is that line.
bool has_line(const std::string &text, const std::string &line)
{
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        if (l == line) {
            return true;
        }
    }
    return false;
}

// What no page says: the licence page's words, the placeholders of CPack
// and the name of the installer's maker.
const char *const not_said[] = {"License", "I &Agree", "CPack", "Nullsoft"};

class Pages : public Installer
{
  protected:
    // Waits for each page in turn in the window of that title, checks its
    // picture and bottom line, and hands its controls to `check` before
    // pressing Return, for as long as the program is `running`; then, that
    // no page said what none may.
    template <std::size_t n>
    void go_through(
        const std::string &title, const Page (&pages)[n],
        const std::function<bool()> &running,
        const std::function<void(const Page &, const std::string &)> &check)
    {
        std::optional<::Window> w;
        EXPECT_TRUE(xdrive::wait_until(
            [&] { return (w = x->find_window(title)).has_value(); },
            window_timeout))
            << "the window " << title;
        std::string seen;
        for (const Page &page : pages) {
            std::string controls;
            if (!w ||
                !xdrive::wait_until(
                    [&] {
                        controls =
                            dialog_controls(desktop_env(), title).value_or("");
                        return controls.find(page.title) != std::string::npos ||
                               !running();
                    },
                    board_timeout) ||
                !running()) {
                ADD_FAILURE() << "the " << page.name << " page of " << title
                              << "; last seen: " << controls;
                return;
            }
            seen += controls;
            // Windows may stretch the picture to the page; its cells' grey
            // comes out at least as often as in the picture itself.
            const long grey =
                pixels_of(xdrive::read_png(std::string(OSTREL_WINDOWS_BUILD) +
                                           "/icon/" + page.picture),
                          icon_grey);
            EXPECT_GT(grey, 0) << page.picture << " holds the icon";
            EXPECT_TRUE(xdrive::wait_until(
                [&] { return pixels_of(x->capture(*w), icon_grey) >= grey; },
                window_timeout))
                << "the " << page.name << " page shows Ostrel's icon, "
                << page.picture << ": " << pixels_of(x->capture(*w), icon_grey)
                << " pixels of its grey, not " << grey;
            if (page.inner) {
                EXPECT_TRUE(has_line(controls, branding))
                    << "the " << page.name << " page's bottom line names "
                    << "Ostrel and its version: " << controls;
            }
            check(page, controls);
            x->focus(*w);
            x->press_key(XK_Return);
        }
        for (const char *placeholder : not_said) {
            EXPECT_EQ(seen.find(placeholder), std::string::npos)
                << "no page of " << title << " says " << placeholder << ": "
                << seen;
        }
    }
};

const Page setup_pages[] = {
    {"welcome", "Welcome to Ostrel Setup", "installer-welcome.png", false},
    {"folder", "Choose Install Location", "installer-header.png", true},
    {"start_menu", "Choose Start Menu Folder", "installer-header.png", true},
    {"finish", "Completing Ostrel Setup", "installer-welcome.png", false},
};

TEST_F(Pages,
       OfTheInstallerShowItsTermsAndPicturesNoLicenceAndTheFinishStartsIt)
{
    start(openbox);
    xdrive::Process install(xdrive::WinePrefix::command({windows_installer()}),
                            desktop_env());
    go_through(
        "Ostrel Setup", setup_pages, [&] { return install.running(); },
        [](const Page &page, const std::string &controls) {
            if (std::string(page.name) == "welcome") {
                EXPECT_NE(controls.find("All rights reserved. No licence to "
                                        "copy, change or distribute this "
                                        "program has been granted yet."),
                          std::string::npos)
                    << "the terms, before anything is installed: " << controls;
            }
            if (std::string(page.name) == "finish") {
                EXPECT_NE(controls.find("Button\t1\t&Run Ostrel"),
                          std::string::npos)
                    << "a ticked box to start Ostrel: " << controls;
            }
        });
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(install.wait_for_exit(exit_timeout)) << "Finish ends it";
    std::optional<::Window> started;
    ASSERT_TRUE(xdrive::wait_until(
        [&] { return (started = x->find_window("Ostrel")).has_value(); },
        window_timeout))
        << "the finish page's box starts Ostrel";
    EXPECT_TRUE(
        ok(wait_for_picture(*x, *started, prompt_picture(), window_timeout)))
        << "the installed program at its prompt";
}

// CPack's uninstaller has these pages alone: no welcome or finish page.
const Page uninstall_pages[] = {
    {"confirm", "Uninstall Ostrel", "installer-header.png", true},
    {"done", "Uninstallation Complete", "installer-header.png", true},
};

TEST_F(Pages, OfTheUninstallerShowItsPictureAndNameAndItRemovesTheProgram)
{
    start(openbox);
    ASSERT_TRUE(run_to_end({windows_installer(), "/S"}));
    const fs::path installed = prefix->drive_c_path(default_folder);
    ASSERT_TRUE(fs::exists(installed / "Uninstall.exe")) << "installed";

    xdrive::Process uninstall(
        xdrive::WinePrefix::command({(installed / "Uninstall.exe").string()}),
        desktop_env());
    // The uninstaller goes on from a copy of itself, whose window this is,
    // titled so by NSIS with a space after it.
    const std::string title = "Ostrel Uninstall ";
    go_through(
        title, uninstall_pages,
        [&] { return x->find_window(title).has_value(); },
        [](const Page &, const std::string &) {});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(prefix->wait_idle(board_timeout)) << "the uninstaller ends";
    EXPECT_FALSE(fs::exists(installed)) << "the program's folder is removed";
    EXPECT_EQ(uninstall_entry(), "") << "the installed programs' entry";
}

TEST_F(Pages, OfAnUpgradeSayWhatIsInstalledWhereAndOfferItsFolder)
{
    start(openbox);
    ASSERT_TRUE(run_to_end({windows_installer(), "/S", "/D=" + users_folder}));
    // As an earlier version registered itself.
    ASSERT_TRUE(run_to_end({"reg", "add", uninstall_key, "/v", "DisplayVersion",
                            "/d", "0.9.0", "/f", "/reg:64"}));
    xdrive::Process install(xdrive::WinePrefix::command({windows_installer()}),
                            desktop_env());
    go_through(
        "Ostrel Setup", setup_pages, [&] { return install.running(); },
        [](const Page &page, const std::string &controls) {
            if (std::string(page.name) == "welcome") {
                EXPECT_NE(
                    controls.find("Ostrel 0.9.0 is already installed, "
                                  "in " +
                                  users_folder +
                                  ". This upgrades it to Ostrel " OSTREL_VERSION
                                  " there, in place."),
                    std::string::npos)
                    << "what is installed, where: " << controls;
            }
            if (std::string(page.name) == "folder") {
                EXPECT_NE(controls.find(users_folder), std::string::npos)
                    << "the installation's folder offered: " << controls;
            }
        });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(install.wait_for_exit(exit_timeout)) << "Finish ends it";

    expect_upgraded_in_place(*prefix, users_folder);
    EXPECT_EQ(entry_value(uninstall_entry(), "DisplayVersion"), OSTREL_VERSION)
        << "the entry is the new version's";
}

} // namespace
} // namespace ostrel::tests
