// The per-call material lookup of a frame's end: 300 draw calls, each with
// its own key, asked of a library of 20 presets once the keys are known.
// Its baseline hashes the same 300 keys and nothing else, so the ratio is
// what the cached lookup adds to the hash it cannot avoid.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <xxhash.h>

#include "orva_preset_draw_call.h"

namespace {

constexpr uint32_t kCalls = 300;

std::vector<Orva::DrawCallKey> frameKeys() {
    std::vector<Orva::DrawCallKey> keys(kCalls);
    for (uint32_t i = 0; i < kCalls; i++) {
        keys[i].tmemHashes[0] = 0x1000 + i;
        keys[i].combineL = i % 7;
        keys[i].otherModeH = i % 3;
    }
    return keys;
}

struct Library {
    Orva::PresetDrawCallLibrary drawCalls;
    Orva::PresetMaterialLibrary materials;

    Library() {
        for (uint32_t i = 0; i < 20; i++) {
            Orva::PresetDrawCall& preset = drawCalls.presetMap["preset " + std::to_string(i)];
            preset.key.combineL = i % 7;
            preset.mask.attribute = uint64_t(1) << 7;  // the combiner only
            preset.materialPresetName = "material " + std::to_string(i % 4);
        }
        for (uint32_t i = 0; i < 4; i++) materials.presetMap["material " + std::to_string(i)];
    }
};

void BM_MaterialLookupPerFrame(benchmark::State& state) {
    const std::vector<Orva::DrawCallKey> keys = frameKeys();
    Library library;
    for (const Orva::DrawCallKey& key : keys) library.drawCalls.findMaterialsInCache(key, library.materials);
    for (auto _ : state) {
        uint32_t found = 0;
        for (const Orva::DrawCallKey& key : keys) {
            const auto range = library.drawCalls.findMaterialsInCache(key, library.materials);
            found += uint32_t(range.second - range.first);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_MaterialLookupPerFrame);

void BM_KeyHashBaseline(benchmark::State& state) {
    const std::vector<Orva::DrawCallKey> keys = frameKeys();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const Orva::DrawCallKey& key : keys) sum += XXH3_64bits(&key, sizeof(key));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_KeyHashBaseline);

}  // namespace
