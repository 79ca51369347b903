#include "porthandle.h"

#include "eventlist.h"
#include "handleregistry.h"
#include "librarysecrets.h"
#include "nowms.h"
#include "rundetached.h"
#include "tripledes.h"

#include <cstring>
#include <ctime>

namespace {

uint32_t EngineSeed(const void* self)
{
    try {
        std::random_device device;
        return device();
    } catch (...) {
        // No entropy source: still differ between handles and runs.
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint32_t(ts.tv_nsec) ^ uint32_t(ts.tv_sec) ^ uint32_t(reinterpret_cast<uintptr_t>(self));
    }
}

} // namespace

PortHandle::PortHandle() : random(EngineSeed(this))
{
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    for (unsigned char& b : challenge.challengeBytes)
        b = static_cast<unsigned char>(printable(random));
    unsigned char key[kChallengeKeySize];
    GetChallengeKey(key);
    TripleDes(key).Encrypt(challenge.challengeBytes, challenge.challengeExpected);
    std::memset(key, 0, sizeof(key));
}

PortHandle::~PortHandle()
{
    // The writers only point at the transports; detach them before those go.
    posPrinter.SetIO(nullptr);
    labelPrinter.SetIO(nullptr);
    settingPackage.SetIO(nullptr);
}

void PortHandle::StoreChallengeAnswer(const unsigned char* answer, int length)
{
    if (!answer || length <= 0)
        return;
    if (length > 8)
        length = 8;
    std::lock_guard<std::mutex> lock(packageMutex);
    std::memset(challenge.challengeAnswer, 0, sizeof(challenge.challengeAnswer));
    std::memcpy(challenge.challengeAnswer, answer, size_t(length));
    challenge.challengeAnswerLength = length;
    uint64_t now = NowMs();
    challenge.challengeAnswerTimeMs = now ? now : 1;
}

bool PortHandle::ChallengeAnswerMatches()
{
    std::lock_guard<std::mutex> lock(packageMutex);
    return challenge.challengeAnswerTimeMs != 0 && challenge.challengeAnswerLength == 8 &&
           std::memcmp(challenge.challengeAnswer, challenge.challengeExpected, 8) == 0;
}

namespace {

std::mutex testTokenMutex;
bool testTokenSet = false;
unsigned char testToken[4];

} // namespace

void PortHandle::SetHandshakeTokenForTest(const unsigned char* token)
{
    std::lock_guard<std::mutex> lock(testTokenMutex);
    testTokenSet = token != nullptr;
    if (token)
        std::memcpy(testToken, token, sizeof testToken);
}

void PortHandle::DrawHandshakeToken(unsigned char token[4])
{
    {
        std::lock_guard<std::mutex> lock(testTokenMutex);
        if (testTokenSet) {
            std::memcpy(token, testToken, sizeof testToken);
            return;
        }
    }
    std::lock_guard<std::mutex> lock(randomMutex);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 4; ++i)
        token[i] = static_cast<unsigned char>(byte(random));
}

void OpenEventGate::Arm()
{
    std::lock_guard<std::mutex> lock(mutex);
    armed = true;
}

void OpenEventGate::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        armed = false;
    }
    released.notify_all();
}

void OpenEventGate::Wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [this] { return !armed; });
}

namespace {

// The close export's work after the registry's reference was claimed; it holds the
// export's own reference and drops it with the registry's.
void FinishClose(PortHandle* h)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    void* token = h->token;
    if (h->currentIO)
        h->currentIO->Close();
    registry.Release(token);
    registry.Release(token);
}

void DeferredCloseThread(void* argument)
{
    try {
        FinishClose(static_cast<PortHandle*>(argument));
    } catch (...) {
    }
}

// Runs with a call reference held, so the object stays alive throughout.
void CloseHeld(PortHandle* h)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    void* token = h->token;
    if (h->currentIO)
        h->currentIO->Close();
    if (h->ClaimRegistryReference())
        registry.Release(token);
    registry.Release(token);
}

} // namespace

bool ClosePortHandle(void* token)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    PortHandle* h = registry.AddRef(token);
    if (!h)
        return false;
    // Claimed before the transport closes: the close watch that this close sets off
    // may still hold the handle for a moment, and a second close meanwhile must see
    // a handle that is already ended.
    if (!h->ClaimRegistryReference()) {
        registry.Release(token);
        return false;
    }
    // Inside an event callback the transport's close would wait for threads that may
    // be waiting for this one: the receive thread running the callback, or another
    // handle's receive thread that wants the list this callback is fired from.
    if (InsideEventCallback() && RunDetached(DeferredCloseThread, h))
        return true;
    FinishClose(h);
    return true;
}

bool ClosePortHandleFromWatch(void* token)
{
    PortHandle* h = HandleRegistry::Instance().AddRef(token);
    if (!h)
        return false;
    CloseHeld(h);
    return true;
}
