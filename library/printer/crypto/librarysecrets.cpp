#include "librarysecrets.h"

#include <cstring>
#include <mutex>

namespace {

const char kBuiltInChallengeKey[kChallengeKeySize + 1] = "Tq7#mV2pLx9!Rw4zKc8$Hn5e";
const ScramblerParameters kBuiltInScrambler = {{0x6B, 0x1D, 0xC4, 0x92}, 0xFF, 0x8C};

struct Secrets {
    std::mutex mutex;
    unsigned char challengeKey[kChallengeKeySize];
    ScramblerParameters scrambler;
    Secrets()
    {
        std::memcpy(challengeKey, kBuiltInChallengeKey, kChallengeKeySize);
        scrambler = kBuiltInScrambler;
    }
};

Secrets& TheSecrets()
{
    static Secrets* s = new Secrets; // never destroyed: handles may be built from detached threads at exit
    return *s;
}

} // namespace

void GetChallengeKey(unsigned char key[kChallengeKeySize])
{
    Secrets& s = TheSecrets();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memcpy(key, s.challengeKey, kChallengeKeySize);
}

void SetChallengeKey(const unsigned char* key)
{
    Secrets& s = TheSecrets();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memcpy(s.challengeKey, key ? key : reinterpret_cast<const unsigned char*>(kBuiltInChallengeKey),
                kChallengeKeySize);
}

ScramblerParameters GetScramblerParameters()
{
    Secrets& s = TheSecrets();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.scrambler;
}

void SetScramblerParameters(const ScramblerParameters& parameters)
{
    Secrets& s = TheSecrets();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scrambler = parameters;
}

void ResetScramblerParameters() { SetScramblerParameters(kBuiltInScrambler); }
