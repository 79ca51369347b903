#include "handleregistry.h"

#include "porthandle.h"

#include <climits>

HandleRegistry::HandleRegistry()
{
    for (int i = 0; i < kCapacity; ++i) {
        slots[i] = nullptr;
        counts[i] = 0;
        serials[i] = 0;
    }
}

HandleRegistry& HandleRegistry::Instance()
{
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

int HandleRegistry::Find(const void* handle) const
{
    if (!handle)
        return -1;
    for (int i = 0; i < capacity; ++i)
        if (slots[i] == handle)
            return i;
    return -1;
}

bool HandleRegistry::Register(PortHandle* handle)
{
    if (!handle)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    if (Find(handle) >= 0)
        return false;
    for (int i = 0; i < capacity; ++i) {
        if (!slots[i]) {
            slots[i] = handle;
            counts[i] = 1;
            serials[i] = nextSerial++;
            handle->registrySerial = serials[i];
            return true;
        }
    }
    return false;
}

bool HandleRegistry::AddRef(const void* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int i = Find(handle);
    if (i < 0 || counts[i] <= 0 || counts[i] == INT32_MAX)
        return false;
    ++counts[i];
    return true;
}

bool HandleRegistry::AddRef(const void* handle, uint64_t serial)
{
    std::lock_guard<std::mutex> lock(mutex);
    int i = Find(handle);
    if (i < 0 || serials[i] != serial || counts[i] <= 0 || counts[i] == INT32_MAX)
        return false;
    ++counts[i];
    return true;
}

bool HandleRegistry::Release(const void* handle)
{
    PortHandle* doomed = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        int i = Find(handle);
        if (i < 0 || counts[i] <= 0)
            return false;
        if (--counts[i] > 0)
            return false;
        doomed = slots[i];
        slots[i] = nullptr;
        serials[i] = 0;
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

HandleReference::HandleReference(const void* h)
{
    if (h && HandleRegistry::Instance().AddRef(h))
        handle = static_cast<PortHandle*>(const_cast<void*>(h));
}

HandleReference::~HandleReference()
{
    if (handle)
        HandleRegistry::Instance().Release(handle);
}

int HandleRegistry::SlotOf(const void* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    return Find(handle);
}
