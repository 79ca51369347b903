/*
 * C exports for the ciphers and the scrambler; each forwards to TripleDes, a handle lookup or
 * CrcScramble after checking only its pointers.
 */
#include "crcscrambler.h"
#include "handleregistry.h"
#include "porthandle.h"
#include "quillomat.h"
#include "tripledes.h"

extern "C" ZK_API int ZK_TripleDES_Encrypt(const unsigned char* input, const unsigned char* key, unsigned char* output)
{
    // A new key schedule is built on every call; with any null pointer nothing is written, and the
    // result is 0 either way.
    if (input && key && output)
        TripleDes(key).Encrypt(input, output);
    return 0;
}

extern "C" ZK_API int ZK_TripleDES_Decrypt(const unsigned char* input, const unsigned char* key, unsigned char* output)
{
    if (input && key && output)
        TripleDes(key).Decrypt(input, output);
    return 0;
}

extern "C" ZK_API int ZK_TripleDES_GetEncryptionResult(void* handle)
{
    HandleReference ref(handle);
    // An unknown handle gives 0, the same as an answer that does not match.
    if (!ref)
        return 0;
    return ref->ChallengeAnswerMatches() ? 1 : 0;
}

extern "C" ZK_API int ZK_CRC_Encrypt(const unsigned char* source, unsigned length, unsigned char* destination,
                                     int* seed_out)
{
    int seed = CrcScramble(source, length, destination);
    // The seed is returned and, when seed_out is given, stored there too.
    if (seed_out)
        *seed_out = seed;
    return seed;
}
