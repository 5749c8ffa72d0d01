// What the program does with input: at the prompt only Return starts the
// board, during the pass nothing is read, at the done line only a close
// request ends the run, and a flood of input leaves the run intact.

#include "fixture.h"

#include <algorithm>
#include <csignal>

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
    const long before = met_now(input.type, input.sym);
    input.act(*ostrel);
    if (input.starts) {
        EXPECT_TRUE(ok(ostrel->wait_for_status(done_text(), board_timeout)))
            << input.name << " starts the board";
        return;
    }
    ASSERT_NO_FATAL_FAILURE(
        expect_without_effect(input.type, input.sym, before, prompt_picture(),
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
    const long spaces = met_now(SDL_KEYDOWN, SDLK_SPACE);
    const long quits = met_now(SDL_QUIT);
    give_keys();
    ostrel->move_pointer_across();
    switch (phase().where) {
    case Where::prompt:
        ASSERT_NO_FATAL_FAILURE(expect_without_effect(
            SDL_KEYDOWN, SDLK_SPACE, spaces, prompt_picture(),
            "keys and the pointer at the prompt"));
        ostrel->request_close();
        ASSERT_NO_FATAL_FAILURE(
            expect_without_effect(SDL_QUIT, -1, quits, prompt_picture(),
                                  "a close request at the prompt"));
        EXPECT_TRUE(ok(ostrel->finish_board())) << "Return still starts";
        ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
        EXPECT_FALSE(ostrel->trace().first_taken(SDL_QUIT))
            << "the close request given before Return stays without effect";
        EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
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
// prompt, all at once, and again with the program held in the pass.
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

    // Eight times the places of SDL's queue (128), were each event kept.
    void flood()
    {
        x->focus(ostrel->window());
        for (int k = 0; k < presses; k++) {
            x->press_key(keys[k % 5]);
            x->move_pointer(k % 800, (k * 7) % 800);
        }
    }
};

TEST_P(Flood, OfInputAtThePromptAndDuringThePassLeavesTheRunIntact)
{
    flood();
    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(Hold::after_flip(held_cells))))
        << "Return given after the flood at the prompt starts the pass";
    EXPECT_EQ(ostrel->trace().taken(SDL_KEYDOWN), 1)
        << "the prompt wait is given Return alone";

    flood();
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

// Return and a close request, with much other input before or after
// Return, all given while the program is stopped at the prompt, as a
// loaded machine leaves it unscheduled: it then reads everything in one go.
// Return starts the pass, and the close request ends the run at the done
// line.
struct Burst {
    const char *name;
    void (*before)(xdrive::XServer &); // before Return
    void (*after)(xdrive::XServer &);  // between Return and the close
};

void PrintTo(const Burst &b, std::ostream *os)
{
    *os << b.name;
}

void give_keys(xdrive::XServer &x, int presses)
{
    for (int k = 0; k < presses; k++) {
        x.press_key(k % 2 == 0 ? XK_space : XK_a);
    }
}

const Burst bursts[] = {
    {"pointer_and_keys_before_return",
     [](xdrive::XServer &x) {
         for (int k = 0; k < 300; k++) {
             x.move_pointer(k % 800, (k * 3) % 800);
         }
         give_keys(x, 200);
     },
     [](xdrive::XServer &) {}},
    {"keys_after_return", [](xdrive::XServer &) {},
     [](xdrive::XServer &x) { give_keys(x, 100); }},
};

class StoppedAtPrompt : public TracedRunFixture<std::tuple<Runtime, Burst>>
{
};

TEST_P(StoppedAtPrompt, ReturnAndTheCloseAfterItSurviveABurstOfInput)
{
    const Burst &burst = std::get<1>(GetParam());
    x->focus(ostrel->window());
    ostrel->process().signal(SIGSTOP);
    ASSERT_TRUE(xdrive::wait_until([&] { return ostrel->process().stopped(); },
                                   window_timeout))
        << "the program is stopped at the prompt";
    burst.before(*x);
    x->press_key(XK_Return);
    burst.after(*x);
    ostrel->request_close();
    ASSERT_TRUE(ostrel->process().stopped())
        << "everything came while the program was stopped";
    ostrel->process().signal(SIGCONT);

    EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)))
        << "the close request given after Return and " << burst.name
        << " ends the run";
    const Trace t = ostrel->trace();
    EXPECT_TRUE(
        taken_in(Where::prompt, t.first_taken(SDL_KEYDOWN, SDLK_RETURN)))
        << "Return starts the pass";
    EXPECT_EQ(t.taken(SDL_KEYDOWN), 1) << "no other key is taken";
    EXPECT_TRUE(taken_in(Where::done, t.first_taken(SDL_QUIT)))
        << "the close request is taken at the done line";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, StoppedAtPrompt,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(bursts)),
                         CaseName());

} // namespace
} // namespace ostrel::tests
