#pragma once
// Polls a condition every millisecond for at most ms milliseconds; true once it holds.
#include <chrono>
#include <thread>

template <class Pred>
bool WaitUntil(Pred pred, int ms = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
