#pragma once
// Writes label-mode commands through the transport it holds: the 1A page language
// (page begin and print, text, barcodes, QR and PDF417 codes, lines, boxes,
// rectangles, pictures), label mode on and off, calibration and the paper moves.
// Each operation builds its command complete and writes it once; true only when
// every byte went out. Positions, sizes, font, style and line width travel as their
// low 16 bits, low byte first; the one-byte options, colours and rotation as their
// low 8 bits. Null data or text is refused with nothing written.
#include "textconvert.h"
#include "vqprinter.h"

#include <cstddef>

class VQLabelPrinter : public VQPrinter {
public:
    using VQPrinter::VQPrinter;

    bool EnableLabelMode();              // 1F 28 4C 01 00 31
    bool DisableLabelMode();             // 1F 28 4C 01 00 00
    bool CalibrateLabel();               // 1F 63
    bool FeedLabel();                    // 1A 0C 30
    bool FeedPaperToTearPosition();      // 1A 0C 00
    bool BackPaperToPrintPosition();     // 1A 0C FF

    // 1A 5B 01 x y width height rotation
    bool PageBegin(int x, int y, int width, int height, int rotation);
    // 1A 4F 01 copies
    bool PagePrint(int copies);
    // 1A 54 01 x y font style, the length bytes of data and one 00. The printer ends
    // the field at its first 00, so data with a 00 before a non-zero byte is refused
    // (the rest would run as label commands); trailing 00 bytes go out.
    bool DrawText(int x, int y, int font, int style, const unsigned char* data, int length);
    // The UTF-16 text converted to the encoding ("GBK", "BIG5", "EUC-KR", "SHIFT-JIS",
    // "UTF-8") as DrawText; false with nothing written when it does not convert.
    bool DrawTextInCharset(int x, int y, int font, int style, const WChar* text, const char* encodingName);
    // 1A 30 00 x y p1 p2 p3 p4 text 00
    bool DrawBarcode(int x, int y, int p1, int p2, int p3, int p4, const char* text);
    // 1A 31 00 q1 q2 x y q3 q4 data 00; data as for DrawText.
    bool DrawQRCode(int x, int y, int q1, int q2, int q3, int q4, const unsigned char* data, int length);
    // The UTF-16 text as UTF-8; false with nothing written when it does not convert.
    bool DrawQRCodeInUTF8(int x, int y, int q1, int q2, int q3, int q4, const WChar* text);
    // 1A 31 01 r1 r3 r2 x y r4 r5 text 00 (r2 and r3 change places on the wire).
    bool DrawPDF417Code(int x, int y, int r1, int r2, int r3, int r4, int r5, const char* text);
    // 1A 5C 01 x0 y0 x1 y1 lineWidth colour
    bool DrawLine(int x0, int y0, int x1, int y1, int lineWidth, int colour);
    // 1A 26 01 x0 y0 x1 y1 lineWidth colour: an outline.
    bool DrawBox(int x0, int y0, int x1, int y1, int lineWidth, int colour);
    // 1A 2A 00 x0 y0 x1 y1 colour: filled.
    bool DrawRect(int x0, int y0, int x1, int y1, int colour);

    // A MonoBitmap (rows of bytesPerRow bytes) with the bits past width cleared, as
    // 1A 21 01 x y B x 8 rows 00 00 and the rows (DrawBitmapImage) or as 1A 21 FF x y
    // B x 8 rows length32 and its JBIG stream (DrawJbigImage). B x 8 or rows above
    // 65 535 are refused: their fields are 16 bits.
    bool DrawBitmapImage(int x, int y, const unsigned char* bits, int bytesPerRow, int width, int rows);
    bool DrawJbigImage(int x, int y, const unsigned char* bits, int bytesPerRow, int width, int rows);
    // A picture (file bytes, a file, caller pixels) converted at width x height with
    // the BinarizeMethod, drawn uncompressed (compression 0) or as JBIG (2). Another
    // compression, or a file picture with an unknown method, writes nothing and fails
    // before it is converted. The sizes are final (the exports apply the picture size
    // rule first).
    bool DrawImageFromData(int x, int y, int width, int height, const unsigned char* data, size_t length, int method,
                           int compression);
    bool DrawImageFromFile(int x, int y, int width, int height, const char* path, int method, int compression);
    bool DrawImageFromPixels(int x, int y, const unsigned char* pixels, int width, int height, int stride, int format,
                             int method, int compression);
};
