// What the object-kind overlays share: each carries its own copies of the
// kind set-up steps, the table-driven state routines and the draw routine's
// frame around its commands, so their bodies live here once. The table-driven
// kinds pick the per-frame routine, the motion descriptors and the state
// entries from tables in the overlay's image, passed as loaded now.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_panel.h"
#include "game/records/meshes.h"
#include "game/records/object_kind_desc.h"
#include "game/records/obj_gfx.h"
#include "game/records/particle_request.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "overlays/object_helpers.h"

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

// (object, sub-state): the low byte of argument 1 and the per-frame routine
// of the table at `table` (in the loaded image), one word per sub-state; the
// mode stays.
inline void set_sub_state_from_table(const Frame& f, uint32_t table) {
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(table + 4u * sub));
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
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::kind_word, 0);
}

// What the inits of parts that their parent places begin with: no motion of
// their own, the kind's display record, shown or hidden, the per-kind word
// and the pose cleared.
inline void init_still_part(const Frame& f, uint32_t o, uint32_t gfx_record, uint8_t hidden) {
    f.set(o, GameObject::motion_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::hidden, hidden);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
}

// (object, facing): the facing as both its motion index and its pose.
inline void set_facing_pose(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const auto facing = static_cast<int32_t>(f.arg_u32(1));
    f.set(o, GameObject::motion_index, facing);
    f.set(o, GameObject::pose, facing);
}

// Whether the object has left the screen; then it stops moving, `count` in
// its per-kind word.
inline bool stopped_off_screen(const Frame& f, uint32_t o, int32_t count) {
    if (f.call<object_on_screen_by_size>(o) != 0) return false;
    f.set(o, GameObject::kind_word, count);
    f.set(o, GameObject::motion_routine, 0u);
    return true;
}

// One frame of the screen cover (the object of `kind`) clearing by `step`
// alpha levels; true once it is clear, or when there is none.
inline bool cover_cleared(const Frame& f, uint16_t kind, uint8_t step) {
    const uint32_t cover = U32(f.call<object_find_by_kind>(uint32_t{kind}));
    if (cover == 0) return true;
    const uint32_t gfx = f.get(cover, GameObject::gfx);
    const uint8_t level = f.get(gfx, ObjGfx::prim_colour[3]);
    const uint8_t next = level > step ? static_cast<uint8_t>(level - step) : uint8_t{0};
    f.set(gfx, ObjGfx::prim_colour[3], next);
    return next == 0;
}

// A part where its placement record `e` puts it at the parent's scale pair
// (sx, sy): whole-number x and y and the scale pair scaled, the angle and
// pose words copied as they are.
template <class Placement>
void place_part(const Frame& f, uint32_t p, uint32_t e, float sx, float sy) {
    f.set(p, GameObject::local_pos[0], static_cast<float>(f.get(e, Placement::x)) * sx);
    f.set(p, GameObject::local_pos[1], static_cast<float>(f.get(e, Placement::y)) * sy);
    f.set(p, GameObject::local_scale[0], f.get(e, Placement::scale_x) * sx);
    f.set(p, GameObject::local_scale[1], f.get(e, Placement::scale_y) * sy);
    f.wr<uint32_t>(GameObject::local_rot.at(p, 2), f.get(e, Placement::angle));
    f.wr<uint32_t>(GameObject::pose.at(p), f.get(e, Placement::pose));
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

// Motion descriptor n of the sub-state's list (in the per-sub-state table
// at `motions`) as the object's motion index and parameters.
inline void load_sub_state_motion(const Frame& f, uint32_t o, uint32_t motions, uint32_t n) {
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, word_for_sub_state(f, motions, o) + MotionDescriptor::kSize * n);
}

// (object, motion set n): descriptor n of the sub-state's list.
inline void set_table_motion(const Frame& f, uint32_t motions) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    load_sub_state_motion(f, o, motions, n);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// (object): the entry chosen by the descriptor's word 0, its start routine;
// true when there was one to run.
inline bool start_table_entry(const Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = word_for_sub_state(f, entries, o) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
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
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(frames + 2u * static_cast<uint32_t>(f.get(block, ObjStepBlock::step))));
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

// Mesh panels: the block of a panel's mesh, its three vertex buffers and
// the texture of the panel's pose.

// The position table (copied from the image loaded at `image`) and the
// three vertex buffers of `layout`'s sizes, buffer 0 next. A table that
// could not be had is left 0 and not written.
inline void mesh_panel_allocate(const Frame& f, uint32_t block, const MeshPanelLayout& layout, uint32_t image) {
    const auto count = static_cast<uint32_t>(layout.count);
    f.set(block, MeshPanelBlock::position_count, layout.count);
    const uint32_t positions = U32(f.call<heap_alloc>(MeshPanelVertex::kPositionSize * count));
    f.set(block, MeshPanelBlock::positions, positions);
    for (uint32_t i = 0; positions != 0 && i < MeshPanelVertex::kPositionSize * count; i += 2)
        f.wr<uint16_t>(positions + i, f.rd<uint16_t>(image + layout.positions + i));
    f.set(block, MeshPanelBlock::sources, image + layout.sources);
    f.set(block, MeshPanelBlock::vertex_count, layout.count);
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++)
        f.set(block, MeshPanelBlock::buffers[b], U32(f.call<heap_alloc>(MeshPanelVertex::kSize * count)));
    f.set(block, MeshPanelBlock::next_buffer, 0);
}

// True when the block has its position table and all three buffers.
inline bool mesh_panel_complete(const Frame& f, uint32_t block) {
    bool complete = f.get(block, MeshPanelBlock::positions) != 0;
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++)
        complete = complete && f.get(block, MeshPanelBlock::buffers[b]) != 0;
    return complete;
}

// A panel's work record of `work_size` bytes with its mesh block (at word 0)
// whose tables `Allocate` makes; 0 when memory ran out, with what was had
// given back through `FreeContents` and the heap.
template <auto Allocate, auto FreeContents>
uint32_t mesh_panel_make(const Frame& f, uint32_t o, uint32_t work_size) {
    const uint32_t w = U32(f.call<object_work_alloc>(o, work_size));
    f.set(o, GameObject::work, w);
    if (w == 0) return 0;
    const uint32_t block = U32(f.call<heap_alloc>(MeshPanelBlock::kSize));
    f.wr<uint32_t>(w, block);
    if (block == 0) return 0;
    f.call<Allocate>(block);
    if (mesh_panel_complete(f, block)) return w;
    f.call<FreeContents>(block);
    f.call<heap_release>(block);
    f.wr<uint32_t>(w, 0u);
    return 0;
}

// Frees the position table and the three buffers; parts never had are
// skipped.
inline void mesh_panel_free_contents(const Frame& f, uint32_t block) {
    const uint32_t positions = f.get(block, MeshPanelBlock::positions);
    if (positions != 0) f.call<heap_release>(positions);
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++) {
        const uint32_t buffer = f.get(block, MeshPanelBlock::buffers[b]);
        if (buffer != 0) f.call<heap_release>(buffer);
    }
}

// Moves the block's buffer index on: 0, 1, 2, then 0 again.
inline void mesh_panel_advance(const Frame& f, uint32_t block) {
    const uint16_t index = f.get(block, MeshPanelBlock::next_buffer);
    f.set(block, MeshPanelBlock::next_buffer,
          static_cast<uint16_t>(index >= MeshPanelBlock::kBuffers - 1 ? 0 : index + 1));
}

// The next buffer filled from the positions and vertex sources; the index
// moves on and the buffer becomes the one filled last.
inline void mesh_panel_fill(const Frame& f, uint32_t block) {
    const uint16_t index = f.get(block, MeshPanelBlock::next_buffer);
    const uint32_t buffer = f.get(block, MeshPanelBlock::buffers[index]);
    const uint32_t positions = f.get(block, MeshPanelBlock::positions);
    const uint32_t sources = f.get(block, MeshPanelBlock::sources);
    const int32_t count = f.get(block, MeshPanelBlock::vertex_count);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t src = sources + MeshVertexSource::kSize * static_cast<uint32_t>(i);
        const uint32_t v = buffer + MeshPanelVertex::kSize * static_cast<uint32_t>(i);
        const uint32_t pos =
            positions + MeshPanelVertex::kPositionSize * static_cast<uint32_t>(f.get(src, MeshVertexSource::position));
        for (uint32_t c = 0; c < 3; c++) f.set(v, MeshPanelVertex::pos[c], f.rd<int16_t>(pos + 2 * c));
        f.set(v, MeshPanelVertex::flag, 0);
        f.set(v, MeshPanelVertex::s, f.get(src, MeshVertexSource::s));
        f.set(v, MeshPanelVertex::t, f.get(src, MeshVertexSource::t));
        for (uint32_t c = 0; c < 4; c++) f.set(v, MeshPanelVertex::colour[c], c == 2 ? MeshPanelVertex::kAlpha : 0);
    }
    mesh_panel_advance(f, block);
    f.set(block, MeshPanelBlock::last_filled, buffer);
}

// The object's frame of the kind's texture strip: the kind's image size
// (keys 0 and 1, low bytes) sets the stride between frames.
inline uint32_t mesh_panel_texture(const Frame& f, uint32_t o) {
    const uint32_t w = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, h = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
    const uint32_t frame = f.get(o, GameObject::frame_id) & 0xFFu;
    return f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + frame * w * h;
}

// (work): a panel's work release frees the mesh block it holds.
template <auto FreeContents>
void mesh_panel_release(const Frame& f) {
    const uint32_t block = f.rd<uint32_t>(f.arg_u32(0));
    if (block == 0) return;
    f.call<FreeContents>(block);
    f.call<heap_release>(block);
}

// (draw context, object): `Commands`(list holder, block, texture, palette)
// with the pose's texture frame; the block drawn.
template <auto Commands>
uint32_t mesh_panel_draw(const Frame& f) {
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t block = f.rd<uint32_t>(f.get(o, GameObject::work));
    const uint32_t texture = mesh_panel_texture(f, o);
    f.call<Commands>(GfxBuffer::cursor.at(dc), block, texture,
                     f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    return block;
}

// (object): the entry of the sub-state's table chosen by the descriptor's
// word 0, its start routine, then the pose of its current step.
inline void start_and_show_table_entry(const Frame& f, uint32_t entries) {
    start_table_entry(f, entries);
    show_step_pose(f, f.arg_u32(0));
}

// A draw routine (context, object) made of a set-up and a body, each
// (list holder, object), in the draw frame.
template <auto SetUp, auto Body>
void draw_set_up_and_body(const Frame& f) {
    const uint32_t o = f.arg_u32(1);
    draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<SetUp>(holder, o);
        f.call<Body>(holder, o);
    });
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
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), slot, routine);
}

// A pooled kind's entry: the pool of `elements` in the overlay's storage,
// the service unless the slot is taken, and r2 = the kind's init.
inline void set_up_pooled_service(const Frame& f, uint32_t pool, uint32_t storage, uint32_t elements, uint32_t slot,
                                  uint32_t service, uint32_t init) {
    f.call<pool_init>(pool, storage, elements);
    offer_service(f, slot, service);
    f.ret(init);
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

// Sound effect `sound`, panned at the object's place on the screen.
inline void panned_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// A new object of the kind in the pool at the three f32 of `position`, its
// id low half `id_low` | a free instance number; 0 when no instance number
// or pool element is free.
inline uint32_t make_pooled(const Frame& f, uint32_t pool, uint16_t kind, uint16_t id_low, uint32_t position) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | id_low | instance;
    return static_cast<uint32_t>(f.call<pool_object_create>(
        pool, id, f.rd<uint32_t>(position), f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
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

// Pooled particles and step-animated effects.

// True while the current object list holds all it can; the pooled spawns
// make nothing then, so a burst of effects cannot crowd out the play.
inline bool current_list_full(const Frame& f) {
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    return f.get(list, ObjList::count) >= ObjListSlots::kCapacity;
}

// (byte value): r2 = the value less one fade step, 0 at the least.
inline void fade_step(const Frame& f) {
    constexpr int32_t kFadeStep = 8;
    const int32_t value = f.arg_s32(0) - kFadeStep;
    f.ret(value < 0 ? 0 : value);
}

// (object): a particle's end; the set of live objects changed.
inline void release_particle(const Frame& f) {
    f.call<object_release>(f.arg_u32(0));
    f.set(ObjectRun::change_flag, 1);
}

// A particle in the pool with id word `id` (its instance number put in
// afterwards) from the motion part of a request; 0 when the current list is
// full or the pool has no free element.
inline uint32_t make_particle(const Frame& f, uint32_t pool, uint32_t id, uint32_t request) {
    if (current_list_full(f)) return 0;
    const uint32_t at = ParticleRequest::position.at(request);
    const uint32_t o =
        U32(f.call<pool_object_create>(pool, id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return 0;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(id >> 16));
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::local_scale[i], f.get(request, ParticleRequest::scale[i]));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::velocity[i], f.get(request, ParticleRequest::speed[i]));
        f.set(o, GameObject::velocity_step[i], f.get(request, ParticleRequest::steps[i]));
    }
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    return o;
}

// The colour table entry the current stage chooses (the top two bits of
// its flags).
inline uint32_t stage_colour_selector(const Frame& f) {
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    return f.get(stage, StageDesc::flags) >> 30;
}

// The eight colour bytes at `colours` into the display record: first
// colour, then second.
inline void set_gfx_colours(const Frame& f, uint32_t gfx, uint32_t colours) {
    for (uint32_t i = 0; i < 4; i++) {
        f.set(gfx, ObjGfx::prim_colour[i], f.rd<uint8_t>(colours + i));
        f.set(gfx, ObjGfx::env_colour[i], f.rd<uint8_t>(colours + 4 + i));
    }
}

// `entry` becomes the object's playing entry; when it has a start routine,
// that runs and the pose of the current step is shown.
inline void start_entry_and_pose(const Frame& f, uint32_t o, uint32_t entry) {
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    show_step_pose(f, o);
}

// (object): the entry of the sub-state's table chosen by the descriptor's
// word 0; its pose is shown only when it had a start routine to run.
inline void start_table_entry_and_pose(const Frame& f, uint32_t entries) {
    if (start_table_entry(f, entries)) show_step_pose(f, f.arg_u32(0));
}

// (object): r2 = 1 while it is on screen; off screen it and its children
// are released, r2 = 0.
inline bool keep_on_screen(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const bool on = f.call<object_on_screen_by_size>(o) != 0;
    if (!on) f.call<object_tree_release>(o);
    f.ret(on ? 1 : 0);
    return on;
}

// (object, facing n): descriptor n of the list of the object's mode.
inline void set_mode_motion(const Frame& f, uint32_t motions) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t list = f.rd<uint32_t>(motions + 4u * f.get(o, GameObject::mode));
    f.call<object_motion_params_load>(o, list + MotionDescriptor::kSize * n);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// (object, mode): the mode's routine word, then motion descriptor `facing`
// of the mode and the kind's entry.
template <auto SetMotion, auto StartEntry>
void set_mode_state(const Frame& f, uint32_t routines, uint32_t facing) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + 4u * mode));
    f.call<SetMotion>(o, facing);
    f.call<StartEntry>(o);
}

// (object, mode, variant): the routine word at routines + row * mode +
// 4 * variant, nothing else.
inline void set_table_mode(const Frame& f, uint32_t routines, uint32_t row) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), variant = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, variant);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + row * mode + 4u * variant));
}

// A pooled kind's entry that takes its slot whatever the slot holds: the
// pool, the service, and r2 = the kind's init.
inline void set_up_pooled_service_in_slot(const Frame& f, uint32_t pool, uint32_t storage, uint32_t elements,
                                          uint32_t slot, uint32_t service, uint32_t init) {
    f.call<pool_init>(pool, storage, elements);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), slot, service);
    f.ret(init);
}

// (object, mode): the mode byte and the per-frame routine of the mode's word
// in `routines` (one word a mode).
inline void set_mode_routine(const Frame& f, uint32_t o, uint32_t mode, uint32_t routines) {
    const auto m = static_cast<uint8_t>(mode);
    f.set(o, GameObject::mode, m);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + 4u * m));
}

// The same, with the kind's frame counter started again.
inline void restart_mode_routine(const Frame& f, uint32_t o, uint32_t mode, uint32_t routines) {
    f.set(o, GameObject::kind_word, 0);
    set_mode_routine(f, o, mode, routines);
}

// (object, entry): makes `entry` the playing one; when it has a start
// routine, runs it and then takes the pose number the pose word names as the
// step index, the entry's pose at that index becoming the pose.
inline void start_entry_from_pose(const Frame& f, uint32_t o, uint32_t entry) {
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    const auto step = static_cast<int32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id)));
    f.set(GameObject::step_block.at(o), ObjStepBlock::step, step);
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(f.get(entry, ObjStateEntry::frame_ids) + 2u * static_cast<uint32_t>(step)));
}

// The first child of the kind among the object's child slots, 0 when none:
// the slots are read until the child count is used up, a vacated slot
// counting without being a child.
inline uint32_t first_child_of_kind(const Frame& f, uint32_t o, uint16_t kind) {
    const int32_t count = f.get(o, GameObject::child_count);
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == ObjList::kEmpty) continue;
        seen++;
        if (child != ObjList::kVacated && f.get(child, GameObject::kind_code) == kind) return child;
    }
    return 0;
}

// (f32 centre, f32 spread): f0 = centre + spread (2u - 1), u the next
// random unit; no spread, the centre without a draw.
inline void random_around(const Frame& f) {
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (spread <= 0.0f) return f.ret_f(centre);
    const auto u = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f(centre + spread * (2.0f * u - 1.0f));
}

// The looping sound of table `row` with `args` for the object: started in a
// free column while it has none (`no_column`), else kept up to date.
inline void keep_table_sound(const Frame& f, uint32_t o, uint32_t row, uint32_t args, int16_t no_column) {
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == no_column) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
        return;
    }
    f.call<sound_request_table_update>(row, static_cast<int32_t>(column), args);
}

// The still effect of kind 0 through `slot` at the object's place, `depth`
// nearer the viewer, `size` wide and high.
inline void request_still_effect(const Frame& f, uint32_t o, uint32_t slot, float depth, float size) {
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, f.get(o, GameObject::local_pos[0]));
    f.set(request, EffectArgs::y, f.get(o, GameObject::local_pos[1]));
    f.set(request, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - depth);
    f.set(request, EffectArgs::scale_x, size);
    f.set(request, EffectArgs::scale_y, size);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    call_service(f, slot, request);
}

// (out, angle in degrees as f32 bits, in): the 2-float vector turned by the
// angle, x' = x cos a + y sin a, y' = y cos a - x sin a; out may be in.
inline void turn_vector_degrees(const Frame& f) {
    const uint32_t out = f.arg_u32(0), in = f.arg_u32(2);
    const float a = f.arg_word_f(1);
    const float s = f.call_f<angle_sine>(a), c = f.call_f<angle_cosine>(a);
    const float x = f.rd<float>(in), y = f.rd<float>(in + 4);
    f.wr<float>(out, x * c + y * s);
    f.wr<float>(out + 4, y * c - x * s);
}

// Grid meshes are made only with the screen's mesh flag on and a stage
// whose flags ask for faded display colours.
inline bool meshes_enabled(const Frame& f) {
    if ((static_cast<uint32_t>(f.call<screen_overlay_query>()) & 0xFF) == 0) return false;
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    return (f.get(stage, StageDesc::flags) & StageDesc::kFadeColourBits) != 0;
}

// Kinds with one list of state entries and a mode row in their state table.

// (object, mode, variant, n): as set_table_mode, then motion descriptor n
// through `SetMotion`(object, n).
template <auto SetMotion>
void set_mode_variant_and_motion(const Frame& f, uint32_t routines, uint32_t row) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    set_table_mode(f, routines, row);
    f.call<SetMotion>(o, n);
}

// (object): entry GameObject +0x134 of the kind's one list of entries. Once
// its start routine has run, the step index takes the pose number as it
// stands and the pose becomes that step's; an entry without a start routine
// leaves both.
inline void start_listed_entry(const Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    start_entry_from_pose(f, o,
                          entries + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// (object, facing n): compact motion n of the sub-state's list (the third
// axis and the motion parameters cleared) and the sub-state's entry index
// from its table.
inline void set_compact_motion(const Frame& f, uint32_t motions, uint32_t entry_indexes) {
    const uint32_t o = f.arg_u32(0), face = f.arg_u32(1);
    const uint32_t sub = f.get(o, GameObject::sub_state);
    const uint32_t m = f.rd<uint32_t>(motions + 4 * sub) + CompactMotion::kSize * face;
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(entry_indexes + 4 * sub));
    f.set(o, GameObject::pose, static_cast<int32_t>(face));
    f.set(o, GameObject::target_velocity[0], f.get(m, CompactMotion::limit_x));
    f.set(o, GameObject::target_velocity[1], f.get(m, CompactMotion::limit_y));
    f.set(o, GameObject::velocity_step[0], f.get(m, CompactMotion::step_x));
    f.set(o, GameObject::velocity_step[1], f.get(m, CompactMotion::step_y));
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], 0u);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(face));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// (object): hidden, its subtree released, and the burst effect of `kind`
// at the object's place and the overlay's scale through the service slot.
inline void burst_and_release(const Frame& f, uint32_t slot, uint32_t scale, uint32_t kind) {
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 1);
    f.call<object_tree_release>(o);
    call_service(f, slot, GameObject::local_pos.at(o), scale, kind);
}

// The object's work record of `size` bytes, kept in the object and, when
// memory was had, set up by each of `SetUp` in turn; 0 when it ran out.
template <auto... SetUp>
uint32_t make_work(const Frame& f, uint32_t o, uint32_t size) {
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w != 0) (f.call<SetUp>(o), ...);
    return w;
}

// The object's work record as it has one, else one of `size` bytes made for
// it; 0 when memory ran out.
inline uint32_t kept_or_made_work(const Frame& f, uint32_t o, uint32_t size) {
    const uint32_t w = work_of(f, o);
    return w != 0 ? w : make_work(f, o, size);
}

// The set-up a jointed body shares before it makes its parts: full, hidden
// until first posed, its display record, the default motion, the speed's
// sign cleared and its work record of `size`; 0 when memory ran out, and
// the body is destroyed then, as it cannot be posed.
inline uint32_t jointed_body_set_up(const Frame& f, uint32_t o, uint32_t gfx_record, uint32_t size) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) f.call<object_destroy>(o);
    return w;
}

// Textured ribbons drawn through a row of points (a strip of quads, each
// quad's end pair and the next one's start pair at the same point).

// One edge pair of a ribbon quad: the point (x, y) moved on by (dx, dy),
// `half` to either side across that direction, relative to the origin with
// y turned the screen's way; with no direction the pair stands across 90
// degrees. Written as s16 x, y of the vertices `left` and `right`.
inline void ribbon_edge_pair(const Frame& f, float x, float y, float dx, float dy, float half, float ox, float oy,
                             uint32_t left, uint32_t right) {
    const float len = std::sqrt(dx * dx + dy * dy);
    const float angle = dx == 0.0f && dy == 0.0f ? 90.0f : -f.call_f<vector_angle_degrees>(dx, dy);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    const float rx = x - ox, ry = y - oy;
    f.set(left, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(len * c - half * s + rx)));
    f.set(left, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(c * half + len * s - ry)));
    f.set(right, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(len * c + half * s + rx)));
    f.set(right, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(len * s - c * half - ry)));
}

// The G_LOADBLOCK word of a w x h texture of 8-bit texels loaded as 16-bit
// ones into tile 7: texels to load minus one (at most 0x7FF) and the line
// step; a row under one word steps 0x800, so no width divides by zero.
inline uint32_t ribbon_load_block_word(uint32_t w, uint32_t h) {
    const uint32_t halves = (w * h + 1) >> 1;
    const uint32_t lrs = halves == 0 ? 0 : std::min(halves - 1, 0x7FFu);
    const uint32_t words = w / 8;
    const uint32_t dxt = words < 1 ? 0x800u : (words + 0x7FF) / words;
    return 0x07000000u | lrs << 12 | (dxt & 0xFFF);
}

}  // namespace game::kinds

// What the carriers of items share.
#include "game/records/probes.h"

namespace game::kinds {

// Carriers placed by the stage with their orientation 0-3 in bits 4-5 of
// their start x.
inline uint32_t orientation_of_x(const Frame& f, uint32_t o) {
    return (static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::local_pos[0]))) >> 4) & 3;
}

// The orientation's display selector (the kind's own for 0, 0x200 a step
// from `base` otherwise) and the probe layout codes that turn its probes
// with it.
inline void set_orientation(const Frame& f, uint32_t o, uint32_t v, uint32_t base) {
    static constexpr uint16_t kCodes[4][2] = {{0x2422, 0x2444}, {0x2242, 0x2244}, {0x4222, 0x2244}, {0x2224, 0x4244}};
    if (v != 0) f.call<object_palette_select>(o, base + 0x200u * v);
    const uint32_t h = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::edge_a, static_cast<int16_t>(kCodes[v][0]));
    f.set(h, ProbeHeader::edge_b, static_cast<int16_t>(kCodes[v][1]));
}

// The four-state value an orientation starts the stage's toggle with.
inline int32_t orientation_toggle_state(uint32_t v) {
    static constexpr int32_t kStates[4] = {1, 2, 0, 3};
    return kStates[v & 3];
}

// Timed spawners and pooled timed objects.

// The effect request the timed kinds send through `slot` before or at
// their end: kind 2 at (x, y, z), four times the object's x and y scale,
// falling at 1, `last` as its last word; then `sound` panned at the object.
inline void send_timed_effect(const Frame& f, uint32_t o, uint32_t slot, float x, float y, float z, float last,
                              uint32_t sound) {
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 2u);
    f.set(request, EffectArgs::x, x);
    f.set(request, EffectArgs::y, y);
    f.set(request, EffectArgs::z, z);
    f.set(request, EffectArgs::scale_x, f.get(o, GameObject::local_scale[0]) * 4.0f);
    f.set(request, EffectArgs::scale_y, f.get(o, GameObject::local_scale[1]) * 4.0f);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, -1.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, last);
    call_service(f, slot, request);
    panned_sound(f, o, sound);
}

// ---------------------------------------------------------------------------
// Solid blocks that push the player out of their sides
// ---------------------------------------------------------------------------

// The sides box_nearest_side names: where the other box meets this one.
inline constexpr uint32_t kLeftSide = 1, kRightSide = 2, kBottomSide = 3, kTopSide = 4;
// A landing on top, in the player's pending contact bits.
inline constexpr uint32_t kTopContactMark = 0x00003000;

// (player, offset, half-size of the two boxes): the side the player meets.
// Running into the left side faster than `left_speed` (into the right one
// slower than `right_speed`) puts him back outside, and marks that side in
// his pending contact bits: always, or only with the push.
inline uint32_t push_out_sides(const Frame& f, uint32_t player, uint32_t offset, uint32_t half, float left_speed,
                               float right_speed, bool mark_always = false) {
    const uint32_t side = static_cast<uint32_t>(f.call<box_nearest_side>(offset, half));
    if (side != kLeftSide && side != kRightSide) return side;
    const float ox = f.rd<float>(offset), hx = f.rd<float>(half);
    const float speed = f.get(player, GameObject::velocity[0]), x = f.get(player, GameObject::local_pos[0]);
    const bool push = side == kLeftSide ? speed > left_speed : speed < right_speed;
    if (push) f.set(player, GameObject::local_pos[0], side == kLeftSide ? x - (hx - ox - 1.0f) : x + (ox + hx - 1.0f));
    if (push || mark_always) {
        const uint32_t pw = work_of(f, player);
        f.set(pw, ObjWork::contact_pending,
              f.get(pw, ObjWork::contact_pending) |
                  (side == kLeftSide ? ObjWork::kContactPlusX : ObjWork::kContactMinusX));
    }
    return side;
}

}  // namespace game::kinds

// Pooled kinds released once off screen or at their step's end.

namespace game::kinds {

// (object): r2 = 1 when it was off screen and is released with its
// children, 0 while it is on screen.
inline bool release_when_off_screen(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const bool off = f.call<object_on_screen_by_size>(o) == 0;
    if (off) f.call<object_tree_release>(o);
    f.ret(off ? 1 : 0);
    return off;
}

// The three f32 of `scale` as the object's scale.
inline void set_scale_from(const Frame& f, uint32_t o, uint32_t scale) {
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(GameObject::local_scale.at(o, i), f.rd<uint32_t>(scale + 4 * i));
}

// ---------------------------------------------------------------------------
// The render state of the shaded strips and bodies
// ---------------------------------------------------------------------------

// Geometry mode cleared but for shading, a pipe sync, the blender's cycle
// and mode words, the combiner, the geometry mode set, the texture state.
// The strips and bodies drawn from vertex pairs differ only in the render
// mode, the combiner's low word and whether the texture is on.
struct ShadedStripState {
    uint32_t render_mode = 0x005041C8u;
    uint32_t combine_low = 0xFFFE793Cu;
    uint32_t texture_on = 0;
};

inline void put_shaded_strip_state(uint8_t* rdram, uint32_t holder, const ShadedStripState& state = {}) {
    gfx::DisplayList l(rdram, holder);
    l.put(0xB6000000u, 0x001F3205u);
    l.pipe_sync();
    l.put(0xBA000018u, 0x00002C80u);
    l.put(0xB9000003u, state.render_mode);
    l.put(0xB900031Du, state.render_mode);
    l.put(0xFCFFFFFFu, state.combine_low);
    l.put(0xB7000000u, 0x00000204u);
    l.put(gfx::gbi::texture(0x8000, 0x8000, 0, 0, state.texture_on));
    l.store();
}

}  // namespace game::kinds

// Self-drawn kinds with one colour-indexed texture.

namespace game::kinds {

// The render modes, render state and 256-colour palette, then the kind's
// frame (its images by the frame byte of the pose number) loaded as one
// block, at most 2048 texels, and described as the render tile.
inline void load_kind_texture(const Frame& f, uint32_t holder, uint32_t o) {
    namespace gbi = gfx::gbi;
    const uint32_t width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u)) & 0xFFF;
    const uint32_t height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u)) & 0xFFF;
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t frame = f.get(o, GameObject::frame_id) & 0xFFu;
    const uint32_t image = f.get(desc, ObjKindDesc::images) + frame * width * height;
    {
        gfx::DisplayList l(f.rdram, holder);
        l.put(0xBA000018u, 0x0008AC80u);
        l.store();
    }
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    {
        gfx::DisplayList l(f.rdram, holder);
        l.put(0xB900031Du, 0x00552078u);
        l.store();
    }
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(desc, ObjKindDesc::image_data));
    const uint32_t w = width == 0 ? 1 : width, h = height == 0 ? 1 : height;
    gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::set_texture_image(gbi::kFmtCi, gbi::kSiz16b, 1, image));
    l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
    l.load_sync();
    l.put(gbi::kLoadBlock, ribbon_load_block_word(width, height));
    l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz8b, (width + 7) / 8, 0, gbi::kTxRenderTile));
    l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, (w - 1) << 2, (h - 1) << 2));
    l.store();
}

}  // namespace game::kinds

// ---------------------------------------------------------------------------
// Kinds that wait for the current list to clear and then hand over to a
// new object
// ---------------------------------------------------------------------------

namespace game::kinds {

// The classes (id bits 10-13) that keep such a kind waiting.
inline constexpr uint32_t kClearAreaBlockingClasses = 1u << 0 | 1u << 9 | 1u << 10 | 1u << 11;

// Whether `o` keeps it waiting: screen-culled, of a blocking class, not the
// player.
inline bool blocks_clear_area(const Frame& f, uint32_t o) {
    const uint32_t id = f.get(o, GameObject::id);
    const uint32_t cls = (id >> ObjId::kClassShift) & 0xF;
    return id >> ObjId::kGroupShift == ObjId::kGroupScreenCulled && (kClearAreaBlockingClasses >> cls & 1) != 0 &&
           id >> 16 != ObjId::kPlayerKind;
}

// The effect of the hand-over (service slot 4) at the three f32 of
// `position`, its depth less `lift`.
inline void request_clear_area_effect(const Frame& f, uint32_t position, float lift) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0);
    const uint32_t m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, 0);
    for (uint32_t i = 0; i < 3; i++) f.set(m, ParticleRequest::position[i], f.rd<float>(position + 4 * i));
    f.set(m, ParticleRequest::position[2], f.rd<float>(position + 8) - lift);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, ParticleRequest::scale[i], 3.0f);
        f.set(m, ParticleRequest::speed[i], 0.0f);
        f.set(m, ParticleRequest::steps[i], 0.0f);
    }
    call_service(f, ServiceRegistry::kEffectSlot, r);
}

}  // namespace game::kinds

// State tables of two routine words a mode.

namespace game::kinds {

// (object, mode, sub-state): the low bytes of both stored, and the routine
// of entry mode * 2 + sub-state of the table at `table` (in the loaded image).
inline void set_paired_table_state(const Frame& f, uint32_t table) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(table + 8u * mode + 4u * sub));
}

}  // namespace game::kinds
