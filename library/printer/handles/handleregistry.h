#pragma once
// The process-wide table of live port handles with their reference counts. It
// tells a live handle from a stale or foreign pointer without touching the memory
// behind it, and keeps a handle alive while any export or thread still uses it.
#include <cstdint>
#include <mutex>

class PortHandle;

class HandleRegistry {
public:
    static constexpr int kCapacity = 100;

    HandleRegistry();
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    // The one registry of the library. It is never destroyed: detached event and
    // close threads may still call it while the process exits.
    static HandleRegistry& Instance();

    // Puts the handle into the lowest free slot with count 1 (the registry's own
    // reference) and gives it a new registration serial. False for null, a handle
    // already registered, or a full table.
    bool Register(PortHandle* handle);
    // Adds a reference; false for null or a pointer that is not registered.
    bool AddRef(const void* handle);
    // The same, but only for the registration with that serial: a thread that noted
    // (pointer, serial) earlier never takes a new handle that reuses the address.
    bool AddRef(const void* handle, uint64_t serial);
    // Drops a reference. The last one clears the slot and destroys the handle after
    // the registry lock is released; only then is the result true. False for an
    // unknown pointer and while other references remain.
    bool Release(const void* handle);

    // Handles registered now, and the slot a handle occupies (-1 for none).
    int LiveCount();
    int SlotOf(const void* handle);

private:
    int Find(const void* handle) const;

    std::mutex mutex;
    PortHandle* slots[kCapacity];
    int32_t counts[kCapacity];
    uint64_t serials[kCapacity];
    const int capacity = kCapacity;
    uint64_t nextSerial = 1;
};

// One reference for the length of a call: the calling pattern of every export that
// takes a handle. Converts to false when the handle is not live.
class HandleReference {
public:
    explicit HandleReference(const void* handle);
    ~HandleReference();
    HandleReference(const HandleReference&) = delete;
    HandleReference& operator=(const HandleReference&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    PortHandle* operator->() const { return handle; }
    PortHandle* get() const { return handle; }

private:
    PortHandle* handle = nullptr;
};
