// What an open memory handle costs: the growth of the resident set over 100 open
// memory handles, beside a plain malloc of the same 100 buffers in the same run;
// and the address space of the process over many opens and closes.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target handlememory_bench
//   run:   build-bench/bench/handlememory_bench
#include "quillomat.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kHandles = 100;
constexpr unsigned kCapacity = 4096;

// Resident bytes of this process.
long ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_MemoryHandles(benchmark::State& state)
{
    double handleGrowth = 0, mallocGrowth = 0;
    for (auto _ : state) {
        std::vector<void*> handles;
        const long before = ResidentBytes();
        for (int i = 0; i < kHandles; ++i)
            handles.push_back(ZK_Port_OpenMemoryBuffer(kCapacity));
        const long afterHandles = ResidentBytes();
        std::vector<void*> buffers;
        for (int i = 0; i < kHandles; ++i) {
            void* p = std::malloc(kCapacity);
            if (p)
                std::memset(p, 0, kCapacity);
            buffers.push_back(p);
        }
        const long afterMalloc = ResidentBytes();
        for (void* h : handles) {
            if (!h)
                state.SkipWithError("a memory handle did not open");
            else
                ZK_Port_Close(h);
        }
        for (void* p : buffers)
            std::free(p);
        handleGrowth = double(afterHandles - before);
        mallocGrowth = double(afterMalloc - afterHandles);
        benchmark::DoNotOptimize(handles.data());
    }
    state.counters["handles_kB"] = handleGrowth / 1024;
    state.counters["malloc_kB"] = mallocGrowth / 1024;
    state.counters["per_handle_kB"] = handleGrowth / 1024 / kHandles;
    std::printf("RSS growth over %d memory handles of %u bytes: %.0f kB (%.1f kB a handle); "
                "malloc of the same buffers: %.0f kB\n",
                kHandles, kCapacity, handleGrowth / 1024, handleGrowth / 1024 / kHandles, mallocGrowth / 1024);
}
// One round: the resident set only grows the first time memory is touched.
BENCHMARK(BM_MemoryHandles)->Iterations(1);

// VmSize of this process in kB.
long VmSizeKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmSize: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// A closed handle's memory goes back to the allocator: the address space after
// state.range(0) opens and closes is where it was after the first one.
void BM_OpenCloseAddressSpace(benchmark::State& state)
{
    const int rounds = int(state.range(0));
    double growth = 0;
    long before = 0, after = 0;
    for (auto _ : state) {
        ZK_Port_Close(ZK_Port_OpenMemoryBuffer(kCapacity));
        before = VmSizeKb();
        for (int i = 0; i < rounds; ++i) {
            void* h = ZK_Port_OpenMemoryBuffer(kCapacity);
            if (!h) {
                state.SkipWithError("a memory handle did not open");
                break;
            }
            ZK_Port_Close(h);
        }
        after = VmSizeKb();
        growth = double(after - before);
    }
    state.counters["VmSize_before_kB"] = double(before);
    state.counters["VmSize_growth_kB"] = growth;
    std::printf("VmSize over %d opens and closes of memory handles: %ld kB -> %ld kB\n", rounds, before, after);
}
BENCHMARK(BM_OpenCloseAddressSpace)->Arg(2000)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
