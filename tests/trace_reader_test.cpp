// The trace reader takes each record of the tracer apart once, the same
// way for every test; a record it misreads would make every trace-based
// check say something else than the run did.

#include "driver/trace.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using ostrel::driver::Call;
using ostrel::driver::Hold;
using ostrel::driver::parse_call;

// One tracer line with the fields parse_call must get from it. A type or sym of -1 means the
// record names no event or key, and an empty result means no "=" part, which differs from a result
// of 0. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Record {
    const char *name;
    const char *line;
    Call::Thread thread;
    Call::Mark mark;
    const char *call;
    std::vector<std::string> args;
    std::optional<long> result;
    int type;
    int sym;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Record;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Record &r, std::ostream *os)
{
    *os << r.name;
}

// The rows differ in shape: with and without arguments, with a zero, negative or absent result,
// and with or without event fields. The caption row shows that quotes are stripped, spaces inside
// them kept, and "" counted as an argument of its own.
const Record records[] = {
    {"init",
     "main return Init 33 = 0",
     Call::Thread::main,
     Call::Mark::done,
     "Init",
     {"33"},
     0,
     -1,
     -1},
    {"wait_begins",
     "main enter WaitEvent",
     Call::Thread::main,
     Call::Mark::enter,
     "WaitEvent",
     {},
     std::nullopt,
     -1,
     -1},
    {"key",
     "main return WaitEvent = 1 type=2 sym=13",
     Call::Thread::main,
     Call::Mark::done,
     "WaitEvent",
     {},
     1,
     2,
     13},
    {"wait_failed",
     "main return WaitEvent = 0",
     Call::Thread::main,
     Call::Mark::done,
     "WaitEvent",
     {},
     0,
     -1,
     -1},
    {"refused_push",
     "other return PushEvent 24 = -1",
     Call::Thread::other,
     Call::Mark::done,
     "PushEvent",
     {"24"},
     -1,
     -1,
     -1},
    {"caption_with_spaces",
     "main return SetCaption \"An Ostrel\" \"\"",
     Call::Thread::main,
     Call::Mark::done,
     "SetCaption",
     {"An Ostrel", ""},
     std::nullopt,
     -1,
     -1},
    {"hold",
     "main hold flip 20",
     Call::Thread::main,
     Call::Mark::hold,
     "flip",
     {"20"},
     std::nullopt,
     -1,
     -1},
    {"stall_begins",
     "main enter stall 30 160",
     Call::Thread::main,
     Call::Mark::enter,
     "stall",
     {"30", "160"},
     std::nullopt,
     -1,
     -1},
    {"stall_ends",
     "main return stall 30 = 160",
     Call::Thread::main,
     Call::Mark::done,
     "stall",
     {"30"},
     160,
     -1,
     -1},
    {"timer_fired",
     "other return timer 50 = 50",
     Call::Thread::other,
     Call::Mark::done,
     "timer",
     {"50"},
     50,
     -1,
     -1},
};

class Records : public testing::TestWithParam<Record>
{
};

// Uses EXPECT throughout, so one run shows every field that was misread, not just the first.
TEST_P(Records, AreTakenApartIntoThreadMarkCallArgumentsAndResult)
{
    const Record &r = GetParam();
    const Call c = parse_call(r.line);
    EXPECT_EQ(c.thread, r.thread) << "thread";
    EXPECT_EQ(c.mark, r.mark) << "mark";
    EXPECT_EQ(c.name, r.call) << "call";
    EXPECT_EQ(c.args, r.args) << "arguments";
    EXPECT_EQ(c.result, r.result) << "result";
    EXPECT_EQ(c.type, r.type) << "event type";
    EXPECT_EQ(c.sym, r.sym) << "key";
}

INSTANTIATE_TEST_SUITE_P(Tracer, Records, testing::ValuesIn(records),
                         [](const testing::TestParamInfo<Record> &info) {
                             // Gives names such as Tracer/Records.<test>/key instead of a bare
                             // index.
                             return info.param.name;
                         });

// In order, the lines have no words, no mark, an unknown thread, an unknown mark, a result that is
// no number, an unclosed quote, and an unknown field after the result.
TEST(Records, ThatTheTracerDoesNotWriteAreRefused)
{
    for (const char *bad :
         {"", "main", "sometimes return Flip = 0", "main leave Flip",
          "main return Flip = x", "main return SetCaption \"open",
          "main return WaitEvent = 1 colour=3"}) {
        EXPECT_THROW(parse_call(bad), std::invalid_argument) << bad;
    }
}

TEST(Holds, MatchOnlyTheirOwnPoint)
{
    const Call flip20 = parse_call("main hold flip 20");
    const Call stall20 = parse_call("main enter stall 20 160");
    EXPECT_TRUE(Hold::after_flip(20).is(flip20));
    // 2 is a prefix of 20, so comparing the beginning of the text would match wrongly here.
    EXPECT_FALSE(Hold::after_flip(2).is(flip20));
    EXPECT_FALSE(Hold::after_flip(20).is(stall20));
    EXPECT_FALSE(Hold::after_flip(20).is(parse_call("main return Flip = 0")));
    EXPECT_TRUE(Hold::stall_in_flip(20, 160).is(stall20));
    EXPECT_FALSE(Hold::stall_in_flip(21, 160).is(stall20));
    EXPECT_FALSE(Hold::stall_in_flip(20, 160).is(flip20));
    // The end of a stall carries the same flip number as its beginning, so the mark has to be
    // compared as well.
    EXPECT_FALSE(Hold::stall_in_flip(20, 160).is(
        parse_call("main return stall 20 = 160")));
    EXPECT_EQ(Hold::after_flip(20).token(), "flip:20");
    EXPECT_EQ(Hold::stall_in_flip(30, 160).token(), "stall:30:160");
}

// Where a wait took an event, counted in the pass's flips, is what the
// tests say of where an action landed.
TEST(Takings, CountThePassFlipsBeforeTheEvent)
{
    // A small run in order: a flip, a prompt wait that takes a quit (12) and then Return (2 with
    // sym 13), the timer's start and one firing, two flips, and a second wait that takes another
    // quit.
    ostrel::driver::Trace t;
    for (const char *line :
         {"main return Flip = 0", "main enter WaitEvent",
          "main return WaitEvent = 1 type=12", "main enter WaitEvent",
          "main return WaitEvent = 1 type=2 sym=13",
          "main return AddTimer 50 0 = 1", "other return timer 50 = 50",
          "main return Flip = 0", "main return Flip = 0",
          "main enter WaitEvent", "main return WaitEvent = 1 type=12"}) {
        t.all.push_back(parse_call(line));
    }
    // Type 12 occurs twice; at_prompt tells that the earlier one was returned, since the later one
    // comes after the pass.
    const auto quit = t.first_taken(12);
    ASSERT_TRUE(quit.has_value());
    EXPECT_TRUE(quit->at_prompt) << "the first quit, in the prompt wait";
    const auto key = t.first_taken(2, 13);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(key->at_prompt);
    EXPECT_FALSE(t.first_taken(2, 27).has_value()) << "no Escape was taken";
    // Just one flip precedes the first wait in the list, yet 2 is expected: the count covers the
    // pass, meaning the two flips between the timer's start and the next wait.
    EXPECT_EQ(t.flips_before_first_wait(), 2);
    EXPECT_EQ(t.firings(), 1);
    // The list holds no stall record, so no stall can have ended.
    EXPECT_FALSE(t.stall_ended());
}
} // namespace
