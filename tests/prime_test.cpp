#include "board.h"
#include "sieve.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace
{

struct PrimeCase {
    const char *name;
    int n;
    int expected;
};

void PrintTo(const PrimeCase &c, std::ostream *os)
{
    *os << c.name << ": prime(" << c.n << ") = " << c.expected;
}

class PrimeTable : public testing::TestWithParam<PrimeCase>
{
};

TEST_P(PrimeTable, AnswersWhetherTheNumberIsPrime)
{
    const PrimeCase &c = GetParam();
    EXPECT_EQ(prime(c.n), c.expected) << "prime(" << c.n << ")";
}

INSTANTIATE_TEST_SUITE_P(
    InterestingNumbers, PrimeTable,
    testing::Values(
        // Nothing at or below 1 is prime.
        PrimeCase{"zero", 0, 0}, PrimeCase{"one", 1, 0},
        PrimeCase{"minus_one", -1, 0}, PrimeCase{"minus_seven", -7, 0},
        PrimeCase{"int_min", INT_MIN, 0},
        // 2 would be its own first trial divisor.
        PrimeCase{"two", 2, 1}, PrimeCase{"three", 3, 1},
        PrimeCase{"four", 4, 0}, PrimeCase{"seven", 7, 1},
        PrimeCase{"nine", 9, 0},
        // Squares of primes: the root itself must be tried.
        PrimeCase{"square_of_5", 25, 0}, PrimeCase{"square_of_7", 49, 0},
        PrimeCase{"square_of_11", 121, 0}, PrimeCase{"square_of_59", 3481, 0},
        // The top decade of the board.
        PrimeCase{"n_3989", 3989, 1}, PrimeCase{"n_3991", 3991, 0},
        PrimeCase{"n_3993", 3993, 0}, PrimeCase{"n_3997", 3997, 0},
        PrimeCase{"n_3999", 3999, 0},
        // At the top of the type the bound must not overflow.
        PrimeCase{"int_max", INT_MAX, 1},
        PrimeCase{"square_of_46337", 46337 * 46337, 0}),
    [](const testing::TestParamInfo<PrimeCase> &info) {
        return std::string(info.param.name);
    });

TEST(Prime, AgreesWithASieveOnEveryNumberOfTheBoard)
{
    const int limit = squarecount * squarecount * 10;
    const std::vector<bool> isprime = ostrel::expected::sieve(limit);
    for (int n = -20; n < limit; n++) {
        const int expected =
            n >= 0 && ostrel::expected::sieved_prime(isprime, n) ? 1 : 0;
        ASSERT_EQ(prime(n), expected) << "prime(" << n << ")";
    }
}

} // namespace
