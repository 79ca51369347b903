// Triple-DES against known answers (checked with `openssl enc -des-ede3 -nopad`),
// the device challenge of a handle, the CRC scrambler and the library generator.
#include "crcscrambler.h"
#include "debugoutput.h"
#include "handleobject.h"
#include "hexbytes.h"
#include "inifile.h"
#include "libraryrandom.h"
#include "librarysecrets.h"
#include "memoryhandle.h"
#include "porthandle.h"
#include "quillomat.h"
#include "tempdir.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

// Hex text for a 24-byte key and one 8-byte block each way; spaces between key parts are allowed.
struct Vector {
    const char* key; // 24 bytes
    const char* plain;
    const char* cipher;
};

// K1 = K2 = K3 rows are the standard's single-DES known answers.
const Vector kVectors[] = {
    {"133457799BBCDFF1 133457799BBCDFF1 133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101 0101010101010101 0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0123456789ABCDEF 23456789ABCDEF01 456789ABCDEF0123", "5468652071756663", "A826FD8CE53B855F"},
    {"0123456789ABCDEF 23456789ABCDEF01 456789ABCDEF0123", "0000000000000000", "4EBA739C998BCB60"},
    {"0123456789ABCDEF FEDCBA9876543210 89ABCDEF01234567", "FFFFFFFFFFFFFFFF", "54C0EA58976D4E2C"},
};

// Encrypt and decrypt each return 0. Flipping the lowest bit of every key byte must leave the
// ciphertext unchanged.
TEST(TripleDes, KnownAnswersBothWays)
{
    for (size_t i = 0; i < sizeof(kVectors) / sizeof(kVectors[0]); ++i) {
        const Vector& v = kVectors[i];
        Bytes key = HexBytes(v.key), plain = HexBytes(v.plain), cipher = HexBytes(v.cipher);
        ASSERT_EQ(key.size(), 24u);
        unsigned char out[8] = {};
        EXPECT_EQ(ZK_TripleDES_Encrypt(plain.data(), key.data(), out), 0);
        EXPECT_EQ(ToHex(out, 8), ToHex(cipher)) << "row " << i << " encrypt";
        EXPECT_EQ(ZK_TripleDES_Decrypt(cipher.data(), key.data(), out), 0);
        EXPECT_EQ(ToHex(out, 8), ToHex(plain)) << "row " << i << " decrypt";

        // The parity (lowest) bit of every key byte is ignored.
        for (unsigned char& b : key)
            b ^= 1;
        ZK_TripleDES_Encrypt(plain.data(), key.data(), out);
        EXPECT_EQ(ToHex(out, 8), ToHex(cipher)) << "row " << i << " parity flipped";
    }
}

// Sixty-four derived key and block pairs must each come back unchanged after a round trip, and no
// ciphertext may equal its plaintext.
TEST(TripleDes, DecryptUndoesEncryptAndKeyOrderMatters)
{
    unsigned char key[24];
    unsigned char block[8];
    for (int round = 0; round < 64; ++round) {
        for (int i = 0; i < 24; ++i)
            key[i] = uint8_t(round * 37 + i * 11 + (i >> 3) * 101);
        for (int i = 0; i < 8; ++i)
            block[i] = uint8_t(round * 13 + i * 29);
        unsigned char c[8], back[8];
        ZK_TripleDES_Encrypt(block, key, c);
        ZK_TripleDES_Decrypt(c, key, back);
        ASSERT_EQ(ToHex(back, 8), ToHex(block, 8)) << "round " << round;
        ASSERT_NE(ToHex(c, 8), ToHex(block, 8)) << "round " << round;
    }
    // Swapping K1 and K3 changes the result (three independent keys).
    Bytes k = HexBytes(kVectors[2].key), plain = HexBytes(kVectors[2].plain);
    // Swaps bytes 0–7 (K1) with bytes 16–23 (K3).
    std::swap_ranges(k.begin(), k.begin() + 8, k.begin() + 16);
    unsigned char out[8];
    ZK_TripleDES_Encrypt(plain.data(), k.data(), out);
    EXPECT_NE(ToHex(out, 8), std::string("A8 26 FD 8C E5 3B 85 5F"));
}

// Internal maps the public handle to its PortHandle. A wrong answer still records an answer time,
// but the result stays 0. A null or foreign pointer also gives 0.
TEST(DeviceChallenge, EncryptionResultBeforeAndAfterAnswer)
{
    MemoryHandle m(64);
    void* handle = m.handle;
    PortHandle* h = Internal(handle);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(handle), 0) << "no answer yet";

    unsigned char wrong[8];
    std::memcpy(wrong, h->challenge.challengeExpected, 8);
    wrong[7] ^= 0x80;
    h->StoreChallengeAnswer(wrong, 8);
    EXPECT_NE(h->challenge.challengeAnswerTimeMs, 0u);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(handle), 0) << "wrong answer";

    // Short, even where the missing byte would have been the zero it is padded with.
    h->challenge.challengeExpected[7] = 0;
    // An answer of 7 bytes is rejected even though padding it with a zero would match the expected
    // value.
    h->StoreChallengeAnswer(h->challenge.challengeExpected, 7);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(handle), 0) << "short answer";

    h->StoreChallengeAnswer(h->challenge.challengeExpected, 8);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(handle), 1);

    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(nullptr), 0);
    int foreign = 0;
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(&foreign), 0);
}

// Sixteen handles give sixteen distinct challenges. Every challenge byte lies in 0x20–0x7E, no
// answer time is set yet, and two successive handshake tokens differ.
TEST(DeviceChallenge, PrintableBytesPerHandleUnderTheKeySetting)
{
    // Many handles made within the same second: each draws its own challenge.
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        PortHandle h;
        for (unsigned char b : h.challenge.challengeBytes)
            EXPECT_TRUE(b >= 0x20 && b <= 0x7E) << int(b);
        seen.insert(ToHex(h.challenge.challengeBytes, 8));
        EXPECT_EQ(h.challenge.challengeAnswerTimeMs, 0u);
        unsigned char t1[4], t2[4];
        h.DrawHandshakeToken(t1);
        h.DrawHandshakeToken(t2);
        EXPECT_NE(ToHex(t1, 4), ToHex(t2, 4));
    }
    EXPECT_EQ(seen.size(), 16u);

    // The expected answer is the encryption under the configured key.
    const Bytes custom = HexBytes("0123456789ABCDEF 23456789ABCDEF01 456789ABCDEF0123");
    unsigned char builtIn[kChallengeKeySize];
    GetChallengeKey(builtIn);
    SetChallengeKey(custom.data());
    {
        PortHandle h;
        unsigned char expect[8];
        ZK_TripleDES_Encrypt(h.challenge.challengeBytes, custom.data(), expect);
        EXPECT_EQ(ToHex(h.challenge.challengeExpected, 8), ToHex(expect, 8));
    }
    // Passing null restores the built-in key, which the next handle's expected answer must use.
    SetChallengeKey(nullptr);
    unsigned char restored[kChallengeKeySize];
    GetChallengeKey(restored);
    EXPECT_EQ(ToHex(restored, kChallengeKeySize), ToHex(builtIn, kChallengeKeySize));
    PortHandle h;
    unsigned char expect[8];
    ZK_TripleDES_Encrypt(h.challenge.challengeBytes, builtIn, expect);
    EXPECT_EQ(ToHex(h.challenge.challengeExpected, 8), ToHex(expect, 8));
}

// SeedAndNextLibraryRandom reseeds and returns the first value, 41 for seed 1. Every value checked
// lies between 0 and 32767.
TEST(LibraryRandom, SeedableFifteenBitSequence)
{
    // The runtime generator's sequence: seed 1 starts 41, 18467, 6334.
    SeedLibraryRandom(1);
    EXPECT_EQ(NextLibraryRandom(), 41);
    EXPECT_EQ(NextLibraryRandom(), 18467);
    EXPECT_EQ(NextLibraryRandom(), 6334);
    EXPECT_EQ(SeedAndNextLibraryRandom(1), 41);
    for (unsigned seed : {0u, 12345u, 0xFFFFFFFFu}) {
        SeedLibraryRandom(seed);
        for (int i = 0; i < 1000; ++i) {
            int v = NextLibraryRandom();
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 32767);
        }
    }
}

TEST(CrcScrambler, KeyBytesAndSettings)
{
    // Values worked out by hand from the CRC rule over seed and constant.
    struct Row {
        uint16_t seed;
        uint8_t key;
    };
    const Row rows[] = {{0x0000, 0x20}, {0x1234, 0x17}, {0x7FFF, 0x41}};
    for (const Row& r : rows)
        EXPECT_EQ(int(ScramblerKeyByte(r.seed)), int(r.key)) << std::hex << r.seed;

    // Flipping one bit of the constant changes the key byte for seed 0x1234, and resetting brings
    // back 0x17.
    ScramblerParameters other = GetScramblerParameters();
    other.constant[3] ^= 0x01;
    SetScramblerParameters(other);
    EXPECT_NE(int(ScramblerKeyByte(0x1234)), 0x17);
    ResetScramblerParameters();
    EXPECT_EQ(int(ScramblerKeyByte(0x1234)), 0x17);
}

// A deployment sets the shared values in the library's ini file, section "Firmware",
// as hexadecimal text; what is absent or malformed stays built in, and no value is
// ever logged or written back.
TEST(LibrarySecrets, ReadFromTheIniFileOnce)
{
    const std::string key = "00112233445566778899AABBCCDDEEFF0011223344556677";
    struct Row {
        const char* name;
        const char* challengeKey;
        const char* constant;
        const char* crcInitial;
        const char* crcXor;
        bool keyApplied, constantApplied, crcApplied;
    };
    // Lowercase hex is accepted. The key needs 48 hex digits and the constant needs 8. The two CRC
    // values are applied together or not at all, so one bad value keeps both built in.
    const Row rows[] = {
        {"all set", key.c_str(), "6b1dc493", "A5", "3C", true, true, true},
        {"absent", nullptr, nullptr, nullptr, nullptr, false, false, false},
        {"key too short", "0011223344", "6B1DC493", "A5", "3C", false, true, true},
        {"key not hex", "ZZ112233445566778899AABBCCDDEEFF0011223344556677", nullptr, nullptr, nullptr, false, false,
         false},
        {"constant too long", key.c_str(), "6B1DC49300", "A5", "3C", true, false, true},
        {"crc values not hex", nullptr, "6B1DC493", "G5", "3C7", false, true, false},
    };
    // Static, so that the capture-less lambda given as the sink can append to it.
    static std::string debug;
    SetDebugOutputSinkForTest([](const char* text) { debug += text; });
    unsigned char builtInKey[kChallengeKeySize];
    GetChallengeKey(builtInKey);
    const ScramblerParameters builtIn = GetScramblerParameters();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir temp;
        SetTempDirectoryForTest(temp.Path());
        std::string ini;
        ASSERT_TRUE(GetLibraryIniPath(&ini));
        // The Port entry makes the file hold other content, which the before-and-after comparison
        // must find unchanged.
        ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "lp0", "/dev/usb/lp0"));
        const std::pair<const char*, const char*> values[] = {{"ChallengeKey", row.challengeKey},
                                                              {"ScramblerConstant", row.constant},
                                                              {"ScramblerCrcInitial", row.crcInitial},
                                                              {"ScramblerCrcXor", row.crcXor}};
        for (const auto& v : values) {
            if (v.second) {
                ASSERT_TRUE(IniWriteString(ini.c_str(), "Firmware", v.first, v.second));
            }
        }
        const std::string before = ReadFileText(ini);
        debug.clear();
        ReloadLibrarySecretsForTest();

        unsigned char got[kChallengeKeySize];
        GetChallengeKey(got);
        EXPECT_EQ(ToHex(got, kChallengeKeySize),
                  row.keyApplied ? ToHex(HexBytes(key)) : ToHex(builtInKey, kChallengeKeySize));
        // A handle's challenge is enciphered under the key in force.
        PortHandle h;
        unsigned char expect[8];
        ZK_TripleDES_Encrypt(h.challenge.challengeBytes, got, expect);
        EXPECT_EQ(ToHex(h.challenge.challengeExpected, 8), ToHex(expect, 8));

        ScramblerParameters p = GetScramblerParameters();
        const Bytes constant =
            row.constantApplied ? HexBytes("6B 1D C4 93") : Bytes(builtIn.constant, builtIn.constant + 4);
        EXPECT_EQ(ToHex(p.constant, 4), ToHex(constant));
        EXPECT_EQ(int(p.crcInitial), row.crcApplied ? 0xA5 : int(builtIn.crcInitial));
        EXPECT_EQ(int(p.crcXor), row.crcApplied ? 0x3C : int(builtIn.crcXor));

        EXPECT_EQ(ReadFileText(ini), before) << "the library writes nothing back";
        for (const auto& v : values) {
            // Values of one character are skipped, since they would match text that happens to
            // contain the same character.
            if (v.second && std::strlen(v.second) > 1) {
                EXPECT_EQ(debug.find(v.second), std::string::npos) << "a value reached the debug output";
            }
        }
        // The name ChallengeKey reaches the debug output only when a key was given and rejected.
        const bool malformed = !row.keyApplied && row.challengeKey;
        EXPECT_EQ(debug.find("ChallengeKey") != std::string::npos, malformed) << debug;
    }
    // Put back the sink, the temporary directory, the secrets, the key and the scrambler, so that
    // later tests see the built-in values.
    SetDebugOutputSinkForTest(nullptr);
    SetTempDirectoryForTest("");
    ReloadLibrarySecretsForTest();
    SetChallengeKey(nullptr);
    ResetScramblerParameters();
}

TEST(CrcScrambler, SameSecondSameSeedAndInPlace)
{
    const Bytes source = HexBytes("00 01 7F 80 FF 1B 40");
    Bytes a(source.size()), b(source.size());
    int seedA = -1, seedB = -1;
    int ra = 0, rb = 0;
    // Retry across a second boundary: the seed follows the clock's second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t t0 = time(nullptr);
        ra = ZK_CRC_Encrypt(source.data(), unsigned(source.size()), a.data(), &seedA);
        rb = ZK_CRC_Encrypt(source.data(), unsigned(source.size()), b.data(), &seedB);
        if (time(nullptr) == t0)
            break;
    }
    EXPECT_EQ(ra, seedA);
    EXPECT_EQ(rb, seedB);
    EXPECT_EQ(seedA, seedB);
    EXPECT_GE(seedA, 0);
    EXPECT_LE(seedA, 32767);
    EXPECT_EQ(ToHex(a), ToHex(b));
    // Every byte is XORed with the same key byte derived from the seed, and the return value
    // equals the seed reported.
    const uint8_t key = ScramblerKeyByte(uint16_t(seedA));
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(a[i], source[i] ^ key) << i;

    // In place: source and destination the same buffer.
    Bytes buffer = source;
    // A null seed pointer is allowed, and the seed is still returned.
    int seed = ZK_CRC_Encrypt(buffer.data(), unsigned(buffer.size()), buffer.data(), nullptr);
    const uint8_t inPlaceKey = ScramblerKeyByte(uint16_t(seed));
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(buffer[i], source[i] ^ inPlaceKey) << i;

    // Length 0 writes nothing but still reports the seed.
    unsigned char untouched[2] = {0xAA, 0x55};
    int seed0 = -1;
    int r0 = ZK_CRC_Encrypt(source.data(), 0, untouched, &seed0);
    EXPECT_EQ(r0, seed0);
    EXPECT_GE(seed0, 0);
    EXPECT_EQ(untouched[0], 0xAA);
    EXPECT_EQ(untouched[1], 0x55);
}

} // namespace
