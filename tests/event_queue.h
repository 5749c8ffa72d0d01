#ifndef OSTREL_TESTS_EVENT_QUEUE_H
#define OSTREL_TESTS_EVENT_QUEUE_H

// SDL's real event queue, with its dummy video driver: for the callbacks
// that SDL calls around it, the heartbeat and the event filter.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ostrel::tests
{

class EventQueue : public testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0)
            << SDL_GetError();
        SDL_Event ev;
        while (SDL_PollEvent(&ev) != 0) {
        }
    }
    void TearDown() override
    {
        SDL_Quit();
    }
};

// The types of the queued events, in order, taken out.
inline std::vector<int> drained_types()
{
    std::vector<int> types;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        types.push_back(ev.type);
    }
    return types;
}

} // namespace ostrel::tests

#endif
