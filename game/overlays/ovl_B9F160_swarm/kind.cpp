// The swarm overlay: the holder kind that carries the swarm and reacts to
// the partner's touch, and the swarm kind's state tables and sound.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include "game/function.h"
#include "collision/probe_access.h"
#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/swarm.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameObject;
using game::ObjGfx;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The fields both kinds' inits set alike: full, shown, their display record
// and the per-kind word cleared.
void init_kind_fields(const Frame& f, uint32_t o, uint32_t gfx_record) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + gfx_record);
    f.set(o, GameObject::kind_word, 0);
}

}  // namespace

// swarm_entry: entry (offset 0): r4 = the kind code; r2 = the init of the swarm or the
// holder, 0 for a kind not of this overlay.
GAME_FUNC(0x8043EF00, 0x40, swarm_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kSwarmKind:
            return f.ret(address_of<swarm_init>());
        case Data::kHolderKind:
            return f.ret(address_of<swarm_holder_init>());
        default:
            return f.ret(0u);
    }
}

// swarm_sound_stop(swarm): its table sound stopped while it holds a column.
GAME_FUNC(0x8043EF40, 0x40, swarm_sound_stop) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != Data::kNoColumn) f.call<sound_request_table_stop>(Data::kSwarmSound, column);
}

// swarm_remove(swarm): removal; the sound before the default teardown.
GAME_FUNC(0x8043F054, 0x28, swarm_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swarm_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// swarm_start_entry(swarm): the state entry of its sub-state.
GAME_FUNC(0x8043F07C, 0x78, swarm_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kSwarmEntries);
}

// swarm_set_motion(swarm, step): the step's motion descriptor.
GAME_FUNC(0x8043F0F4, 0x5C, swarm_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kSwarmMotions);
}

// swarm_work_alloc(swarm): its work record, set up with its entries and its
// display lists; r2 = the record, or 0 (and +0x1F4 = 0) when none was had.
GAME_FUNC(0x80441EB8, 0x50, swarm_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) {
        f.call<swarm_work_init>(o);
        f.call<swarm_display_set_up>(o);
    }
    f.ret(w);
}

// swarm_init(swarm): init of a swarm made by itself, facing the player;
// without its work record it goes at once.
GAME_FUNC(0x80441F08, 0xEC, swarm_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (f.call<swarm_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kSwarmGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    const bool left = player != 0 && f.get(player, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]);
    f.call<swarm_set_state>(o, Data::kMode, Data::kSwarmSubAlone, left ? 0u : 1u);
    f.set(o, GameObject::removal_routine, address_of<swarm_remove>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// swarm_make_carried(holder): r2 = the swarm it carries, made above it in the
// holder's colours, or 0 when no instance, object or work record was had.
GAME_FUNC(0x80441FF4, 0x194, swarm_make_carried) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(Data::kSwarmKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0u);
    const float x = f.get(holder, GameObject::local_pos[0]);
    const float y = f.get(holder, GameObject::local_pos[1]) + Data::kCarriedRise;
    const uint32_t c =
        U32(f.call<object_create>(static_cast<uint32_t>(Data::kSwarmKind) << 16 | n, zadove_float_to_bits(x),
                                  zadove_float_to_bits(y), Data::kCarriedDepthBits));
    if (c == 0) return f.ret(0u);
    const uint16_t kept = f.get(c, GameObject::id_low) & game::ObjId::kClassMask;
    f.set(c, GameObject::id_low, static_cast<uint16_t>(kept | (n & game::ObjId::kInstanceMask)));
    init_kind_fields(f, c, Data::kSwarmGfxRecord);
    f.set(c, GameObject::motion_routine, 0u);
    const uint32_t gfx = f.get(c, GameObject::gfx), holder_gfx = f.get(holder, GameObject::gfx);
    for (int i = 0; i < 4; i++) f.set(gfx, ObjGfx::prim_colour[i], f.get(holder_gfx, ObjGfx::prim_colour[i]));
    const uint32_t w = U32(f.call<swarm_work_alloc>(c));
    if (w == 0) {
        f.call<object_destroy>(c);
        return f.ret(0u);
    }
    f.set(w, Work::draw_level, Data::kCarriedDrawLevel);
    f.set(w, Work::tuning[0], Data::kCarriedTuning0);
    f.set(w, Work::tuning[1], Data::kCarriedTuning1);
    f.set(w, Work::tuning[2], overlay_f32(f, Data::kCarriedTuning));
    f.call<swarm_set_state>(c, Data::kMode, Data::kSwarmSubCarried, 0u);
    f.set(c, GameObject::removal_routine, address_of<swarm_remove>());
    f.set(c, GameObject::sound_column, Data::kNoColumn);
    f.call<object_child_attach>(holder, c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(c);
}

// swarm_set_state(swarm, mode, sub-state, step): the swarm's state setter.
GAME_FUNC(0x80442188, 0x74, swarm_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<swarm_set_motion, swarm_start_entry>(f, overlay_base() + Data::kSwarmRoutines,
                                                                      Data::kSwarmRoutineRow);
}

// swarm_holder_set_motion(holder, step): the step's motion descriptor.
GAME_FUNC(0x804421FC, 0x5C, swarm_holder_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kHolderMotions);
}

// swarm_holder_start_entry(holder): the state entry of its sub-state.
GAME_FUNC(0x80442258, 0x78, swarm_holder_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kHolderEntries);
}

// swarm_holder_contact(holder, other, -, -): the armed holder touched by the
// partner in his layered mode hands him on, sounds, and lets him go.
GAME_FUNC(0x804422D0, 0xB0, swarm_holder_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    if (f.get(other, GameObject::mode) != Data::kToucherMode || f.get(o, GameObject::sub_state) != Data::kSubArmed)
        return;
    f.set(o, GameObject::sub_state, Data::kSubTouched);
    const uint32_t value = static_cast<uint32_t>(f.get(f.get(other, GameObject::work), game::CarriedWork::result));
    // The hand-over routine is another overlay's; with none set there is no
    // one to hand him to.
    const uint32_t handler = f.get(game::GameGlobals::kAddress, game::GameGlobals::arrival_hook);
    if (handler != 0) f.call_addr(handler, other, value);
    const uint32_t args = U32(f.call<sound_args_pan_param>(value + 1, f.get(other, GameObject::screen_x),
                                                           f.get(other, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kTouchSound, args);
    f.call<object_tree_release>(other);
}

// swarm_holder_set_contact(holder): the touch callback into the probe header.
GAME_FUNC(0x80442380, 0x18, swarm_holder_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, address_of<swarm_holder_contact>());
}

// swarm_holder_run_step(holder): the step routine of +0x160 when one is set; r2 its
// result, else 0.
GAME_FUNC(0x80442398, 0x5C, swarm_holder_run_step) {
    Frame f(rdram, ctx);
    const uint32_t routine = f.get(GameObject::step_block.at(f.arg_u32(0)), game::ObjStepBlock::routine);
    f.ret(routine != 0 ? U32(f.call_addr(routine, f.arg_u32(0))) : 0u);
}

// swarm_holder_probe_floor(holder): its probes, then out of what probe 0 touched.
GAME_FUNC(0x804423F4, 0x50, swarm_holder_probe_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), zadove_float_to_bits(2.0f));
    f.call<probe_solid_callback_push>(o, 0u, address_of<removal_routine_empty>());
}

// swarm_holder_fall_speed(holder): speeds its fall up by its step until the target
// speed of its motion.
GAME_FUNC(0x80442444, 0x34, swarm_holder_fall_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy < f.get(o, GameObject::target_velocity[1]))
        f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
}

// swarm_holder_landing_check(holder): landed once falling faster than its data's speed
// with probe 0 pushed out.
GAME_FUNC(0x80442478, 0x64, swarm_holder_landing_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (overlay_f32(f, Data::kHolderFallSpeed) < f.get(o, GameObject::velocity[1]) &&
        f.get(game::collision::entry_of(rdram, o, 0), game::ProbeEntry::valid) != 0)
        f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubLanded, 0u);
}

// swarm_holder_player_in_window(holder): r2 = 1 while the player is within the window ahead
// of it: up to 120 to its left, 120 above or below.
GAME_FUNC(0x804424DC, 0xA8, swarm_holder_player_in_window) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = U32(f.call<player_find>());
    if (p == 0) return f.ret(0);
    const float dx = f.get(p, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]);
    const float dy = f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
    f.ret(dx > -Data::kWindow && dx <= 0.0f && dy >= -Data::kWindow && dy < Data::kWindow ? 1 : 0);
}

// swarm_holder_state_wait(holder): armed once the player comes into its window.
GAME_FUNC(0x80442584, 0x38, swarm_holder_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swarm_holder_player_in_window>(o) == 1)
        f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubArmed, 0u);
}

// swarm_holder_state_on_screen(holder): once it has been on screen it falls under the
// default motion.
GAME_FUNC(0x804425BC, 0x50, swarm_holder_state_on_screen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::seen_on_screen) == 0) return;
    f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubFalling, 0u);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
}

// swarm_holder_state_fall(holder): the fall: speed, probes, landing.
GAME_FUNC(0x8044260C, 0x30, swarm_holder_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swarm_holder_fall_speed>(o);
    f.call<swarm_holder_probe_floor>(o);
    f.call<swarm_holder_landing_check>(o);
}

// swarm_holder_state_step(holder): armed when its step routine answers 1.
GAME_FUNC(0x8044263C, 0x3C, swarm_holder_state_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swarm_holder_run_step>(o) == 1) f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubArmed, 0u);
}

// swarm_holder_state_landed(holder): notes its span and the height it rests at; a
// touched holder stays touched, any other starts again.
GAME_FUNC(0x80442678, 0x6C, swarm_holder_state_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    f.set(w, game::SwarmHolderWork::span, Data::kHolderSpan);
    f.set(w, game::SwarmHolderWork::rest_y, f.get(o, GameObject::local_pos[1]));
    const bool touched = f.get(o, GameObject::sub_state) == Data::kSubTouched;
    f.call<swarm_holder_set_state>(o, Data::kMode, touched ? Data::kSubTouched : Data::kSubStart, 0u);
}

// swarm_holder_state_level_pivot(holder): its pivot moves by the data's steps until it is
// back level with the holder, then it is armed again.
GAME_FUNC(0x804426E4, 0x90, swarm_holder_state_level_pivot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::pivot[0], f.get(o, GameObject::pivot[0]) + overlay_f32(f, Data::kHolderPivotStepX));
    const float y = f.get(o, GameObject::pivot[1]) + overlay_f32(f, Data::kHolderPivotStepY);
    f.set(o, GameObject::pivot[1], y);
    if (y >= 0.0f) f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubArmed, 0u);
}

// swarm_holder_init(holder): init; it carries its swarm and its touch, or goes
// when either it or its work could not be had.
GAME_FUNC(0x80442774, 0xD8, swarm_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_kind_fields(f, o, Data::kHolderGfxRecord);
    f.call<swarm_holder_set_state>(o, Data::kMode, Data::kSubStart, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::pivot[0], Data::kHolderPivotX);
    f.set(o, GameObject::pivot[1], Data::kHolderPivotY);
    if (f.call<swarm_make_carried>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<swarm_holder_set_contact>(o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, game::SwarmHolderWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.call<memory_fill_bytes>(w, game::SwarmHolderWork::kSize, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// swarm_holder_set_state(holder, mode, sub-state, step): the holder's state setter.
GAME_FUNC(0x8044284C, 0x60, swarm_holder_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<swarm_holder_set_motion, swarm_holder_start_entry>(
        f, overlay_base() + Data::kHolderRoutines, Data::kHolderRoutineRow);
}
