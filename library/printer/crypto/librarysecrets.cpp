/*
 * Keeps the challenge key and scrambler parameters in one object built on first use and guarded by
 * a mutex. On first use it copies the built-in values, then overrides each one the ini file gives
 * as valid hexadecimal; the settings are read independently, so a bad one leaves the others
 * applied. Getters copy out under the lock, setters replace under it, and the test reload repeats
 * the first-use load.
 */
#include "librarysecrets.h"

#include "debugoutput.h"
#include "hexdigit.h"
#include "inifile.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

const char kBuiltInChallengeKey[kChallengeKeySize + 1] = "Tq7#mV2pLx9!Rw4zKc8$Hn5e";
const ScramblerParameters kBuiltInScrambler = {{0x6B, 0x1D, 0xC4, 0x92}, 0xFF, 0x8C};

// Exactly 2 x size hexadecimal digits into out. Absent: false, quietly. Malformed:
// false, with a line that names the key; the text itself is never shown.
bool ReadHexSetting(const std::string& ini, const char* key, unsigned char* out, size_t size)
{
    char text[256];
    if (!IniReadString(ini.c_str(), kSecretsIniSection, key, "", text, sizeof text) || !text[0])
        return false;
    // The length is checked first, so ScramblerCrcXor given "8" or "08F" is rejected; the loop
    // stops at the first non-hexadecimal digit. Example: "3F" gives byte 0x3F.
    bool ok = std::strlen(text) == 2 * size;
    // Sized for the largest setting, the 24-byte key; every call here passes a size of 24 or less.
    unsigned char bytes[kChallengeKeySize];
    for (size_t i = 0; ok && i < size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok)
            bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    // Both the text and the decoded bytes are zeroed whether or not the value was valid.
    std::memset(text, 0, sizeof text);
    // out changes only on full success, so a malformed value leaves the built-in one in place.
    if (ok)
        std::memcpy(out, bytes, size);
    std::memset(bytes, 0, sizeof bytes);
    if (!ok)
        DebugOutputFormat("quillomat.ini [%s] %s: not %d hexadecimal digits, the built-in value is used\n",
                          kSecretsIniSection, key, int(2 * size));
    return ok;
}

struct Secrets {
    std::mutex mutex;
    unsigned char challengeKey[kChallengeKeySize];
    ScramblerParameters scrambler;
    // Built on first use through TheSecrets, so the ini file is read then, not at program start.
    Secrets() { Load(); }
    void Load()
    {
        std::memcpy(challengeKey, kBuiltInChallengeKey, kChallengeKeySize);
        scrambler = kBuiltInScrambler;
        std::string ini;
        // Without an ini path the built-in values stay.
        if (!GetLibraryIniPath(&ini))
            return;
        ReadHexSetting(ini, kChallengeKeyIniKey, challengeKey, kChallengeKeySize);
        ReadHexSetting(ini, kScramblerConstantIniKey, scrambler.constant, kScramblerConstantSize);
        ReadHexSetting(ini, kScramblerCrcInitialIniKey, &scrambler.crcInitial, 1);
        ReadHexSetting(ini, kScramblerCrcXorIniKey, &scrambler.crcXor, 1);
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
    // Copies exactly 24 bytes; the built-in text's terminator is not copied.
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

// Goes through the setter, so it takes the same lock.
void ResetScramblerParameters() { SetScramblerParameters(kBuiltInScrambler); }

void ReloadLibrarySecretsForTest()
{
    Secrets& s = TheSecrets();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The lock is held across the whole load, so readers never see a half-applied set; values
    // given through the setters are replaced.
    s.Load();
}
