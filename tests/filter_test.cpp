// The event filter in SDL's real queue, with SDL's window on an X server of
// the test's own: what each wait's filter lets SDL queue of the events the
// server really sends, and what the step from the prompt to the pass does
// with the queue. Run on either runtime (compat/ runs it on sdl12-compat).

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "filter.h"

#include "board.h"
#include "driver/ostrel.h"
#include "xdrive/wait.h"
#include "xdrive/xserver.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ostrel::tests
{
namespace
{

using driver::window_timeout;

// sdl12-compat calls itself 1.2.50 and later; classic SDL stopped at 1.2.15.
bool on_sdl12_compat()
{
    return SDL_Linked_Version()->patch >= 50;
}

// The types of the queued events, in order, taken out.
std::vector<int> drained_types()
{
    std::vector<int> types;
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) {
        types.push_back(ev.type);
    }
    return types;
}

// An X server and SDL's window on it, in this process, with the filter
// installed before the window opens, as the program does.
class FilterOnX : public testing::Test
{
  protected:
    void SetUp() override
    {
        x = std::make_unique<xdrive::XServer>(driver::server_options());
        setenv("DISPLAY", x->name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0)
            << SDL_GetError();
        Filter_prompt();
        screen =
            SDL_SetVideoMode(squarecount * squaresize + 1,
                             squarecount * squaresize + 10, 0, SDL_ANYFORMAT);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        SDL_WM_SetCaption("filter", "filter");
        ASSERT_TRUE(xdrive::wait_until(
            [&] {
                SDL_PumpEvents();
                window = x->find_window("filter");
                return window.has_value();
            },
            window_timeout))
            << "SDL's window is mapped";
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWMInfo(&info), 1) << "SDL's own X connection";
        sdl_display = info.info.x11.display;
        x->focus(*window);
        // What the window's mapping and focus brought, before the case's.
        sync();
        drained_types();
    }

    void TearDown() override
    {
        SDL_Quit();
    }

    // Once the server has handed SDL's connection all that our connection
    // caused (a round trip on SDL's own reads every event sent before its
    // reply), SDL's pump reads it all and asks the filter about each.
    void sync()
    {
        XSync(x->display(), False);
        XSync(sdl_display, False);
        SDL_PumpEvents();
        SDL_PumpEvents();
    }

    // What SDL queued of all that came so far, taken out.
    std::vector<int> kept()
    {
        sync();
        return drained_types();
    }

    void take_return()
    {
        Filter_finish();
    }

    std::unique_ptr<xdrive::XServer> x;
    SDL_Surface *screen = nullptr;
    std::optional<Window> window;
    Display *sdl_display = nullptr;
};

// What a person does with the window, as the X server sends it.
struct Action {
    const char *name;
    void (*act)(xdrive::XServer &, Window);
    std::vector<int> at_prompt; // what SDL queues of it before Return
    std::vector<int> after;     // and after
    // Lays bare what the window showed. Classic SDL's X11 driver repaints
    // the window itself and queues nothing (X11_RefreshDisplay in
    // SDL_x11image.c); SDL2 under sdl12-compat has the program repaint,
    // and one exposure does for all.
    bool exposes = false;
};

void PrintTo(const Action &a, std::ostream *os)
{
    *os << a.name;
}

const Action actions[] = {
    {"return_key",
     [](xdrive::XServer &x, Window) { x.press_key(XK_Return); },
     {SDL_KEYDOWN},
     {}},
    {"other_keys",
     [](xdrive::XServer &x, Window) {
         for (const KeySym k : {XK_a, XK_space, XK_Escape, XK_KP_Enter}) {
             x.press_key(k);
         }
     },
     {},
     {}},
    {"pointer_motion_and_click",
     [](xdrive::XServer &x, Window) {
         for (int k = 0; k < 50; k++) {
             x.move_pointer(10 + k * 7, 20 + k * 5);
         }
         x.click(200, 200);
     },
     {},
     {}},
    {"focus_lost_and_regained",
     [](xdrive::XServer &x, Window w) {
         x.focus(DefaultRootWindow(x.display()));
         x.focus(w);
     },
     {},
     {}},
    {"resized_back_and_forth",
     [](xdrive::XServer &x, Window w) {
         for (int k = 0; k < 20; k++) {
             x.resize(w, 400 + k, 300 + k);
         }
         x.resize(w, squarecount * squaresize + 1,
                  squarecount * squaresize + 10);
     },
     {},
     {},
     true},
    {"covered_twenty_times",
     [](xdrive::XServer &x, Window w) {
         for (int k = 0; k < 20; k++) {
             x.uncover(x.cover(w, 0xff00ff));
         }
     },
     {},
     {},
     true},
    {"close_request",
     [](xdrive::XServer &x, Window w) { x.request_close(w); },
     {},
     {SDL_QUIT}},
};

class FilterKeeps : public FilterOnX,
                    public testing::WithParamInterface<std::tuple<bool, Action>>
{
};

TEST_P(FilterKeeps, OnlyWhatTheNextWaitTakes)
{
    const auto &[after, action] = GetParam();
    if (after) {
        take_return();
    }
    action.act(*x, *window);
    std::vector<int> expected = after ? action.after : action.at_prompt;
    if (action.exposes && on_sdl12_compat()) {
        expected.push_back(SDL_VIDEOEXPOSE);
    }
    EXPECT_EQ(kept(), expected)
        << action.name << (after ? " after Return" : " at the prompt");
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FilterKeeps,
    testing::Combine(testing::Values(false, true), testing::ValuesIn(actions)),
    [](const testing::TestParamInfo<std::tuple<bool, Action>> &info) {
        return std::string(std::get<0>(info.param) ? "after_return_"
                                                   : "at_prompt_") +
               std::get<1>(info.param).name;
    });

TEST_F(FilterOnX, KeepsAnExposureOnlyWhileNoneIsUnread)
{
    SDL_Event expose{};
    expose.type = SDL_VIDEOEXPOSE;
    ASSERT_EQ(filter(&expose), 1) << "the first exposure of a burst";
    ASSERT_EQ(SDL_PushEvent(&expose), 0);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&key), 0);
    EXPECT_EQ(filter(&expose), 0)
        << "a second exposure while the first is unread, behind other events";
    EXPECT_EQ(drained_types(),
              (std::vector<int>{SDL_VIDEOEXPOSE, SDL_KEYDOWN}));
    EXPECT_EQ(filter(&expose), 1) << "an exposure once the last was read";
}

// A close request right behind Return, read before the prompt wait took
// Return: it came after Return, so the finish wait gets it; one before
// Return stays without effect.
TEST_F(FilterOnX, CloseAfterReturnIsForTheFinishWaitAndOneBeforeIsDropped)
{
    x->request_close(*window);
    x->press_key(XK_Return);
    x->request_close(*window);
    EXPECT_EQ(kept(), (std::vector<int>{SDL_KEYDOWN}))
        << "at the prompt, only Return is queued";
    take_return();
    EXPECT_EQ(drained_types(), (std::vector<int>{SDL_QUIT}))
        << "once Return is taken, the one close request given after it";
}

// Return presses queued behind the one the prompt wait takes are taken out
// with it; what the finish wait takes stays, in order.
TEST_F(FilterOnX, ReturnTakesTheRestOfThePromptsQueueOut)
{
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
    ev.type = SDL_VIDEOEXPOSE;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
    ev.type = SDL_KEYDOWN;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
    ev.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
    take_return();
    EXPECT_EQ(drained_types(),
              (std::vector<int>{SDL_VIDEOEXPOSE, SDL_USEREVENT}))
        << "Return presses go; the exposure and the beat stay, in order";
}

} // namespace
} // namespace ostrel::tests
