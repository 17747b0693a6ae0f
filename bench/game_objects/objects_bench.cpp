// The heap's best-fit walk with 500 live blocks, and a tree search over a
// list of 150 objects; beside each, the same walk as a host loop over a
// plain array, so the cost of console memory reads off one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/sections.h"
#include "bench/game_console.h"
#include "zadove_test/harness.h"

namespace {

using game::GameObject;
using game::ObjList;
using game::ObjListSet;

using Console = bench::GameConsole;

void BM_BestFitWith500LiveBlocks(benchmark::State& state) {
    Console c;
    zadove_call(c.rdram, &c.ctx, heap_init);
    // 1000 blocks of mixed sizes; every other one freed leaves 500 live
    // blocks and 500 holes for the walk to weigh.
    uint32_t blocks[1000];
    for (int i = 0; i < 1000; i++) {
        blocks[i] = static_cast<uint32_t>(zadove_call(c.rdram, &c.ctx, heap_alloc, 16 + (i * 37) % 256));
    }
    for (int i = 0; i < 1000; i += 2) zadove_call(c.rdram, &c.ctx, heap_release, blocks[i]);
    for (auto _ : state) {
        uint32_t p = static_cast<uint32_t>(zadove_call(c.rdram, &c.ctx, heap_alloc, 100));
        zadove_call(c.rdram, &c.ctx, heap_release, p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_BestFitWith500LiveBlocks);

// Baseline: the best fit over the same 500 hole sizes in a host array.
void BM_HostBestFitOver500Holes(benchmark::State& state) {
    std::vector<uint32_t> holes;
    for (int i = 0; i < 1000; i += 2) holes.push_back((16 + (i * 37) % 256 + 31) & ~15u);
    for (auto _ : state) {
        uint32_t best = 0xFFFFFFFF;
        for (uint32_t size : holes) {
            if (size >= 128 && size < best) best = size;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_HostBestFitOver500Holes);

void BM_TreeSearchOver150Objects(benchmark::State& state) {
    Console c;
    zadove_call(c.rdram, &c.ctx, object_lists_setup, ObjListSet::kAddress);
    // 30 top-level objects with 4 children each: 150 objects; the searched
    // kind is the last one visited.
    const uint32_t list = ObjListSet::current.get(c.rdram, ObjListSet::kAddress);
    const uint32_t slots = ObjList::slots.get(c.rdram, list);
    uint32_t next = 0x80300000;
    auto make = [&](uint32_t id) {
        uint32_t o = next;
        next += 0x280;  // a GameObject and some room
        GameObject::magic.set(c.rdram, o, GameObject::kMagic);
        GameObject::id.set(c.rdram, o, id);
        return o;
    };
    for (int i = 0; i < 30; i++) {
        uint32_t p = make(0x40200000);
        wr<uint32_t>(c.rdram, slots + 4 * (6 + i), p);
        for (uint32_t k = 0; k < 4; k++) {
            GameObject::children.set(c.rdram, p, k, make(i == 29 && k == 3 ? 0x40990000 : 0x40210000));
        }
        GameObject::child_count.set(c.rdram, p, 4);
    }
    ObjList::count.set(c.rdram, list, 30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zadove_call(c.rdram, &c.ctx, object_find_by_kind, 0x4099));
    }
}
BENCHMARK(BM_TreeSearchOver150Objects);

// Baseline: the same pre-order search over 30 parents of 4 children each,
// as host records.
void BM_HostTreeSearchOver150Objects(benchmark::State& state) {
    struct Node {
        uint32_t id;
        uint32_t children[4];
    };
    std::vector<Node> nodes;
    for (uint32_t i = 0; i < 30; i++) {
        Node parent{0x40200000, {}};
        for (uint32_t k = 0; k < 4; k++) parent.children[k] = (i == 29 && k == 3) ? 0x40990000 : 0x40210000;
        nodes.push_back(parent);
    }
    for (auto _ : state) {
        uint32_t found = 0;
        for (const Node& n : nodes) {
            if ((n.id >> 16) == 0x4099) found = n.id;
            for (uint32_t c : n.children) {
                if (found == 0 && (c >> 16) == 0x4099) found = c;
            }
            if (found != 0) break;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HostTreeSearchOver150Objects);

}  // namespace
