// get_function over a table the size of the game's (14,000 functions).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "zadove/overlays.h"

namespace {

void nop(uint8_t*, zadove_context*) {}

struct Table {
    std::vector<FuncEntry> funcs;
    std::vector<SectionTableEntry> sections;
    std::vector<uint32_t> addrs;
    Table() {
        constexpr uint32_t kFunctions = 14000;
        for (uint32_t i = 0; i < kFunctions; i++) funcs.push_back({nop, i * 0x60, 0x60});
        sections.push_back({0x1070, 0x80000470, kFunctions * 0x60, funcs.data(), funcs.size(), nullptr, 0, 4});
        zadove::overlays::register_overlays({sections.data(), sections.size(), 926}, {nullptr, 0});
        zadove::overlays::init_overlays();
        load_overlays(0x1070, static_cast<int32_t>(0x80000470), kFunctions * 0x60);
        std::mt19937 rng(1);
        for (int i = 0; i < 4096; i++) addrs.push_back(0x80000470 + (rng() % kFunctions) * 0x60);
    }
};

void BM_GetFunction(benchmark::State& state) {
    static Table table;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_function(static_cast<int32_t>(table.addrs[i++ & 4095])));
    }
}
BENCHMARK(BM_GetFunction);

}  // namespace
