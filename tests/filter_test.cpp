// The event filter against SDL's real queue (its dummy video driver): what
// it lets SDL queue before and after Return, and what Return takes out.

#include "event_queue.h"
#include "filter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using ostrel::tests::drained_types;

using FilterQueue = ostrel::tests::EventQueue;

SDL_Event event_of(Uint8 type)
{
    SDL_Event ev{};
    ev.type = type;
    return ev;
}

struct Answer {
    Uint8 type;
    int at_prompt; // what the filter answers before Return
    int after;     // and after it
};

// Input is only for the prompt wait; the rest is for both waits.
const Answer answers[] = {
    {SDL_KEYDOWN, 1, 0},       {SDL_KEYUP, 1, 0},
    {SDL_MOUSEMOTION, 1, 0},   {SDL_MOUSEBUTTONDOWN, 1, 0},
    {SDL_MOUSEBUTTONUP, 1, 0}, {SDL_ACTIVEEVENT, 1, 0},
    {SDL_QUIT, 1, 1},          {SDL_USEREVENT, 1, 1},
    {SDL_VIDEOEXPOSE, 1, 1},   {SDL_VIDEORESIZE, 1, 1},
};

// One test for both sides of Return: the filter's switch is for the run.
TEST_F(FilterQueue, KeepsInputUntilReturnAndQuitRequestsAlways)
{
    for (const Answer &a : answers) {
        const SDL_Event ev = event_of(a.type);
        EXPECT_EQ(filter(&ev), a.at_prompt)
            << "at the prompt, for an event of type " << int(a.type);
    }
    Input_drop();
    for (const Answer &a : answers) {
        const SDL_Event ev = event_of(a.type);
        EXPECT_EQ(filter(&ev), a.after)
            << "after Return, for an event of type " << int(a.type);
    }
}

TEST_F(FilterQueue, KeepsAnExposureOnlyWhileNoneIsUnread)
{
    SDL_Event expose = event_of(SDL_VIDEOEXPOSE);
    ASSERT_EQ(filter(&expose), 1) << "the first exposure of a burst";
    ASSERT_EQ(SDL_PushEvent(&expose), 0);
    SDL_Event quit = event_of(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    EXPECT_EQ(filter(&expose), 0)
        << "a second exposure while the first is unread, behind other events";
    EXPECT_EQ(drained_types(), (std::vector<int>{SDL_VIDEOEXPOSE, SDL_QUIT}));
    EXPECT_EQ(filter(&expose), 1) << "an exposure once the last was read";
}

TEST_F(FilterQueue, ReturnTakesQueuedInputOutAndLeavesTheRestInOrder)
{
    for (const Uint8 type :
         {SDL_KEYUP, SDL_QUIT, SDL_MOUSEMOTION, SDL_USEREVENT, SDL_KEYDOWN,
          SDL_VIDEOEXPOSE, SDL_MOUSEBUTTONDOWN, SDL_ACTIVEEVENT,
          SDL_MOUSEBUTTONUP, SDL_QUIT}) {
        SDL_Event ev = event_of(type);
        ASSERT_EQ(SDL_PushEvent(&ev), 0);
    }
    Input_drop();
    EXPECT_EQ(drained_types(), (std::vector<int>{SDL_QUIT, SDL_USEREVENT,
                                                 SDL_VIDEOEXPOSE, SDL_QUIT}))
        << "input queued before Return goes; quit requests, the beat and "
           "the exposure stay, in the order they came";
}

} // namespace
