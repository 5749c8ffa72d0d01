// Ctrl+C, kill and Ctrl+\ from outside end the run in every phase, also
// while the X server does not answer, the way a shell expects: death by that
// signal.

#include "fixture.h"

#include "board.h"
#include "xdrive/wait.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

struct Interrupt {
    const char *name;
    int sig;
};

void PrintTo(const Interrupt &i, std::ostream *os)
{
    *os << i.name;
}

const std::string timer_started = "AddTimer 50 null ok";

const Interrupt interrupts[] = {
    {"sigint", SIGINT}, {"sigterm", SIGTERM}, {"sigquit", SIGQUIT}};

class Signals : public TracedRunFixture<std::tuple<Runtime, Phase, Interrupt>>
{
  protected:
    void SetUp() override
    {
        // SIGQUIT's default action writes a core file; not here.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        TracedRunFixture::SetUp();
    }

    // Brings the run to the phase; the pass has begun once the heartbeat,
    // started right before the first cell, is there.
    void reach(const Phase &phase)
    {
        phase.reach(*ostrel);
        if (std::strcmp(phase.name, "during_pass") == 0) {
            ASSERT_TRUE(xdrive::wait_until(
                [&] { return ostrel->trace().count(timer_started) == 1; },
                window_timeout))
                << "the board pass starts";
        }
    }

    // Sends the signal and expects the program to die of it.
    void expect_death_by(const Interrupt &interrupt)
    {
        ostrel->process().signal(interrupt.sig);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(ostrel->process().wait_for_exit(std::chrono::seconds(10)))
            << interrupt.name << " ends the program";
        std::printf("%s: ended after %.1f ms with %s\n", interrupt.name,
                    std::chrono::duration<double, std::milli>(
                        std::chrono::steady_clock::now() - sent)
                        .count(),
                    ostrel->process().describe_status().c_str());
        EXPECT_EQ(ostrel->process().killed_by(), interrupt.sig)
            << "death by " << interrupt.name << ", not "
            << ostrel->process().describe_status();
    }
};

TEST_P(Signals, EndTheRunAtOnceWithDeathByThatSignal)
{
    const Phase &phase = std::get<1>(GetParam());
    const Interrupt &interrupt = std::get<2>(GetParam());
    reach(phase);
    expect_death_by(interrupt);

    // Where the signal landed, from the calls the program had made.
    const std::vector<std::string> calls = ostrel->trace().calls();
    const auto start = std::find(calls.begin(), calls.end(), timer_started);
    const long drawn = std::count(start, calls.end(), std::string("Flip"));
    const long cells = long{squarecount} * squarecount;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Quit")), 0)
        << "nothing of SDL's shutdown runs inside the signal";
    if (std::strcmp(phase.name, "at_prompt") == 0) {
        EXPECT_EQ(start, calls.end()) << "the signal landed at the prompt";
    } else if (std::strcmp(phase.name, "during_pass") == 0) {
        EXPECT_LT(drawn, cells + 1) << "the signal landed during the pass";
    } else {
        EXPECT_GE(drawn, cells + 1) << "the signal landed at the done line";
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, Signals,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases),
                                          testing::ValuesIn(interrupts)),
                         CaseName());

class StoppedServer : public Signals
{
};

TEST_P(StoppedServer, DoesNotKeepSigtermFromEndingTheRun)
{
    reach(std::get<1>(GetParam()));
    x->stop();
    expect_death_by(std::get<2>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(DuringPass, StoppedServer,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::Values(phases[1]),
                                          testing::Values(interrupts[1])),
                         CaseName());

} // namespace
} // namespace ostrel::tests
