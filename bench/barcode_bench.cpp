// Barcode and QR drawing beside their floors: RenderBarcodeRGBA (Code 128 of 20
// characters and ITF-14, unit 2 × 100 rows) next to filling the same pixels with the
// background; ZK_Qrcode_GetQrcodeRGBAData and RenderQrGray (module 4) of 20-, 100- and
// 500-byte texts at level M next to one QRcode_encodeString8bit of the same text.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target barcode_bench
//   run:   build-bench/bench/barcode_bench
#include "barcode.h"
#include "qrrender.h"
#include "quillomat.h"

#include <benchmark/benchmark.h>

#include <qrencode.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Passed to RenderBarcodeRGBA as unit and row count; each buffer holds width × kRows pixels.
constexpr int kUnit = 2;
constexpr int kRows = 100;
// kBack fills every pixel in the floor; the render gets kBack and kFore as its two colours.
constexpr uint32_t kBack = 0xFFFFFFFF;
constexpr uint32_t kFore = 0xFF000000;

const char* BarcodeText(BarcodeType type)
{
    // Code 128 gets a 20-character text; any other type, here ITF-14, gets the 13-digit text.
    return type == BarcodeType::CODE128 ? "Order 12345678 ABCxy" : "1540014128876";
}

void BM_BarcodeRender(benchmark::State& state)
{
    BarcodeType type = static_cast<BarcodeType>(state.range(0));
    const char* text = BarcodeText(type);
    // Measured once, outside the timed loop, so only rendering is timed.
    int width = MeasureBarcodeWidth(type, kUnit, text);
    std::vector<uint32_t> pixels(size_t(width) * kRows);
    for (auto _ : state) {
        // The size is given in bytes: four per uint32_t pixel.
        if (!RenderBarcodeRGBA(type, kUnit, kRows, kBack, kFore, text, pixels.data(), pixels.size() * 4, nullptr,
                               nullptr)) {
            // A failed render ends the run with an error instead of timing failures.
            state.SkipWithError("render failed");
            break;
        }
        // Both calls keep the compiler from dropping the pixel writes as unused.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Reported beside the time so runs of different widths can be compared.
    state.counters["width"] = width;
}

// The floor: the same width × height values set to the background.
void BM_BarcodeFill(benchmark::State& state)
{
    // Same type, text and width as BM_BarcodeRender, so the two buffers match in size.
    BarcodeType type = static_cast<BarcodeType>(state.range(0));
    int width = MeasureBarcodeWidth(type, kUnit, BarcodeText(type));
    std::vector<uint32_t> pixels(size_t(width) * kRows);
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), kBack);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

std::string QrText(int64_t length)
{
    std::string text;
    // The phrase is repeated until the text is at least length bytes and then cut to exactly
    // length; for 20, the first 20 bytes of the phrase.
    while (text.size() < size_t(length))
        text += "https://example.com/item?id=0123456789&name=receipt ";
    text.resize(size_t(length));
    return text;
}

void BM_QrEncoderAlone(benchmark::State& state)
{
    std::string text = QrText(state.range(0));
    for (auto _ : state) {
        // Version 0 lets libqrencode pick the smallest version that fits. The symbol is freed each
        // iteration, so allocation is part of the timed cost.
        QRcode* symbol = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
        benchmark::DoNotOptimize(symbol);
        QRcode_free(symbol);
    }
}

void BM_QrRgbaExport(benchmark::State& state)
{
    std::string text = QrText(state.range(0));
    int modules = ZK_Qrcode_GetQrcodeWidth(text.c_str(), 0, 1);
    // One 32-bit pixel per module, sized once before the loop.
    std::vector<unsigned> pixels(size_t(modules) * size_t(modules));
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        if (!ZK_Qrcode_GetQrcodeRGBAData(text.c_str(), 0, 1, kBack, kFore, pixels.data(), int(pixels.size() * 4),
                                         &width, &height)) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["modules"] = modules;
}

void BM_QrGray(benchmark::State& state)
{
    std::string text = QrText(state.range(0));
    // Each module is 4 pixels wide, and the buffer has one byte per pixel.
    int side = MeasureQrWidth(text.c_str(), 0, 1) * 4;
    std::vector<unsigned char> grey(size_t(side) * size_t(side));
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        if (!RenderQrGray(text.c_str(), 0, 1, 4, grey.data(), grey.size(), &width, &height)) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(grey.data());
    }
    state.counters["side"] = side;
}

}  // namespace

// The enum value travels as the integer Arg and is cast back inside the benchmark.
BENCHMARK(BM_BarcodeRender)->Arg(int(BarcodeType::CODE128))->Arg(int(BarcodeType::ITF14));
BENCHMARK(BM_BarcodeFill)->Arg(int(BarcodeType::CODE128))->Arg(int(BarcodeType::ITF14));
// The same three text lengths are used for all three QR benchmarks, so the encoder alone, the RGBA
// export and the gray image compare at equal input.
BENCHMARK(BM_QrEncoderAlone)->Arg(20)->Arg(100)->Arg(500);
BENCHMARK(BM_QrRgbaExport)->Arg(20)->Arg(100)->Arg(500);
BENCHMARK(BM_QrGray)->Arg(20)->Arg(100)->Arg(500);

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
