// The receipt picture road per binarising method against stb_image's decode of the
// same file alone: the 1152 x 864 photo of benchpictures.h as JPEG and PNG, printed at
// its own size as GS v 0 bands from data (ZK_Pos_PrintRasterImageFromData into a
// memory-buffer handle: header, checks, decode, grey, binarise, build, write).
// Goals: ordered dither and mean threshold within 1.5x of the decode, error diffusion
// within 2x.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target pictureroads_bench
//   run:   build-bench/bench/pictureroads_bench
#include "benchpictures.h"
#include "quillomat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>


namespace {

constexpr unsigned kCapacity = 1u << 20;  // the photo's GS v 0 bands take 125 KB

struct File {
    const char* name;
    const Bytes* (*bytes)();
};
const File kFiles[] = {
    {"JPEG", [] { return static_cast<const Bytes*>(&Fx().bigJpeg); }},
    {"PNG", [] { return static_cast<const Bytes*>(&Fx().bigPng); }},
};

struct Method {
    const char* name;
    int method;
    double goal;
};
const Method kMethods[] = {{"ordered dither", 0, 1.5}, {"mean threshold", 1, 1.5}, {"error diffusion", 2, 2.0}};

bool Print(void* h, const Bytes& file, int method)
{
    ZK_Port_ClearMemoryBufferData(h);
    return ZK_Pos_PrintRasterImageFromData(h, 0, 0, file.data(), int(file.size()), method, 0) == 1;
}

void BM_Decode(benchmark::State& state, const File* file)
{
    const Bytes& bytes = *file->bytes();
    for (auto _ : state)
        if (!StbDecodes(bytes)) {
            state.SkipWithError("decode failed");
            break;
        }
}

void BM_Road(benchmark::State& state, const File* file, int method)
{
    const Bytes& bytes = *file->bytes();
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    for (auto _ : state)
        if (!h || !Print(h, bytes, method)) {
            state.SkipWithError("print failed");
            break;
        }
    if (h) {
        state.counters["bytes"] = double(ZK_Port_GetMemoryBufferDataLength(h));
        ZK_Port_Close(h);
    }
}

BENCHMARK_CAPTURE(BM_Decode, jpeg, &kFiles[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, jpeg_dither, &kFiles[0], 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, jpeg_mean, &kFiles[0], 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, jpeg_diffusion, &kFiles[0], 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, png, &kFiles[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, png_dither, &kFiles[1], 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, png_mean, &kFiles[1], 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, png_diffusion, &kFiles[1], 2)->Unit(benchmark::kMillisecond);

// Decode and road in turns, so that a change in the machine's load falls on both
// alike; the medians and their ratio.
void Report()
{
    void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
    if (!h)
        return;
    constexpr int kRuns = 21;
    std::printf("\nRoad per method against stb_image's decode alone, %dx%d %s photo, own size, GS v 0 "
                "(median of %d, in turns):\n",
                Fx().big.width, Fx().big.height, Fx().magick ? "ImageMagick plasma" : "synthetic", kRuns);
    for (const File& file : kFiles) {
        const Bytes& bytes = *file.bytes();
        for (const Method& m : kMethods) {
            std::vector<double> decode, road;
            for (int i = 0; i < kRuns; ++i) {
                decode.push_back(MedianMs([&] { StbDecodes(bytes); }, 1));
                road.push_back(MedianMs([&] { Print(h, bytes, m.method); }, 1));
            }
            std::sort(decode.begin(), decode.end());
            std::sort(road.begin(), road.end());
            const double d = decode[kRuns / 2], r = road[kRuns / 2];
            std::printf("  %-4s %-15s road %7.2f ms, decode %7.2f ms: %.2fx (goal %.1fx) %s\n", file.name, m.name, r,
                        d, r / d, m.goal, r / d <= m.goal ? "ok" : "OVER");
        }
    }
    ZK_Port_Close(h);
}

} // namespace

int main(int argc, char** argv) { return RunWithReport(argc, argv, Report); }
