/* A C caller of the shared library: the header compiles as C and the exports are
 * visible. Returns the number of failed checks. */
#include "quillomat.h"

#include <string.h>

/* Running total of the user values the close callback receives; it is added to the result, so any
   call of on_closed during the checks counts as a failure. */
static int seen;
/* Adds the integer carried in the user pointer to seen, so a call from the first registration adds
   1 and a call from the refused second one would add 2. */
static void on_closed(void* handle, void* user)
{
    (void)handle;
    seen += (int)(size_t)user;
}

/* Runs each check once in order and counts the ones that differ from what is expected; the event
   checks rely on the callback never firing here. */
int capi_crypto_events_failures(void)
{
    static const unsigned char key[24] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1, 0x13, 0x34, 0x57, 0x79,
                                          0x9B, 0xBC, 0xDF, 0xF1, 0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    static const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    static const unsigned char cipher[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    unsigned char out[8];
    unsigned char data[3] = {1, 2, 3};
    int seed = -1;
    int failures = 0;

    /* The version string must match character for character. */
    if (strcmp(ZK_Library_Version(), "1.1.2.20240719") != 0)
        ++failures;
    /* Encrypting plain must give cipher, and decrypting cipher with the same key must give plain
       back, so both directions are checked on one 8-byte block. */
    ZK_TripleDES_Encrypt(plain, key, out);
    if (memcmp(out, cipher, 8) != 0)
        ++failures;
    ZK_TripleDES_Decrypt(cipher, key, out);
    if (memcmp(out, plain, 8) != 0)
        ++failures;
    if (ZK_TripleDES_GetEncryptionResult(NULL) != 0)
        ++failures;
    /* The CRC runs in place, with data as both input and output; seed starts at -1, so a seed that
       is never written fails the 0 to 32767 range check, and the return value must equal the seed. */
    if (ZK_CRC_Encrypt(data, 3, data, &seed) != seed || seed < 0 || seed > 32767)
        ++failures;
    /* Registering on_closed succeeds once; registering the same function again, even with a
       different user value, returns 0, and one removal returns 1. */
    if (ZK_Port_AddOnPortClosedEvent(on_closed, (void*)(size_t)1) != 1)
        ++failures;
    if (ZK_Port_AddOnPortClosedEvent(on_closed, (void*)(size_t)2) != 0)
        ++failures;
    if (ZK_Port_RemoveOnPortClosedEvent(on_closed) != 1)
        ++failures;
    if (ZK_Printer_RemoveOnPrinterStatusEvent(NULL) != 0)
        ++failures;
    return failures + seen;
}
