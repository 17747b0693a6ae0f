// What the object-kind overlays share: each carries its own copies of the
// kind set-up steps, the table-driven state routines and the draw routine's
// frame around its commands, so their bodies live here once. The table-driven
// kinds pick the per-frame routine, the motion descriptors and the state
// entries from tables in the overlay's image, passed as loaded now.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"

namespace game::kinds {

// The fields every kind's init clears first.
inline void clear_kind_fields(const Frame& f, uint32_t o) {
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
}

// Mode and sub-state (the low bytes of the arguments 1 and 2) and the
// per-frame routine of the state table at `table` (in the loaded image), entry
// mode + sub-state.
inline void set_table_state(const Frame& f, uint32_t table) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(table + 4u * (mode + sub)));
}

// A draw routine's frame: the context's list pointer in a console word for
// `body` (given its address) to append through, then G_RDPPIPESYNC and the
// pointer stored back into the context.
template <class Body>
void draw_with_pipe_sync(const Frame& f, Body&& body) {
    const uint32_t context = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    body(holder);
    gfx::DisplayList l(f.rdram, holder);
    l.pipe_sync();
    f.set(context, GfxBuffer::cursor, l.here());
}

// What the inits of these kinds begin with: the default motion, shown, the
// kind's display record and the per-kind word cleared.
inline void init_table_kind(const Frame& f, uint32_t o, uint32_t gfx_record) {
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::kind_word, 0);
}

// The word of a per-sub-state table (one word per sub-state) for the
// object's sub-state byte as it stands.
inline uint32_t word_for_sub_state(const Frame& f, uint32_t table, uint32_t o) {
    return f.rd<uint32_t>(table + 4u * f.get(o, GameObject::sub_state));
}

// (object, state, sub-state, motion set): the routine word at
// routines + row * state + 4 * sub-state, then the motion and the entry.
template <auto SetMotion, auto StartEntry>
void set_table_state(const Frame& f, uint32_t routines, uint32_t row) {
    const uint32_t o = f.arg_u32(0);
    const uint8_t state = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2), motion = f.arg_u32(3);
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + row * state + 4u * sub));
    f.call<SetMotion>(o, motion);
    f.call<StartEntry>(o);
}

// (object, motion set n): descriptor n of the sub-state's list.
inline void set_table_motion(const Frame& f, uint32_t motions) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<func_80048490>(o, word_for_sub_state(f, motions, o) + MotionDescriptor::kSize * n);
    f.call<func_80048378>(GameObject::velocity.at(o));
}

// (object): the entry chosen by the descriptor's word 0, its start routine;
// true when there was one to run.
inline bool start_table_entry(const Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = word_for_sub_state(f, entries, o) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::state_entry_index));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return false;
    f.call_addr(start, o);
    return true;
}

// The pose number of the playing entry at its current step.
inline void show_step_pose(const Frame& f, uint32_t o) {
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t frames = f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::frame_ids);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(frames + 2u * static_cast<uint32_t>(f.get(block, ObjStepBlock::step))));
}

// (object): the step routine of the playing entry, then the pose number of
// the step it reached; r2 = 0 when no step routine is set.
inline void run_table_step(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t step = f.get(block, ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    f.call_addr(step, o);
    show_step_pose(f, o);
}


// Pooled kinds offered through the service registry.

// The routine word of a registry slot as it stands (0 empty, 1 vacated).
inline uint32_t service_slot_word(const Frame& f, uint32_t slot) {
    const uint32_t registry = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    return f.rd<uint32_t>(f.get(registry, ObjList::slots) + 4u * slot);
}

// Puts `routine` in the slot unless another kind's routine holds it.
inline void offer_service(const Frame& f, uint32_t slot, uint32_t routine) {
    if (service_slot_word(f, slot) != ObjList::kEmpty) return;
    f.call<func_80057B28>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), slot, routine);
}

// A pooled kind's entry: the pool of `elements` in the overlay's storage,
// the service unless the slot is taken, and r2 = the kind's init.
inline void set_up_pooled_service(const Frame& f, uint32_t pool, uint32_t storage, uint32_t elements, uint32_t slot,
                                  uint32_t service, uint32_t init) {
    f.call<func_8004667C>(pool, storage, elements);
    offer_service(f, slot, service);
    f.ret(init);
}

// (object): the entry of the sub-state's table chosen by the descriptor's
// word 0, its start routine, then the pose of its current step.
inline void start_and_show_table_entry(const Frame& f, uint32_t entries) {
    start_table_entry(f, entries);
    show_step_pose(f, f.arg_u32(0));
}

// Calls the routine of a slot; a slot with no routine (its overlay is not
// loaded) is skipped, as calling its word would end the program. r2 of the
// routine, or 0 when skipped.
template <class... Args>
uint32_t call_service(const Frame& f, uint32_t slot, Args... args) {
    const uint32_t routine = service_slot_word(f, slot);
    if (routine == ObjList::kEmpty || routine == ObjList::kVacated) return 0;
    return static_cast<uint32_t>(f.call_addr(routine, args...));
}

// A new object of the kind in the pool at the three f32 of `position`, its
// id low half `id_low` | a free instance number; 0 when no instance number
// or pool element is free.
inline uint32_t make_pooled(const Frame& f, uint32_t pool, uint16_t kind, uint16_t id_low, uint32_t position) {
    const auto instance = static_cast<uint16_t>(f.call<func_80047090>(kind));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | id_low | instance;
    return static_cast<uint32_t>(
        f.call<func_80046804>(pool, id, f.rd<uint32_t>(position), f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
}

// (object, mode, sub-state): the routine word at routines + row * mode +
// 4 * sub-state, then the entry.
template <auto StartEntry>
void set_table_state_and_entry(const Frame& f, uint32_t routines, uint32_t row) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + row * mode + 4u * sub));
    f.call<StartEntry>(o);
}

}  // namespace game::kinds
