#include "event_queue.h"
#include "platform.h"
#include "timer.h"

#include "xdrive/wait.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{

using ostrel::tests::EventQueue;

// The events of each type in the queue, taken out.
long drain(int type)
{
    const std::vector<int> types = ostrel::tests::drained_types();
    return std::count(types.begin(), types.end(), type);
}

TEST_F(EventQueue, SecondBeatIsNotQueuedWhileTheFirstIsUnread)
{
    timer(50, nullptr);
    timer(50, nullptr);
    EXPECT_EQ(drain(SDL_USEREVENT), 1) << "one beat for two firings";
    timer(50, nullptr);
    EXPECT_EQ(drain(SDL_USEREVENT), 1) << "a beat again once the last is read";
}

TEST_F(EventQueue, OtherEventsDoNotHoldTheBeatBack)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    timer(50, nullptr);
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_QUIT) << "the quit request stays first";
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_USEREVENT) << "the beat follows it";
}

// The callback as SDL's timer thread calls it, counted, and whether a call
// is under way.
std::atomic<int> firings{0};
std::atomic<int> running{0};
Uint32 SDLCALL counted(Uint32 ms, void *param)
{
    running++;
    const Uint32 next = timer(ms, param);
    firings++;
    running--;
    return next;
}

// SDL_Quit frees its queue's lock before it stops the timer thread, so no
// call may be under way when the test ends.
void remove_and_settle(SDL_TimerID id)
{
    Timer_remove(id);
    ASSERT_EQ(running, 0) << "no call of the callback is under way once the "
                             "timer is removed";
}

TEST_F(EventQueue, SdlTimerLeavesOneBeatUnreadHoweverLongNobodyReads)
{
    firings = 0;
    const SDL_TimerID id = SDL_AddTimer(10, counted, nullptr);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    const bool fired = xdrive::wait_until([] { return firings >= 20; },
                                          std::chrono::seconds(10));
    ASSERT_NO_FATAL_FAILURE(remove_and_settle(id));
    ASSERT_TRUE(fired) << "the timer fires again and again";
    EXPECT_EQ(drain(SDL_USEREVENT), 1)
        << firings << " firings with nothing read leave one beat queued";
}

// Whether a thread of this process sleeps in the kernel, as one blocked in
// a wait does.
bool sleeping(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto state = line.rfind(") ");
    return state != std::string::npos && state + 2 < line.size() &&
           (line[state + 2] == 'S' || line[state + 2] == 'D');
}

// A call of the heartbeat held under way: the first one waits, as on a
// loaded machine, until the main thread has begun removing the timer and
// sleeps in it; then it goes on.
const long main_tid = syscall(SYS_gettid);
std::atomic<bool> held_entered{false};
std::atomic<bool> removing{false};
std::atomic<bool> held_returned{false};
Uint32 SDLCALL held(Uint32 ms, void *param)
{
    if (!held_entered.exchange(true)) {
        xdrive::wait_until([] { return removing && sleeping(main_tid); },
                           std::chrono::seconds(10));
        const Uint32 next = timer(ms, param);
        held_returned = true;
        return next;
    }
    return timer(ms, param);
}

TEST_F(EventQueue, TimerRemoveReturnsOnlyOnceACallUnderWayHasEnded)
{
    const SDL_TimerID id = Timer_add(10, held);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    ASSERT_TRUE(xdrive::wait_until([] { return held_entered.load(); },
                                   std::chrono::seconds(10)))
        << "the timer calls the callback";
    removing = true;
    Timer_remove(id);
    EXPECT_TRUE(held_returned)
        << "the call under way as the timer was removed has returned";
    EXPECT_EQ(drain(SDL_USEREVENT), 1) << "its beat is queued before SDL goes";
}

class HeartbeatInterval : public EventQueue,
                          public testing::WithParamInterface<Uint32>
{
};

TEST_P(HeartbeatInterval, KeepsItsIntervalAndQueuesOneEmptyUserEvent)
{
    const Uint32 ms = GetParam();
    EXPECT_EQ(timer(ms, nullptr), ms) << "the next interval stays the same";

    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1) << "one event is queued";
    EXPECT_EQ(ev.type, SDL_USEREVENT);
    EXPECT_EQ(ev.user.code, 0) << "the event carries no data";
    EXPECT_EQ(ev.user.data1, nullptr);
    EXPECT_EQ(ev.user.data2, nullptr);
    EXPECT_EQ(SDL_PollEvent(&ev), 0) << "exactly one event is queued";
}

INSTANTIATE_TEST_SUITE_P(Intervals, HeartbeatInterval,
                         testing::Values(50U, 1U, 1000U));

TEST_F(EventQueue, SdlTimerWithTheCallbackKeepsFiring)
{
    const SDL_TimerID id = SDL_AddTimer(50, counted, nullptr);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    int beats = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (beats < 3 && std::chrono::steady_clock::now() < deadline) {
        SDL_Event ev;
        if (SDL_PollEvent(&ev) != 0) {
            beats += ev.type == SDL_USEREVENT ? 1 : 0;
        } else {
            SDL_Delay(5);
        }
    }
    ASSERT_NO_FATAL_FAILURE(remove_and_settle(id));
    EXPECT_EQ(beats, 3) << "the timer fires again after each event";
}

} // namespace
