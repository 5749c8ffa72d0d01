#ifndef XDRIVE_WAIT_H
#define XDRIVE_WAIT_H

#include <chrono>
#include <thread>

namespace xdrive
{

// Polls pred until it holds or the timeout runs out; returns its last answer.
template <typename Pred>
bool wait_until(Pred pred, std::chrono::milliseconds timeout,
                std::chrono::milliseconds every = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(every);
    }
}

} // namespace xdrive

#endif
