// A receipt of 50 lines into a memory-buffer handle through the receipt exports,
// next to the same bytes written by ZK_Port_Write in the same number of writes
// with the same 50 conversions made directly with iconv.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target receipt_bench
//   run:   build-bench/bench/receipt_bench
#include "quillomat.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstring>

namespace {

constexpr int kLines = 50;
constexpr unsigned kCapacity = 16384;

// 32 code units of ASCII and CJK mixed, as a receipt line would be.
const char16_t kLine[] = u"品名:中文商品A12 数量:2 单价:12.50元 合计OK!!";
static_assert(sizeof kLine / sizeof kLine[0] - 1 == 32, "a 32-character line");

const unsigned char kReset[] = {0x1B, 0x40};
const unsigned char kFeedLine[] = {0x1B, 0x64, 0x01};
const unsigned char kCut[] = {0x1D, 0x56, 0x42, 0x00};

void BM_ReceiptExports(benchmark::State& state)
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        ZK_Port_ClearMemoryBufferData(h);
        bool ok = ZK_Pos_ResetPrinter(h) == 1;
        for (int i = 0; i < kLines; ++i)
            ok = ZK_Pos_PrintTextInGBK(h, kLine) == 1 && ZK_Pos_FeedLine(h, 1) == 1 && ok;
        ok = ZK_Pos_FeedAndHalfCutPaper(h) == 1 && ok;
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["bytes"] = double(ZK_Port_GetMemoryBufferDataLength(h));
    ZK_Port_Close(h);
}

bool WriteAll(void* h, const unsigned char* data, int length)
{
    return ZK_Port_Write(h, data, length, 1000) == length;
}

void BM_ReceiptPeer(benchmark::State& state)
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
    const size_t units = sizeof kLine / sizeof kLine[0] - 1;
    char out[4 * 32 + 4];
    for (auto _ : state) {
        ZK_Port_ClearMemoryBufferData(h);
        bool ok = WriteAll(h, kReset, sizeof kReset);
        for (int i = 0; i < kLines; ++i) {
            iconv_t cd = iconv_open("GBK", "UTF-16LE");
            char* in = const_cast<char*>(reinterpret_cast<const char*>(kLine));
            size_t inLeft = 2 * units;
            char* o = out;
            size_t outLeft = sizeof out;
            ok = iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1) && ok;
            iconv_close(cd);
            ok = WriteAll(h, reinterpret_cast<unsigned char*>(out), int(o - out)) && ok;
            ok = WriteAll(h, kFeedLine, sizeof kFeedLine) && ok;
        }
        ok = WriteAll(h, kCut, sizeof kCut) && ok;
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["bytes"] = double(ZK_Port_GetMemoryBufferDataLength(h));
    ZK_Port_Close(h);
}

BENCHMARK(BM_ReceiptExports);
BENCHMARK(BM_ReceiptPeer);

} // namespace

BENCHMARK_MAIN();
