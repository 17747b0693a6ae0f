// The flock: an undrawn controller (twelve kinds) that owns twenty members
// of kind 0x4194 or 0x4195 from the overlay's pool. It lays them out in a
// fixed formation and crosses the screen with them in two alternating
// passes: pass A tinted and out of the contact lists, pass B further back,
// untinted and in them. Each member wanders about its place, keeps a looping
// sound and may carry an extra object that a hit makes it drop. Some kinds
// make one pass of each sort and go; the controller goes when no member is
// left on it.
#define GAME_SECTION_ROM 0xD08F80u
#define GAME_SECTION_RAM 0x805DAD00u

#include <bit>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/flock.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = FlockOverlay;
using W = FlockWork;
using M = FlockMemberWork;

GAME_OVERLAY_SECTION(FlockOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

const D::Kind* kind_of(uint16_t code) {
    for (const D::Kind& k : D::kKinds)
        if (k.code == code) return &k;
    return nullptr;
}
const uint32_t* rows_of(const Frame& f, uint32_t member) {
    return f.get(member, GameObject::kind_code) == D::kSmallMember ? D::kSmallRows : D::kLargeRows;
}
uint32_t member_at(const Frame& f, uint32_t w, uint32_t i) { return f.get(w, W::members[i]); }
uint32_t extra_of(const Frame& f, uint32_t member) { return f.get(work_of(f, member), M::extra); }

// The middle of the view's height.
float view_middle(const Frame& f) {
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    return (f.get(camera, CameraRecord::top_left[1]) + f.get(camera, CameraRecord::bottom_right[1])) * 0.5f;
}

void set_mode(const Frame& f, uint32_t o, uint32_t sub, uint32_t index) { f.call<flock_set_mode>(o, 1u, sub, index); }

// Each of the kind's three rows stopped where it plays; no column held.
void stop_rows(const Frame& f, uint32_t member) {
    for (uint32_t i = 0; i < 3; i++) f.call<flock_sound_stop_row>(member, rows_of(f, member)[i]);
    f.set(member, GameObject::sound_column, D::kNoColumn);
}

// A member's extra let go: made top-level while it is still the member's.
void let_go(const Frame& f, uint32_t member, uint32_t extra) {
    if (f.call<object_has_child>(member, extra) != 0) f.call<object_detach>(extra);
}

}  // namespace

// Entry: the members' kinds set up the pool once and answer the member
// init; every other code the controller's.
GAME_FUNC(0x805DAD00, 0xD4, flock_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind != D::kSmallMember && kind != D::kLargeMember) return f.ret(address_of<flock_controller_init>());
    if (f.rd<uint32_t>(data(D::kPoolReady)) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.wr<uint32_t>(data(D::kPoolReady), 1u);
    }
    f.ret(address_of<flock_member_init>());
}

// flock_apply_motion(object, index): descriptor `index` of the sub-state's.
GAME_FUNC(0x805DADD4, 0x4C, flock_apply_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(index));
    f.call<object_motion_params_load>(
        o, kinds::word_for_sub_state(f, data(D::kMotions), o) + MotionDescriptor::kSize * index);
}

// flock_approach(speed block, axis): the speed a step nearer its target;
// it may pass the target by part of a step.
GAME_FUNC(0x805DAE20, 0x70, flock_approach) {
    Frame f(rdram, ctx);
    // The block is laid out as the object's speed, target and step triples.
    const uint32_t at = f.arg_u32(0) - GameObject::velocity.offset + 4u * f.arg_u32(1);
    const float target = f.get(at, GameObject::target_velocity[0]), current = f.get(at, GameObject::velocity[0]);
    const float step = f.get(at, GameObject::velocity_step[0]);
    if ((target < 0.0f && target < current) || (target >= 0.0f && target > current))
        f.set(at, GameObject::velocity[0], current + step);
}

// flock_start_entry(object): the sub-state's step entry chosen by the
// descriptor, its start routine.
GAME_FUNC(0x805DAE90, 0x78, flock_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry(f, data(D::kEntries));
}

// flock_run_step(object): the step routine, then the pose of the step.
GAME_FUNC(0x805DAF08, 0x5C, flock_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (routine != 0) f.call_addr(routine, o);
    kinds::show_step_pose(f, o);
}

// flock_sound_stop_row(member, row): the row stopped in the member's column
// while it plays there.
GAME_FUNC(0x805DAF64, 0x58, flock_sound_stop_row) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) return;
    const auto column = static_cast<uint32_t>(static_cast<int32_t>(c));
    if (f.call<sound_request_table_busy>(row, column) == 1) f.call<sound_request_table_stop>(row, column);
}

// flock_sound_start_shared(member, row, pan): the row started in the first
// free of the columns its controller lets the members share; r2 = the
// column, 10 when none is free.
GAME_FUNC(0x805DAFBC, 0x98, flock_sound_start_shared) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1), pan = f.arg_u32(2);
    const int32_t allowed = f.get(work_of(f, f.get(o, GameObject::parent)), W::shared_columns);
    for (int32_t c = 0; c < allowed; c++) {
        if (f.call<sound_request_table_busy>(row, static_cast<uint32_t>(c)) != 0) continue;
        f.call<sound_request_table_start>(row, static_cast<uint32_t>(c), pan);
        return f.ret(static_cast<uint32_t>(c));
    }
    f.ret(uint32_t{10});
}

// flock_sound_keep_shared(member, row): started within the shared columns,
// or the one playing followed.
GAME_FUNC(0x805DB054, 0x6C, flock_sound_keep_shared) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<flock_sound_start_shared>(o, row, pan)));
    } else {
        f.call<sound_request_table_update>(row, static_cast<uint32_t>(static_cast<int32_t>(c)), pan);
    }
}

// flock_sound_keep_any(member, row): started in any free column, or the
// one playing followed.
GAME_FUNC(0x805DB0C0, 0x80, flock_sound_keep_any) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, pan)));
    } else {
        f.call<sound_request_table_update>(row, static_cast<uint32_t>(static_cast<int32_t>(c)), pan);
    }
}

// flock_member_make(controller, kind): a member from the pool hung on the
// controller; r2 = it, or 0 without an instance number or a free element.
GAME_FUNC(0x805DB140, 0xEC, flock_member_make) {
    Frame f(rdram, ctx);
    const uint32_t controller = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = kind << 16 | (kind == D::kSmallMember ? D::kSmallMemberClass : 0u);
    const uint32_t m = U32(f.call<pool_object_create>(data(D::kPool), id, 0u, 0u, 0u));
    if (m == 0) return f.ret(0);
    f.set(
        m, GameObject::id_low,
        static_cast<uint16_t>((f.get(m, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(controller, m);
    f.set(m, GameObject::attach_mode, uint8_t{0});
    f.set(f.get(f.get(m, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{1});
    f.call<probe_header_rebind>(m);
    f.call<object_category_lists_register>(m);
    f.ret(m);
}

// flock_extra_make(member, kind): an extra of the kind asked of the service
// slot, held below the member and hidden until shown.
GAME_FUNC(0x805DB22C, 0xAC, flock_extra_make) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, FlockExtraRequest::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, FlockExtraRequest::owner, m);
    f.set(request, FlockExtraRequest::kind, static_cast<uint16_t>(f.arg_u32(1)));
    f.set(request, FlockExtraRequest::values[0], 0.0f);
    f.set(request, FlockExtraRequest::values[1], f.get(m, GameObject::local_scale[1]) * 24.0f);
    f.set(request, FlockExtraRequest::values[2], data_f32(f, D::kExtraRequestValue));
    f.set(request, FlockExtraRequest::values[3], 0.0f);
    f.set(request, FlockExtraRequest::values[4], 0.0f);
    f.set(request, FlockExtraRequest::mode, 2);
    const uint32_t extra = kinds::call_service(f, D::kExtraSlot, request);
    if (extra == 0) return;
    f.set(extra, GameObject::attach_mode, uint8_t{0});
    f.call<object_category_lists_register>(extra);
    f.set(work_of(f, m), M::extra, extra);
    f.set(extra, GameObject::hidden, uint8_t{1});
}

// flock_pattern_five(slots, count): ten extras over the slots at random:
// two each of four codes and two of the code the play state picks.
GAME_FUNC(0x805DB2D8, 0x724, flock_pattern_five) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0), count = f.arg_u32(1);
    for (uint32_t i = 0; i < count; i++) f.wr<uint16_t>(slots + 2 * i, 0);
    const auto pick = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::drop_kind));
    const uint32_t order[10] = {0, 0, 1, 1, 2, 2, 3, 3, pick, pick};
    for (const uint32_t n : order) {
        const uint16_t code = f.rd<uint16_t>(data(D::kExtraCodes) + 2 * n);
        uint32_t slot = 0;
        do {
            slot = (U32(f.call<random_next>()) & 0xFFFF) % count;
        } while (f.rd<uint16_t>(slots + 2 * slot) != 0);
        f.wr<uint16_t>(slots + 2 * slot, code);
    }
}

// flock_pattern_plain(slots, count, k): k plain extras over the slots at
// random.
GAME_FUNC(0x805DB9FC, 0x148, flock_pattern_plain) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0), count = f.arg_u32(1), k = f.arg_u32(2);
    for (uint32_t i = 0; i < count; i++) f.wr<uint16_t>(slots + 2 * i, 0);
    for (uint32_t n = 0; n < k; n++) {
        uint32_t slot = 0;
        do {
            slot = (U32(f.call<random_next>()) & 0xFFFF) % count;
        } while (f.rd<uint16_t>(slots + 2 * slot) != 0);
        f.wr<uint16_t>(slots + 2 * slot, D::kPlainExtra);
    }
}

// flock_lay_out(controller): the members still on it at their places for
// the pass just entered, wandering off at random, tinted for pass A; a
// controller with none left goes.
GAME_FUNC(0x805DBB44, 0x478, flock_lay_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const bool pass_a = f.get(o, GameObject::sub_state) == D::kPassA;
    const D::Kind* kind = kind_of(f.get(o, GameObject::kind_code));
    uint8_t tint[3] = {0, 0, 0};
    if (pass_a && kind != nullptr) {
        tint[0] = tint[1] = kind->tint != 0 ? kind->tint : uint8_t{192};
        tint[2] = kind->tint;
    }
    const int32_t index = f.get(o, GameObject::motion_index);
    const float sign = index == 1 ? -1.0f : 1.0f;
    int32_t live = 0;
    for (uint32_t i = 0; i < D::kMembers; i++) {
        const uint32_t m = member_at(f, w, i);
        if (m == 0) continue;
        if (f.call<object_has_child>(o, m) == 0) {
            f.set(w, W::members[i], 0u);
            continue;
        }
        live++;
        stop_rows(f, m);
        const uint32_t g = f.get(m, GameObject::gfx), mw = work_of(f, m), extra = f.get(mw, M::extra);
        for (uint32_t c = 0; c < 3; c++) f.set(g, ObjGfx::env_colour[c], tint[c]);
        if (extra != 0) {
            const uint32_t eg = f.get(extra, GameObject::gfx);
            for (uint32_t c = 0; c < 3; c++) {
                f.set(eg, ObjGfx::prim_colour[c], f.get(g, ObjGfx::prim_colour[c]));
                f.set(eg, ObjGfx::env_colour[c], f.get(g, ObjGfx::env_colour[c]));
            }
        }
        const float x =
            static_cast<float>(f.rd<int16_t>(f.get(w, W::formation_x) + 2 * i)) * sign * f.get(w, W::spacing_x);
        const float y = static_cast<float>(f.rd<int16_t>(f.get(w, W::formation_y) + 2 * i)) * f.get(w, W::spacing_y);
        f.set(m, GameObject::local_pos[0], x);
        f.set(m, GameObject::local_pos[2], 0.0f);
        f.set(m, GameObject::local_pos[1], y);
        f.set(mw, M::home[0], static_cast<int16_t>(console_args::to_s32(x)));
        f.set(mw, M::home[1], static_cast<int16_t>(console_args::to_s32(y)));
        f.set(m, GameObject::motion_routine, address_of<object_motion_default>());
        const bool back = (f.call<random_next>() & 1) != 0;
        set_mode(f, m, back ? D::kWanderBack : D::kWanderOut, static_cast<uint32_t>(index));
        const float sx = f.get(mw, M::speed[0]), sy = f.get(mw, M::speed[1]);
        f.set(m, GameObject::velocity[0], (f.call<random_next>() & 1) != 0 ? sx : -sx);
        f.set(m, GameObject::velocity[1], (f.call<random_next>() & 1) != 0 ? sy * 0.5f : -sy * 0.5f);
        if (pass_a) {
            f.call<object_category_lists_unregister>(m);
        } else {
            f.call<object_category_lists_register>(m);
        }
    }
    f.set(w, W::shared_columns, live / 5);
    if (live == 0) f.call<object_tree_release>(o);
}

// flock_rise(controller): up a unit a frame until 50 above where it began.
GAME_FUNC(0x805DBFBC, 0x54, flock_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::world_pos[1]) > f.get(work_of(f, o), W::start_y) - 50.0f)
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - 1.0f);
}

namespace {

// Pass A entered from the plus (side 0) or the minus side (1).
void enter_pass_a(const Frame& f, uint32_t o, uint32_t side) {
    set_mode(f, o, D::kPassA, side);
    f.set(o, GameObject::local_pos[2], data_f32(f, D::kPassADepth[side]));
    f.call<object_centre_on_view>(o);
    const float shift = f.get(work_of(f, o), W::spacing_x) * data_f32(f, D::kPassAOffset[side]);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + (side == 0 ? shift : -shift));
    f.set(o, GameObject::local_pos[1], view_middle(f));
}

// Pass B, further back and at its own speed.
void enter_pass_b(const Frame& f, uint32_t o, uint32_t side) {
    const uint32_t w = work_of(f, o);
    set_mode(f, o, D::kPassB, side);
    f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::target_velocity[0]) * f.get(w, W::speed_factor));
    f.set(o, GameObject::local_pos[2], 500.0f);
    f.call<object_centre_on_view>(o);
    const float shift = f.get(w, W::spacing_x) * 416.0f;
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + (side == 0 ? shift : -shift));
    f.set(o, GameObject::local_pos[1], view_middle(f));
}

// The frame of a pass: true when the formation has left the screen.
bool pass_frame(const Frame& f, uint32_t o) {
    f.call<flock_approach>(GameObject::velocity.at(o), 0u);
    if (f.get(o, GameObject::kind_code) == D::kRisingKind) f.call<flock_rise>(o);
    const int32_t margin = console_args::to_s32(f.get(work_of(f, o), W::spacing_x) * 320.0f);
    const int32_t x = f.get(o, GameObject::screen_x);
    return f.get(o, GameObject::motion_index) == 1 ? x > margin + 320 : x < -margin;
}

}  // namespace

GAME_FUNC(0x805DC010, 0x98, flock_pass_a_plus) {
    Frame f(rdram, ctx);
    enter_pass_a(f, f.arg_u32(0), 0);
}

GAME_FUNC(0x805DC0A8, 0x98, flock_pass_a_minus) {
    Frame f(rdram, ctx);
    enter_pass_a(f, f.arg_u32(0), 1);
}

GAME_FUNC(0x805DC140, 0xB0, flock_pass_b_plus) {
    Frame f(rdram, ctx);
    enter_pass_b(f, f.arg_u32(0), 0);
}

GAME_FUNC(0x805DC1F0, 0xB0, flock_pass_b_minus) {
    Frame f(rdram, ctx);
    enter_pass_b(f, f.arg_u32(0), 1);
}

// flock_extras_hide(controller): the members' extras undrawn and out of the
// contact lists.
GAME_FUNC(0x805DC2A0, 0x78, flock_extras_hide) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < D::kMembers; i++) {
        const uint32_t m = member_at(f, w, i);
        if (m == 0 || extra_of(f, m) == 0) continue;
        f.set(extra_of(f, m), GameObject::hidden, uint8_t{1});
        f.call<object_category_lists_unregister>(extra_of(f, m));
    }
}

// flock_members_show(controller): the members and their extras drawn.
GAME_FUNC(0x805DC318, 0x78, flock_members_show) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < D::kMembers; i++) {
        const uint32_t m = member_at(f, w, i);
        if (m == 0) continue;
        const uint32_t extra = extra_of(f, m);
        if (extra != 0) {
            f.set(extra, GameObject::hidden, uint8_t{0});
            f.call<object_category_lists_register>(extra);
        }
        f.set(m, GameObject::hidden, uint8_t{0});
    }
}

// flock_state_wait(controller): until there is a player, which side of it
// the player began noted.
GAME_FUNC(0x805DC390, 0x80, flock_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p != 0) {
        const uint32_t w = work_of(f, o);
        const bool left = f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
        f.set(w, W::flags, static_cast<uint16_t>((f.get(w, W::flags) & ~W::kPlayerLeft) | (left ? W::kPlayerLeft : 0)));
        set_mode(f, o, 1, 0);
    }
    f.call<flock_extras_hide>(o);
    f.set(o, GameObject::run_level, uint8_t{0});
}

// flock_first_pass(controller): pass A on the kind's side, laid out and shown.
GAME_FUNC(0x805DC410, 0xD0, flock_first_pass) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const D::Kind* kind = kind_of(f.get(o, GameObject::kind_code));
    if (kind != nullptr && kind->plus_side) {
        f.call<flock_pass_a_plus>(o);
    } else {
        f.call<flock_pass_a_minus>(o);
    }
    f.call<flock_lay_out>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) | W::kShown));
    f.call<flock_members_show>(o);
}

GAME_FUNC(0x805DC4E0, 0x54, flock_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flock_extras_hide>(o);
    f.set(o, GameObject::local_pos[1], view_middle(f));
    f.call<flock_first_pass>(o);
}

// flock_state_pass_a(controller): off the screen, pass B from the other side.
GAME_FUNC(0x805DC534, 0xE4, flock_state_pass_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!pass_frame(f, o)) return;
    if (f.get(o, GameObject::motion_index) == 1) {
        f.call<flock_pass_b_plus>(o);
    } else {
        f.call<flock_pass_b_minus>(o);
    }
    f.call<flock_lay_out>(o);
}

// flock_state_pass_b(controller): off the screen, pass A again from the
// other side, or the end after the last pass.
GAME_FUNC(0x805DC618, 0x138, flock_state_pass_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!pass_frame(f, o)) return;
    const int16_t left = f.get(w, W::passes_left);
    if (left > 0) {
        f.set(w, W::passes_left, static_cast<int16_t>(left - 1));
        if (left == 1) return (void)f.call<object_tree_release>(o);
    }
    if (f.get(o, GameObject::motion_index) == 1) {
        f.call<flock_pass_a_plus>(o);
    } else {
        f.call<flock_pass_a_minus>(o);
    }
    f.call<flock_lay_out>(o);
}

// flock_wander(member, axis): back toward home past the range either side.
GAME_FUNC(0x805DC750, 0x1A0, flock_wander) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), a = f.arg_u32(1), w = work_of(f, o);
    const int32_t h = f.get(w, M::home[a]), g = f.get(w, M::range[a]);
    const float p = f.get(o, GameObject::local_pos[a]), t = f.get(o, GameObject::target_velocity[a]);
    const int32_t d = f.get(o, GameObject::motion_index);
    if (static_cast<float>(h - g) > p && t <= 0.0f) {
        set_mode(f, o, d != 0 ? D::kWanderOut : D::kWanderBack, static_cast<uint32_t>(d));
        f.set(o, GameObject::target_velocity[a], f.get(w, M::speed[a]));
        f.set(o, GameObject::velocity_step[a], data_f32(f, D::kStepOut));
    } else if (p > static_cast<float>(h + g) && t >= 0.0f) {
        set_mode(f, o, d != 0 ? D::kWanderBack : D::kWanderOut, static_cast<uint32_t>(d));
        f.set(o, GameObject::target_velocity[a], -f.get(w, M::speed[a]));
        f.set(o, GameObject::velocity_step[a], data_f32(f, D::kStepBack));
    }
    f.call<flock_approach>(GameObject::velocity.at(o), a);
}

// flock_member_state_wander(member): its sound, its wander on both axes,
// its step, and its extra held below it.
GAME_FUNC(0x805DC8F0, 0x168, flock_member_state_wander) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    // Off its controller there are no columns to share.
    if (parent != 0) {
        const int32_t allowed = f.get(work_of(f, parent), W::shared_columns);
        const uint8_t pass = f.get(parent, GameObject::sub_state);
        if (allowed != 0) {
            if (pass == D::kPassA || pass == D::kPassB)
                f.call<flock_sound_keep_shared>(o, rows_of(f, o)[pass - D::kPassA]);
        } else {
            f.call<flock_sound_keep_any>(o, rows_of(f, o)[2]);
        }
    }
    f.call<flock_wander>(o, 1u);
    f.call<flock_wander>(o, 0u);
    f.call<flock_run_step>(o);
    const uint32_t extra = extra_of(f, o);
    if (extra != 0) {
        f.set(extra, GameObject::local_pos[0], 0.0f);
        f.set(extra, GameObject::local_pos[1], f.get(o, GameObject::local_scale[1]) * 24.0f);
    }
}

// flock_member_state_parked(member): silent.
GAME_FUNC(0x805DCA58, 0x9C, flock_member_state_parked) {
    Frame f(rdram, ctx);
    stop_rows(f, f.arg_u32(0));
}

// flock_member_fields(member): display, work record and its random wander.
GAME_FUNC(0x805DCAF4, 0x13C, flock_member_fields) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kMemberDisplay));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, M::kSize));
    if (w == 0) return;
    f.set(w, M::extra, 0u);
    f.set(w, M::home[0], static_cast<int16_t>(console_args::to_s32(f.get(o, GameObject::local_pos[0]))));
    f.set(w, M::home[1], static_cast<int16_t>(console_args::to_s32(f.get(o, GameObject::local_pos[1]))));
    const float unit =
        data_f32(f, f.get(o, GameObject::kind_code) == D::kSmallMember ? D::kSpeedUnitSmall : D::kSpeedUnitLarge);
    for (const uint32_t a : {1u, 0u}) {
        const int32_t speed = static_cast<int32_t>(f.call<random_next>() & 0x1F);
        f.set(w, M::speed[a], static_cast<float>(speed + 8) * unit);
        const int32_t range = static_cast<int32_t>(f.call<random_next>() & 0x1F);
        f.set(w, M::range[a], static_cast<int16_t>(range + 30));
    }
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// flock_controller_fields(controller): undrawn, its work record; r2 = the
// record, 0 without memory.
GAME_FUNC(0x805DCC30, 0x60, flock_controller_fields) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w != 0) {
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
        f.set(ObjectRun::change_flag, 1);
        f.set(o, GameObject::offscreen_routine, 0u);
    }
    f.ret(w);
}

// flock_member_hit(member, hit record): thrown at, it lets its extra go and
// is knocked away.
GAME_FUNC(0x805DCC90, 0x6C, flock_member_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), record = f.arg_u32(1);
    if (f.get(record, GameObject::mode) != D::kThrownMode) return;
    const uint32_t extra = extra_of(f, o);
    if (extra != 0) let_go(f, o, extra);
    f.call<defeat_spin_fall>(o, record);
}

GAME_FUNC(0x805DCCFC, 0x18, flock_member_hit_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<flock_member_hit>());
}

// flock_member_remove(member): silent, then the default release.
GAME_FUNC(0x805DCD14, 0xA4, flock_member_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stop_rows(f, o);
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x805DCDB8, 0x10, flock_member_removal_install) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::removal_routine, address_of<flock_member_remove>());
}

// flock_member_message(member, code): 100 lets its extra go.
GAME_FUNC(0x805DCDC8, 0x5C, flock_member_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.arg_u32(1) & 0xFF) != D::kLetGo) return;
    const uint32_t extra = extra_of(f, o);
    if (extra == 0) return;
    let_go(f, o, extra);
    f.set(work_of(f, o), M::extra, 0u);
}

GAME_FUNC(0x805DCE24, 0x60, flock_member_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flock_member_fields>(o);
    set_mode(f, o, D::kParked, 1);
    f.call<flock_member_hit_install>(o);
    f.call<flock_member_removal_install>(o);
    f.set(o, GameObject::message_routine, address_of<flock_member_message>());
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// flock_members_make(controller, pattern, kind, speed factor, and on the
// stack the spacing factors): the twenty members, parked, hidden and out of
// the lists, with the extras the pattern gives them.
GAME_FUNC(0x805DCE84, 0xF8, flock_members_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), pattern = f.arg_u32(1), kind = f.arg_u32(2);
    const uint32_t factors[3] = {f.arg_u32(3), f.arg_u32(4), f.arg_u32(5)};
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < D::kMembers; i++) {
        const uint32_t m = U32(f.call<flock_member_make>(o, kind));
        f.set(w, W::members[i], m);
        if (m == 0) continue;
        f.call<flock_member_init>(m);
        const uint16_t extra = f.rd<uint16_t>(pattern + 2 * i);
        if (extra != 0) f.call<flock_extra_make>(m, uint32_t{extra});
        f.set(m, GameObject::hidden, uint8_t{1});
        f.call<object_category_lists_unregister>(m);
        f.set(m, GameObject::motion_routine, 0u);
    }
    f.set(w, W::speed_factor, std::bit_cast<float>(factors[0]));
    f.set(w, W::spacing_x, std::bit_cast<float>(factors[1]));
    f.set(w, W::spacing_y, std::bit_cast<float>(factors[2]));
}

// flock_controller_init(controller): the pattern, the work record and the
// members by kind. A code not of the twelve, or no work memory, destroys
// it: there would be nothing to lay out.
GAME_FUNC(0x805DCF7C, 0x2B8, flock_controller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const D::Kind* kind = kind_of(f.get(o, GameObject::kind_code));
    if (kind == nullptr) return (void)f.call<object_destroy>(o);
    ZadoveStackFrame locals(ctx, 2 * D::kMembers);
    const uint32_t pattern = locals.addr(0);
    if (kind->plain_extras == 0) {
        f.call<flock_pattern_five>(pattern, D::kMembers);
    } else {
        f.call<flock_pattern_plain>(pattern, D::kMembers, uint32_t{kind->plain_extras});
    }
    const uint32_t w = U32(f.call<flock_controller_fields>(o));
    if (w == 0) return (void)f.call<object_destroy>(o);
    const float spacing_y = kind->spacing_y != 0 ? data_f32(f, kind->spacing_y) : 1.0f;
    f.call<flock_members_make>(o, pattern, uint32_t{kind->member}, bits(kind->speed_factor), bits(kind->spacing_x),
                               bits(spacing_y));
    if (kind->clears_holder) f.set(o, GameObject::holder, 0u);
    f.set(w, W::formation_x, data(D::kFormationX));
    f.set(w, W::formation_y, data(D::kFormationY));
    f.set(w, W::passes_left, static_cast<int16_t>(kind->one_pass ? 1 : -1));
    f.set(w, W::flags, uint16_t{0});
    f.set(w, W::shared_columns, 4);
    f.set(w, W::start_y, f.get(o, GameObject::local_pos[1]));
    set_mode(f, o, 0, 1);
}

// Set mode: r5 = mode, r6 = sub-state, r7 = descriptor index; then the
// descriptor and the sub-state's step entry.
GAME_FUNC(0x805DD234, 0x6C, flock_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + D::kStateRow * mode + 4 * sub));
    f.call<flock_apply_motion>(o, f.arg_u32(3));
    f.call<flock_start_entry>(o);
}
