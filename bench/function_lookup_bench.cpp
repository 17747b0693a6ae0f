// The function lookup over a table the size of the game's (14,000 functions).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "zadove/overlays.h"

namespace {

// Every function entry and both baseline arrays hold this one pointer, so all lookups give the
// same result and only the way to it differs.
void nop(uint8_t*, zadove_context*) {}

struct Table {
    std::vector<FuncEntry> funcs;
    std::vector<SectionTableEntry> sections;
    std::vector<uint32_t> addrs;
    Table() {
        constexpr uint32_t kFunctions = 14000;
        // Functions lie back to back: number 2 covers offsets 0xC0 to 0x11F. The vector must be
        // full before its data pointer is taken below, as growing it would move the entries.
        for (uint32_t i = 0; i < kFunctions; i++) funcs.push_back({nop, i * 0x60, 0x60});
        sections.push_back({0x1070, 0x80000470, kFunctions * 0x60, funcs.data(), funcs.size(), nullptr, 0, 4});
        zadove::overlays::register_overlays({sections.data(), sections.size(), 926}, {nullptr, 0});
        zadove::overlays::init_overlays();
        load_overlays(0x1070, static_cast<int32_t>(0x80000470), kFunctions * 0x60);
        // The fixed seed gives the same address order in each run. There are 4096 addresses, a
        // power of two, so the loops can wrap with a mask.
        std::mt19937 rng(1);
        for (int i = 0; i < 4096; i++) addrs.push_back(0x80000470 + (rng() % kFunctions) * 0x60);
    }
};

// Built on the first call and then shared, so the section is registered and loaded once however
// many benchmarks run.
Table& table() {
    static Table t;
    return t;
}

// The baseline: the same lookups as indexing a plain array of functions.
void BM_PlainArray(benchmark::State& state) {
    Table& t = table();
    std::vector<zadove_func_ptr> array(t.funcs.size(), nop);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(array[(t.addrs[i++ & 4095] - 0x80000470) / 0x60]);
    }
}
BENCHMARK(BM_PlainArray);

void BM_GetFunction(benchmark::State& state) {
    Table& t = table();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup_function(static_cast<int32_t>(t.addrs[i++ & 4095])));
    }
}
BENCHMARK(BM_GetFunction);

// Each lookup's address depends on the previous result, as a chain of calls
// does: the latency rather than the throughput.
void BM_PlainArrayChained(benchmark::State& state) {
    Table& t = table();
    std::vector<zadove_func_ptr> array(t.funcs.size(), nop);
    uintptr_t carry = 0;
    size_t i = 0;
    for (auto _ : state) {
        // The low bit of carry shifts the index by 0 or 1, so this load cannot start before the
        // previous one has finished.
        zadove_func_ptr f = array[(t.addrs[(i++ + (carry & 1)) & 4095] - 0x80000470) / 0x60];
        carry = reinterpret_cast<uintptr_t>(f) >> 4;
        benchmark::DoNotOptimize(carry);
    }
}
BENCHMARK(BM_PlainArrayChained);

void BM_GetFunctionChained(benchmark::State& state) {
    Table& t = table();
    uintptr_t carry = 0;
    size_t i = 0;
    for (auto _ : state) {
        zadove_func_ptr f = lookup_function(static_cast<int32_t>(t.addrs[(i++ + (carry & 1)) & 4095]));
        carry = reinterpret_cast<uintptr_t>(f) >> 4;
        benchmark::DoNotOptimize(carry);
    }
}
BENCHMARK(BM_GetFunctionChained);

}  // namespace
