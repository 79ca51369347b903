// The black-mark paper exports: mode, search length, next mark, print and cut
// positions relative to the mark, cuts.
#include "framebuilder.h"
#include "handlecall.h"
#include "printercommand.h"
#include "quillomat.h"

namespace {

// Result is 1 only for a live handle whose SendCommand reports success.
int SendThroughPosPrinter(void* handle, const CommandFrame& frame)
{
    return WithHandle(handle, [&](PortHandle& h) { return SendCommand(h.posPrinter, frame); });
}

// Two bytes, or three when third is not negative; Bytes(0x1D, 0x56, 0x00) gives 1D 56 00, and the
// default -1 leaves the third out.
CommandFrame Bytes(unsigned first, unsigned second, int third = -1)
{
    CommandFrame frame(3);
    frame.Byte(first).Byte(second);
    if (third >= 0)
        frame.Byte(unsigned(third));
    return frame;
}

// The selectors handed to BlackMarkFrame along with each body.
constexpr unsigned kBlackMarkMode = 0x80;
constexpr unsigned kBlackMarkFindLength = 0x81;

} // namespace

extern "C" ZK_API int ZK_BlackMark_EnableBlackMarkMode(void* handle)
{
    // Enabling sends the mode selector with body 0x44; disabling sends the same selector with
    // 0x66.
    return SendThroughPosPrinter(handle, BlackMarkFrame(kBlackMarkMode, CommandFrame(1).Byte(0x44)));
}

extern "C" ZK_API int ZK_BlackMark_DisableBlackMarkMode(void* handle)
{
    return SendThroughPosPrinter(handle, BlackMarkFrame(kBlackMarkMode, CommandFrame(1).Byte(0x66)));
}

extern "C" ZK_API int ZK_BlackMark_SetBlackMarkMaxFindLength(void* handle, int length)
{
    // The length travels as a 16-bit little-endian value, so 300 goes as 2C 01.
    return SendThroughPosPrinter(handle, BlackMarkFrame(kBlackMarkFindLength, CommandFrame(2).U16LE(unsigned(length))));
}

// Finding the next mark is the bare pair 1D 0C.
extern "C" ZK_API int ZK_BlackMark_FindNextBlackMark(void* handle) { return SendThroughPosPrinter(handle, Bytes(0x1D, 0x0C)); }

extern "C" ZK_API int ZK_BlackMark_SetBlackMarkPaperPrintPosition(void* handle, int offset)
{
    // The print and cut offsets go through the POS printer's own methods rather than a frame built
    // here.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetBlackMarkPaperPrintPosition(offset); });
}

extern "C" ZK_API int ZK_BlackMark_SetBlackMarkPaperCutPosition(void* handle, int offset)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetBlackMarkPaperCutPosition(offset); });
}

extern "C" ZK_API int ZK_BlackMark_FullCutBlackMarkPaper(void* handle)
{
    // A full cut sends 1D 56 00 and a half cut 1D 56 01; only the last byte differs.
    return SendThroughPosPrinter(handle, Bytes(0x1D, 0x56, 0x00));
}

extern "C" ZK_API int ZK_BlackMark_HalfCutBlackMarkPaper(void* handle)
{
    return SendThroughPosPrinter(handle, Bytes(0x1D, 0x56, 0x01));
}
