#pragma once
// Writes receipt (ESC/POS) commands through the transport it holds. Each operation
// writes its command in one write (those that need several say so) and returns true
// only when every byte went out. Integer arguments travel as their low 8 bits (one
// byte) or low 16 bits, low byte first (nL nH), so negative offsets go in two's
// complement; the printer decides what a value outside its range does.
#include "textconvert.h"
#include "vqprinter.h"

class VQPosPrinter : public VQPrinter {
public:
    using VQPrinter::VQPrinter;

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
    // go out whole; a negative count writes nothing and fails.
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
};
