#ifndef OSTREL_TESTS_SIEVE_H
#define OSTREL_TESTS_SIEVE_H

#include <vector>

namespace ostrel::expected
{

// Sieve of Eratosthenes over 0 .. limit - 1: an answer reached independently
// of the program's trial division.
inline std::vector<bool> sieve(int limit)
{
    std::vector<bool> isprime(static_cast<std::size_t>(limit), true);
    for (int n = 0; n < limit && n < 2; n++) {
        isprime[static_cast<std::size_t>(n)] = false;
    }
    for (long long p = 2; p * p < limit; p++) {
        if (isprime[static_cast<std::size_t>(p)]) {
            for (long long m = p * p; m < limit; m += p) {
                isprime[static_cast<std::size_t>(m)] = false;
            }
        }
    }
    return isprime;
}

// Whether the sieve found n prime.
inline bool sieved_prime(const std::vector<bool> &isprime, int n)
{
    return isprime.at(static_cast<std::size_t>(n));
}

} // namespace ostrel::expected

#endif
