// What the picture caps leave a file to cost: the time and the peak resident memory of
// one picture printed at 64 x 64 from its bytes (header check, decode, scaling), each
// in a child process of its own so that the peak is that picture's alone. Files at the
// caps (the most a picture may cost), just past them (refused from the header), and
// the small files that asked for gigabytes or minutes before the caps.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target picturecaps_bench
//   run:   build-bench/bench/picturecaps_bench
#include "hexbytes.h"
#include "hostilepictures.h"
#include "picturedecode.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

void PutLe16(Bytes& b, int v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// A GIF whose screen is width x height and whose one frame is a single dot: the rest
// of the picture is its background.
Bytes DotGif(int width, int height)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(gif, width);
    PutLe16(gif, height);
    gif.insert(gif.end(), {0x80, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0, 0x3B});  // clear, index 0, end
    return gif;
}

// A white run-length Targa file: one run packet of 128 dots after another.
Bytes WhiteTarga(int width, int height)
{
    Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLe16(tga, width);
    PutLe16(tga, height);
    tga.insert(tga.end(), {24, 0});
    for (int64_t dots = int64_t(width) * height; dots > 0; dots -= 128)
        tga.insert(tga.end(), {static_cast<unsigned char>(0x80 | (std::min<int64_t>(dots, 128) - 1)), 0xFF, 0xFF, 0xFF});
    return tga;
}

struct Run {
    bool printed = false;
    double seconds = 0, peakMb = 0;
};

// The picture printed once in a child: whether it printed, its time and its peak.
Run PrintInChild(const Bytes& file)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        unsigned char* bits = ImageDataToMonoBitmap(file.data(), file.size(), 64, 64, BinarizeMethod::ORDERED_DITHER,
                                                    nullptr, nullptr);
        _exit(bits ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.printed = WIFEXITED(status) && WEXITSTATUS(status) == 1;
    run.peakMb = double(usage.ru_maxrss) / 1024;  // kilobytes
    return run;
}

void BM_Picture(benchmark::State& state, const std::function<Bytes()>& make)
{
    const Bytes file = make();
    Run run;
    for (auto _ : state) {
        run = PrintInChild(file);
        state.SetIterationTime(run.seconds);
    }
    state.counters["file_kB"] = double(file.size()) / 1024;
    state.counters["peak_MB"] = run.peakMb;
    state.counters["printed"] = run.printed;
}

#define PICTURE(name, make) \
    BENCHMARK_CAPTURE(BM_Picture, name, make)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)

// At the caps.
PICTURE(png_16bit_rgba_at_byte_cap, [] { return ZeroPng(8192, 4096, 16, 6); });
PICTURE(png_8bit_rgba_at_dot_cap, [] { return ZeroPng(8192, 8192, 8, 6); });
PICTURE(jpeg_grey_at_dot_cap_32_scans, [] { return ProgressiveJpeg(8192, 8192, kMaxJpegScans); });
PICTURE(gif_at_dot_cap_one_dot_frame, [] { return DotGif(8192, 8192); });
PICTURE(targa_run_length_at_dot_cap, [] { return WhiteTarga(8192, 8192); });
// Past them, and the files that asked for a gigabyte, minutes or 1.4 GB before.
PICTURE(png_16bit_rgba_at_dot_cap, [] { return ZeroPng(8192, 8192, 16, 6); });
PICTURE(jpeg_grey_at_dot_cap_33_scans, [] { return ProgressiveJpeg(8192, 8192, kMaxJpegScans + 1); });
PICTURE(jpeg_grey_at_dot_cap_1000_scans, [] { return ProgressiveJpeg(8192, 8192, 1000); });
PICTURE(png_80_bytes_claiming_1_4_gb, [] {
    return HexBytes("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 04 00 00 00 04 08 04 00 00 00 03 F5 00 "
                    "F8 56 00 00 17 49 44 41 54 78 5E 63 64 E0 10 00 03 16 07 07 34 06 E3 81 13 10 11 00 3C 0D 04 1B "
                    "D8 42 6A 85 00 00 00 00 49 45 4E 44 AE 42 60 82");
});
PICTURE(gif_one_dot_then_1_mb_of_codes, [] { return LongCodesGif(1 << 20); });
PICTURE(png_one_dot_data_inflating_to_256_mb, [] { return ZeroPng(1, 1, 8, 0, {}, uint64_t(1) << 28); });
// For scale: ordinary pictures of their kinds, and the 6 scans of a grey progressive
// JPEG as libjpeg writes it.
PICTURE(png_rgb_1152x864_noise, [] { return NoisePng(1152, 864); });
PICTURE(jpeg_grey_at_dot_cap_6_scans, [] { return ProgressiveJpeg(8192, 8192, 6); });

} // namespace

BENCHMARK_MAIN();
