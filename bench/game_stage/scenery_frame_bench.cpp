// One frame step of the stage controller's scenery renderer filling a whole
// display-list bank: a 300-node companion model whose parts each append
// five commands, so the list meets its 1,610-command limit. Beside it the
// same number of commands written by a plain host loop into the bank, so
// the renderer's cost per command reads off one run.
#include <benchmark/benchmark.h>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage_controller.h"
#include "zadove/overlays.h"
#include "bench/game_console.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;

constexpr uint32_t kBase = 0x80600000;  // where the overlay is loaded
constexpr uint32_t kObject = 0x80180000, kGfx = 0x80181000, kWork = 0x80500000, kModel = 0x80420000;
constexpr uint32_t kRootMatrix = 0x80190100;
constexpr uint32_t kDrawHook = 0x807F0000;
constexpr int kNodes = 300;
constexpr uint32_t kHookCommands = 5;

// A part's display-list emitter: five calls of the part's list.
void draw_hook(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t holder = static_cast<uint32_t>(ctx->r4), index = static_cast<uint32_t>(ctx->r6);
    uint32_t cursor = rd<uint32_t>(rdram, holder);
    for (uint32_t i = 0; i < kHookCommands; i++, cursor += 8) {
        wr<uint32_t>(rdram, cursor, 0x06000000u);
        wr<uint32_t>(rdram, cursor + 4, 0x0A000000u | index);
    }
    wr<uint32_t>(rdram, holder, cursor);
}

struct Console : bench::GameConsole {
    Console() {
        zadove::test::load_game_overlay(StageCtlOverlay::kRom, kBase);
        zadove::overlays::add_loaded_function(static_cast<int32_t>(kDrawHook), draw_hook);
        GameObject::work.set(rdram, kObject, kWork);
        GameObject::gfx.set(rdram, kObject, kGfx);
        StageCtlWork::stage_data_tables.set(rdram, kWork, kBase + StageCtlOverlay::stage_data_tables);
        StageCtlWork::current_lane.set(rdram, kWork, -1);
        for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, kBase + StageCtlOverlay::root_scale + 4 * i, 1.0f);
        for (uint32_t i = 0; i < 16; i++) wr<float>(rdram, kRootMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        // The model: nodes side by side, each with a zero track and the hook.
        const uint32_t pool = kModel + 0x20, tracks = pool + 0x10, nodes = tracks + NodeTrack::kSize * kNodes,
                       hooks = nodes + 4 * kNodes, scales = hooks + 4 * kNodes, records = scales + 4 * kNodes;
        StagePartModel::node_count.set(rdram, kModel, static_cast<int16_t>(kNodes));
        StagePartModel::value_pool.set(rdram, kModel, pool);
        StagePartModel::tracks.set(rdram, kModel, tracks);
        StagePartModel::nodes.set(rdram, kModel, nodes);
        StagePartModel::draw_hooks.set(rdram, kModel, hooks);
        StagePartModel::scale_hooks.set(rdram, kModel, scales);
        for (int i = 0; i < kNodes; i++) {
            const uint32_t node = records + 6 * static_cast<uint32_t>(i);
            PartNode::list_index.set(rdram, node, static_cast<int16_t>(i));
            PartNode::sibling.set(rdram, node, static_cast<int16_t>(i + 1 < kNodes ? i + 1 : -1));
            PartNode::first_child.set(rdram, node, static_cast<int16_t>(-1));
            wr<uint32_t>(rdram, nodes + 4 * i, node);
            wr<uint32_t>(rdram, hooks + 4 * i, kDrawHook);
        }
        wr<uint32_t>(rdram, kBase + StageCtlOverlay::stage_data_tables + 4 * 12, kModel);
    }
};

void BM_SceneryFrameFillingABank(benchmark::State& state) {
    Console c;
    for (auto _ : state) zadove_call(c.rdram, &c.ctx, stage_controller_frame_step, kObject, 20u);
    const uint32_t bank = StageCtlWork::list_bank_address(kWork, StageCtlWork::list_bank.get(c.rdram, kWork));
    uint32_t commands = 0;
    while (commands < StageCtlWork::kListBankCommands && rd<uint32_t>(c.rdram, bank + 8 * commands) != 0xB8000000u)
        commands++;
    state.counters["commands"] = commands + 1;
    state.SetItemsProcessed(state.iterations() * (commands + 1));
}
BENCHMARK(BM_SceneryFrameFillingABank);

// Baseline: a full bank of commands written by a host loop into console
// memory.
void BM_FullBankByHostLoop(benchmark::State& state) {
    Console c;
    for (auto _ : state) {
        const uint32_t bank = StageCtlWork::list_bank_address(kWork, 0);
        for (uint32_t i = 0; i < StageCtlWork::kListBankCommands; i++) {
            wr<uint32_t>(c.rdram, bank + 8 * i, 0x06000000u);
            wr<uint32_t>(c.rdram, bank + 8 * i + 4, 0x0A000000u | i);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * StageCtlWork::kListBankCommands);
}
BENCHMARK(BM_FullBankByHostLoop);

}  // namespace
