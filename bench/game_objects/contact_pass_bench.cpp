// The contact pass over 150 objects beside the same pass over 20: every
// object both seeks and offers contacts, so the pair tests grow with the
// square of the count while each seeker stops at its 20 contacts.
#include <benchmark/benchmark.h>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/sections.h"
#include "bench/game_console.h"
#include "zadove_test/harness.h"

namespace {

using game::GameObject;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;

constexpr uint32_t kObjects = 0x80200000, kStride = 0x400;

struct Scene : bench::GameConsole {
    explicit Scene(int n) {
        zadove_call(rdram, &ctx, object_lists_setup, ObjListSet::kAddress);
        // A row of boxes 12 units apart with half size 10: each touches
        // its neighbours, as objects crowd a stage.
        for (int i = 0; i < n; i++) {
            const uint32_t o = kObjects + kStride * i, ps = o + 0x280, h = ps + 0x20, scale = h + 0x80;
            zadove_call(rdram, &ctx, object_record_blank, o);
            GameObject::probe_set.set(rdram, o, ps);
            ObjProbeSet::header.set(rdram, ps, h);
            ProbeHeader::scale.set(rdram, h, scale);
            for (uint32_t k = 0; k < 3; k++) {
                wr<float>(rdram, scale + 4 * k, 1.0f);
                ProbeHeader::box_half.set(rdram, h, k, 10);
            }
            GameObject::world_pos.set(rdram, o, 0, 12.0f * static_cast<float>(i % 30));
            GameObject::world_pos.set(rdram, o, 1, 25.0f * static_cast<float>(i / 30));
            ProbeHeader::want_list0.set(rdram, h, 1);
            ProbeHeader::want_list1.set(rdram, h, 1);
            ProbeHeader::honour_lists.set(rdram, h, 1);
            zadove_call(rdram, &ctx, object_category_lists_register, o);
        }
        seekers = ObjListSet::category_heads.get(rdram, ObjListSet::kAddress, 0);
    }
    void pass() {
        zadove_call(rdram, &ctx, contact_pass_run, ObjList::slots.get(rdram, seekers),
                    static_cast<uint32_t>(ObjList::count.get(rdram, seekers)));
    }
    uint32_t seekers = 0;
};

void BM_ContactPass(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.pass();
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ContactPass)->Arg(20)->Arg(150);

}  // namespace
