// The memory forms of translated code against plain host access.
#include <benchmark/benchmark.h>

#include "zadove/console_memory.h"
#include "zadove/translated.h"

namespace {

uint8_t* arena() {
    static uint8_t* rdram = zadove::reserve_console_memory();
    return rdram;
}

constexpr size_t kWords = 1 << 16;

void BM_MemFormWords(benchmark::State& state) {
    uint8_t* rdram = arena();
    for (auto _ : state) {
        gpr sum = 0;
        for (gpr i = 0; i < kWords; i++) sum += MEM_W(4 * i, 0xFFFFFFFF80100000ULL);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MemFormWords);

void BM_MemFormBytes(benchmark::State& state) {
    uint8_t* rdram = arena();
    for (auto _ : state) {
        gpr sum = 0;
        for (gpr i = 0; i < kWords; i++) sum += MEM_BU(i, 0xFFFFFFFF80100000ULL);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MemFormBytes);

void BM_PlainHostWords(benchmark::State& state) {
    const uint32_t* words = reinterpret_cast<const uint32_t*>(arena() + 0x100000);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kWords; i++) sum += static_cast<int32_t>(words[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainHostWords);

void BM_PlainHostBytes(benchmark::State& state) {
    const uint8_t* bytes = arena() + 0x100000;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kWords; i++) sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainHostBytes);

}  // namespace
