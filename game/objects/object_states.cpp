// State changes of the table-driven kinds: a (mode, sub-state) picks the
// per-frame routine, a motion descriptor and a state entry from one of two
// table sets; with the helpers these kinds step, probe and react with.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// One of the two state-table sets with the routines that read it.
template <uint32_t N, auto SetMotion, auto StartEntry>
struct TableSet {
    uint32_t routines;
    uint32_t row;
    GlobalArray<uint32_t, N> motions;
    GlobalArray<uint32_t, N> entries;
};

constexpr TableSet<7, table_kind_motion_set_a, table_kind_entry_start_a> kSetA{
    StateTables::kRoutinesA, StateTables::kRoutineRowA, StateTables::motions_a, StateTables::entries_a};
constexpr TableSet<4, table_kind_motion_set_b, table_kind_entry_start_b> kSetB{
    StateTables::kRoutinesB, StateTables::kRoutineRowB, StateTables::motions_b, StateTables::entries_b};

constexpr uint32_t kDropPosition = 16;  // stack bytes for a world position

template <uint32_t N>
uint32_t word_at_sub_state(const Frame& f, uint32_t o, GlobalArray<uint32_t, N> table) {
    return table.get(f.rdram, f.get(o, GameObject::sub_state));
}

uint32_t state_entry(const Frame& f, uint32_t o) { return f.get(GameObject::step_block.at(o), ObjStepBlock::chain); }

// The frame id of the current entry at the current step index.
void show_step_frame(const Frame& f, uint32_t o) {
    const uint32_t frames = f.get(state_entry(f, o), ObjStateEntry::frame_ids);
    const uint32_t index = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(frames + 2 * index));
}

// (object, mode, sub-state, motion index).
template <uint32_t N, auto SetMotion, auto StartEntry>
void set_state(const Frame& f, const TableSet<N, SetMotion, StartEntry>& t) {
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t motion = f.arg_u32(3);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(t.routines + t.row * mode + 4u * sub));
    f.call<SetMotion>(o, motion);
    f.call<StartEntry>(o);
}

// (object, motion index).
template <uint32_t N>
void set_motion(const Frame& f, GlobalArray<uint32_t, N> motions) {
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(index));
    const uint32_t descriptor = word_at_sub_state(f, o, motions) + MotionDescriptor::kSize * index;
    f.call<object_motion_params_load>(o, descriptor);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// (object).
template <uint32_t N>
void start_entry(const Frame& f, GlobalArray<uint32_t, N> entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = word_at_sub_state(f, o, entries) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    show_step_frame(f, o);
}

}  // namespace
}  // namespace game::objects

// table_kind_state_set_a(object, mode, sub-state, motion index): set state, set A.
GAME_FUNC(0x8006F070, 0x6C, table_kind_state_set_a) {
    Frame f(rdram, ctx);
    set_state(f, kSetA);
}
GAME_FUNC(0x8006F49C, 0xC4, table_kind_state_set_b) {
    Frame f(rdram, ctx);
    set_state(f, kSetB);
}
// table_kind_motion_set_a(object, motion index): motion descriptor, set A.
GAME_FUNC(0x8006EABC, 0x5C, table_kind_motion_set_a) {
    Frame f(rdram, ctx);
    set_motion(f, kSetA.motions);
}
GAME_FUNC(0x8006F250, 0x5C, table_kind_motion_set_b) {
    Frame f(rdram, ctx);
    set_motion(f, kSetB.motions);
}
// table_kind_entry_start_a(object): the state entry's start routine, set A.
GAME_FUNC(0x8006EB18, 0x78, table_kind_entry_start_a) {
    Frame f(rdram, ctx);
    start_entry(f, kSetA.entries);
}
GAME_FUNC(0x8006F2AC, 0x78, table_kind_entry_start_b) {
    Frame f(rdram, ctx);
    start_entry(f, kSetB.entries);
}

// table_kind_state_step(object): the entry's step routine and its frame id.
GAME_FUNC(0x8006E7F0, 0x5C, table_kind_state_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return;
    f.call_addr(step, o);
    show_step_frame(f, o);
}

// table_kind_probe_landing(object): probes the map; 1 when the object lands (falling
// faster than the landing speed onto a floor or a carrier).
GAME_FUNC(0x8006E84C, 0x124, table_kind_probe_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    if (f.get(o, GameObject::world_pos[0]) > f.get(o, GameObject::prev_world_pos[0])) {
        f.call<probe_solid_callback>(o, 3, function_address<probe_entry_push_left_biased>, 0);
        f.call<probe_solid_callback_push>(o, 3, function_address<probe_cancel_side_b_valid>);
    } else {
        f.call<probe_solid_callback>(o, 2, function_address<probe_entry_push_right_biased>, 0);
        f.call<probe_solid_callback_push>(o, 2, function_address<probe_cancel_side_a_valid>);
    }
    f.call<probe_solid_callback>(o, 0, function_address<probe_entry_push_layered_biased>, zadove_float_to_bits(1.0f));
    uint32_t landed = 0;
    if (f.get(o, GameObject::velocity[1]) > f.get(BuiltInKindData::landing_speed)) {
        const uint32_t header = f.get(set, ObjProbeSet::header);
        const uint32_t entry0 = f.get(header, ProbeHeader::entries);
        if (f.get(entry0, ProbeEntry::valid) != 0) {
            f.call<probe_solid_callback_push>(o, 0, function_address<removal_routine_empty>);
            landed = 1;
        } else {
            landed = f.get(set, ObjProbeSet::carrier) != 0 ? 1 : 0;
        }
    }
    f.ret(landed);
}

// table_kind_effect_request(object): asks the stage for an effect at the local position.
GAME_FUNC(0x8006EB90, 0x80, table_kind_effect_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 40);
    const uint32_t block = frame.addr();
    const float words[10] = {0.0f,
                             f.get(o, GameObject::local_pos[0]),
                             f.get(o, GameObject::local_pos[1]),
                             f.get(o, GameObject::local_pos[2]) - f.get(BuiltInKindData::effect_depth),
                             3.0f,
                             3.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f};
    for (uint32_t i = 0; i < 10; i++) f.wr<float>(block + 4 * i, words[i]);
    f.call_addr(service_routine(f, ServiceRegistry::kEffectSlot), block);
}

// table_kind_carrier_drop(object): off a carrier of kind 0x4040, keeping the place it
// had in the world.
GAME_FUNC(0x8006E970, 0x64, table_kind_carrier_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0 || f.get(parent, GameObject::kind_code) != KindCode::kCarrier) return;
    f.set(f.get(parent, GameObject::work), ObjWork::carried, 0);
    ZadoveStackFrame frame(ctx, kDropPosition);
    f.call<object_world_position>(frame.addr(), o);
    f.call<vector_copy_3>(GameObject::local_pos.at(o), frame.addr());
    f.call<object_detach>(o);
}

// table_kind_contact_install(object): the kinds' contact routine in the probe header.
GAME_FUNC(0x8006E9D4, 0x18, table_kind_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, function_address<table_kinds_contact>);
}
