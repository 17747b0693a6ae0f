// The contact pass over a scene of N boxes that are all seekers and
// targets (150, the lists' capacity, beside 20 to show how the cost grows),
// and beside it the same pairwise box test as a host loop over an array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace {

using game::GameObject;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::ConsoleArena;

struct Scene {
    explicit Scene(int n) {
        ConsoleArena::get().clear();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        zadove_context_reset(&ctx);
        ctx.r29 = static_cast<gpr>(static_cast<int32_t>(zadove::test::kDefaultStackTop));
        zadove_call(rdram, &ctx, func_80044E38, ObjListSet::kAddress);
        // A row of boxes 30 units apart, each 20 wide: every box touches
        // its neighbours' ranges only when close, a few contacts each.
        for (int i = 0; i < n; i++) {
            const uint32_t o = 0x80200000 + 0x400 * i, ps = o + 0x280, h = o + 0x2A0;
            zadove_call(rdram, &ctx, func_80045C44, o);
            GameObject::id.set(rdram, o, 0x40100000u + i);
            for (uint32_t k = 0; k < 3; k++) {
                const float p = k == 0 ? 15.0f * i : 0.0f;
                GameObject::local_pos[k].set(rdram, o, p);
                GameObject::world_pos[k].set(rdram, o, p);
            }
            fill_words(rdram, ps, 0, ObjProbeSet::kSize / 4);
            fill_words(rdram, h, 0, ProbeHeader::kSize / 4);
            GameObject::probe_set.set(rdram, o, ps);
            ObjProbeSet::header.set(rdram, ps, h);
            for (uint32_t k = 0; k < 3; k++) ProbeHeader::box_half[k].set(rdram, h, 10);
            ProbeHeader::scale.set(rdram, h, GameObject::local_scale.at(o));
            // Straight into category lists 0 and 1: the current list has
            // fewer ordinary slots than the category lists.
            zadove_call(rdram, &ctx, func_8005FA48, o);
            zadove_call(rdram, &ctx, func_8005FAE0, o);
        }
        seekers = ObjListSet::category_heads[0].get(rdram, ObjListSet::kAddress);
    }
    uint8_t* rdram = ConsoleArena::get().rdram();
    zadove_context ctx;
    uint32_t seekers = 0;
};

void BM_ContactPass(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    const uint32_t slots = ObjList::slots.get(s.rdram, s.seekers);
    const uint32_t count = static_cast<uint32_t>(ObjList::count.get(s.rdram, s.seekers));
    for (auto _ : state) zadove_call(s.rdram, &s.ctx, func_80060CF0, slots, count);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContactPass)->Arg(20)->Arg(150)->Complexity();

// Baseline: the same pairwise box test over host floats.
void BM_HostPairwiseBoxes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> x(n);
    for (int i = 0; i < n; i++) x[i] = 15.0f * i;
    for (auto _ : state) {
        int contacts = 0;
        for (int b = 0; b < n; b++) {
            int budget = 20;
            for (int a = 0; a < n && budget > 0; a++) {
                if (a != b && std::fabs(x[b] - x[a]) <= 20.0f) contacts++, budget--;
            }
        }
        benchmark::DoNotOptimize(contacts);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HostPairwiseBoxes)->Arg(20)->Arg(150)->Complexity();

}  // namespace
