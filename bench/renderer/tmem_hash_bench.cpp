// Naming a texture by its TMEM contents against XXH3 over the same number
// of bytes in one piece: the ratio is what walking rows, wrapping, swapping
// odd rows and picking palette entries adds to the hash itself.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

#include "orva_tmem_hasher.h"

namespace {

struct HashCase {
    const char* name;
    Orva::LoadTile tile;
    uint16_t width, height;
    uint32_t tlut;
    // Bytes the name is made of: texels, palette entries and the trailer.
    size_t hashedBytes;
};

const HashCase kCases[] = {
    // 64 x 32 RGBA16 fills TMEM in one contiguous range.
    {"RGBA16 64x32", {.fmt = 0, .siz = 2, .line = 16}, 64, 32, 0, 4096 + 12},
    // 32 x 32 CI8 in rows of 32 bytes, 64 apart, using all 256 entries.
    {"CI8 32x32 rows", {.fmt = 2, .siz = 1, .line = 8}, 32, 32, 0x8000, 1024 + 2048 + 12},
    // 16 x 16 CI4 using its whole bank.
    {"CI4 16x16", {.fmt = 2, .siz = 0, .line = 1}, 16, 16, 0x8000, 128 + 128 + 12},
    // 32 x 32 RGBA32: both 2048-byte halves.
    {"RGBA32 32x32", {.fmt = 0, .siz = 3, .line = 8}, 32, 32, 0, 4096 + 12},
};

std::vector<uint8_t> tmemImage() {
    std::vector<uint8_t> tmem(4096);
    for (uint32_t i = 0; i < tmem.size(); i++) tmem[i] = uint8_t(i);
    return tmem;
}

void BM_TMEMHash(benchmark::State& state) {
    const HashCase& c = kCases[state.range(0)];
    const std::vector<uint8_t> tmem = tmemImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Orva::TMEMHasher::hash(tmem.data(), c.tile, c.width, c.height, c.tlut,
                                                        Orva::TMEMHasher::CurrentHashVersion));
    }
    state.SetLabel(c.name);
    state.SetBytesProcessed(int64_t(state.iterations() * c.hashedBytes));
}

void BM_XXH3SameBytes(benchmark::State& state) {
    const HashCase& c = kCases[state.range(0)];
    std::vector<uint8_t> bytes = tmemImage();
    bytes.resize(c.hashedBytes, 0);
    for (auto _ : state) benchmark::DoNotOptimize(XXH3_64bits(bytes.data(), bytes.size()));
    state.SetLabel(c.name);
    state.SetBytesProcessed(int64_t(state.iterations() * c.hashedBytes));
}

BENCHMARK(BM_TMEMHash)->DenseRange(0, 3);
BENCHMARK(BM_XXH3SameBytes)->DenseRange(0, 3);

}  // namespace
