#pragma once
// The lock-free receive ring of a threaded transport: one producer (the receive
// thread, writes only tail) and one consumer (the reading thread, writes only head).
// It holds at most size - 1 bytes: one place always stays free. Its storage is taken
// by the first push, so a ring nobody fills costs nothing.
#include <atomic>
#include <cstdint>
#include <memory>

class ByteRing {
public:
    static constexpr uint32_t kSize = 16384;

    ByteRing();
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    bool IsEmpty() const;
    bool IsFull() const;
    // Bytes waiting to be read.
    uint32_t Count() const;
    // Producer: false (byte not stored) when the ring is full or has no storage.
    bool Push(unsigned char byte);
    // Producer: stores as many of the n bytes as there is room for, in order, and
    // returns that count.
    uint32_t Push(const unsigned char* bytes, uint32_t n);
    // Consumer: false when the ring is empty.
    bool Pop(unsigned char* byte);
    // Consumer: drops up to count bytes; returns how many were dropped.
    uint32_t Skip(uint32_t count);
    // Consumer: drops everything buffered.
    void Clear();

private:
    const uint32_t size = kSize;
    // Written by the producer only, before the tail that publishes a byte in it.
    std::unique_ptr<unsigned char[]> data;
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
};
