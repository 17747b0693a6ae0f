// The scenery part renderer: a model's node tree walked with one matrix
// per node, the companion models, the layers of the lanes in play, and the
// list writer that frames the frame's scenery list.
//
// The banks are fixed in the work record: 1,610 commands a list bank, 300
// matrices a matrix bank, 31 matrix-stack entries. Scenery data that would
// go past them stops being drawn where it meets the limit (the list keeps
// room for its end command), rather than writing over the other bank and
// the rest of the work record.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/matrix.h"
#include "game/records/stage_controller.h"
#include "gfx/display_list.h"
#include "overlays/object_helpers.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t kFixedMatrixSize = 64;
constexpr uint32_t kCommandSize = 8;
constexpr uint32_t kMatrixLoad = 0x01020040;      // modelview, load, no push
constexpr uint32_t kMatrixPushLoad = 0x01060040;  // modelview, load, push
constexpr uint32_t kMatrixPop = 0xBD000000;
constexpr uint32_t kNoLimit = 0xFFFFFFFF;
// A part's draw hook appends its own commands (the emitters one, a
// switchable part one): it is called only while room for this many is left.
constexpr uint32_t kHookRoom = 8;

// The end of the bank that `address` lies in (list banks or matrix banks
// of the work record), or kNoLimit for a list of someone else's.
uint32_t bank_end(uint32_t work, uint32_t first_bank, uint32_t bank_size, uint32_t address) {
    for (uint32_t bank = 0; bank < 2; bank++) {
        const uint32_t start = work + first_bank + bank * bank_size;
        if (address >= start && address < start + bank_size) return start + bank_size;
    }
    return kNoLimit;
}

// The scenery list at a display-list pointer, kept inside its bank with
// room left for the end command.
class SceneryList {
public:
    SceneryList(const Frame& f, uint32_t holder, uint32_t object)
        : f_(f),
          holder_(holder),
          end_(bank_end(work_of(f, object), StageCtlWork::kListBanks, StageCtlWork::kListBankSize,
                        f.rd<uint32_t>(holder))) {}

    // Room for `commands` more before the end command.
    bool room(uint32_t commands) const {
        if (end_ == kNoLimit) return true;
        const uint32_t cursor = f_.rd<uint32_t>(holder_);
        return cursor < end_ && (end_ - cursor) / kCommandSize > commands;
    }
    void put(uint32_t w0, uint32_t w1) const {
        if (!room(1)) return;
        gfx::DisplayList list(f_.rdram, holder_);
        list.put(w0, w1);
        list.store();
    }
    void call(uint32_t address) const { put(gfx::gbi::kDl, address); }
    // The end command always fits: every other command leaves its room.
    void end() const {
        const uint32_t cursor = f_.rd<uint32_t>(holder_);
        if (end_ != kNoLimit && cursor + kCommandSize > end_) return;
        gfx::DisplayList list(f_.rdram, holder_);
        list.end_list();
        list.store();
    }

private:
    const Frame& f_;
    uint32_t holder_, end_;
};

uint32_t table_slot(const Frame& f, uint32_t work, uint32_t slot) {
    return f.rd<uint32_t>(f.get(work, StageCtlWork::stage_data_tables) + 4 * slot);
}

// A single model from node 0 at matrices bank + 64 x counter; the counter
// then moves past the model's matrices.
void draw_model(const Frame& f, uint32_t list, uint32_t bank, uint32_t counter, uint32_t model, int32_t time,
                uint32_t object) {
    if (model == 0) return;
    const int32_t n = f.rd<int32_t>(counter);
    f.call<stage_controller_draw_node>(list, bank + kFixedMatrixSize * static_cast<uint32_t>(n), 0u, model, time,
                                       object);
    f.wr<int32_t>(counter, n + f.get(model, StagePartModel::node_count));
}

// The layer's set table of lane L, or 0.
uint32_t lane_table(const Frame& f, uint32_t work, int32_t lane) {
    if (lane < 0 || lane >= StageCtlWork::kLanes) return 0;
    return table_slot(f, work, static_cast<uint32_t>(lane));
}

// The part records of one layer: each drawn under its transform track's
// matrix when it has one, the stack depth restored after it.
void draw_records(const Frame& f, int32_t layer) {
    const uint32_t list = f.arg_u32(0), bank = f.arg_u32(1), counter = f.arg_u32(2);
    const int32_t lane = f.arg_s32(3);
    const uint32_t object = f.arg_u32(4);
    const uint32_t work = work_of(f, object);
    const uint32_t table = table_slot(f, work, static_cast<uint32_t>(lane));
    const uint32_t records = table + StageSetTable::kLayerSize * layer + StageSetTable::records;
    const int32_t depth = f.get(work, StageCtlWork::matrix_depth);
    ZadoveStackFrame local(f.ctx, MtxF::kSize + 24);
    const uint32_t matrix = local.addr(), translation = local.addr(MtxF::kSize), angles = local.addr(MtxF::kSize + 12);
    for (int32_t i = 0; i < static_cast<int32_t>(StageSetTable::kRecords); i++) {
        const uint32_t record = f.rd<uint32_t>(records + 4 * i);
        if (record == 0) break;
        const uint32_t track = f.get(record, StagePartRecord::transform_track);
        const bool pushed = track != 0 && depth + 1 < StageCtlWork::kMatrixStackEntries;
        if (pushed) {
            f.call<stage_controller_sample_transform_track>(
                translation, angles, track, f.rd<int32_t>(StageCtlWork::part_track_time(work, layer, lane, i)));
            f.call<stage_controller_build_transform>(matrix, translation, angles);
            f.call<stage_controller_matrix_multiply>(matrix, f.get(work, StageCtlWork::matrix_stack[depth]), matrix);
            f.set(work, StageCtlWork::matrix_stack[depth + 1], matrix);
            f.set(work, StageCtlWork::matrix_depth, depth + 1);
        } else if (track != 0) {
            continue;  // no stack entry left for its track: the record is not drawn
        }
        draw_model(f, list, bank, counter, f.get(record, StagePartRecord::model),
                   f.rd<int32_t>(StageCtlWork::part_model_time(work, layer, lane, i)), object);
        if (pushed) f.set(work, StageCtlWork::matrix_depth, depth);
    }
}

// The main model of one layer of lane L at the lane's value.
void draw_main_model(const Frame& f, int32_t layer) {
    const uint32_t list = f.arg_u32(0), bank = f.arg_u32(1), counter = f.arg_u32(2);
    const int32_t lane = f.arg_s32(3);
    const uint32_t object = f.arg_u32(4);
    const uint32_t work = work_of(f, object);
    const uint32_t table = table_slot(f, work, static_cast<uint32_t>(lane));
    if (table == 0) return;
    draw_model(f, list, bank, counter,
               f.rd<uint32_t>(table + StageSetTable::kLayerSize * layer + StageSetTable::main_model),
               f.get(work, StageCtlWork::lane_value[lane]), object);
}

uint32_t render_state(const Frame& f, uint32_t numbers, int32_t lane) {
    const int16_t n = f.rd<int16_t>(overlay_base() + numbers + 2 * lane);
    return overlay_base() + StageCtlOverlay::render_state_lists +
           StageCtlOverlay::kRenderStateListSize * static_cast<uint32_t>(n);
}

void call_extra_list(const Frame& f, const SceneryList& out, int32_t lane) {
    if (const uint32_t extra = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::lane_extra_lists + 4 * lane);
        extra != 0) {
        out.call(extra);
    }
}

// The arguments of a lane's layer drawing (sp+0x10 = the object); a lane
// outside 0..11 or without its table draws nothing, not even its render
// state.
struct LayerArgs {
    uint32_t list, bank, counter;
    int32_t lane;
    uint32_t object;
};
template <class Draw>
void draw_lane_layers(const Frame& f, Draw draw) {
    const LayerArgs a{f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_s32(3), f.arg_u32(4)};
    if (lane_table(f, work_of(f, a.object), a.lane) == 0) return;
    draw(f, SceneryList(f, a.list, a.object), a);
}

}  // namespace

// Matrix-stack push: local x top, its address the new top, its fixed-point
// form at the destination.
GAME_FUNC(0x8044CC54, 0x7C, stage_controller_matrix_push) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), local = f.arg_u32(1), object = f.arg_u32(2);
    const uint32_t work = work_of(f, object);
    const int32_t depth = f.get(work, StageCtlWork::matrix_depth);
    f.call<stage_controller_matrix_multiply>(local, f.get(work, StageCtlWork::matrix_stack[depth]), local);
    f.set(work, StageCtlWork::matrix_stack[depth + 1], local);
    f.set(work, StageCtlWork::matrix_depth, depth + 1);
    f.call<stage_controller_matrix_to_fixed>(local, dst);
}

// stage_controller_matrix_pop: Matrix-stack pop.
GAME_FUNC(0x8044CCD0, 0x14, stage_controller_matrix_pop) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    const int32_t depth = f.get(work, StageCtlWork::matrix_depth) - 1;
    f.set(work, StageCtlWork::matrix_depth, depth);
    f.ret(depth);
}

// Node sampler: the node's track against the model's pool at time t.
GAME_FUNC(0x8044D078, 0xC8, stage_controller_sample_node) {
    Frame f(rdram, ctx);
    const uint32_t translation = f.arg_u32(0), angles = f.arg_u32(1), node = f.arg_u32(2), model = f.arg_u32(3);
    const int32_t time = f.arg_s32(4);
    const uint32_t pool = f.get(model, StagePartModel::value_pool);
    const uint32_t track = f.get(model, StagePartModel::tracks) + NodeTrack::kSize * node;
    const int32_t key = time / 60, tick = time % 60;
    f.call<stage_controller_sample_translation>(translation, track + NodeTrack::translation, pool, key, key + 1, tick);
    f.call<stage_controller_sample_rotation>(angles, track + NodeTrack::rotation, pool, key, key + 1, tick);
}

// stage_controller_sample_transform_track: Transform-track sampler.
GAME_FUNC(0x8044D140, 0xB4, stage_controller_sample_transform_track) {
    Frame f(rdram, ctx);
    const uint32_t translation = f.arg_u32(0), angles = f.arg_u32(1), record = f.arg_u32(2);
    const int32_t time = f.arg_s32(3);
    const uint32_t pool = f.get(record, TransformTrack::value_pool), track = f.get(record, TransformTrack::track);
    const int32_t key = time / 60, tick = time % 60;
    f.call<stage_controller_sample_translation>(translation, track + NodeTrack::translation, pool, key, key + 1, tick);
    f.call<stage_controller_sample_rotation>(angles, track + NodeTrack::rotation, pool, key, key + 1, tick);
}

// Node walk: siblings first, then the node's matrix, its part and its
// children.
GAME_FUNC(0x8044D1F4, 0x1A0, stage_controller_draw_node) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0), matrices = f.arg_u32(1), n = f.arg_u32(2), model = f.arg_u32(3);
    const int32_t time = f.arg_s32(4);
    const uint32_t object = f.arg_u32(5);
    const uint32_t work = work_of(f, object);
    const uint32_t node = f.rd<uint32_t>(f.get(model, StagePartModel::nodes) + 4 * n);
    if (const int16_t sibling = f.get(node, PartNode::sibling); sibling >= 0) {
        f.call<stage_controller_draw_node>(list, matrices, static_cast<uint32_t>(sibling), model, time, object);
    }
    const SceneryList out(f, list, object);
    const uint32_t fixed = matrices + kFixedMatrixSize * n;
    const uint32_t matrix_end = bank_end(work, StageCtlWork::kMatrixBanks, StageCtlWork::kMatrixBankSize, matrices);
    // A node past a limit is left out with its subtree.
    if (matrix_end != kNoLimit && (fixed < matrices || fixed + kFixedMatrixSize > matrix_end)) return;
    if (f.get(work, StageCtlWork::matrix_depth) + 1 >= StageCtlWork::kMatrixStackEntries) return;
    if (!out.room(1)) return;

    ZadoveStackFrame local(ctx, MtxF::kSize + 36);
    const uint32_t matrix = local.addr(), translation = local.addr(MtxF::kSize), angles = local.addr(MtxF::kSize + 12),
                   scale = local.addr(MtxF::kSize + 24);
    f.call<guMtxIdentF>(matrix);
    f.call<stage_controller_sample_node>(translation, angles, n, model, time, object);
    f.call<stage_controller_build_transform>(matrix, translation, angles);
    if (const uint32_t hook = f.rd<uint32_t>(f.get(model, StagePartModel::scale_hooks) + 4 * n); hook != 0) {
        f.call_addr(hook, scale, model, time, object);
        f.call<stage_controller_scale_rows>(matrix, scale);
    }
    f.call<stage_controller_matrix_push>(fixed, matrix, object);
    out.put(kMatrixLoad, fixed);
    if (const int16_t index = f.get(node, PartNode::list_index); index >= 0 && out.room(kHookRoom)) {
        const uint32_t hook =
            f.rd<uint32_t>(f.get(model, StagePartModel::draw_hooks) + 4 * static_cast<uint32_t>(index));
        if (hook != 0) f.call_addr(hook, list, model, static_cast<uint32_t>(index), object);
    }
    if (const int16_t child = f.get(node, PartNode::first_child); child >= 0) {
        f.call<stage_controller_draw_node>(list, matrices, static_cast<uint32_t>(child), model, time, object);
    }
    f.call<stage_controller_matrix_pop>(object);
}

// stage_controller_draw_slot_13_model: the companion models of table slots 13 (time 0) and 12 (the frame value).
GAME_FUNC(0x8044D394, 0x7C, stage_controller_draw_slot_13_model) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(3);
    draw_model(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), table_slot(f, work_of(f, object), 13), 0, object);
}
GAME_FUNC(0x8044D410, 0x80, stage_controller_draw_slot_12_model) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(3);
    const uint32_t work = work_of(f, object);
    draw_model(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), table_slot(f, work, 12),
               f.get(work, StageCtlWork::frame_value), object);
}
// stage_controller_draw_slot_14_model: slot 14 while the frame value is below 960.
GAME_FUNC(0x8044D490, 0x8C, stage_controller_draw_slot_14_model) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(3);
    const uint32_t work = work_of(f, object);
    const int32_t value = f.get(work, StageCtlWork::frame_value);
    if (value > 959) return;
    draw_model(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), table_slot(f, work, 14), value, object);
}
// stage_controller_draw_slot_15_picture: slot 15 from 2461 on, pacing the picture frame index (0, 1, 2) every
// fifth call.
GAME_FUNC(0x8044D51C, 0xD8, stage_controller_draw_slot_15_picture) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(3);
    const uint32_t work = work_of(f, object);
    const int32_t value = f.get(work, StageCtlWork::frame_value);
    if (value <= 2460) return;
    int32_t pace = f.get(work, StageCtlWork::picture_pace) + 1;
    if (pace > 4) {
        pace = 0;
        int32_t frame = f.get(work, StageCtlWork::picture_frame) + 1;
        if (frame > 2) frame = 0;
        f.set(work, StageCtlWork::picture_frame, frame);
    }
    f.set(work, StageCtlWork::picture_pace, pace);
    draw_model(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), table_slot(f, work, 15), value - 1920, object);
}

// stage_controller_draw_layer_0_model: layer models and records of lane L (sp+0x10 = the object).
GAME_FUNC(0x8044D5F4, 0x8C, stage_controller_draw_layer_0_model) { draw_main_model(Frame(rdram, ctx), 0); }
GAME_FUNC(0x8044D680, 0x190, stage_controller_draw_layer_0_records) { draw_records(Frame(rdram, ctx), 0); }
GAME_FUNC(0x8044D810, 0x190, stage_controller_draw_layer_2_records) { draw_records(Frame(rdram, ctx), 2); }
GAME_FUNC(0x8044D9A0, 0x190, stage_controller_draw_layer_1_records) { draw_records(Frame(rdram, ctx), 1); }
GAME_FUNC(0x8044DB30, 0x8C, stage_controller_draw_layer_1_model) { draw_main_model(Frame(rdram, ctx), 1); }
GAME_FUNC(0x8044DBBC, 0x8C, stage_controller_draw_layer_2_model) { draw_main_model(Frame(rdram, ctx), 2); }

// stage_controller_draw_lane_base_layer: layer 0 of lane L with its render state.
GAME_FUNC(0x8044DC48, 0x100, stage_controller_draw_lane_base_layer) {
    draw_lane_layers(Frame(rdram, ctx), [](const Frame& f, const SceneryList& out, const LayerArgs& a) {
        out.call(render_state(f, StageCtlOverlay::layer0_render_states, a.lane));
        call_extra_list(f, out, a.lane);
        f.call<stage_controller_draw_layer_0_model>(a.list, a.bank, a.counter, a.lane, a.object);
        f.call<stage_controller_draw_layer_0_records>(a.list, a.bank, a.counter, a.lane, a.object);
    });
}

// stage_controller_draw_lane_upper_layers: layers 1 and 2 of lane L with their render states.
GAME_FUNC(0x8044DD48, 0x188, stage_controller_draw_lane_upper_layers) {
    draw_lane_layers(Frame(rdram, ctx), [](const Frame& f, const SceneryList& out, const LayerArgs& a) {
        out.call(render_state(f, StageCtlOverlay::layer1_render_states, a.lane));
        f.call<stage_controller_draw_layer_1_model>(a.list, a.bank, a.counter, a.lane, a.object);
        f.call<stage_controller_draw_layer_1_records>(a.list, a.bank, a.counter, a.lane, a.object);
        out.call(render_state(f, StageCtlOverlay::layer2_render_states, a.lane));
        call_extra_list(f, out, a.lane);
        f.call<stage_controller_draw_layer_2_model>(a.list, a.bank, a.counter, a.lane, a.object);
        f.call<stage_controller_draw_layer_2_records>(a.list, a.bank, a.counter, a.lane, a.object);
    });
}

// Scenery body: the root matrix from the stage transform, the companion
// models, then the layers of the lanes in play.
GAME_FUNC(0x8044EAE0, 0x288, stage_controller_scenery_body) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0), bank = f.arg_u32(1), object = f.arg_u32(2);
    const uint32_t work = work_of(f, object);
    ZadoveStackFrame local(ctx, MtxF::kSize + 16);
    const uint32_t root = local.addr(), scale = local.addr(MtxF::kSize + 4), counter = local.addr(MtxF::kSize);
    f.wr<int32_t>(counter, 0);
    for (uint32_t i = 0; i < 12; i += 4)
        f.wr<uint32_t>(scale + i, f.rd<uint32_t>(overlay_base() + StageCtlOverlay::root_scale + i));
    f.call<stage_controller_build_transform>(root, StageCtlWork::stage_translation.at(work),
                                             StageCtlWork::stage_angles.at(work));
    f.call<stage_controller_scale_rows>(root, scale);
    f.call<stage_controller_matrix_to_fixed>(root, work + StageCtlWork::kRootMatrix);
    f.set(work, StageCtlWork::matrix_stack[0], root);
    const SceneryList out(f, list, object);
    out.put(kMatrixPushLoad, work + StageCtlWork::kRootMatrix);
    const uint32_t fixed_list = overlay_base() + StageCtlOverlay::fixed_model_list;
    out.call(fixed_list);
    f.call<stage_controller_draw_slot_14_model>(list, bank, counter, object);
    out.call(fixed_list);
    f.call<stage_controller_draw_slot_15_picture>(list, bank, counter, object);
    out.call(fixed_list);
    f.call<stage_controller_draw_slot_13_model>(list, bank, counter, object);
    out.call(fixed_list);
    f.call<stage_controller_draw_slot_12_model>(list, bank, counter, object);
    if (const int32_t current = f.get(work, StageCtlWork::current_lane); current == StageCtlWork::kNoLane) {
        const int32_t previous = f.get(work, StageCtlWork::previous_lane), next = f.get(work, StageCtlWork::next_lane);
        f.call<stage_controller_draw_lane_base_layer>(list, bank, counter, previous, object);
        f.call<stage_controller_draw_lane_base_layer>(list, bank, counter, next, object);
        f.call<stage_controller_draw_lane_upper_layers>(list, bank, counter, previous, object);
        f.call<stage_controller_draw_lane_upper_layers>(list, bank, counter, next, object);
    } else {
        f.call<stage_controller_draw_lane_base_layer>(list, bank, counter, current, object);
        f.call<stage_controller_draw_lane_upper_layers>(list, bank, counter, current, object);
    }
    out.put(kMatrixPop, 0u);
}

// Scenery list: the opening list, the body and the end command.
GAME_FUNC(0x8044ED68, 0x5C, stage_controller_scenery_list) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0), bank = f.arg_u32(1), object = f.arg_u32(2);
    const SceneryList out(f, list, object);
    out.call(overlay_base() + StageCtlOverlay::opening_list);
    f.call<stage_controller_scenery_body>(list, bank, object);
    out.end();
}
