#pragma once
// A received callback that holds the receive thread inside it until released, so a
// test can start a close while the receive thread is busy and the descriptor still
// open. Install with SetOnReceived(&HeldReceive::OnReceived, &held).
#include <atomic>
#include <chrono>
#include <thread>

struct HeldReceive {
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};

    static void OnReceived(const unsigned char*, int, void* user)
    {
        auto* self = static_cast<HeldReceive*>(user);
        self->entered = true;
        while (!self->released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Release() { released = true; }
    ~HeldReceive() { Release(); }
};
