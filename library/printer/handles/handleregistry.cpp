#include "handleregistry.h"

#include "porthandle.h"

#include <climits>

// Starts at 1: no token is null, whatever its slot.
std::atomic<uintptr_t> HandleRegistry::nextGeneration{1};

HandleRegistry::HandleRegistry()
{
    for (int i = 0; i < kCapacity; ++i) {
        slots[i] = nullptr;
        counts[i] = 0;
        tokens[i] = 0;
    }
}

HandleRegistry& HandleRegistry::Instance()
{
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

// Arithmetic on the value only: what lies at that address, if anything, is never read.
int HandleRegistry::Find(const void* token) const
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(token);
    const uintptr_t slot = value & ((uintptr_t(1) << kSlotBits) - 1);
    if (value == 0 || slot >= uintptr_t(capacity) || tokens[slot] != value)
        return -1;
    return int(slot);
}

void* HandleRegistry::Register(PortHandle* handle)
{
    if (!handle)
        return nullptr;
    // The generation field is what the slot bits leave of a pointer-sized value.
    constexpr uintptr_t kLastGeneration = UINTPTR_MAX >> kSlotBits;
    std::lock_guard<std::mutex> lock(mutex);
    for (int i = 0; i < capacity; ++i)
        if (slots[i] == handle)
            return nullptr;
    for (int i = 0; i < capacity; ++i) {
        if (slots[i])
            continue;
        uintptr_t generation = nextGeneration.load();
        do {
            // Every token was issued: refusing opens is better than naming a port twice.
            if (generation > kLastGeneration)
                return nullptr;
        } while (!nextGeneration.compare_exchange_weak(generation, generation + 1));
        const uintptr_t token = (generation << kSlotBits) | uintptr_t(i);
        slots[i] = handle;
        counts[i] = 1;
        tokens[i] = token;
        handle->token = reinterpret_cast<void*>(token);
        return handle->token;
    }
    return nullptr;
}

PortHandle* HandleRegistry::AddRef(const void* token)
{
    std::lock_guard<std::mutex> lock(mutex);
    int i = Find(token);
    if (i < 0 || counts[i] <= 0 || counts[i] == INT32_MAX)
        return nullptr;
    ++counts[i];
    return slots[i];
}

bool HandleRegistry::Release(const void* token)
{
    PortHandle* doomed = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        int i = Find(token);
        if (i < 0 || counts[i] <= 0)
            return false;
        if (--counts[i] > 0)
            return false;
        doomed = slots[i];
        slots[i] = nullptr;
        tokens[i] = 0;
    }
    // Outside the lock: the destructor waits for the transports' threads, which may
    // themselves need the registry.
    delete doomed;
    return true;
}

int HandleRegistry::LiveCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (int i = 0; i < capacity; ++i)
        if (slots[i])
            ++n;
    return n;
}

int HandleRegistry::SlotOf(const void* token)
{
    std::lock_guard<std::mutex> lock(mutex);
    return Find(token);
}

PortHandle* HandleRegistry::ObjectOf(const void* token)
{
    std::lock_guard<std::mutex> lock(mutex);
    int i = Find(token);
    return i < 0 ? nullptr : slots[i];
}

HandleReference::HandleReference(const void* t)
{
    handle = HandleRegistry::Instance().AddRef(t);
    if (handle)
        token = t;
}

HandleReference::~HandleReference()
{
    if (handle)
        HandleRegistry::Instance().Release(token);
}
