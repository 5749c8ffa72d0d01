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

// The events of this type in the queue, counted in one look, which SDL
// takes under its queue's lock: the timer thread adds none midway, as it
// may between the takes of drain.
int unread(SDL_EventType type)
{
    SDL_Event evs[8];
    return SDL_PeepEvents(evs, 8, SDL_PEEKEVENT, SDL_EVENTMASK(type));
}

// The beat the finish wait takes: a user event and nothing else.
TEST_F(EventQueue, BeatIsOneEmptyUserEvent)
{
    timer(50, nullptr);
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1) << "one event is queued";
    EXPECT_EQ(ev.type, SDL_USEREVENT);
    EXPECT_EQ(ev.user.code, 0) << "the event carries no data";
    EXPECT_EQ(ev.user.data1, nullptr);
    EXPECT_EQ(ev.user.data2, nullptr);
    EXPECT_EQ(SDL_PollEvent(&ev), 0) << "exactly one event is queued";
}

// The heartbeat as SDL's timer thread calls it, through the platform's
// timer, its calls counted as they begin; it is called last, so that
// nothing of the test runs after a call that has told Timer_remove it is
// ending.
std::atomic<int> calls{0};
Uint32 SDLCALL counted(Uint32 ms, void *param)
{
    calls++;
    return timer(ms, param);
}

// Another timer, which stops itself after five calls: SDL's timer thread
// went on for at least that long.
std::atomic<int> probe_calls{0};
Uint32 SDLCALL probe(Uint32 ms, void * /*param*/)
{
    return ++probe_calls < 5 ? ms : 0;
}

// Waits until SDL's timer thread has called the probe five times more.
bool timer_thread_went_on()
{
    probe_calls = 0;
    return SDL_AddTimer(10, probe, nullptr) != nullptr &&
           xdrive::wait_until([] { return probe_calls >= 5; },
                              std::chrono::seconds(10));
}

TEST_F(EventQueue, UnderSdlsTimerABeatIsNotQueuedWhileTheLastIsUnread)
{
    calls = 0;
    const SDL_TimerID id = Timer_add(10, counted);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    ASSERT_TRUE(xdrive::wait_until([] { return calls >= 1; },
                                   std::chrono::seconds(10)));
    ASSERT_TRUE(timer_thread_went_on()) << SDL_GetError();
    EXPECT_EQ(calls, 1) << "no call while the first beat is unread";
    EXPECT_EQ(unread(SDL_USEREVENT), 1) << "one beat for all those firings";
    drain(SDL_USEREVENT);
    EXPECT_TRUE(
        xdrive::wait_until([] { return calls >= 2; }, std::chrono::seconds(10)))
        << "a call again once the beat is read";
    Timer_remove(id);
}

TEST_F(EventQueue, OtherEventsDoNotHoldTheBeatBack)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    calls = 0;
    const SDL_TimerID id = Timer_add(10, counted);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    EXPECT_TRUE(
        xdrive::wait_until([] { return calls >= 1; }, std::chrono::seconds(10)))
        << "called with a quit request unread";
    Timer_remove(id);
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_QUIT) << "the quit request stays first";
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    EXPECT_EQ(ev.type, SDL_USEREVENT) << "the beat follows it";
}

TEST_F(EventQueue, UnderSdlsTimerItFiresUntilRemovedAndThenNeverAgain)
{
    calls = 0;
    const SDL_TimerID id = Timer_add(10, counted);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    const bool fired = xdrive::wait_until(
        [] {
            drain(SDL_USEREVENT);
            return calls >= 20;
        },
        std::chrono::seconds(10));
    Timer_remove(id);
    ASSERT_TRUE(fired) << "SDL calls it again and again while beats are read";
    const int removed_at = calls;
    drain(SDL_USEREVENT);

    ASSERT_TRUE(timer_thread_went_on()) << SDL_GetError();
    EXPECT_EQ(calls, removed_at)
        << "no call of the heartbeat once Timer_remove has returned, while "
           "SDL called another timer "
        << probe_calls << " times";
    EXPECT_EQ(drain(SDL_USEREVENT), 0) << "and no beat queued since";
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
// sleeps in it; then the heartbeat runs.
const long main_tid = syscall(SYS_gettid);
std::atomic<int> held_calls{0};
std::atomic<bool> removing{false};
std::atomic<bool> held_went_on{false};
Uint32 SDLCALL held(Uint32 ms, void *param)
{
    if (held_calls++ == 0) {
        xdrive::wait_until([] { return removing && sleeping(main_tid); },
                           std::chrono::seconds(10));
        held_went_on = true;
    }
    return timer(ms, param);
}

TEST_F(EventQueue, TimerRemoveWaitsForACallUnderWayAndTheNextIsTheLast)
{
    const SDL_TimerID id = Timer_add(10, held);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    ASSERT_TRUE(xdrive::wait_until([] { return held_calls > 0; },
                                   std::chrono::seconds(10)))
        << "the timer calls the callback";
    removing = true;
    Timer_remove(id);
    EXPECT_TRUE(held_went_on)
        << "Timer_remove returns only after the call under way went on";
    EXPECT_EQ(drain(SDL_USEREVENT), 1)
        << "that call ended as it began, queuing its beat";
    EXPECT_EQ(held_calls, 1)
        << "the next call, which found the timer being removed, called "
           "nothing, as SDL may be shutting down";
}

// SDL's timer thread held in another timer's call, which begins once the
// heartbeat has been called and ends when the test lets it: SDL calls one
// timer at a time, so the heartbeat is not called meanwhile.
std::atomic<bool> blocking{false};
std::atomic<bool> unblock{false};
Uint32 SDLCALL blocker(Uint32 /*ms*/, void * /*param*/)
{
    blocking = true;
    xdrive::wait_until([] { return unblock.load(); }, std::chrono::seconds(30));
    blocking = false;
    return 0;
}

TEST_F(EventQueue, TimerRemoveReturnsWhenNoCallComesAndALaterCallEndsIt)
{
    calls = 0;
    const SDL_TimerID id = Timer_add(10, counted);
    ASSERT_NE(id, nullptr) << SDL_GetError();
    ASSERT_TRUE(xdrive::wait_until([] { return calls >= 1; },
                                   std::chrono::seconds(10)));
    ASSERT_NE(SDL_AddTimer(10, blocker, nullptr), nullptr) << SDL_GetError();
    ASSERT_TRUE(xdrive::wait_until([] { return blocking.load(); },
                                   std::chrono::seconds(10)))
        << "SDL's timer thread is held";
    drain(SDL_USEREVENT);
    const int removed_at = calls;
    Timer_remove(id);
    EXPECT_TRUE(blocking) << "Timer_remove returned while SDL's timer thread "
                             "was held, without the heartbeat's last call";
    unblock = true;
    ASSERT_TRUE(timer_thread_went_on()) << SDL_GetError();
    EXPECT_EQ(calls, removed_at)
        << "once the thread goes on, the heartbeat is called no more";
    EXPECT_EQ(drain(SDL_USEREVENT), 0) << "and nothing is queued";
}

} // namespace
