// What the program does with input: at the prompt only Return starts the
// board, during the pass nothing is read, at the done line only a close
// request ends the run, and a flood of input leaves the run intact.

#include "fixture.h"

#include <algorithm>

#include "expected.h"

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

struct PromptInput {
    const char *name;
    void (*act)(Ostrel &);
    bool starts;  // the board pass
    int type;     // the SDL event the program takes for it
    int sym = -1; // and its key
};

void PrintTo(const PromptInput &input, std::ostream *os)
{
    *os << input.name;
}

const PromptInput prompt_inputs[] = {
    {"return", [](Ostrel &o) { o.press(XK_Return); }, true, SDL_KEYDOWN,
     SDLK_RETURN},
    {"shift_return", [](Ostrel &o) { o.press(XK_Return, {XK_Shift_L}); }, true,
     SDL_KEYDOWN, SDLK_RETURN},
    {"control_return", [](Ostrel &o) { o.press(XK_Return, {XK_Control_L}); },
     true, SDL_KEYDOWN, SDLK_RETURN},
    {"alt_return", [](Ostrel &o) { o.press(XK_Return, {XK_Alt_L}); }, true,
     SDL_KEYDOWN, SDLK_RETURN},
    {"close_request", [](Ostrel &o) { o.request_close(); }, false, SDL_QUIT},
    {"keypad_enter", [](Ostrel &o) { o.press(XK_KP_Enter); }, false,
     SDL_KEYDOWN, SDLK_KP_ENTER},
    {"escape", [](Ostrel &o) { o.press(XK_Escape); }, false, SDL_KEYDOWN,
     SDLK_ESCAPE},
    {"space", [](Ostrel &o) { o.press(XK_space); }, false, SDL_KEYDOWN,
     SDLK_SPACE},
    {"letter_q", [](Ostrel &o) { o.press(XK_q); }, false, SDL_KEYDOWN, SDLK_q},
    {"pointer", [](Ostrel &o) { o.move_pointer_across(); }, false,
     SDL_MOUSEMOTION},
};

class AtPrompt : public TracedRunFixture<std::tuple<Runtime, PromptInput>>
{
};

TEST_P(AtPrompt, OnlyReturnWithAnyModifierStartsTheBoard)
{
    const PromptInput &input = std::get<1>(GetParam());
    const long before = taken_now(input.type, input.sym);
    input.act(*ostrel);
    if (input.starts) {
        EXPECT_TRUE(ok(ostrel->wait_for_status(done_text(), board_timeout)))
            << input.name << " starts the board";
        return;
    }
    ASSERT_NO_FATAL_FAILURE(expect_taken_and_dropped(
        input.type, input.sym, before, prompt_picture(),
        std::string(input.name) + " at the prompt"));
    EXPECT_FALSE(ostrel->trace().timer_started())
        << input.name << " does not start the pass";
    EXPECT_TRUE(ok(ostrel->finish_board()))
        << "Return after " << input.name << " starts the board";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, AtPrompt,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(prompt_inputs)),
                         CaseName());

// A close request that comes right behind Return, often in the same read
// from the X server, is not lost as the pass begins.
class ReturnThenClose : public TracedRunFixture<Runtime>
{
};

TEST_P(ReturnThenClose, EndsTheRunAtTheDoneLine)
{
    x->focus(ostrel->window());
    x->press_key(XK_Return);
    ostrel->request_close();
    EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)));
    EXPECT_TRUE(taken_in(Where::done, ostrel->trace().first_taken(SDL_QUIT)))
        << "the close request given right after Return";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ReturnThenClose,
                         testing::ValuesIn(runtimes()), CaseName());

// Keys that do nothing anywhere, the pointer, and a close request, in each
// phase of the run.
class Input : public PhasedRunFixture<>
{
  protected:
    // Typed into the window once it has the focus, as a person types.
    void give_keys()
    {
        x->focus(ostrel->window());
        for (KeySym key : {XK_Escape, XK_q, XK_KP_Enter, XK_space}) {
            x->press_key(key);
        }
    }
};

TEST_P(Input, KeysAndPointerDoNothingAndOnlyACloseAtTheDoneLineEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(reach());
    const long spaces = taken_now(SDL_KEYDOWN, SDLK_SPACE);
    const long quits = taken_now(SDL_QUIT);
    give_keys();
    ostrel->move_pointer_across();
    switch (phase().where) {
    case Where::prompt:
        ASSERT_NO_FATAL_FAILURE(expect_taken_and_dropped(
            SDL_KEYDOWN, SDLK_SPACE, spaces, prompt_picture(),
            "keys and the pointer at the prompt"));
        EXPECT_TRUE(taken_in(Where::prompt,
                             ostrel->trace().first_taken(SDL_MOUSEMOTION)))
            << "the pointer's motion";
        ostrel->request_close();
        ASSERT_NO_FATAL_FAILURE(
            expect_taken_and_dropped(SDL_QUIT, -1, quits, prompt_picture(),
                                     "a close request at the prompt"));
        EXPECT_TRUE(
            taken_in(Where::prompt, ostrel->trace().first_taken(SDL_QUIT)))
            << "the close request";
        EXPECT_TRUE(ok(ostrel->finish_board())) << "Return still starts";
        break;
    case Where::pass: {
        ostrel->request_close();
        go_on();
        // The close request waits for the done line, whatever came before
        // it, and the run ends on it there.
        EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)));
        const Trace t = ostrel->trace();
        EXPECT_EQ(t.flips_before_first_wait(), cells + 1)
            << "the first event read after Return comes after the done "
               "line's flip";
        EXPECT_TRUE(taken_in(Where::done, t.first_taken(SDL_QUIT)))
            << "the close request given in the pass";
        EXPECT_EQ(t.taken_in_finish_wait(SDL_KEYDOWN), 0)
            << "keys given in the pass are dropped, not read";
        EXPECT_EQ(t.taken_in_finish_wait(SDL_MOUSEMOTION), 0)
            << "the pointer's motion in the pass is dropped, not read";
        break;
    }
    case Where::done:
        ASSERT_NO_FATAL_FAILURE(expect_dropped_at_finish(
            expected::done_picture(), "keys and the pointer at the done line"));
        EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
        EXPECT_TRUE(
            taken_in(Where::done, ostrel->trace().first_taken(SDL_QUIT)))
            << "the close request";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, Input,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases)),
                         CaseName());

// A thousand key presses (none of them Return) and pointer motions at the
// prompt, and again with the program held in the pass.
class Flood : public TracedRunFixture<Runtime>
{
  protected:
    OstrelOptions options() const override
    {
        OstrelOptions o;
        o.holds = {Hold::after_flip(held_cells)};
        return o;
    }

    static constexpr int presses = 1000;
    static constexpr KeySym keys[] = {XK_a, XK_Escape, XK_space, XK_KP_Enter,
                                      XK_q};

    void give(int k)
    {
        x->press_key(keys[k % 5]);
        x->move_pointer(k % 800, (k * 7) % 800);
    }

    // At the prompt, as fast as the program takes it: in bursts that fit
    // SDL's queue, each closed by a key the program must take, which shows
    // it has taken all that came before.
    void flood_at_prompt()
    {
        constexpr int burst = 25; // keys, each a press and a release, and
                                  // as many motions: 75 of 128 places
        x->focus(ostrel->window());
        for (int k = 0; k < presses; k += burst) {
            const long marks = taken_now(SDL_KEYDOWN, SDLK_F12);
            for (int b = k; b < k + burst; b++) {
                give(b);
            }
            x->press_key(XK_F12);
            ASSERT_TRUE(xdrive::wait_until(
                [&] { return taken_now(SDL_KEYDOWN, SDLK_F12) > marks; },
                window_timeout))
                << "the prompt wait takes the key closing burst " << k / burst;
        }
    }

    // In the pass, all at once, with nothing reading.
    void flood_in_pass()
    {
        x->focus(ostrel->window());
        for (int k = 0; k < presses; k++) {
            give(k);
        }
    }
};

TEST_P(Flood, OfInputAtThePromptAndDuringThePassLeavesTheRunIntact)
{
    ASSERT_NO_FATAL_FAILURE(flood_at_prompt());
    // SDL2 under sdl12-compat passes on only some of a fast stream of
    // keys; classic every one. What SDL does queue, the wait takes: none of
    // it is lost in a full queue.
    const Trace at_prompt = ostrel->trace();
    const long queued = std::count_if(
        at_prompt.all.begin(), at_prompt.all.end(), [](const Call &c) {
            return c.returned("filter") && c.number(0) == SDL_KEYDOWN &&
                   c.result == 1;
        });
    EXPECT_EQ(at_prompt.taken(SDL_KEYDOWN), queued)
        << "the prompt wait takes every key press SDL queued at the prompt";
    EXPECT_FALSE(ostrel->trace().timer_started())
        << "the flood does not start the pass";
    EXPECT_TRUE(same_picture(ostrel->picture(), prompt_picture()))
        << "the flood does not change the prompt";

    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(Hold::after_flip(held_cells))));
    flood_in_pass();
    ostrel->go_on();
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), board_timeout)))
        << "the finished window is still exact";
    ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()))
        << "a close request after the flood ends the run";
    EXPECT_EQ(ostrel->trace().taken_in_finish_wait(SDL_KEYDOWN), 0)
        << "the flood given in the pass is dropped, not read";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Flood, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
