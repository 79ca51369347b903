/* Printer command library: the plain C interface.
 *
 * Every function returns 1 or 0 (success or failure), or a byte count, unless its
 * comment says otherwise. A handle is the opaque value an open function returned,
 * never null and not an address; a closed handle's value never names a port again.
 * A handle that is not open fails the call. Lists are zero-separated strings ended
 * by an empty string. Wide text is UTF-16 in 16-bit units. The debug output named
 * below is written to standard error, and only when the environment variable
 * QUILLOMAT_DEBUG is set (read once, at the first message).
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

/* Opening ports. Each returns a new handle, or null when the port does not open, 100
 * handles are live, a name does not fit 299 bytes, or the printer does not answer as
 * it must: on every port that can read, the printer has to answer the parameter
 * request with a positive "SpeedLimit:". The ZK_Port_Open functions (but not the
 * memory and hex-text ones) fire port-opened or port-open-failed with their first
 * text argument and watch the port: a port that closes by itself fires port-closed
 * and its handle becomes invalid. */
/* Serial port ("ttyUSB0" or a path); flow control 1 (XON/XOFF) opens without flow
 * control. The printer must answer the status handshake. */
ZK_API void* ZK_Port_OpenCom(const char* name, int baudrate, int databits, int parity, int stopbits,
                             int flowcontrol);
/* The same without flow control, without events and without the handshake. */
ZK_API void* ZK_Proto_OpenCom(const char* name, int baudrate, int databits, int parity, int stopbits);
/* TCP to host:port (low 16 bits), connect bounded by timeout_ms; local_address may be null.
 * Once connected, the open performs the printer's handshake (the status handshake, six
 * tries of 1 s, then the parameter request): a device that connects but does not answer
 * it, such as a plain TCP print server, fails the open, and null comes after about 6 s.
 * A printer that closes the connection, or a send that fails (not one that times out),
 * closes the port: port-closed fires once and the handle becomes invalid. */
ZK_API void* ZK_Port_OpenTcp(const char* local_address, const char* host, int port, int timeout_ms);
/* UDP to remote_host:remote_port; frames with wrong check bytes are accepted. No events. */
ZK_API void* ZK_Proto_OpenUdp(const char* local_address, int local_port, const char* remote_host,
                              int remote_port);
/* USB printer by device path, "VID:0x%04X,PID:0x%04X[,MI:%02d]" or "product\serial";
 * the device path that opened is remembered for the name. Writes are padded to 64 bytes. */
ZK_API void* ZK_Port_OpenUsb(const char* name);
/* The same without events and without the handshake. */
ZK_API void* ZK_Proto_OpenUsb(const char* name);
/* Write only: parallel port, a file appended to, a memory buffer or hex text of that
 * capacity (the last two without events). No printer conversation. */
ZK_API void* ZK_Port_OpenLpt(const char* name);
ZK_API void* ZK_Port_OpenFile(const char* path);
ZK_API void* ZK_Port_OpenMemoryBuffer(unsigned int capacity);
ZK_API void* ZK_Port_OpenHexCmdGenerator(unsigned int capacity);
/* Bluetooth: these never open here (null, and port-open-failed fires). */
ZK_API void* ZK_Port_OpenBtSpp(const char* address);
ZK_API void* ZK_Port_OpenBtBle(const char* address);
ZK_API void* ZK_Port_OpenBtBleProtoV2(const char* address);
ZK_API void* ZK_Port_OpenBtBleProtoV3(const char* address);
ZK_API void* ZK_Port_OpenBtBleProtoV4(const char* address);
ZK_API void* ZK_Port_OpenBtBleProtoVA(const char* address);
/* Closes the port and ends the handle: 1, or 0 for a handle that is not live. */
ZK_API int ZK_Port_Close(void* handle);

/* Event callbacks. Every registered callback hears the events of every handle; the
 * user value is passed back unchanged. Texts and bytes are valid only during the call.
 * The closed event of a handle always comes after its opened event.
 * What a callback may call: any export, with two limits.
 * - It may not add to or remove from the list that is calling it (such calls return 0).
 * - Received, status, printed and received-count callbacks run on the port's receive
 *   thread: nothing arrives from that port while they run, so they must not wait for
 *   the port's replies (ZK_Port_Read with a timeout, ZK_Proto_ exchanges, the printer
 *   queries); such calls fail after their timeout.
 * ZK_Port_Close of any handle, its own included, may be called from any callback: it
 * returns 1 at once (0 for a handle that is not live), and the port is closed and the
 * handle ended on a thread of the library once the callback has returned. */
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

/* Received plain data (status reports and the printer's protocol packages taken out)
 * waiting to be read; -1 for an invalid handle. Bytes from a 03 that may begin a
 * package wait until it is complete or cannot be one, at most until the printer has
 * sent nothing for 200 ms. A package longer than 8191 bytes reaches the data as it
 * comes, and is still listed when it checks. */
ZK_API int ZK_Port_Available(void* handle);
/* Drops all unread received data, and every byte received before the call that is
 * still held back: 1, or 0 for an invalid handle. */
ZK_API int ZK_Port_SkipAvailable(void* handle);
/* Waits until length bytes came, timeout_ms passed or the port closed; returns the
 * count copied. -1 for an invalid handle, a null buffer or a negative length. */
ZK_API int ZK_Port_Read(void* handle, unsigned char* buffer, int length, int timeout_ms);
/* The same, also ending right after end_byte (which is stored and counted). */
ZK_API int ZK_Port_ReadUntilByte(void* handle, unsigned char* buffer, int length, int timeout_ms,
                                 unsigned char end_byte);
/* Writes raw bytes, waiting up to timeout_ms for a port that takes them slowly.
 * Returns the count written: length when all went; when timeout_ms passed first, the
 * count written until then (0 up to length - 1), which is not -1, so a caller that
 * tests only for a result below 0 takes a short write for success and must compare
 * it with length. -1 for an invalid handle, null data, a negative length, a port
 * that is closed or has failed, or a write error. */
ZK_API int ZK_Port_Write(void* handle, const unsigned char* data, int length, int timeout_ms);
/* 1 while the port is open. */
ZK_API int ZK_Port_IsOpened(void* handle);
/* 1 when the port is open and, for a printer that reports by itself, its last status
 * report is younger than 6 s (8 s over TCP). */
ZK_API int ZK_Port_IsConnectionValid(void* handle);
/* Serial handles only: 1 when the new speed took effect. */
ZK_API int ZK_Port_SetComBaudrate(void* handle, int baudrate);
/* Always -1: the CTS line is not reported. */
ZK_API int ZK_Port_GetComFlowControlCTSSignal(void* handle);
/* Write timeout of the receipt and label commands; 1, or 0 for an invalid handle. */
ZK_API int ZK_Port_SetDefaultWriteTimeout(void* handle, int timeout_ms);
/* Memory-buffer handles: the collected bytes (null / 0 for other handles), and emptying them. */
ZK_API const unsigned char* ZK_Port_GetMemoryBufferDataPointer(void* handle);
ZK_API unsigned int ZK_Port_GetMemoryBufferDataLength(void* handle);
ZK_API int ZK_Port_ClearMemoryBufferData(void* handle);
/* Hex-text handles: the text (null / 0 for other handles), emptying it, and adding a
 * line of text (its length, or -1 when it does not fit or for other handles). */
ZK_API const char* ZK_Port_GetHexCmdGeneratorDataPointer(void* handle);
ZK_API unsigned int ZK_Port_GetHexCmdGeneratorDataLength(void* handle);
ZK_API int ZK_Port_ClearHexCmdGeneratorData(void* handle);
ZK_API int ZK_Port_WriteHexCmdGeneratorString(void* handle, const char* text);
/* BLE protocol-2 handles (none can be opened here): 0. */
ZK_API int ZK_Port_ClearBtBleProtoV2PacketSendTimesList(void* handle);
ZK_API int ZK_Port_GetBtBleProtoV2PacketSendTimesListLength(void* handle);
ZK_API int ZK_Port_GetBtBleProtoV2PacketSendTimesListValue(void* handle, int index, int field);

/* ---- Receipt printing (Pos) --------------------------------------------- */

/* 1 when the printer confirms within timeout_ms that everything sent before has been
 * printed; 0 on timeout, error, offline or a closed port. Ids run 0..9. */
ZK_API int ZK_Pos_QueryPrintResult(void* handle, int timeout_ms);
/* The four real-time status bytes (DLE EOT 1 in the lowest byte), 0 on failure. */
ZK_API unsigned int ZK_Pos_QueryRTStatus(void* handle, int timeout_ms);

/* Receipt commands. Each writes its command in one write with the handle's write
 * timeout and returns 1 only when all of it went out; 0 for a handle that is not
 * live or a write that was refused, short or timed out (nothing is retried).
 * Integer arguments travel as their low 8 bits or, for positions, margins, widths
 * and the speed, their low 16 bits (two's complement for negative offsets). */
/* ESC @: the printer returns to its power-on settings; the handle's layout record
 * (text, barcode and page-area sizes) returns to its initial values too. */
ZK_API int ZK_Pos_ResetPrinter(void* handle);
/* DC2 T: prints the self-test page. */
ZK_API int ZK_Pos_PrintSelfTestPage(void* handle);
/* ESC a n: 0 left, 1 centre, 2 right. */
ZK_API int ZK_Pos_SetAlignment(void* handle, int n);
/* ESC M n: font of single-byte characters. */
ZK_API int ZK_Pos_SetAsciiTextFontType(void* handle, int n);
/* ESC SP n: dots right of each single-byte character. */
ZK_API int ZK_Pos_SetAsciiTextCharRightSpacing(void* handle, int n);
/* FS S left right: dots left and right of each multi-byte character. */
ZK_API int ZK_Pos_SetKanjiTextCharSpacing(void* handle, int left, int right);
/* ESC 3 n: line height in dots. */
ZK_API int ZK_Pos_SetTextLineHeight(void* handle, int n);
/* GS ! with each scale's low three bits: 0 is normal size, 1 double, up to 7. */
ZK_API int ZK_Pos_SetTextScale(void* handle, int width_scale, int height_scale);
/* ESC E n, ESC V n (rotation), ESC { n (upside down), GS B n (white on black). */
ZK_API int ZK_Pos_SetTextBold(void* handle, int n);
ZK_API int ZK_Pos_SetTextRotate(void* handle, int n);
ZK_API int ZK_Pos_SetTextUpsideDown(void* handle, int n);
ZK_API int ZK_Pos_SetTextWhiteOnBlack(void* handle, int n);
/* ESC - n for single-byte, then FS - n for multi-byte characters, in two writes:
 * 1 only when both went out; the second is not sent when the first failed. */
ZK_API int ZK_Pos_SetTextUnderline(void* handle, int n);
/* ESC R n (international character set), ESC t n (code page). */
ZK_API int ZK_Pos_SetCharacterSet(void* handle, int n);
ZK_API int ZK_Pos_SetCharacterCodepage(void* handle, int n);
/* FS & and FS .: multi-byte and single-byte character mode; ESC 9 n: multi-byte encoding. */
ZK_API int ZK_Pos_SetMultiByteMode(void* handle);
ZK_API int ZK_Pos_SetSingleByteMode(void* handle);
ZK_API int ZK_Pos_SetMultiByteEncoding(void* handle, int n);
/* GS P x y: horizontal and vertical movement units. */
ZK_API int ZK_Pos_SetMovementUnit(void* handle, int x, int y);
/* ESC $ and GS $: absolute positions; ESC \ and GS \: offsets from the current one. */
ZK_API int ZK_Pos_SetHorizontalAbsolutePrintPosition(void* handle, int position);
ZK_API int ZK_Pos_SetHorizontalRelativePrintPosition(void* handle, int offset);
ZK_API int ZK_Pos_SetVerticalAbsolutePrintPosition(void* handle, int position);
ZK_API int ZK_Pos_SetVerticalRelativePrintPosition(void* handle, int offset);
/* GS L and GS W: left margin and width of the print area. */
ZK_API int ZK_Pos_SetPrintAreaLeftMargin(void* handle, int margin);
ZK_API int ZK_Pos_SetPrintAreaWidth(void* handle, int width);
/* GS w, GS h, GS H, GS f: barcode module width, height, readable text position and font. */
ZK_API int ZK_Pos_SetBarcodeUnitWidth(void* handle, int n);
ZK_API int ZK_Pos_SetBarcodeHeight(void* handle, int n);
ZK_API int ZK_Pos_SetBarcodeReadableTextPosition(void* handle, int n);
ZK_API int ZK_Pos_SetBarcodeReadableTextFontType(void* handle, int n);
/* DC2 # n: print density. */
ZK_API int ZK_Pos_SetPrintDensity(void* handle, int n);
/* 1F 28 73 02 00 sL sH: print speed. */
ZK_API int ZK_Pos_SetPrintSpeed(void* handle, int speed);
/* ESC d n: feeds n lines. */
ZK_API int ZK_Pos_FeedLine(void* handle, int lines);
/* Feeds dots with one ESC J 255 write per whole 255 dots and one ESC J with the rest:
 * 1 only when every write went out (it stops at the first that did not); 0 with
 * nothing written for a negative count or one above 65 535 (8 m of paper at 8 dots/mm). */
ZK_API int ZK_Pos_FeedDot(void* handle, int dots);
/* ESC i (full cut), ESC m (half cut), GS V 66 0 (feed to the cutter, half cut). */
ZK_API int ZK_Pos_FullCutPaper(void* handle);
ZK_API int ZK_Pos_HalfCutPaper(void* handle);
ZK_API int ZK_Pos_FeedAndHalfCutPaper(void* handle);
/* ESC p pin on_time off_time: opens the cash drawer. */
ZK_API int ZK_Pos_KickOutDrawer(void* handle, int pin, int on_time, int off_time);
/* ESC B count t: beeps count times for t = duration_ms / 100 (in 100 ms units) each. */
ZK_API int ZK_Pos_Beep(void* handle, int count, int duration_ms);
/* Text bytes up to the NUL, unchanged. 0 with nothing written for a null text. */
ZK_API int ZK_Pos_PrintText(void* handle, const char* text);
/* length bytes of data, 00 bytes included. 0 with nothing written for null data or
 * a negative length. */
ZK_API int ZK_Pos_PrintTextInBytes(void* handle, const unsigned char* data, int length);
/* NUL-ended UTF-16 text converted to GBK, BIG5, EUC-KR, Shift-JIS or UTF-8. A text
 * holding a character the encoding lacks (or an unpaired surrogate) is refused
 * whole: 0, nothing written. An empty text writes nothing and gives 1; a null text 0. */
ZK_API int ZK_Pos_PrintTextInGBK(void* handle, const zk_wchar* text);
ZK_API int ZK_Pos_PrintTextInBIG5(void* handle, const zk_wchar* text);
ZK_API int ZK_Pos_PrintTextInEUCKR(void* handle, const zk_wchar* text);
ZK_API int ZK_Pos_PrintTextInShiftJIS(void* handle, const zk_wchar* text);
ZK_API int ZK_Pos_PrintTextInUTF8(void* handle, const zk_wchar* text);
/* A non-zero flag ends a waiting ZK_Pos_QueryPrintResult on this handle (with 0);
 * writes nothing and returns 1 for a live handle, open or not. */
ZK_API int ZK_Pos_SetExitQueryCmd(void* handle, int flag);

/* ---- Receipt barcodes, QR codes, lines and raster pictures -------------- */

/* Each builds its whole command and writes it once, like the receipt commands above:
 * 1 only when all of it went out. A null text, array or picture pointer, data that its
 * length field cannot carry (the command would run on as printer commands) and a
 * picture that does not decode give 0 with nothing written. */
/* GS k type n text: at most 255 bytes. */
ZK_API int ZK_Pos_PrintBarcode(void* handle, int type, const char* text);
/* GS k 73 (Code 128) with the text split into code sets B and C ({B, {C). */
ZK_API int ZK_Pos_PrintBarcode_Code128Auto(void* handle, const char* text);
/* The printer's own QR command 1D 6B 61; at most 65 535 bytes. */
ZK_API int ZK_Pos_PrintQRCode(void* handle, int version, int error_level, const char* text);
/* The GS ( k QR code; error level 1-4 (L, M, Q, H); at most 65 532 bytes. */
ZK_API int ZK_Pos_PrintQRCodeUseEpsonCmd(void* handle, int module_size, int error_level, const char* text);
/* The QR code drawn here and sent as a raster picture (compression as for pictures);
 * error level 1-4 (below 1 counts as 1, above 4 as 4), module size below 1 counts as 1.
 * A picture more than 65 535 dots a side or 2^26 dots in all, or another compression,
 * gives 0 before the symbol is drawn. */
ZK_API int ZK_Pos_PrintQRCodeUseImageCmd(void* handle, const char* text, int version, int module_size,
                                         int error_level, int compression);
/* The GS ( k PDF417 code; at most 65 532 bytes. */
ZK_API int ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(void* handle, int columns, int rows, int module_width,
                                                int row_height, int error_level, int options, const char* text);
/* Two QR codes side by side (1F 51 02); each text at most 65 535 bytes. */
ZK_API int ZK_Pos_PrintDoubleQRCode(void* handle, int unit, int x1, int a1, int b1, const char* text1, int x2, int a2,
                                    int b2, const char* text2);
/* GS ' lines from x0 to x1, thickness rows of them: 1 to 65 535 (8 m of paper at 8
 * dots/mm); another thickness gives 0 with nothing written. */
ZK_API int ZK_Pos_PrintHorizontalLine(void* handle, int x0, int x1);
ZK_API int ZK_Pos_PrintHorizontalLineSpecifyThickness(void* handle, int x0, int x1, int thickness);
/* n lines (its low byte) in one row, from starts[i] to ends[i]; a negative n gives 0
 * with nothing written and nothing read. */
ZK_API int ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(void* handle, int n, const int* starts, const int* ends);
/* Pictures (file bytes or a UTF-8 path) at width x height: both > 0 as asked, one of
 * them > 0 keeps the picture's aspect ratio, neither its own size. The files read are
 * BMP, PNG, JPEG, GIF (its first frame) and Targa, known by their first bytes; any
 * other file (PNM, Radiance HDR, Softimage PIC and Photoshop files among them), a
 * bitmap whose pixel rows are not all in the file, whose compression is neither none
 * nor bit fields or whose palette indexes reach past its palette, a Targa file whose
 * pixels are not all in it, a GIF whose first frame's codes draw past its end, a JPEG
 * of more than 32 scans, a PNG whose data inflates to more than twice what its rows
 * take and 64 KiB, and a PNG or JPEG cut short before its end give 0. A picture
 * is at most 65 535 dots a side and 2^26 dots in all, as read and as printed, and at
 * most 2^28 bytes as decoded (dots x samples x bytes a sample: any 8-bit picture
 * within the dots, a 16-bit PNG with alpha up to 2^25 dots).
 * method: 0 ordered dither, 1 mean threshold (dots darker than the picture's mean: a
 * picture of one colour prints nothing), 2 error diffusion; compression: 0 GS v 0
 * bands (at most 65 535 bytes a row), 1 run-length rows, 2 JBIG bands (at most 65 535
 * dots wide); another method or compression, or a size the command cannot carry,
 * gives 0 before the picture is converted. */
ZK_API int ZK_Pos_PrintRasterImageFromData(void* handle, int width, int height, const unsigned char* data, int length,
                                           int method, int compression);
ZK_API int ZK_Pos_PrintRasterImageFromFile(void* handle, int width, int height, const char* path, int method,
                                           int compression);
/* Caller pixels (format 1-9 and limits as in ZK_Image_); reserved is not read. */
ZK_API int ZK_Pos_PrintRasterImageFromPixels(void* handle, const unsigned char* pixels, int reserved, int width,
                                             int height, int stride, int format, int method, int compression);

/* ---- Black mark --------------------------------------------------------- */

/* Black-mark paper, written like the receipt commands. Offsets in dots: negative moves
 * backwards (only the low 16 bits of the magnitude travel); the length keeps its low
 * 16 bits. */
ZK_API int ZK_BlackMark_EnableBlackMarkMode(void* handle);
ZK_API int ZK_BlackMark_DisableBlackMarkMode(void* handle);
ZK_API int ZK_BlackMark_SetBlackMarkMaxFindLength(void* handle, int length);
ZK_API int ZK_BlackMark_FindNextBlackMark(void* handle);
ZK_API int ZK_BlackMark_SetBlackMarkPaperPrintPosition(void* handle, int offset);
ZK_API int ZK_BlackMark_SetBlackMarkPaperCutPosition(void* handle, int offset);
ZK_API int ZK_BlackMark_FullCutBlackMarkPaper(void* handle);
ZK_API int ZK_BlackMark_HalfCutBlackMarkPaper(void* handle);

/* ---- Page mode ---------------------------------------------------------- */

/* ESC/POS page mode, written like the receipt commands. Text, barcodes, QR codes and
 * pictures go out behind ESC $ x and GS $ y (ZK_Pos_SetHorizontal/VerticalAbsolute-
 * PrintPosition); an x or y of -1, -2 or -3 puts the item at the start, the centre or
 * the end of the page area along that axis, sized from the text, scale and barcode
 * settings the handle last sent (a width limited by the side it runs along: the area's
 * width in directions 0 and 2, its height in 1 and 3). -2 or -3 while the direction
 * sent is outside 0-3 gives 0 with nothing written; so does a null text, data or
 * pixel pointer. Each item is built before its positions go out: one that cannot go
 * out (a text that does not convert, data its length field cannot carry, a picture
 * that does not convert) gives 0 with nothing written, not even its position. Items
 * other than pictures stop at the first write that fails. */
/* ESC L: selects page mode. */
ZK_API int ZK_Page_SelectPageMode(void* handle);
/* GS P unit_x unit_y, ESC L, the page area, direction 0, then line height 32, character
 * spacings 0, scale 0, barcode unit 2, height 60, readable text below in font 0; stops
 * at the first call that gives 0 (the earlier ones stay in effect). */
ZK_API int ZK_Page_SelectPageModeEx(void* handle, int unit_x, int unit_y, int x, int y, int width, int height);
/* ESC W x y width height: the page area placement centres and ends in. */
ZK_API int ZK_Page_SetPageArea(void* handle, int x, int y, int width, int height);
/* ESC T n: the drawing direction 0-3. */
ZK_API int ZK_Page_SetPageDrawDirection(void* handle, int direction);
/* ESC FF prints the page, CAN clears it, ESC S leaves page mode. */
ZK_API int ZK_Page_PrintPage(void* handle);
ZK_API int ZK_Page_ClearPage(void* handle);
ZK_API int ZK_Page_ExitPageMode(void* handle);
/* Text with y as its baseline: bytes (measured as UTF-8), or UTF-16 converted to GBK,
 * BIG5, EUC-KR, Shift-JIS or UTF-8 (measured exactly). Characters below 256 are 12 dots
 * wide, others 24, times the width scale; the measure ends at the first control character. */
ZK_API int ZK_Page_DrawText(void* handle, int x, int y, const char* text);
ZK_API int ZK_Page_DrawTextInGBK(void* handle, int x, int y, const zk_wchar* text);
ZK_API int ZK_Page_DrawTextInBIG5(void* handle, int x, int y, const zk_wchar* text);
ZK_API int ZK_Page_DrawTextInEUCKR(void* handle, int x, int y, const zk_wchar* text);
ZK_API int ZK_Page_DrawTextInShiftJIS(void* handle, int x, int y, const zk_wchar* text);
ZK_API int ZK_Page_DrawTextInUTF8(void* handle, int x, int y, const zk_wchar* text);
/* ZK_Pos_PrintBarcode with y as the bars' bottom row. */
ZK_API int ZK_Page_DrawBarcode(void* handle, int x, int y, int type, const char* text);
/* ZK_Pos_PrintQRCode with (x, y) as its top-left corner (error level 1-4 for L-H). */
ZK_API int ZK_Page_DrawQRCode(void* handle, int x, int y, int version, int error_level, const char* text);
/* A filled rectangle from (x, y) to (x + width - 1, y + height - 1); a box: that
 * rectangle, then the one inset by border in the other colour (1 for a colour whose
 * low byte is 0, else 0); 1 only when both went out. */
ZK_API int ZK_Page_DrawRect(void* handle, int x, int y, int width, int height, int colour);
ZK_API int ZK_Page_DrawBox(void* handle, int x, int y, int width, int height, int border, int colour);
/* Pictures as one GS 8 L, y as their bottom row, sized and read as the receipt pictures
 * (file bytes or a UTF-8 path), or caller pixels (limits as in ZK_Image_; reserved is
 * not read). At most 65 535 dots wide (rounded up to whole bytes) and high (rounded up
 * to a multiple of 8). The picture decides the result, whatever its positions gave. */
ZK_API int ZK_Page_DrawRasterImageFromData(void* handle, int x, int y, int width, int height,
                                           const unsigned char* data, int length, int method);
ZK_API int ZK_Page_DrawRasterImageFromFile(void* handle, int x, int y, int width, int height, const char* path,
                                           int method);
ZK_API int ZK_Page_DrawRasterImageFromPixels(void* handle, int x, int y, const unsigned char* pixels, int reserved,
                                             int width, int height, int stride, int format, int method);

/* ---- Label mode --------------------------------------------------------- */

/* The printer's 1A label language, each command written once through the handle's
 * label writer with its write timeout: 1 only when all of it went out. Positions and
 * sizes travel as their low 16 bits, the one-byte options, colours and rotation as
 * their low 8 bits. A null text, data or pixel pointer gives 0 with nothing written. */
/* 1F 28 4C 01 00 31 / 00: label mode on and off; 1F 63: calibrates the label sensor. */
ZK_API int ZK_Label_EnableLabelMode(void* handle);
ZK_API int ZK_Label_DisableLabelMode(void* handle);
ZK_API int ZK_Label_CalibrateLabel(void* handle);
/* 1A 0C 30 (next label), 1A 0C 00 (tear position), 1A 0C FF (back to the print position). */
ZK_API int ZK_Label_FeedLabel(void* handle);
ZK_API int ZK_Label_FeedPaperToTearPosition(void* handle);
ZK_API int ZK_Label_BackPaperToPrintPosition(void* handle);
/* Opens a label page of width x height dots; prints it copies times. */
ZK_API int ZK_Label_PageBegin(void* handle, int x, int y, int width, int height, int rotation);
ZK_API int ZK_Label_PagePrint(void* handle, int copies);
/* Text bytes (up to the NUL, or length bytes) or UTF-16 text converted to GBK, BIG5,
 * EUC-KR, Shift-JIS or UTF-8, followed by one 00. The printer ends the text at its first
 * 00: byte data with a 00 before a non-zero byte gives 0 with nothing written (zeros at
 * the end go out). A text that does not convert gives 0 with nothing written. */
ZK_API int ZK_Label_DrawText(void* handle, int x, int y, int font, int style, const char* text);
ZK_API int ZK_Label_DrawTextInBytes(void* handle, int x, int y, int font, int style, const unsigned char* data,
                                    int length);
ZK_API int ZK_Label_DrawTextInGBK(void* handle, int x, int y, int font, int style, const zk_wchar* text);
ZK_API int ZK_Label_DrawTextInBIG5(void* handle, int x, int y, int font, int style, const zk_wchar* text);
ZK_API int ZK_Label_DrawTextInEUCKR(void* handle, int x, int y, int font, int style, const zk_wchar* text);
ZK_API int ZK_Label_DrawTextInShiftJIS(void* handle, int x, int y, int font, int style, const zk_wchar* text);
ZK_API int ZK_Label_DrawTextInUTF8(void* handle, int x, int y, int font, int style, const zk_wchar* text);
/* A barcode with the printer's options p1-p4. The first form sends GS H with the
 * readable text position through the receipt writer first; its result does not count. */
ZK_API int ZK_Label_DrawBarcode(void* handle, int x, int y, int p1, int readable_text_position, int p2, int p3,
                                int p4, const char* text);
ZK_API int ZK_Label_DrawBarcode_NoSetPosition(void* handle, int x, int y, int p1, int p2, int p3, int p4,
                                              const char* text);
/* A QR code with the printer's options q1-q4: text bytes, length bytes of data (the same
 * 00 rule as the text), or UTF-16 text as UTF-8. */
ZK_API int ZK_Label_DrawQRCode(void* handle, int x, int y, int q1, int q2, int q3, int q4, const char* text);
ZK_API int ZK_Label_DrawQRCodeInBytes(void* handle, int x, int y, int q1, int q2, int q3, int q4,
                                      const unsigned char* data, int length);
ZK_API int ZK_Label_DrawQRCodeInUTF8(void* handle, int x, int y, int q1, int q2, int q3, int q4,
                                     const zk_wchar* text);
/* A PDF417 code with the printer's options r1-r5 (sent r1 r3 r2 ... r4 r5). */
ZK_API int ZK_Label_DrawPDF417Code(void* handle, int x, int y, int r1, int r2, int r3, int r4, int r5,
                                   const char* text);
/* A line between two corners; a box outline and a filled rectangle from (x, y) to
 * (x + width, y + height). */
ZK_API int ZK_Label_DrawLine(void* handle, int x0, int y0, int x1, int y1, int line_width, int colour);
ZK_API int ZK_Label_DrawBox(void* handle, int x, int y, int width, int height, int line_width, int colour);
ZK_API int ZK_Label_DrawRect(void* handle, int x, int y, int width, int height, int colour);
/* Pictures, sized and read as the receipt pictures (file bytes or a UTF-8 path) or
 * caller pixels at their own size (limits as in ZK_Image_; reserved is not read).
 * method as for the receipt pictures; compression: 0 plain rows, 2 JBIG (another value:
 * 0, nothing written). A picture more than 65 535 dots wide (rounded up to whole bytes)
 * or high gives 0 before it is converted. */
ZK_API int ZK_Label_DrawImageFromData(void* handle, int x, int y, int width, int height, const unsigned char* data,
                                      int length, int method, int compression);
ZK_API int ZK_Label_DrawImageFromFile(void* handle, int x, int y, int width, int height, const char* path, int method,
                                      int compression);
ZK_API int ZK_Label_DrawImageFromPixels(void* handle, int x, int y, const unsigned char* pixels, int reserved,
                                        int width, int height, int stride, int format, int method, int compression);

/* ---- Printer status and queries ------------------------------------------ */

/* Asks for the printer's parameter text: 1 when it holds "SpeedLimit:" above 0. */
ZK_API int ZK_Printer_ReadPrinterParameters(void* handle);
/* The speed limit of the last parameter read (0 before one); -1 for an invalid handle. */
ZK_API int ZK_Printer_GetPrinterParameters_PrintSpeed(void* handle);
/* The printer's device text from the open, cut to capacity - 1 bytes and terminated;
 * *needed (may be null) gets its length + 1. 1, or 0 for an invalid handle. */
ZK_API int ZK_Printer_GetPrinterFirmwareVersion(void* handle, char* buffer, unsigned int capacity,
                                                unsigned int* needed);
/* 1 when the clear-buffer (5 bytes) or clear-error (64 bytes) command was written. */
ZK_API int ZK_Printer_ClearPrinterBuffer(void* handle);
ZK_API int ZK_Printer_ClearPrinterError(void* handle);
/* Label print and tear position adjustments in mm, sent in printer dots (clamped to
 * -128..127; 0 while the printer's dots per mm are unknown). 1 when written. */
ZK_API int ZK_Printer_SetPrinterLabelPositionAdjustmentInfo(void* handle, double print_mm, double tear_mm);
/* The adjustments the printer last reported, in mm, and when: 1, or 0 (outputs
 * untouched) while its dots per mm are unknown. Each output may be null. */
ZK_API int ZK_Printer_GetPrinterLabelPositionAdjustmentInfo(void* handle, double* print_mm, double* tear_mm,
                                                            uint64_t* time_ms);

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

/* Progress of flash reads ("ReadData") and firmware downloads ("WriteData"): the text
 * is "%.2f%%" of the share done, or "Canceled". */
typedef void (*ZK_ProgressCallback)(const char* tag, const char* text, void* user);

/* The handle's protocol work flag; every exchange runs only while it is set, so
 * clearing it from another thread cancels one. Always returns 0. */
ZK_API int ZK_Proto_SetWorkEnabled(void* handle, int enable);
ZK_API int ZK_Proto_IsWorkEnabled(void* handle);
/* As ZK_Port_SetComBaudrate. */
ZK_API int ZK_Proto_SetComBaudrate(void* handle, int baudrate);
/* The generic exchanges below fail at once while the work flag is off. */
/* One request (data_length 0..65535) with up to `tries` attempts; on success copies
 * up to capacity reply bytes and stores their count (0 without a buffer). */
ZK_API int ZK_Proto_SendPackageAndRecvResponseWithRetry(void* handle, unsigned char command,
                                                        unsigned short sub_command, unsigned int parameter,
                                                        int data_length, const unsigned char* data,
                                                        int write_timeout_ms, int reply_timeout_ms, int capacity,
                                                        unsigned char* buffer, int* out_length, int tries);
/* The "DEVICE??" request; the reply is the device text. */
ZK_API int ZK_Proto_CommunicationTest(void* handle, unsigned char command, int write_timeout_ms,
                                      int reply_timeout_ms, int capacity, unsigned char* buffer, int* out_length,
                                      int tries);
ZK_API int ZK_Proto_ClearParameters(void* handle, unsigned char command, int write_timeout_ms,
                                    int reply_timeout_ms, int tries);
/* Sends length bytes in packages of chunk_size (parameter = start + offset), each
 * acknowledged. */
ZK_API int ZK_Proto_SendDataWithRetry(void* handle, unsigned char command, unsigned short sub_command,
                                      unsigned int start, unsigned int length, const unsigned char* data,
                                      unsigned int chunk_size, int write_timeout_ms, int reply_timeout_ms,
                                      int tries);
/* One request per 256 bytes of length; copies at most length reply bytes and stores the count. */
ZK_API int ZK_Proto_RecvDataWithRetry(void* handle, unsigned char command, unsigned short sub_command,
                                      unsigned int start, int write_timeout_ms, int reply_timeout_ms,
                                      unsigned int length, unsigned char* buffer, unsigned int* out_count,
                                      int tries);
/* Battery level (-1 on failure) and serial number (bytes copied, -1 on failure); both
 * set the work flag. */
ZK_API int ZK_Proto_QueryBatteryLevel(void* handle, int timeout_ms);
ZK_API int ZK_Proto_QuerySerialNumber(void* handle, unsigned char* buffer, int capacity, int timeout_ms);
/* Setting packages the printer does not answer; 1 when written whole. Name and
 * password (or serial number) with their two zero bytes must fit 256 bytes. */
ZK_API int ZK_Proto_SetPTPBasicParameters(void* handle, uint32_t baudrate, uint8_t b1, uint8_t b2, uint8_t b3,
                                          uint8_t b4, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4);
ZK_API int ZK_Proto_SetBluetoothNameAndPassword(void* handle, const char* name, const char* password);
ZK_API int ZK_Proto_SetSystemNameAndSerialNumber(void* handle, const char* name, const char* serial_number);
/* Sends 'a' every 10 ms while the printer restarts until it echoes 'a' (1), or until
 * the work flag is cleared or the port closes (0). */
ZK_API int ZK_Proto_StopAtBootBySenda(void* handle);
/* Reads length bytes of flash from address; 1 when all came. Sets the work flag;
 * cancel (may be null) is read between packages. 0 at once on a port that cannot read
 * (memory, hex text, file, parallel); the same for the two firmware downloads. */
ZK_API int ZK_Proto_ReadFlash(void* handle, unsigned int address, unsigned char* buffer, unsigned int length,
                              const int* cancel, ZK_ProgressCallback progress, void* user);
/* Downloads a firmware image (at most 64 MiB) in acknowledged 256-byte packages;
 * 1 on success. After a failure or cancel the end package is not sent. */
ZK_API int ZK_Proto_UpdateProgramFromData(void* handle, const unsigned char* data, size_t length,
                                          const int* cancel, ZK_ProgressCallback progress, void* user);
/* The same from a file; 0 when it cannot be read or is empty. */
ZK_API int ZK_Proto_UpdateProgramFromFile(void* handle, const char* path, const int* cancel,
                                          ZK_ProgressCallback progress, void* user);

/* ---- Settings ----------------------------------------------------------- */

/* Sends the hardware settings frame that changes only the print speed (mm/s).
 * 1 when all 31 bytes went out; 0 for a handle that is not open or a failed write. */
ZK_API int ZK_Settings_Hardware_SetPrintSpeed(void* handle, int speed);
/* Stores the Wi-Fi network; an empty password means an open network, else WPA2-PSK/AES.
 * 0 when the SSID or password is over 255 bytes, the handle is not open or the write failed. */
ZK_API int ZK_Settings_WiFi_SetWiFiSSIDAndPassword(void* handle, const char* ssid, const char* password);

/* ---- UDP broadcast configuration ---------------------------------------- */

/* Each sends one configuration datagram to remote_host:remote_port (a dotted IPv4
 * address, usually "255.255.255.255") every interval_ms (at least 10 ms) until the
 * printer with that MAC ("00-11-22-33-44-55") answers: 1, or timeout_ms passed (however
 * long the interval): 0. Bad
 * MAC or address text, or local_ip:local_port that cannot be bound: 0 at once. */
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
 * run one at a time. 0 at once, with nothing sent, when SSID + password + 1 exceeds
 * 255 bytes or UDP port 10000 cannot be bound. */
ZK_API int ZK_Airkiss_ConfigWireless(const char* ssid, const char* password, unsigned timeout_ms);
/* Makes a running ZK_Airkiss_ConfigWireless return 0 soon. */
ZK_API void ZK_Airkiss_CancelConfig(void);

/* ---- Triple-DES and CRC scrambler --------------------------------------- */

/* The values shared with the printer firmware can be set without a rebuild in the
 * library's ini file (quillomat/quillomat.ini under the user's temporary directory),
 * section [Firmware], as hexadecimal text; they are read once, when first needed:
 *   ChallengeKey=<48 digits>        the 24-byte Triple-DES key of the device challenge
 *   ScramblerConstant=<8 digits>    the 4-byte constant of ZK_CRC_Encrypt
 *   ScramblerCrcInitial=<2 digits>  the initial value of its CRC
 *   ScramblerCrcXor=<2 digits>      the XOR value of its CRC
 * An absent or malformed value leaves the built-in one in force (a malformed one is
 * reported on the debug output by its key, never its value). The library never
 * writes these keys. */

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

/* One-dimensional barcodes, drawn without a quiet zone. type: 0 UPC-A, 1 UPC-E, 2 EAN-13,
 * 3 EAN-8, 4 Code 39, 5 Interleaved 2 of 5, 6 Codabar, 7 Code 93, 8 Code 128, 9 Code 11,
 * 10 MSI, 11 Code 128 with sets chosen by the bytes 144-153, 12 GS1-128, 13 Interleaved
 * 2 of 5 with check, 14 Code 39 full ASCII with check, 15 Code 39 full ASCII, 16/17
 * EAN-13 + 2/5, 18/19 EAN-8 + 2/5, 21/22 UPC-A + 2/5, 23/24 UPC-E + 2/5, 26 MSI with
 * check, 28 ITF-14 with bearer frame, 29 Code 128 of digits with a check digit. unit is
 * pixels per module (1-85), text 1 to 200 bytes. Width in pixels, 0 on failure. ITF-14
 * adds 30-pixel margins and a 10-pixel bearer frame, drawn in pixels whatever the unit:
 * the 20 pixels left between frame and bars are the 10-module quiet zone scanners want
 * only up to unit 2, so ITF-14 reads best at unit 1 or 2. */
ZK_API int ZK_Barcode_GetBarcodeWidth(int type, int unit, const char* text);
/* Draws the barcode, height rows (at least 1), into pixels: 1 when drawn, pixels then
 * holds width × height values row by row (background and foreground as given), and
 * *width and *height_out (may be null) are written. 0, with nothing written, on a
 * failure or when capacity (bytes) is below width × height × 4; no size query here. */
ZK_API int ZK_Barcode_GetBarcodeRGBAData(int type, int unit, int height, unsigned background, unsigned foreground,
                                         const char* text, unsigned* pixels, int capacity, int* width,
                                         int* height_out);
/* QR code of the text as one byte-mode segment: version 0 (smallest that fits) or 1-40
 * (that version, else failure), level 0-3 (L, M, Q, H). Width in modules, 0 on failure. */
ZK_API int ZK_Qrcode_GetQrcodeWidth(const char* text, int version, int level);
/* Draws one value per module, width × width of them (dark or light as given), without a
 * quiet zone: 1 when drawn, and *width and *height (may be null) get the width. 0, with
 * nothing written, on a failure or when capacity (bytes) is below width × width × 4. */
ZK_API int ZK_Qrcode_GetQrcodeRGBAData(const char* text, int version, int level, unsigned light, unsigned dark,
                                       unsigned* pixels, int capacity, int* width, int* height);
/* JBIG (T.85) images. Pixels: width x height in a format (1 1-bit MSB first, 2 1-bit LSB
 * first, 3 grey, 4 RGB, 5 BGR, 6 ARGB, 7 RGBA, 8 ABGR, 9 BGRA; 1 = black, alpha over
 * white), stride bytes from one row to the next (at least one row), binarised by
 * method (0 ordered dither, 1 mean threshold: a picture of one colour gives no dot, 2
 * error diffusion); reserved is not read. Every row but the last is read at the
 * stride, the last only for its own bytes. At most 65 535 dots a side and 2^26 dots
 * in all (a 1-bit row counts stride x 8 dots), stride x height within an int: beyond
 * that nothing is read. Length of the stream they code to; 0 when they cannot be
 * converted. */
ZK_API int ZK_Image_GetCompressToJBIGDataLength(const void* pixels, int reserved, int width, int height, int stride,
                                                int format, int method);
/* Writes that stream: its length, or 0 when it does not fit whole into capacity bytes
 * or the pixels cannot be converted. */
ZK_API int ZK_Image_GetCompressToJBIGDataBytes(const void* pixels, int reserved, int width, int height, int stride,
                                               int format, int method, unsigned char* destination, int capacity);
/* 1 when a T.85 stream decodes whole with a width and height, written to both outputs;
 * 0 and 0 otherwise. Streams up to 10 920 dots wide whose width x height x 4 fits an int. */
ZK_API int ZK_Image_DecodeImageSizeFromJBIGData(const unsigned char* data, int length, int* width, int* height);
/* Decodes into width x height 32-bit values, row by row: colour1 for black dots, colour0
 * for white. pixels must hold the size ZK_Image_DecodeImageSizeFromJBIGData reports.
 * 1 when decoded, with the size in the outputs; 0 with 0 and 0 otherwise. */
ZK_API int ZK_Image_DecodeRGBAImageFromJBIGData(const unsigned char* data, int length, unsigned colour0,
                                                unsigned colour1, unsigned* pixels, int* width, int* height);

/* ---- Logging ------------------------------------------------------------ */

/* USB ports opened afterwards write debug log files into this directory (created
 * when missing); null switches that off for later opens. Nothing is written into a
 * directory that is a link, not owned by the caller's user, or writable by group or
 * others (said once on the debug output), and log files are never opened through a
 * link or when another user owns them. */
ZK_API void ZK_Logger_SetDebugLogToDir(const char* directory);
/* Do nothing; kept for callers of the interface. */
ZK_API void ZK_Logger_SetDebugEnabled(int enable);
ZK_API void ZK_Logger_SetLogToFile(int enable);

#ifdef __cplusplus
}
#endif

#endif /* QUILLOMAT_H */
