/* Printer command library: the plain C interface.
 *
 * Every function returns 1 or 0 (success or failure), or a byte count, unless its
 * comment says otherwise. A handle is the opaque pointer an open function returned;
 * a handle that is not open fails the call. Lists are zero-separated strings ended
 * by an empty string. Wide text is UTF-16 in 16-bit units.
 */
#ifndef QUILLOMAT_H
#define QUILLOMAT_H

#include <stddef.h>
#include <stdint.h>

#if defined(QUILLOMAT_BUILDING)
#define ZK_API __attribute__((visibility("default")))
#else
#define ZK_API
#endif

#ifdef __cplusplus
typedef char16_t zk_wchar;
extern "C" {
#else
typedef uint16_t zk_wchar;
#endif

/* ---- Library ------------------------------------------------------------ */

/* The library's version text, "1.1.2.20240719"; the same pointer on every call. */
ZK_API const char* ZK_Library_Version(void);

/* ---- Ports and events --------------------------------------------------- */

/* Serial port names ("/dev/ttyUSB0") as a list; null buffer or size 0 only measures.
 * Returns the entries copied; *needed (may be null) gets the size of the whole list. */
ZK_API int ZK_Port_EnumCom(char* buffer, unsigned int size, unsigned int* needed);
/* Parallel port names ("/dev/lp0"), the same way as ZK_Port_EnumCom. */
ZK_API int ZK_Port_EnumLpt(char* buffer, unsigned int size, unsigned int* needed);
/* USB printers: first one "VID:0x1A2B,PID:0x3C4D" name per printer interface (",MI:01"
 * added on composite devices), then their device paths ("/dev/usb/lp0"), in one list. */
ZK_API int ZK_Port_EnumUsb(char* buffer, unsigned int size, unsigned int* needed);

/* ---- Port data ---------------------------------------------------------- */

/* ---- Receipt printing (Pos) --------------------------------------------- */

/* ---- Page mode ---------------------------------------------------------- */

/* ---- Label mode --------------------------------------------------------- */

/* ---- Printer status and queries ------------------------------------------ */

/* ---- Protocol packets and firmware update ------------------------------- */

/* ---- Settings ----------------------------------------------------------- */

/* ---- UDP broadcast configuration ---------------------------------------- */

/* ---- AirKiss ------------------------------------------------------------ */

/* ---- Triple-DES and CRC scrambler --------------------------------------- */

/* ---- Barcode, QR code and image helpers --------------------------------- */

/* ---- Logging ------------------------------------------------------------ */

/* USB ports opened afterwards write debug log files into this directory (created
 * when missing); null switches that off for later opens. */
ZK_API void ZK_Logger_SetDebugLogToDir(const char* directory);
/* Do nothing; kept for callers of the interface. */
ZK_API void ZK_Logger_SetDebugEnabled(int enable);
ZK_API void ZK_Logger_SetLogToFile(int enable);

#ifdef __cplusplus
}
#endif

#endif /* QUILLOMAT_H */
