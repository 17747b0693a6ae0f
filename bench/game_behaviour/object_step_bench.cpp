// The object step of 150 objects standing on a tile map, and beside it the
// same step with the collision code stubbed out (tile lookups and push-out
// resolvers doing nothing), so collision's share of the step reads off one
// run.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"
#include "game/sections.h"
#include "zadove/overlays.h"
#include "bench/game_console.h"
#include "zadove_test/harness.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;

constexpr int kObjects = 150;
constexpr uint32_t kList = 0x80200000, kSlots = 0x80200100, kMapObj = 0x80200200, kGfx = 0x80200400,
                   kHolder = 0x80200600, kTileMap = 0x80200700, kBlocks = 0x80200800, kTiles = 0x80201000,
                   kShapes = 0x80210000;
// The stride counts cells: one row of all 16 blocks side by side, 16 * 4 * 4 = 256.
constexpr int kBlocksWide = 4, kStride = 16 * kBlocksWide * kBlocksWide;
// Each object has 0x2000 bytes for its record, probe data and work area, so 150 of them end at
// 0x8052C000.
constexpr uint32_t kObjectBase = 0x80400000, kObjectStride = 0x2000;
// Offsets in x and y from the object's position, in threes: the centre with two at y -8, then y 8,
// x 8 and x -8. Positive y points down towards the floor.
constexpr float kProbes[12][2] = {{0, 0},  {-3, -8}, {3, -8}, {-4, 8},  {0, 8},  {4, 8},
                                  {8, -4}, {8, 0},   {8, 4},  {-8, -4}, {-8, 0}, {-8, 4}};

struct Console : bench::GameConsole {
    Console() {
        map();
        for (int i = 0; i < kObjects; i++) objects.push_back(object(i));
    }
    // The value has its own template parameter, so a plain literal can be passed without matching
    // the field's type exactly.
    template <class T, class V>
    void put(uint32_t a, game::Field<T> field, V v) {
        field.set(rdram, a, v);
    }
    // A 64 x 64 cell map with a floor of full tiles on row 10.
    void map() {
        put(game::GameGlobals::play_lists.at(game::GameGlobals::kAddress), game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        wr<uint32_t>(rdram, kSlots + 4 * game::ObjListSet::kMapSlot, kMapObj);
        put(kMapObj, GameObject::mode, 1);
        put(kMapObj, GameObject::gfx, kGfx);
        put(kGfx, game::LayerGfx::holder, kHolder);
        put(kHolder, game::MapLayer::tile_map, kTileMap);
        put(kTileMap, game::TileMapHeader::width, kBlocksWide);
        put(kTileMap, game::TileMapHeader::height, kBlocksWide);
        put(kTileMap, game::TileMapHeader::stride, kStride);
        put(kTileMap, game::TileMapHeader::blocks, kBlocks);
        put(kTileMap, game::TileMapHeader::tiles, kTiles);
        // Block i of the map uses tile chunk i, so no two blocks share cells and the floor can be
        // written chunk by chunk.
        for (int i = 0; i < kBlocksWide * kBlocksWide; i++) wr<uint8_t>(rdram, kBlocks + i, static_cast<uint8_t>(i));
        wr<uint32_t>(rdram, game::ProbeData::kShapes + 4, kShapes);
        // Sixteen rows with all 16 bits set make the shape solid across the whole cell.
        for (int r = 0; r < 16; r++) wr<uint16_t>(rdram, kShapes + 2 * r, 0xFFFF);
        for (int col = 0; col < 64; col++) {
            // Row 10 lies in the top row of blocks, so the chunk is just col / 16. Column 37 gives
            // chunk 2 and cell 10 * 256 + 2 * 16 + 5 = 2597, written at kTiles + 5194 because a
            // cell takes two bytes.
            const int row = 10, chunk = (row >> 4) * kBlocksWide + (col >> 4);
            wr<uint16_t>(rdram, kTiles + 2u * static_cast<uint32_t>((row & 15) * kStride + chunk * 16 + (col & 15)),
                         0x0301);
        }
        wr<float>(rdram, game::ContactData::lower_low.addr, -0.5f);
        wr<float>(rdram, game::ContactData::lower_high.addr, -0.25f);
        wr<float>(rdram, game::ContactData::upper_low.addr, -0.5f);
        wr<float>(rdram, game::ContactData::upper_high.addr, -0.25f);
    }
    // Lays out one object and everything it points to inside its own stride, and returns the
    // record's address. Positions are left to settle(), which has to run before the first step.
    uint32_t object(int i) {
        const uint32_t o = kObjectBase + kObjectStride * static_cast<uint32_t>(i);
        // These offsets must not overlap. The x, y and thirds arrays start 0x40 bytes apart,
        // enough for 12 floats of 4 bytes (0x30) each.
        const uint32_t set = o + 0x280, header = o + 0x2A0, entries = o + 0x320, offsets = o + 0x440, work = o + 0x600;
        put(o, GameObject::draw_type, GameObject::kDrawOwnRoutine);
        put(o, GameObject::id, 0x40030000u);
        put(o, GameObject::probe_set, set);
        put(o, GameObject::work, work);
        put(o, GameObject::mode, 1);
        put(set, ObjProbeSet::header, header);
        put(header, ProbeHeader::entries, entries);
        put(header, ProbeHeader::count, 12u);
        put(header, ProbeHeader::x_offsets, offsets);
        put(header, ProbeHeader::y_offsets, offsets + 0x40);
        put(header, ProbeHeader::thirds, offsets + 0x80);
        for (uint32_t k = 0; k < 12; k++) {
            wr<float>(rdram, offsets + 4 * k, kProbes[k][0]);
            wr<float>(rdram, offsets + 0x40 + 4 * k, kProbes[k][1]);
        }
        put(work, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        for (uint32_t k = 0; k < 3; k++) {
            put(o, GameObject::velocity_factor[k], 1.0f);
            put(o, GameObject::local_scale[k], 1.0f);
        }
        return o;
    }
    // Every object 2 pixels into the floor, as gravity would leave it.
    void settle() {
        for (size_t i = 0; i < objects.size(); i++) {
            // The floor's top edge is at 10 * 16 = 160, and the lower probes sit at 154 + 8 = 162.
            // The last object stands at x = 16 + 6 * 149 = 910, still within the map's 1,024
            // pixels.
            const float x = 16.0f + 6.0f * static_cast<float>(i), y = 154.0f;
            // The previous position is set along with the current ones, so a step sees no travel
            // left over from the iteration before.
            for (auto field : {GameObject::local_pos, GameObject::world_pos, GameObject::prev_world_pos}) {
                field.set(rdram, objects[i], 0, x);
                field.set(rdram, objects[i], 1, y);
            }
        }
    }
    std::vector<uint32_t> objects;
};

// Both benchmarks share this loop, so their times differ only by which routines are installed.
void run_steps(benchmark::State& state, Console& c) {
    for (auto _ : state) {
        // Each iteration starts from the same overlap with the floor; otherwise later steps would
        // start from wherever earlier ones left the objects. The reset is kept out of the measured
        // time.
        state.PauseTiming();
        c.settle();
        state.ResumeTiming();
        for (uint32_t o : c.objects) benchmark::DoNotOptimize(zadove_call(c.rdram, &c.ctx, behaviour_step_full, o));
    }
    // Counts one item per object stepped, so the reported rate is object steps per second, not
    // passes over all 150.
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ObjectStepOf150Objects(benchmark::State& state) {
    Console c;
    run_steps(state, c);
}
BENCHMARK(BM_ObjectStepOf150Objects);

// Leaves the context untouched, so a caller that reads a result register finds whatever was
// already in it.
void do_nothing(uint8_t*, zadove_context*) {}

// Baseline: the same step with the collision routines it reaches doing
// nothing; the difference is collision's share.
void BM_ObjectStepOf150ObjectsCollisionStubbed(benchmark::State& state) {
    Console c;
    // Pairs each console address with its real routine, so the same list serves to install the
    // stubs and to put the routines back.
    const std::pair<uint32_t, zadove_func_ptr> collision[] = {
        {game::function_address<probe_lookup>, probe_lookup},
        {game::function_address<probe_callback_always>, probe_callback_always},
        {game::function_address<probe_cancel_push_y_valid>, probe_cancel_push_y_valid},
        {game::function_address<probe_triple_ground_resolve>, probe_triple_ground_resolve},
        {game::function_address<probe_solid_callback_main>, probe_solid_callback_main},
        {game::function_address<probe_callback_push_always>, probe_callback_push_always},
        {game::function_address<surface_medium_track>, surface_medium_track},
        {game::function_address<surface_factors_apply>, surface_factors_apply},
    };
    for (const auto& [addr, fn] : collision)
        zadove::overlays::add_loaded_function(static_cast<int32_t>(addr), do_nothing);
    run_steps(state, c);
    // The function map is not owned by this Console, so the real routines are registered again
    // before returning; a benchmark that runs later in the process could otherwise reach the
    // stubs.
    for (const auto& [addr, fn] : collision) zadove::overlays::add_loaded_function(static_cast<int32_t>(addr), fn);
}
BENCHMARK(BM_ObjectStepOf150ObjectsCollisionStubbed);

}  // namespace
