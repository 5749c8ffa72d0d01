// What the program does with input: at the prompt only Return starts the
// board, at the done line only a close request ends the run, and a flood of
// input leaves the run intact.

#include "fixture.h"

#include "expected.h"
#include "xdrive/wait.h"

#include <cstdio>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

struct PromptInput {
    const char *name;
    void (*act)(Ostrel &);
    bool starts; // the board pass
};

void PrintTo(const PromptInput &input, std::ostream *os)
{
    *os << input.name;
}

const PromptInput prompt_inputs[] = {
    {"return", [](Ostrel &o) { o.press(XK_Return); }, true},
    {"shift_return", [](Ostrel &o) { o.press(XK_Return, {XK_Shift_L}); }, true},
    {"control_return", [](Ostrel &o) { o.press(XK_Return, {XK_Control_L}); },
     true},
    {"alt_return", [](Ostrel &o) { o.press(XK_Return, {XK_Alt_L}); }, true},
    {"close_request", [](Ostrel &o) { o.request_close(); }, false},
    {"keypad_enter", [](Ostrel &o) { o.press(XK_KP_Enter); }, false},
    {"escape", [](Ostrel &o) { o.press(XK_Escape); }, false},
    {"space", [](Ostrel &o) { o.press(XK_space); }, false},
    {"letter_q", [](Ostrel &o) { o.press(XK_q); }, false},
    {"pointer", [](Ostrel &o) { o.move_pointer_across(); }, false},
};

class AtPrompt : public OnRuntimeWith<PromptInput>
{
};

TEST_P(AtPrompt, OnlyReturnWithAnyModifierStartsTheBoard)
{
    const PromptInput &input = std::get<1>(GetParam());
    input.act(*ostrel);
    if (input.starts) {
        EXPECT_TRUE(ok(ostrel->wait_for_status(done_text(), board_timeout)))
            << input.name << " starts the board";
        return;
    }
    expect_no_reaction(prompt_picture(),
                       std::string(input.name) + " at the prompt");
    // Events are read in order, so the board starting now shows that the
    // input above was read and dropped, not left unread.
    EXPECT_TRUE(ok(ostrel->finish_board()))
        << "Return after " << input.name << " starts the board";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, AtPrompt,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(prompt_inputs)),
                         CaseName());

class AtDoneLine : public OnRuntime
{
};

TEST_P(AtDoneLine, KeysAndPointerDoNothingAndCloseEndsWithStatusZero)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    const xdrive::Image done = ostrel->picture();
    for (KeySym key : {XK_Return, XK_Escape, XK_q, XK_KP_Enter, XK_space}) {
        ostrel->press(key);
    }
    ostrel->move_pointer_across();
    expect_no_reaction(done, "keys and pointer at the done line");
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, AtDoneLine, testing::ValuesIn(runtimes()),
                         CaseName());

class Flood : public OnRuntime
{
  protected:
    // A thousand key presses (none of them Return) and pointer motions.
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
    flood();
    ASSERT_TRUE(ostrel->process().running())
        << ostrel->process().describe_status();
    EXPECT_FALSE(xdrive::first_difference(ostrel->picture(), prompt_picture()))
        << "the flood at the prompt does not start the board";

    ostrel->press(XK_Return);
    flood();
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), board_timeout)))
        << "the finished window is still exact";

    // sdl12-compat can lose a close request that comes while the flood is
    // still being taken from its queue, as SDL may drop events when its
    // queue is full; the window must still close when asked again.
    int requests = 0;
    const bool ended = xdrive::wait_until(
        [&] {
            ostrel->request_close();
            requests++;
            return ostrel->process().wait_for_exit(std::chrono::seconds(3));
        },
        exit_timeout, std::chrono::milliseconds(0));
    ASSERT_TRUE(ended) << "the window closes after the flood";
    std::printf("flood: the run ended after %d close request(s)\n", requests);
    EXPECT_EQ(ostrel->process().exit_code(), 0)
        << ostrel->process().describe_status();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Flood, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
