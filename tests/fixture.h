#ifndef OSTREL_TESTS_FIXTURE_H
#define OSTREL_TESTS_FIXTURE_H

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "driver/ostrel.h"
#include "driver/runtime.h"
#include "driver/screen.h"
#include "xdrive/image.h"
#include "xdrive/wait.h"
#include "xdrive/xserver.h"

#include <SDL_events.h>

#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace ostrel::tests
{

// A step of the driver as an assertion, failing with the step's reason.
inline testing::AssertionResult ok(const driver::Step &step)
{
    if (step) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << step.why;
}

inline const driver::Runtime &runtime_of(const driver::Runtime &param)
{
    return param;
}
template <typename... Cases>
const driver::Runtime &
runtime_of(const std::tuple<driver::Runtime, Cases...> &param)
{
    return std::get<0>(param);
}

// Names a case by its runtime, and by the names of what else it is run
// with, in order.
struct CaseName {
    std::string
    operator()(const testing::TestParamInfo<driver::Runtime> &info) const
    {
        return info.param.name;
    }
    template <typename... Cases>
    std::string operator()(
        const testing::TestParamInfo<std::tuple<driver::Runtime, Cases...>>
            &info) const
    {
        return std::apply(
            [](const driver::Runtime &runtime, const Cases &...cases) {
                return (runtime.name + ... + ("_" + std::string(cases.name)));
            },
            info.param);
    }
};

// An X server of the test's own, and the program on it, on the runtime the
// case names, at its prompt.
template <typename Param>
class RunFixture : public testing::TestWithParam<Param>
{
  protected:
    void SetUp() override
    {
        x = std::make_unique<xdrive::XServer>(driver::server_options());
        before_program();
        ostrel = std::make_unique<driver::Ostrel>(*x, runtime(), options());
        ASSERT_TRUE(ok(ostrel->reach_prompt()));
    }

    virtual driver::OstrelOptions options() const
    {
        return driver::OstrelOptions();
    }

    // What is on the X server before the program starts.
    virtual void before_program() {}

    const driver::Runtime &runtime() const
    {
        return runtime_of(this->GetParam());
    }

    // A reaction that must not come: the program is given a bounded moment
    // to show one, then must still run and show the same picture.
    void expect_no_reaction(const xdrive::Image &unchanged,
                            const std::string &what)
    {
        std::this_thread::sleep_for(driver::no_reaction_time);
        ASSERT_TRUE(ostrel->process().running())
            << what << " must not end the program; it is "
            << ostrel->process().describe_status();
        const auto diff =
            xdrive::first_difference(ostrel->picture(), unchanged);
        EXPECT_FALSE(diff) << what << " must not change the picture: "
                           << diff.value_or("");
    }

    std::unique_ptr<xdrive::XServer> x;
    std::unique_ptr<driver::Ostrel> ostrel;
};

// Where in a run something happens to the program, and how a run at its
// prompt gets there.
struct Phase {
    const char *name;
    void (*reach)(driver::Ostrel &);
};

inline const Phase phases[] = {
    {"at_prompt", [](driver::Ostrel &) {}},
    // The pass starts at once on Return and runs without reading input.
    {"during_pass", [](driver::Ostrel &o) { o.press(XK_Return); }},
    {"at_done_line",
     [](driver::Ostrel &o) { ASSERT_TRUE(ok(o.finish_board())); }},
};

inline void PrintTo(const Phase &phase, std::ostream *os)
{
    *os << phase.name;
}

using OnRuntime = RunFixture<driver::Runtime>;
template <typename... Cases>
using OnRuntimeWith = RunFixture<std::tuple<driver::Runtime, Cases...>>;

// The same with the SDL call tracer preloaded.
template <typename Param> class TracedRunFixture : public RunFixture<Param>
{
  protected:
    driver::OstrelOptions options() const override
    {
        driver::OstrelOptions o;
        o.traced = true;
        return o;
    }

    // The heartbeats that piled up during the pass fill SDL's queue, which
    // drops what comes until the finish wait makes room (a close request or
    // an exposure too, after a pass slower than the queue's worth of
    // beats): a user acts on the done line later than that.
    void expect_finish_wait_reading(long beats = 1)
    {
        ASSERT_TRUE(xdrive::wait_until(
            [&] {
                return this->ostrel->trace().count(
                           driver::wait_line(SDL_USEREVENT)) >= beats;
            },
            driver::window_timeout))
            << "the finish wait takes the heartbeat's events";
    }
};

} // namespace ostrel::tests

#endif
