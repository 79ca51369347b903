#pragma once
// The process-wide table of live port handles with their reference counts. A
// handle value is a token (a slot and a generation), not an address: it is never
// issued twice in the life of the process, and every call maps it to its object
// here, so a stale or foreign value never names a port and nothing behind it is read.
#include <atomic>
#include <cstdint>
#include <mutex>

class PortHandle;

class HandleRegistry {
public:
    static constexpr int kCapacity = 100;
    // A token is (generation << kSlotBits) | slot, the generation counting from 1.
    static constexpr int kSlotBits = 7;
    static_assert((1 << kSlotBits) >= kCapacity, "a token's slot field holds every slot");

    HandleRegistry();
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    // The one registry of the library. It is never destroyed: detached event and
    // close threads may still call it while the process exits.
    static HandleRegistry& Instance();

    // Puts the handle into the lowest free slot with count 1 (the registry's own
    // reference) and returns its new token, which the handle also keeps. Null for
    // null, a handle already registered, a full table, or no token left to issue.
    void* Register(PortHandle* handle);
    // Adds a reference to the handle the token names and returns it; null for a
    // token that is not live.
    PortHandle* AddRef(const void* token);
    // Drops a reference. The last one clears the slot and destroys the handle after
    // the registry lock is released; only then is the result true. False for a
    // token that is not live and while other references remain.
    bool Release(const void* token);

    // Handles registered now, and the slot a token occupies (-1 for none).
    int LiveCount();
    int SlotOf(const void* token);
    // The object of a live token without a reference (null when not live): only for
    // a caller that holds one already.
    PortHandle* ObjectOf(const void* token);

private:
    int Find(const void* token) const;

    std::mutex mutex;
    PortHandle* slots[kCapacity];
    int32_t counts[kCapacity];
    uintptr_t tokens[kCapacity];
    const int capacity = kCapacity;
    // Shared by every registry, so no two registrations in the process get one token.
    static std::atomic<uintptr_t> nextGeneration;
};

// One reference for the length of a call: the calling pattern of every export that
// takes a handle. Converts to false when the handle is not live.
class HandleReference {
public:
    explicit HandleReference(const void* token);
    ~HandleReference();
    HandleReference(const HandleReference&) = delete;
    HandleReference& operator=(const HandleReference&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    PortHandle* operator->() const { return handle; }
    PortHandle* get() const { return handle; }

private:
    const void* token = nullptr;
    PortHandle* handle = nullptr;
};
