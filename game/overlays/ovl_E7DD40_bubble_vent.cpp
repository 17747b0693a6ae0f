// The bubble vent: it waits while its charges build up, starts with a pose
// sequence sending up a bubble every second frame, blows in full for 120
// frames (a bubble every eighth, under its looping sound) and closes with
// another sequence. What touches it is pushed up by the charge band it
// stands in; a fast player shakes the pad.
#define GAME_SECTION_ROM 0xE7DD40u
#define GAME_SECTION_RAM 0x80776AD0u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/bubble_vent.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = BubbleVentOverlay;
using W = BubbleVentWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<bubble_vent_set_state>(o, uint32_t{D::kMode}, sub, 0u);
}

void raise_charge_a(const Frame& f, uint32_t w) {
    const float a = f.get(w, W::charge_a);
    if (a < D::kChargeTop) f.set(w, W::charge_a, a + D::kChargeStep);
}

// Both charges: A up to its top, B after it.
void raise_charges(const Frame& f, uint32_t w) {
    raise_charge_a(f, w);
    const float b = f.get(w, W::charge_b);
    if (b < f.get(w, W::charge_a)) f.set(w, W::charge_b, b + D::kChargeStep);
}

// A bubble sent up from the vent's place, `depth` nearer; nothing while the
// bubbles' overlay is not there to make it.
void send_bubble(const Frame& f, uint32_t o, uint32_t depth) {
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::rising_particle_hook);
    if (hook != 0) {
        ZadoveStackFrame locals(f.ctx, 12);
        const uint32_t at = locals.addr(0);
        f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
        f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
        f.wr<float>(at + 8, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, depth));
        f.call_addr(hook, at);
    }
    f.call<bubble_vent_keep_sound>(o, D::kLoopRow);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x80776AD0, 0x28, bubble_vent_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<bubble_vent_init>());
}

GAME_FUNC(0x80776AF8, 0xC, bubble_vent_set_facing) {
    Frame f(rdram, ctx);
    kinds::set_facing_pose(f);
}

// The sub-state's pose record (its variant) played from its start.
GAME_FUNC(0x80776B04, 0x78, bubble_vent_start_poses) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t record = kinds::word_for_sub_state(f, overlay_base() + D::kPoseRecords, o) +
                            ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    kinds::start_entry_and_pose(f, o, record);
}

// A step of the poses; r2 = 1 once the sequence has ended, 0 while it runs
// or when none plays.
GAME_FUNC(0x80776B7C, 0x5C, bubble_vent_step_poses) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    const auto ended = f.call_addr(step, o);
    kinds::show_step_pose(f, o);
    f.ret(ended);
}

// (object, table-sound row): its looping sound stopped, if one plays.
GAME_FUNC(0x80776BD8, 0x60, bubble_vent_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) return;
    if (f.call<sound_request_table_busy>(row, static_cast<uint32_t>(column)) == 1)
        f.call<sound_request_table_stop>(row, static_cast<uint32_t>(column));
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// (object, table-sound row): the looping sound follows the vent on screen;
// started when none runs (and tried again while no column is free).
GAME_FUNC(0x80776C38, 0x6C, bubble_vent_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    kinds::keep_table_sound(f, o, row, args, D::kNoColumn);
}

// (object, sound): a sound where the object is on screen.
GAME_FUNC(0x80776CA4, 0x38, bubble_vent_sound) {
    Frame f(rdram, ctx);
    kinds::panned_sound(f, f.arg_u32(0), f.arg_u32(1));
}

// Waiting: the charges build up; after 120 frames the vent starts, from
// no charge.
GAME_FUNC(0x80776CDC, 0xBC, bubble_vent_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    raise_charges(f, w);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < D::kWaitFrames) return;
    f.set(w, W::charge_a, 0.0f);
    f.set(w, W::charge_b, 0.0f);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, D::kStartState);
    f.call<bubble_vent_sound>(o, D::kStartSound);
}

// Starting: the start sequence, a bubble every second frame; full once the
// sequence has ended.
GAME_FUNC(0x80776D98, 0xD4, bubble_vent_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    raise_charge_a(f, work_of(f, o));
    if (f.call<bubble_vent_step_poses>(o) == 1) {
        set_state(f, o, D::kFullState);
        f.set(o, GameObject::kind_word, 0);
    }
    const int32_t frames = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, frames + 1);
    if ((frames & 1) == 0) send_bubble(f, o, D::kStartDepth);
}

// Full: a bubble every eighth frame for 120 frames, then it closes and its
// sound stops.
GAME_FUNC(0x80776E6C, 0xD8, bubble_vent_state_full) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    raise_charge_a(f, work_of(f, o));
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if ((frames & 7) == 0) send_bubble(f, o, D::kFullDepth);
    if (frames != D::kFullFrames) return;
    set_state(f, o, D::kCloseState);
    f.call<bubble_vent_stop_sound>(o, D::kLoopRow);
}

// Closing: the closing sequence, then waiting again.
GAME_FUNC(0x80776F44, 0xB0, bubble_vent_state_close) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    raise_charges(f, work_of(f, o));
    if (f.call<bubble_vent_step_poses>(o) != 1) return;
    set_state(f, o, D::kWaitState);
    f.set(o, GameObject::kind_word, 0);
    f.call<bubble_vent_sound>(o, D::kCloseSound);
}

// (vent, toucher, contact): the toucher, when the contact's depth lies in
// the charge band (from B up to A), is lifted the more the nearer it is to
// the vent; a player moving fast shakes the pad. Contacts far below are
// not felt, those just above count as at the vent.
GAME_FUNC(0x80776FF4, 0x144, bubble_vent_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), contact = f.arg_u32(2);
    const uint32_t w = work_of(f, o);
    float c = f.rd<float>(contact + 4);
    if (c < D::kIgnoredBelow) return;
    c = std::max(c, 0.0f);
    if (f.get(w, W::charge_a) <= c) return;
    if (c >= f.get(w, W::charge_b)) {
        const float s = c * overlay_f32(f, D::kPushScale);
        const float strength = std::max(D::kLeastPush, 1.0f - s * s);
        f.set(other, GameObject::displacement[1],
              f.get(other, GameObject::displacement[1]) - strength * f.get(w, W::push_factor));
    }
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (std::fabs(f.get(other, GameObject::velocity[1])) <= overlay_f32(f, D::kShakeSpeed)) return;
    f.set(Rumble::strength[0], D::kShakeStrength);
    f.set(Rumble::hold[0], D::kShakeHold);
    f.set(Rumble::decay[0], D::kShakeDecay);
}

// Removal: the looping sound ends with the vent.
GAME_FUNC(0x80777138, 0x2C, bubble_vent_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bubble_vent_stop_sound>(o, D::kLoopRow);
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x80777164, 0x18, bubble_vent_touch_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine_a,
          address_of<bubble_vent_touch>());
}

// Set-up: shown, no motion, a random start into its first wait, its work
// with no charge. r2 = 0 when it went for want of work memory.
GAME_FUNC(0x8077717C, 0x88, bubble_vent_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, static_cast<int32_t>(f.call<random_next>() & D::kStartMask));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, W::push_factor, D::kPushFactor);
    f.set(w, W::charge_a, 0.0f);
    f.set(w, W::charge_b, 0.0f);
    f.set(w, W::spare, uint16_t{0});
    f.ret(1);
}

// Init: set up, waiting, touchable, no sound yet.
GAME_FUNC(0x80777204, 0x58, bubble_vent_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<bubble_vent_set_up>(o) == 0) return;
    f.call<bubble_vent_set_state>(o, uint32_t{D::kMode}, D::kWaitState, 0u);
    f.call<bubble_vent_touch_install>(o);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::removal_routine, address_of<bubble_vent_removal>());
}

// (object, mode, sub-state, facing): a routine word a sub-state, the
// facing, and the sub-state's poses from their start.
GAME_FUNC(0x8077725C, 0x64, bubble_vent_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(3);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + D::kStateTable + 4u * sub));
    f.call<bubble_vent_set_facing>(o, facing);
    f.call<bubble_vent_start_poses>(o);
}
