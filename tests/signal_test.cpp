// Ctrl+C, kill and Ctrl+\ from outside end the run in every phase, also
// while the X server does not answer, the way a shell expects: death by that
// signal.

#include "fixture.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

// Brings the program to a phase of its run, sends it a signal and checks that it died of that
// signal, still in that phase. Both tests call reach() first and go_on() before they wait for the
// death; the second also stops the X server in between.
const Interrupt interrupts[] = {
    {"sigint", SIGINT}, {"sigterm", SIGTERM}, {"sigquit", SIGQUIT}};

class Signals : public PhasedRunFixture<Interrupt>
{
  protected:
    void SetUp() override
    {
        // SIGQUIT's default action writes a core file; not here.
        const rlimit none{0, 0};
        // A child process inherits the limits in force when it is forked, so this precedes the
        // base class's SetUp. The hard limit drops to 0 too, which an unprivileged test process
        // cannot raise again.
        setrlimit(RLIMIT_CORE, &none);
        PhasedRunFixture::SetUp();
    }

    const Interrupt &interrupt() const
    {
        // Index 2 follows the order in testing::Combine below: runtime, phase, interrupt.
        return std::get<2>(GetParam());
    }

    // Waits for the program to die of the signal sent before.
    void expect_death(std::chrono::steady_clock::time_point sent)
    {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(ostrel->process().wait_for_exit(std::chrono::seconds(10)))
            << interrupt().name << " ends the program";
        std::printf("%s: ended after %.1f ms with %s\n", interrupt().name,
                    std::chrono::duration<double, std::milli>(
                        std::chrono::steady_clock::now() - sent)
                        .count(),
                    ostrel->process().describe_status().c_str());
        EXPECT_EQ(ostrel->process().killed_by(), interrupt().sig)
            << "death by " << interrupt().name << ", not "
            << ostrel->process().describe_status();
        EXPECT_FALSE(ostrel->trace().quit_entered())
            << "nothing of SDL's shutdown runs inside the signal";
    }
};

TEST_P(Signals, EndTheRunAtOnceWithDeathByThatSignal)
{
    ASSERT_NO_FATAL_FAILURE(reach());
    ostrel->process().signal(interrupt().sig);
    const auto sent = std::chrono::steady_clock::now();
    go_on();
    ASSERT_NO_FATAL_FAILURE(expect_death(sent));
    expect_ended_in_phase();
    // During the pass the program is drawing, not waiting for an event, so this holds only at the
    // prompt and the done line.
    if (phase().where != Where::pass) {
        const Trace t = ostrel->trace();
        EXPECT_TRUE(t.waiting_at_prompt() || t.waiting_at_finish())
            << "the signal came while the program waited for an event";
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, Signals,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases),
                                          testing::ValuesIn(interrupts)),
                         CaseName());

// A suite of its own, because an instantiation applies to every TEST_P of its suite and this test
// takes fewer signals.
class StoppedServer : public Signals
{
};

TEST_P(StoppedServer, DoesNotKeepSigtermFromEndingTheRun)
{
    ASSERT_NO_FATAL_FAILURE(reach());
    // Stopped only once the phase is reached, and before go_on(), so that what is left of the pass
    // meets a silent server.
    x->stop();
    go_on();
    if (phase().where == Where::pass) {
        // Drawing goes on until the program waits for the server.
        ASSERT_TRUE(xdrive::wait_until(
            [&] { return ostrel->process().main_thread_sleeping(); },
            window_timeout))
            << "the program blocks on the stopped server";
    }
    ostrel->process().signal(interrupt().sig);
    ASSERT_NO_FATAL_FAILURE(expect_death(std::chrono::steady_clock::now()));
    const Landing l = landing(ostrel->trace());
    EXPECT_EQ(static_cast<int>(l.where), static_cast<int>(phase().where))
        << "the run ended " << describe(l) << ", not " << phase().name;
}

// Picks SIGTERM by its place in the array, so reordering interrupts changes the signal tested
// here.
INSTANTIATE_TEST_SUITE_P(Phases, StoppedServer,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases),
                                          testing::Values(interrupts[1])),
                         CaseName());

} // namespace
} // namespace ostrel::tests
