// Receipt pictures through the export road (ZK_Pos_PrintRasterImageFromData into a
// memory-buffer handle: probe, size rule, decode, binarise, build, write) beside the
// imaging pipeline alone on the same picture (decode, binarise, build), for the
// 576 x 432 JPEG at its own size and the 1152 x 864 JPEG asked 576 wide, GS v 0
// bands and JBIG bands; and a QR picture of a 100-byte text at module 6.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target poscodes_bench
//   run:   build-bench/bench/poscodes_bench
#include "benchpictures.h"
#include "monobitmap.h"
#include "picturedecode.h"
#include "quillomat.h"
#include "rastercommands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCapacity = 1u << 20;

struct Road {
    const char* name;
    const Bytes* (*file)();
    int width, height;      // asked
    int outWidth, outHeight;  // what the size rule gives
    int compression;
};

const Road kRoads[] = {
    {"own size, GS v 0", [] { return static_cast<const Bytes*>(&Fx().smallJpeg); }, 0, 0, 576, 432, 0},
    {"own size, JBIG", [] { return static_cast<const Bytes*>(&Fx().smallJpeg); }, 0, 0, 576, 432, 2},
    {"scaled, GS v 0", [] { return static_cast<const Bytes*>(&Fx().bigJpeg); }, 576, 0, 576, 432, 0},
    {"scaled, JBIG", [] { return static_cast<const Bytes*>(&Fx().bigJpeg); }, 576, 0, 576, 432, 2},
};

bool Export(void* h, const Road& road)
{
    const Bytes& file = *road.file();
    ZK_Port_ClearMemoryBufferData(h);
    return ZK_Pos_PrintRasterImageFromData(h, road.width, road.height, file.data(), int(file.size()), 0,
                                           road.compression) == 1;
}

// Decode at the final size, binarise, build; the command is not written anywhere.
size_t Pipeline(const Road& road)
{
    const Bytes& file = *road.file();
    int bpr = 0;
    size_t length = 0;
    unsigned char* bits = ImageDataToMonoBitmap(file.data(), file.size(), road.outWidth, road.outHeight,
                                                BinarizeMethod::ORDERED_DITHER, nullptr, &bpr);
    unsigned char* command = nullptr;
    if (bits)
        command = road.compression == 0 ? BuildRasterGSv0(bpr, road.outHeight, bits, 24, &length)
                                        : BuildRasterJbigBands(bpr, road.outHeight, bits, 255, &length);
    std::free(bits);
    std::free(command);
    return length;
}

void BM_Export(benchmark::State& state, const Road* road)
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    for (auto _ : state)
        if (!h || !Export(h, *road)) {
            state.SkipWithError("export failed");
            break;
        }
    if (h) {
        state.counters["bytes"] = double(ZK_Port_GetMemoryBufferDataLength(h));
        ZK_Port_Close(h);
    }
}

void BM_Pipeline(benchmark::State& state, const Road* road)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Pipeline(*road));
}

BENCHMARK_CAPTURE(BM_Export, own_gsv0, &kRoads[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pipeline, own_gsv0, &kRoads[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, own_jbig, &kRoads[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pipeline, own_jbig, &kRoads[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, scaled_gsv0, &kRoads[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pipeline, scaled_gsv0, &kRoads[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, scaled_jbig, &kRoads[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pipeline, scaled_jbig, &kRoads[3])->Unit(benchmark::kMillisecond);

const std::string kQrText(100, 'Q');

void BM_QrPicture(benchmark::State& state)
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    for (auto _ : state) {
        ZK_Port_ClearMemoryBufferData(h);
        if (!h || ZK_Pos_PrintQRCodeUseImageCmd(h, kQrText.c_str(), 0, 6, 2, 0) != 1) {
            state.SkipWithError("export failed");
            break;
        }
    }
    if (h) {
        state.counters["bytes"] = double(ZK_Port_GetMemoryBufferDataLength(h));
        ZK_Port_Close(h);
    }
}
BENCHMARK(BM_QrPicture)->Unit(benchmark::kMicrosecond);

// Export and pipeline in one run, as medians, with their ratio (goal: at most 1.2).
void Report()
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    if (!h)
        return;
    std::printf("\nExport road against the pipeline alone (median of 21, %s photo):\n",
                Fx().magick ? "ImageMagick" : "synthetic");
    for (const Road& road : kRoads) {
        const double exportMs = MedianMs([&] { Export(h, road); }, 21);
        const double pipelineMs = MedianMs([&] { Pipeline(road); }, 21);
        std::printf("  %-18s export %7.2f ms, pipeline %7.2f ms, ratio %.2f\n", road.name, exportMs, pipelineMs,
                    exportMs / pipelineMs);
    }
    ZK_Port_Close(h);
}

} // namespace

int main(int argc, char** argv) { return RunWithReport(argc, argv, Report); }
