// The swarm overlay: the holder kind that carries the swarm and reacts to
// the partner's touch, and the swarm kind's state tables and sound.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include "game/function.h"
#include "collision/probe_access.h"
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

float data_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// The fields both kinds' inits set alike: full, shown, their display record
// and the per-kind word cleared.
void init_kind_fields(const Frame& f, uint32_t o, uint32_t gfx_record) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + gfx_record);
    f.set(o, GameObject::kind_word, 0);
}

}  // namespace

// Entry (offset 0): r4 = the kind code; r2 = the init of the swarm or the
// holder, 0 for a kind not of this overlay.
GAME_FUNC(0x8043EF00, 0x40) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kSwarmKind: return f.ret(address_of<func_80441F08>());
        case Data::kHolderKind: return f.ret(address_of<func_80442774>());
        default: return f.ret(0u);
    }
}

// func_8043EF40(swarm): its table sound stopped while it holds a column.
GAME_FUNC(0x8043EF40, 0x40) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != Data::kNoColumn) f.call<func_80067878>(Data::kSwarmSound, column);
}

// func_8043F054(swarm): removal; the sound before the default teardown.
GAME_FUNC(0x8043F054, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8043EF40>(o);
    f.call<func_80045BD8>(o);
}

// func_8043F07C(swarm): the state entry of its sub-state.
GAME_FUNC(0x8043F07C, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kSwarmEntries);
}

// func_8043F0F4(swarm, step): the step's motion descriptor.
GAME_FUNC(0x8043F0F4, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kSwarmMotions);
}

// func_80441EB8(swarm): its work record, set up with its entries and its
// display lists; r2 = the record, or 0 (and +0x1F4 = 0) when none was had.
GAME_FUNC(0x80441EB8, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) {
        f.call<func_80441D98>(o);
        f.call<func_80441D38>(o);
    }
    f.ret(w);
}

// func_80441F08(swarm): init of a swarm made by itself, facing the player;
// without its work record it goes at once.
GAME_FUNC(0x80441F08, 0xEC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (f.call<func_80441EB8>(o) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kSwarmGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    const bool left = player != 0 && f.get(player, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]);
    f.call<func_80442188>(o, Data::kMode, Data::kSwarmSubAlone, left ? 0u : 1u);
    f.set(o, GameObject::removal_routine, address_of<func_8043F054>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// func_80441FF4(holder): r2 = the swarm it carries, made above it in the
// holder's colours, or 0 when no instance, object or work record was had.
GAME_FUNC(0x80441FF4, 0x194) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t n = U32(f.call<func_80047090>(Data::kSwarmKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0u);
    const float x = f.get(holder, GameObject::local_pos[0]);
    const float y = f.get(holder, GameObject::local_pos[1]) + Data::kCarriedRise;
    const uint32_t c = U32(f.call<func_8004613C>(static_cast<uint32_t>(Data::kSwarmKind) << 16 | n,
                                                 zadove_float_to_bits(x), zadove_float_to_bits(y),
                                                 Data::kCarriedDepthBits));
    if (c == 0) return f.ret(0u);
    const uint16_t kept = f.get(c, GameObject::id_low) & game::ObjId::kClassMask;
    f.set(c, GameObject::id_low, static_cast<uint16_t>(kept | (n & game::ObjId::kInstanceMask)));
    init_kind_fields(f, c, Data::kSwarmGfxRecord);
    f.set(c, GameObject::motion_routine, 0u);
    const uint32_t gfx = f.get(c, GameObject::gfx), holder_gfx = f.get(holder, GameObject::gfx);
    for (int i = 0; i < 4; i++) f.set(gfx, ObjGfx::prim_colour[i], f.get(holder_gfx, ObjGfx::prim_colour[i]));
    const uint32_t w = U32(f.call<func_80441EB8>(c));
    if (w == 0) {
        f.call<func_800445A4>(c);
        return f.ret(0u);
    }
    f.set(w, Work::draw_level, Data::kCarriedDrawLevel);
    f.set(w, Work::tuning[0], Data::kCarriedTuning0);
    f.set(w, Work::tuning[1], Data::kCarriedTuning1);
    f.set(w, Work::tuning[2], data_f(f, Data::kCarriedTuning));
    f.call<func_80442188>(c, Data::kMode, Data::kSwarmSubCarried, 0u);
    f.set(c, GameObject::removal_routine, address_of<func_8043F054>());
    f.set(c, GameObject::sound_column, Data::kNoColumn);
    f.call<func_80047F9C>(holder, c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(c);
}

// func_80442188(swarm, mode, sub-state, step): the swarm's state setter.
GAME_FUNC(0x80442188, 0x74) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_8043F0F4, func_8043F07C>(f, overlay_base() + Data::kSwarmRoutines,
                                                               Data::kSwarmRoutineRow);
}

// func_804421FC(holder, step): the step's motion descriptor.
GAME_FUNC(0x804421FC, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kHolderMotions);
}

// func_80442258(holder): the state entry of its sub-state.
GAME_FUNC(0x80442258, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kHolderEntries);
}

// func_804422D0(holder, other, -, -): the armed holder touched by the
// partner in his layered mode hands him on, sounds, and lets him go.
GAME_FUNC(0x804422D0, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    if (f.get(other, GameObject::mode) != Data::kToucherMode || f.get(o, GameObject::sub_state) != Data::kSubArmed) return;
    f.set(o, GameObject::sub_state, Data::kSubTouched);
    const uint32_t value = f.rd<uint32_t>(f.get(other, GameObject::work) + 0x10);
    // The hand-over routine is another overlay's; with none set there is no
    // one to hand him to.
    const uint32_t handler = f.get(Data::touch_handler);
    if (handler != 0) f.call_addr(handler, other, value);
    const uint32_t args =
        U32(f.call<func_80067D5C>(value + 1, f.get(other, GameObject::screen_x), f.get(other, GameObject::screen_y)));
    f.call<func_80067818>(Data::kTouchSound, args);
    f.call<func_800447C8>(other);
}

// func_80442380(holder): the touch callback into the probe header.
GAME_FUNC(0x80442380, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, address_of<func_804422D0>());
}

// func_80442398(holder): the step routine of +0x160 when one is set; r2 its
// result, else 0.
GAME_FUNC(0x80442398, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t routine = f.get(GameObject::step_block.at(f.arg_u32(0)), game::ObjStepBlock::routine);
    f.ret(routine != 0 ? U32(f.call_addr(routine, f.arg_u32(0))) : 0u);
}

// func_804423F4(holder): its probes, then out of what probe 0 touched.
GAME_FUNC(0x804423F4, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049D74>(o, f.get(o, GameObject::probe_set));
    f.call<func_8004D150>(o, 0u, address_of<func_8004CEF8>(), zadove_float_to_bits(2.0f));
    f.call<func_8004D618>(o, 0u, address_of<func_80065284>());
}

// func_80442444(holder): speeds its fall up by its step until the target
// speed of its motion.
GAME_FUNC(0x80442444, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy < f.get(o, GameObject::target_velocity[1]))
        f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
}

// func_80442478(holder): landed once falling faster than its data's speed
// with probe 0 pushed out.
GAME_FUNC(0x80442478, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (data_f(f, Data::kHolderFallSpeed) < f.get(o, GameObject::velocity[1]) &&
        f.get(game::collision::entry_of(rdram, o, 0), game::ProbeEntry::valid) != 0)
        f.call<func_8044284C>(o, Data::kMode, Data::kSubLanded, 0u);
}

// func_804424DC(holder): r2 = 1 while the player is within the window ahead
// of it: up to 120 to its left, 120 above or below.
GAME_FUNC(0x804424DC, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = U32(f.call<func_8004700C>());
    if (p == 0) return f.ret(0);
    const float dx = f.get(p, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]);
    const float dy = f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
    f.ret(dx > -Data::kWindow && dx <= 0.0f && dy >= -Data::kWindow && dy < Data::kWindow ? 1 : 0);
}

// func_80442584(holder): armed once the player comes into its window.
GAME_FUNC(0x80442584, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804424DC>(o) == 1) f.call<func_8044284C>(o, Data::kMode, Data::kSubArmed, 0u);
}

// func_804425BC(holder): once it has been on screen it falls under the
// default motion.
GAME_FUNC(0x804425BC, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::seen_on_screen) == 0) return;
    f.call<func_8044284C>(o, Data::kMode, Data::kSubFalling, 0u);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
}

// func_8044260C(holder): the fall: speed, probes, landing.
GAME_FUNC(0x8044260C, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80442444>(o);
    f.call<func_804423F4>(o);
    f.call<func_80442478>(o);
}

// func_8044263C(holder): armed when its step routine answers 1.
GAME_FUNC(0x8044263C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80442398>(o) == 1) f.call<func_8044284C>(o, Data::kMode, Data::kSubArmed, 0u);
}

// func_80442678(holder): notes its span and the height it rests at; a
// touched holder stays touched, any other starts again.
GAME_FUNC(0x80442678, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    f.set(w, game::SwarmHolderWork::span, Data::kHolderSpan);
    f.set(w, game::SwarmHolderWork::rest_y, f.get(o, GameObject::local_pos[1]));
    const bool touched = f.get(o, GameObject::sub_state) == Data::kSubTouched;
    f.call<func_8044284C>(o, Data::kMode, touched ? Data::kSubTouched : Data::kSubStart, 0u);
}

// func_804426E4(holder): its pivot moves by the data's steps until it is
// back level with the holder, then it is armed again.
GAME_FUNC(0x804426E4, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::pivot[0], f.get(o, GameObject::pivot[0]) + data_f(f, Data::kHolderPivotStepX));
    const float y = f.get(o, GameObject::pivot[1]) + data_f(f, Data::kHolderPivotStepY);
    f.set(o, GameObject::pivot[1], y);
    if (y >= 0.0f) f.call<func_8044284C>(o, Data::kMode, Data::kSubArmed, 0u);
}

// func_80442774(holder): init; it carries its swarm and its touch, or goes
// when either it or its work could not be had.
GAME_FUNC(0x80442774, 0xD8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_kind_fields(f, o, Data::kHolderGfxRecord);
    f.call<func_8044284C>(o, Data::kMode, Data::kSubStart, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::pivot[0], Data::kHolderPivotX);
    f.set(o, GameObject::pivot[1], Data::kHolderPivotY);
    if (f.call<func_80441FF4>(o) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_80442380>(o);
    const uint32_t w = U32(f.call<func_80045A34>(o, game::SwarmHolderWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_800657CC>(w, game::SwarmHolderWork::kSize, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// func_8044284C(holder, mode, sub-state, step): the holder's state setter.
GAME_FUNC(0x8044284C, 0x60) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_804421FC, func_80442258>(f, overlay_base() + Data::kHolderRoutines,
                                                               Data::kHolderRoutineRow);
}
