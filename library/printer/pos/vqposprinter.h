#pragma once
// Writes receipt (ESC/POS) commands through the transport it holds. Each operation
// writes its command in one write (those that need several say so) and returns true
// only when every byte went out. Integer arguments travel as their low 8 bits (one
// byte) or low 16 bits, low byte first (nL nH), so negative offsets go in two's
// complement; the printer decides what a value outside its range does.
#include "framebuilder.h"
#include "textconvert.h"
#include "vqprinter.h"

#include <cstddef>
#include <cstdint>

class VQPosPrinter : public VQPrinter {
public:
    using VQPrinter::VQPrinter;

    // 65 535 dot rows are 8 m of paper at 8 dots a millimetre: a feed or a line
    // thickness beyond that is a wrong number, refused before anything is written.
    static constexpr int kMaxPaperRows = 0xFFFF;

    bool ResetPrinter();                       // 1B 40
    bool PrintSelfTestPage();                  // 12 54
    bool SetAlignment(int n);                  // 1B 61 n
    bool SetAsciiTextFontType(int n);          // 1B 4D n
    bool SetAsciiTextCharRightSpacing(int n);  // 1B 20 n
    bool SetKanjiTextCharSpacing(int left, int right);  // 1C 53 left right
    bool SetTextLineHeight(int n);             // 1B 33 n
    // 1D 21 m, m = (w AND 7) x 16 + (h AND 7).
    bool SetTextScale(int widthScale, int heightScale);
    bool SetTextBold(int n);                   // 1B 45 n
    // 1B 2D n for single-byte, then 1C 2D n for multi-byte characters, in two
    // writes; the second is not tried when the first did not go out whole.
    bool SetTextUnderline(int n);
    bool SetTextRotate(int n);                 // 1B 56 n
    bool SetTextUpsideDown(int n);             // 1B 7B n
    bool SetTextWhiteOnBlack(int n);           // 1D 42 n
    bool SetCharacterSet(int n);               // 1B 52 n
    bool SetCharacterCodepage(int n);          // 1B 74 n
    bool SetMultiByteMode();                   // 1C 26
    bool SetSingleByteMode();                  // 1C 2E
    bool SetMultiByteEncoding(int n);          // 1B 39 n
    bool SetMovementUnit(int x, int y);        // 1D 50 x y
    bool SetHorizontalAbsolutePrintPosition(int position);  // 1B 24 nL nH
    bool SetHorizontalRelativePrintPosition(int offset);    // 1B 5C nL nH
    bool SetVerticalAbsolutePrintPosition(int position);    // 1D 24 nL nH
    bool SetVerticalRelativePrintPosition(int offset);      // 1D 5C nL nH
    bool SetPrintAreaLeftMargin(int margin);   // 1D 4C nL nH
    bool SetPrintAreaWidth(int width);         // 1D 57 nL nH
    bool SetBarcodeUnitWidth(int n);           // 1D 77 n
    bool SetBarcodeHeight(int n);              // 1D 68 n
    bool SetBarcodeReadableTextPosition(int n);  // 1D 48 n
    bool SetBarcodeReadableTextFontType(int n);  // 1D 66 n
    bool SetPrintDensity(int n);               // 12 23 n
    bool SetPrintSpeed(int speed);             // 1F 28 73 02 00 sL sH
    bool FeedLine(int lines);                  // 1B 64 n
    // 1B 4A FF once per whole 255 dots, each its own write, then 1B 4A with the
    // rest (1B 4A 00 for a multiple of 255). Stops at the first write that does not
    // go out whole; a negative count or one above kMaxPaperRows writes nothing and fails.
    bool FeedDot(int dots);
    bool FullCutPaper();                       // 1B 69
    bool HalfCutPaper();                       // 1B 6D
    bool FeedAndHalfCutPaper();                // 1D 56 42 00
    bool KickOutDrawer(int pin, int onTime, int offTime);  // 1B 70 m t1 t2
    // 1B 42 count t, t = duration / 100 (the printer counts 100 ms units).
    bool Beep(int count, int durationMs);
    // The bytes before the NUL, unchanged; false for null.
    bool PrintText(const char* text);
    // length bytes of data, 00 bytes included; false for null data or a negative length.
    bool PrintTextInBytes(const unsigned char* data, int length);
    // The UTF-16 text converted to the encoding ("GBK", "BIG5", "EUC-KR",
    // "SHIFT-JIS", "UTF-8"); false with nothing written when it does not convert.
    bool PrintTextInCharset(const WChar* text, const char* encodingName);

    // The commands of the items page mode places, built whole without writing, so that
    // an item that cannot go out sends nothing, not even its position. A refused item
    // is a failed frame (null text or data, a text that does not convert, data its
    // length field cannot carry); the Print forms write exactly these bytes.
    static CommandFrame BuildText(const char* text);
    static CommandFrame BuildTextInCharset(const WChar* text, const char* encodingName);
    static CommandFrame BuildBarcode(int type, const unsigned char* data, size_t length);
    static CommandFrame BuildQRCode(int version, int errorLevel, const char* text);
    // Barcodes, QR and PDF417 codes, lines. Data that its length field cannot carry
    // is refused (false, nothing written); null data or text is refused too.
    bool PrintBarcode(int type, const unsigned char* data, int length);  // 1D 6B type n data, n <= 255
    // 1D 6B 61 version level nL nH text (the printer's own QR form), text <= 65 535 bytes.
    bool PrintQRCode(int version, int errorLevel, const char* text);
    // The four GS ( k commands of a QR code (module size, level 1-4 as 48-51, store,
    // print); text <= 65 532 bytes.
    bool PrintQRCodeUseEpsonCmd(int moduleSize, int errorLevel, const char* text);
    // The eight GS ( k commands of a PDF417 code; text <= 65 532 bytes.
    bool PrintPDF417BarcodeUseEpsonCmd(int columns, int rows, int moduleWidth, int rowHeight, int errorLevel,
                                       int options, const char* text);
    // 1F 51 02 unit, then per code x, length (16 bits BE), b, a and the text; each
    // text <= 65 535 bytes.
    bool PrintDoubleQRCode(int unit, int x1, int a1, int b1, const char* text1, int x2, int a2, int b2,
                           const char* text2);
    // count copies of 1D 27 01 x0 x1; false for a count below 1 or above kMaxPaperRows.
    bool PrintHorizontalLines(int x0, int x1, int count);
    // 1D 27 n' and n' pairs of 16-bit start and end, n' = the low byte of n; a
    // negative n is refused, since its low byte could name lines the arrays lack.
    bool PrintMultipleHorizontalLinesAtOneRow(int n, const int* starts, const int* ends);

    // Stored logos. FS q: 1C 71 n' and per image xs, ys (16 bits) and xs x ys x 8 bytes of
    // its ColumnBitmap (xs, ys in units of 8 dots), n' = the low byte of n. An image whose
    // xs or ys does not fit 16 bits, or above the picture limits, refuses the command.
    bool DownloadNVBitImages(int n, const int* xs, const int* ys, const unsigned char* const* images);
    // The n pictures (file bytes) binarised by mean threshold as logos of their own
    // size; the columns past the last multiple of 8 are dropped, and a picture that
    // does not decode stays an entry 00 00 00 00 without data.
    bool DownloadNVBitImagesFromImageData(int n, const unsigned char* const* pictures, const size_t* lengths);

    // Raster pictures: the MonoBitmap with the bits past its width cleared, as GS v 0
    // bands of 24 rows (compression 0), run-length rows (1) or JBIG bands of 255 rows
    // (2), written at once. Another compression writes nothing and fails.
    bool PrintMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows, int compression);
    // Whether a picture of that many 1-bit bytes a row can go out in that compression:
    // asked before a picture is converted, or drawn, since one that cannot is not worth it.
    static bool RasterPictureFits(int compression, int64_t bytesPerRow);
    // A picture (file bytes or a file) at width x height, binarised by the method;
    // an unknown method is refused before the picture is converted.
    bool PrintRasterImageFromData(const unsigned char* data, size_t length, int width, int height, int method,
                                  int compression);
    bool PrintRasterImageFromFile(const char* path, int width, int height, int method, int compression);
    // Caller pixels of an ImagePixelsFormat; a stride shorter than a row is refused.
    bool PrintRasterImageFromPixels(const unsigned char* pixels, int width, int height, int stride, int format,
                                    int method, int compression);

    // GS ( F: where printing starts and where the cutter cuts, relative to the black mark.
    bool SetBlackMarkPaperPrintPosition(int offset);
    bool SetBlackMarkPaperCutPosition(int offset);

    // Page mode. ESC L (select), ESC W x y width height (the page area), ESC T n
    // (drawing direction), ESC FF (print the page), CAN (clear it), ESC S (leave).
    bool SelectPageMode();
    bool SetPageArea(int x, int y, int width, int height);
    bool SetPageDrawDirection(int direction);
    bool PrintPage();
    bool ClearPage();
    bool ExitPageMode();
    // 1F 28 52 0A 00 x0 y0 x1 y1 (16 bits, high byte first) colour 01: a filled
    // rectangle with both corners inside it.
    bool DrawPageRect(int x0, int y0, int x1, int y1, int colour);
    // A MonoBitmap with the bits past its width cleared, as one GS 8 L command (stored
    // and printed) at the current position.
    bool PrintPageMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows);
    // A picture (file bytes, a file, caller pixels) at width x height binarised by the
    // method, as PrintPageMonoBitmap. A picture more than 65 535 dots wide (rounded up
    // to whole bytes) or high, or a file picture with an unknown method, is refused
    // before it is converted.
    bool PrintPageRasterImageFromData(const unsigned char* data, size_t length, int width, int height, int method);
    bool PrintPageRasterImageFromFile(const char* path, int width, int height, int method);
    bool PrintPageRasterImageFromPixels(const unsigned char* pixels, int width, int height, int stride, int format,
                                        int method);
    // The same commands built without writing; a failed frame when refused.
    static CommandFrame BuildPageMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows);
    static CommandFrame BuildPageRasterImageFromData(const unsigned char* data, size_t length, int width, int height,
                                                     int method);
    static CommandFrame BuildPageRasterImageFromFile(const char* path, int width, int height, int method);
    static CommandFrame BuildPageRasterImageFromPixels(const unsigned char* pixels, int width, int height, int stride,
                                                       int format, int method);
};
