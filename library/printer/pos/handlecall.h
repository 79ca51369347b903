#pragma once
// The road of an export that writes through a handle's command objects: one
// registry reference held for the call, the work done on the live handle, 1 only
// when the work reports success. A handle that is not live gives 0 untouched; no
// exception leaves the export.
#include "handleregistry.h"
#include "porthandle.h"

template <class Work>
int WithHandle(void* handle, Work work)
{
    try {
        HandleReference ref(handle);
        return ref && work(*ref.get()) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Notes in the handle's layout mirror what the printer was just told, once the
// write went out whole; the written result passes through.
inline bool Mirror(bool written, PosLayoutState::Field& field, int32_t value)
{
    if (written)
        PosLayoutState::Set(field, value);
    return written;
}
