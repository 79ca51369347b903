/*
 * Runs one function call on a detached POSIX thread that nobody joins. RunDetached packs the
 * function and argument into a heap DetachedCall and hands it to the new thread, which owns it
 * from then on. Before the thread exists, each failure path deletes the record itself. An
 * atomically stored gate, when set, can refuse the start before anything is allocated.
 */
#include "rundetached.h"

#include <pthread.h>

#include <atomic>
#include <new>

namespace {
std::atomic<RunDetachedGate> g_gate{nullptr};

struct DetachedCall {
    void (*function)(void*);
    void* argument;
};

void* DetachedEntry(void* raw)
{
    DetachedCall* call = static_cast<DetachedCall*>(raw);
    try {
        call->function(call->argument);
    } catch (...) {
        // Nothing may leave a thread entry.
    }
    // The thread owns the record and deletes it here, even when the function threw.
    delete call;
    return nullptr;
}
} // namespace

void SetRunDetachedGateForTest(RunDetachedGate gate) { g_gate.store(gate); }

bool RunDetached(void (*function)(void*), void* argument)
{
    if (!function)
        return false;
    if (RunDetachedGate gate = g_gate.load()) {
        if (!gate())
            return false;
    }
    DetachedCall* call = new (std::nothrow) DetachedCall{function, argument};
    if (!call)
        return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete call;
        return false;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &DetachedEntry, call);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete call;
        return false;
    }
    return true;
}
