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

/* Event callbacks. Every registered callback hears the events of every handle; the
 * user value is passed back unchanged. Texts and bytes are valid only during the call.
 * A callback may not add to or remove from the list that is calling it (such calls
 * return 0). */
typedef void (*ZK_OnPortClosedEvent)(void* handle, void* user);
typedef void (*ZK_OnPortOpenFailedEvent)(void* handle, const char* name, void* user);
typedef void (*ZK_OnPortOpenedEvent)(void* handle, const char* name, void* user);
typedef void (*ZK_OnPortReceivedEvent)(void* handle, const unsigned char* data, int length, void* user);
typedef void (*ZK_OnPortWrittenEvent)(void* handle, const unsigned char* data, int length, void* user);
typedef void (*ZK_OnPrinterPrintedEvent)(void* handle, uint32_t printed_count, void* user);
typedef void (*ZK_OnPrinterReceivedEvent)(void* handle, uint32_t received_count, void* user);
typedef void (*ZK_OnPrinterStatusEvent)(void* handle, uint64_t error_bits, uint64_t info_bits, void* user);

/* Add: 1 when appended; 0 for a null callback or one already added (the first user
 * value stays). Remove: 1 when removed, 0 when the callback was not added. */
ZK_API int ZK_Port_AddOnPortClosedEvent(ZK_OnPortClosedEvent callback, void* user);
ZK_API int ZK_Port_RemoveOnPortClosedEvent(ZK_OnPortClosedEvent callback);
/* Fired with a null handle and the name given to the open function. */
ZK_API int ZK_Port_AddOnPortOpenFailedEvent(ZK_OnPortOpenFailedEvent callback, void* user);
ZK_API int ZK_Port_RemoveOnPortOpenFailedEvent(ZK_OnPortOpenFailedEvent callback);
ZK_API int ZK_Port_AddOnPortOpenedEvent(ZK_OnPortOpenedEvent callback, void* user);
ZK_API int ZK_Port_RemoveOnPortOpenedEvent(ZK_OnPortOpenedEvent callback);
/* Once per received chunk, on the port's receive thread. */
ZK_API int ZK_Port_AddOnPortReceivedEvent(ZK_OnPortReceivedEvent callback, void* user);
ZK_API int ZK_Port_RemoveOnPortReceivedEvent(ZK_OnPortReceivedEvent callback);
/* Once per write that wrote bytes, on the writing thread. */
ZK_API int ZK_Port_AddOnPortWrittenEvent(ZK_OnPortWrittenEvent callback, void* user);
ZK_API int ZK_Port_RemoveOnPortWrittenEvent(ZK_OnPortWrittenEvent callback);

/* Called for each device a search finds. */
typedef void (*ZK_DeviceFoundCallback)(const char* name, const char* address, void* user);

/* Bluetooth LE, Bluetooth and Wi-Fi Direct device searches: not available on this
 * platform; each returns at once and never calls the callback. */
ZK_API void ZK_Port_EnumBleDevice(unsigned int timeout, ZK_DeviceFoundCallback callback, void* user);
ZK_API void ZK_Port_EnumBtDevice(unsigned int timeout, ZK_DeviceFoundCallback callback, void* user);
ZK_API void ZK_Port_EnumWiFiP2PDevice(unsigned int timeout, ZK_DeviceFoundCallback callback, void* user);
/* Wi-Fi Direct link: not available; Connect and IsConnected return 0 (not connected),
 * Disconnect returns at once. */
ZK_API int ZK_Port_WiFiP2P_Connect(const char* address, unsigned int timeout);
ZK_API int ZK_Port_WiFiP2P_IsConnected(void);
ZK_API void ZK_Port_WiFiP2P_Disconnect(void);

/* A network printer found by ZK_Port_EnumNetPrinter; the strings live only during the call. */
typedef void (*ZK_NetPrinterCallback)(const char* local_ip, const char* discovered_mac, const char* discovered_ip,
                                      const char* discovered_name, void* user);
/* Searches the local IPv4 networks by UDP broadcast for timeout_ms (rounded up to whole
 * seconds) or until *cancel becomes non-zero; the callback may run on several threads at
 * once. Returns 0 (-1 on an internal failure). */
ZK_API int ZK_Port_EnumNetPrinter(unsigned timeout_ms, int* cancel, ZK_NetPrinterCallback callback, void* user);

/* ---- Port data ---------------------------------------------------------- */

/* ---- Receipt printing (Pos) --------------------------------------------- */

/* ---- Page mode ---------------------------------------------------------- */

/* ---- Label mode --------------------------------------------------------- */

/* ---- Printer status and queries ------------------------------------------ */

/* The printer's own reports, on the receive thread: printed count, received count,
 * and the error and information status words. */
ZK_API int ZK_Printer_AddOnPrinterPrintedEvent(ZK_OnPrinterPrintedEvent callback, void* user);
ZK_API int ZK_Printer_RemoveOnPrinterPrintedEvent(ZK_OnPrinterPrintedEvent callback);
ZK_API int ZK_Printer_AddOnPrinterReceivedEvent(ZK_OnPrinterReceivedEvent callback, void* user);
ZK_API int ZK_Printer_RemoveOnPrinterReceivedEvent(ZK_OnPrinterReceivedEvent callback);
ZK_API int ZK_Printer_AddOnPrinterStatusEvent(ZK_OnPrinterStatusEvent callback, void* user);
ZK_API int ZK_Printer_RemoveOnPrinterStatusEvent(ZK_OnPrinterStatusEvent callback);

/* What the printer last reported by itself. Each output pointer may be null. Times are
 * milliseconds since 1970 (0 until the first report). Return 1, or 0 for an invalid handle. */
/* Error word, information word and the time of the last status report. */
ZK_API int ZK_Printer_GetPrinterStatusInfo(void* handle, uint64_t* error_bits, uint64_t* info_bits,
                                           uint64_t* time_ms);
/* Printed count and its time. */
ZK_API int ZK_Printer_GetPrinterPrintedInfo(void* handle, uint32_t* printed_count, uint64_t* time_ms);
/* Received count and its time. */
ZK_API int ZK_Printer_GetPrinterReceivedInfo(void* handle, uint32_t* received_count, uint64_t* time_ms);
/* The two resolution bytes and the dots per millimetre (0 while unknown). */
ZK_API int ZK_Printer_GetPrinterResolutionInfo(void* handle, int* resolution1, int* resolution2, int* dots_per_mm);

/* ---- Protocol packets and firmware update ------------------------------- */

/* ---- Settings ----------------------------------------------------------- */

/* Sends the hardware settings frame that changes only the print speed (mm/s).
 * 1 when all 31 bytes went out; 0 for a handle that is not open or a failed write. */
ZK_API int ZK_Settings_Hardware_SetPrintSpeed(void* handle, int speed);
/* Stores the Wi-Fi network; an empty password means an open network, else WPA2-PSK/AES.
 * 0 when the SSID or password is over 255 bytes, the handle is not open or the write failed. */
ZK_API int ZK_Settings_WiFi_SetWiFiSSIDAndPassword(void* handle, const char* ssid, const char* password);

/* ---- UDP broadcast configuration ---------------------------------------- */

/* Each sends one configuration datagram to remote_host:remote_port (a dotted IPv4
 * address, usually "255.255.255.255") every interval_ms until the printer with that MAC
 * ("00-11-22-33-44-55") answers: 1, or timeout_ms passed: 0. Bad MAC or address text: 0. */
ZK_API int ZK_UDPBroadcast_ConfirmConfiguration(const char* local_ip, int local_port, const char* remote_host,
                                                int remote_port, const char* mac, unsigned interval_ms,
                                                unsigned timeout_ms);
/* flag non-zero: static address settings; 0: the printer's automatic mode. */
ZK_API int ZK_UDPBroadcast_ConfigIP(const char* local_ip, int local_port, const char* remote_host, int remote_port,
                                    const char* mac, int flag, const char* ip, const char* mask, const char* gateway,
                                    unsigned interval_ms, unsigned timeout_ms);
/* The printer's name; at most its first 127 bytes are sent. */
ZK_API int ZK_UDPBroadcast_ConfigName(const char* local_ip, int local_port, const char* remote_host, int remote_port,
                                      const char* mac, const char* name, unsigned interval_ms, unsigned timeout_ms);

/* ---- AirKiss ------------------------------------------------------------ */

/* Broadcasts the network name and password by AirKiss until a device answers (1) or
 * timeout_ms (whole seconds, rounded up) passed or the call was canceled (0). Calls
 * run one at a time. */
ZK_API int ZK_Airkiss_ConfigWireless(const char* ssid, const char* password, unsigned timeout_ms);
/* Makes a running ZK_Airkiss_ConfigWireless return 0 soon. */
ZK_API void ZK_Airkiss_CancelConfig(void);

/* ---- Triple-DES and CRC scrambler --------------------------------------- */

/* Triple-DES of one 8-byte block under a 24-byte key (K1, K2, K3; key parity bits
 * ignored): output = E_K3(D_K2(E_K1(input))). Returns 0. */
ZK_API int ZK_TripleDES_Encrypt(const unsigned char* input, const unsigned char* key, unsigned char* output);
/* The inverse: output = D_K1(E_K2(D_K3(input))). Returns 0. */
ZK_API int ZK_TripleDES_Decrypt(const unsigned char* input, const unsigned char* key, unsigned char* output);
/* 1 when the printer's answer to the handle's device challenge arrived and matches;
 * 0 for an invalid handle, no answer yet, or a wrong answer. Sends nothing. */
ZK_API int ZK_TripleDES_GetEncryptionResult(void* handle);
/* XORs length bytes of source into destination (may be the same buffer) with a key
 * byte derived from a seed (0..32767) drawn after seeding the library's generator
 * with the current second; the seed is returned and stored through seed_out. */
ZK_API int ZK_CRC_Encrypt(const unsigned char* source, unsigned length, unsigned char* destination, int* seed_out);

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
