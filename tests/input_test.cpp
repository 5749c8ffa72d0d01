// What the program does with input: at the prompt only Return starts the
// board, during the pass nothing is read, at the done line only a close
// request ends the run, and a flood of input leaves the run intact.

#include "fixture.h"

#include "expected.h"

#include <cstdio>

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
    expect_taken_and_dropped(input.type, input.sym, before, prompt_picture(),
                             std::string(input.name) + " at the prompt");
    EXPECT_FALSE(ostrel->trace().timer_started())
        << input.name << " does not start the pass";
    EXPECT_TRUE(ok(ostrel->finish_board()))
        << "Return after " << input.name << " starts the board";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, AtPrompt,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(prompt_inputs)),
                         CaseName());

// Keys that do nothing anywhere, the pointer, and a close request, in each
// phase of the run.
class Input : public PhasedRunFixture<>
{
  protected:
    // Typed into the window once it has the focus, as a person types: a
    // focus change before every key, while the program is held, can make
    // sdl12-compat (SDL2) lose what follows.
    void give_keys()
    {
        x->focus(ostrel->window());
        for (KeySym key : {XK_Escape, XK_q, XK_KP_Enter, XK_space}) {
            x->press_key(key);
        }
    }

    // The close request given before ends the run with status 0. SDL's
    // queue may have been full of heartbeats when the finish wait took the
    // request from the X server; only then, as the tracer shows, is it
    // asked again.
    //
    // sdl12-compat (SDL2) can leave X events that came in while the
    // program drew unread until the next one arrives: when the finish wait
    // has gone on taking heartbeats and sleeps without having taken the
    // request, one key that nothing uses is pressed, once, and said so.
    void expect_close_ends_run(long refused_before)
    {
        bool lost = false;
        bool idle = false;
        const auto ended_or_lost = [&] {
            lost = ostrel->trace().refused_pushes() > refused_before;
            return !ostrel->process().running() || lost;
        };
        xdrive::wait_until(
            [&] {
                if (ended_or_lost()) {
                    return true;
                }
                const Trace t = ostrel->trace();
                idle = t.taken_in_finish_wait(SDL_USEREVENT) >= 3 &&
                       t.waiting_at_finish() &&
                       ostrel->process().main_thread_sleeping();
                return idle;
            },
            exit_timeout);
        if (idle && !lost && ostrel->process().running()) {
            std::printf("the finish wait sleeps without having taken the "
                        "close request; pressing one more key\n");
            x->focus(ostrel->window());
            x->press_key(XK_F12);
            xdrive::wait_until(ended_or_lost, exit_timeout);
        }
        if (ostrel->process().running()) {
            ASSERT_TRUE(lost) << "the close request ends the run; SDL's "
                                 "queue refused no push after it; the last "
                                 "calls:\n"
                              << trace_tail();
            std::printf("SDL's queue was full after the close request "
                        "(%ld pushes refused); asking again\n",
                        ostrel->trace().refused_pushes() - refused_before);
            ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
            EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
            return;
        }
        EXPECT_EQ(ostrel->process().exit_code(), 0)
            << ostrel->process().describe_status();
    }
};

TEST_P(Input, KeysAndPointerDoNothingAndOnlyACloseAtTheDoneLineEndsTheRun)
{
    reach();
    const long refused = ostrel->trace().refused_pushes();
    const long spaces = taken_now(SDL_KEYDOWN, SDLK_SPACE);
    const long quits = taken_now(SDL_QUIT);
    give_keys();
    // On sdl12-compat, SDL2 can lose the last events given while the
    // program is held in the pass, and more of them after pointer motion,
    // with room in its queue. There the close request is followed by a key
    // that the run, ending on the request, never reads, and the pointer is
    // left to the other phases.
    if (phase().where == Where::pass) {
        ostrel->request_close();
        x->press_key(XK_F12);
    } else {
        ostrel->move_pointer_across();
    }
    switch (phase().where) {
    case Where::prompt:
        expect_taken_and_dropped(SDL_KEYDOWN, SDLK_SPACE, spaces,
                                 prompt_picture(), "keys at the prompt");
        ostrel->request_close();
        expect_taken_and_dropped(SDL_QUIT, -1, quits, prompt_picture(),
                                 "a close request at the prompt");
        expect_landed_in_phase();
        EXPECT_TRUE(ok(ostrel->finish_board())) << "Return still starts";
        break;
    case Where::pass: {
        expect_landed_in_phase();
        go_on();
        // The close request waits in the queue; the run ends on it right
        // after the done line, which the calls below show came first.
        expect_close_ends_run(refused);
        // Nothing is read until the done line is on the screen.
        const std::vector<Call> m = ostrel->trace().main();
        long flips = -1;
        for (const Call &c : m) {
            if (c.returned("AddTimer")) {
                flips = 0;
            } else if (flips >= 0 && c.returned("Flip")) {
                flips++;
            } else if (flips >= 0 && c.name == "WaitEvent") {
                EXPECT_EQ(flips, cells + 1)
                    << "the first event read after Return comes after the "
                       "done line's flip";
                break;
            }
        }
        if (ostrel->trace().refused_pushes() == refused) {
            EXPECT_GT(taken_now(SDL_KEYDOWN, SDLK_SPACE), spaces)
                << "the keys given in the pass wait in the queue for the "
                   "done line";
        }
        break;
    }
    case Where::done:
        expect_taken_and_dropped(SDL_KEYDOWN, SDLK_SPACE, spaces,
                                 expected::done_picture(),
                                 "keys at the done line");
        expect_landed_in_phase();
        EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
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

    // The X server hands a client a long stream of events in parts, as the
    // client reads them, and a wait may sleep between two parts. A key
    // that nothing uses, taken by the program, shows it has read all that
    // came before; SDL may drop that key too while its queue is full, so it
    // is pressed until it is taken.
    void settle()
    {
        bool taken = false;
        for (int k = 0; k < 10 && !taken; k++) {
            const long before = taken_now(SDL_KEYDOWN, SDLK_F12);
            x->focus(ostrel->window());
            x->press_key(XK_F12);
            taken = xdrive::wait_until(
                [&] { return taken_now(SDL_KEYDOWN, SDLK_F12) > before; },
                std::chrono::seconds(3));
        }
        ASSERT_TRUE(taken) << "the program reads a key after the flood";
        const Trace t = ostrel->trace();
        ASSERT_TRUE(ok(t.timer_started() ? ostrel->wait_waiting_at_finish()
                                         : ostrel->wait_waiting_at_prompt()));
    }

    void flood()
    {
        x->focus(ostrel->window());
        const KeySym keys[] = {XK_a, XK_Escape, XK_space, XK_KP_Enter, XK_q};
        for (int k = 0; k < 1000; k++) {
            x->press_key(keys[k % 5]);
            x->move_pointer(k % 800, (k * 7) % 800);
        }
    }
};

TEST_P(Flood, OfInputAtThePromptAndDuringThePassLeavesTheRunIntact)
{
    const long qs = taken_now(SDL_KEYDOWN, SDLK_q);
    flood();
    // SDL takes what its queue holds and drops the rest; the prompt wait
    // has read some of it and sleeps again.
    expect_taken_and_dropped(SDL_KEYDOWN, SDLK_q, qs, prompt_picture(),
                             "the flood at the prompt");
    settle();

    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(Hold::after_flip(held_cells))));
    flood();
    ostrel->go_on();
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), board_timeout)))
        << "the finished window is still exact";
    ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()))
        << "the finish wait has taken what SDL kept of the flood";
    settle();
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Flood, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
