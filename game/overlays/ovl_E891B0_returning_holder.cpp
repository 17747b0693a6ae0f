// The returning holder: it makes a carryable object at its own place, hung
// on it and sized after the player. While the switch timer rests it takes
// the object over (hidden, out of the contact lists) where it stands; once
// the timer runs it puts the object back there with a puff and a sound. It
// goes when the object is no longer its child.
#define GAME_SECTION_ROM 0xE891B0u
#define GAME_SECTION_RAM 0x80789CB0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/returning_holder.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = ReturningHolderOverlay;
using W = ReturningHolderWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The held object's wish to be in contact lists 0 and 1.
void set_contact_wishes(const Frame& f, uint32_t held, int16_t wish) {
    const uint32_t set = f.get(held, GameObject::probe_set);
    if (set == 0) return;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    f.set(header, ProbeHeader::want_list1, wish);
    f.set(header, ProbeHeader::want_list0, wish);
}

void enter(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<returning_holder_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

// The holder's held object; with none left the holder goes, and 0.
uint32_t held_or_release(const Frame& f, uint32_t o) {
    const uint32_t held = U32(f.call<returning_holder_find_held>(o));
    if (held == 0) f.call<object_tree_release>(o);
    return held;
}

}  // namespace

// Entry: the init for the holder's kind, nothing for any other.
GAME_FUNC(0x80789CB0, 0x28, returning_holder_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == D::kKind ? address_of<returning_holder_init>() : 0u);
}

// returning_holder_make_held(holder): r2 = 1 once the carryable object hangs
// on it, sized after the player where there is one, at rest; 0 when none
// could be made.
GAME_FUNC(0x80789CD8, 0xC8, returning_holder_make_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pl = player(f);
    const uint32_t held =
        U32(f.call<carried_free_spawn>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                                       f.get(o, GameObject::world_pos[2]), 0u));
    if (held == 0) return f.ret(0);
    f.call<object_child_attach>(o, held);
    f.set(held, GameObject::attach_mode, GameObject::kAttachFree);
    if (pl != 0) {
        const float k = overlay_f32(f, D::kHeldScale);
        for (uint32_t i = 0; i < 3; i++)
            f.set(held, GameObject::local_scale[i], f.get(pl, GameObject::local_scale[i]) * k);
    }
    for (uint32_t i = 0; i < 3; i++) f.set(held, GameObject::base_scale[i], f.get(held, GameObject::local_scale[i]));
    f.set(held, GameObject::velocity[0], 0.0f);
    f.set(held, GameObject::velocity[1], 0.0f);
    f.ret(1);
}

// returning_holder_puff(object): the puff effect at the object, a little
// nearer the viewer.
GAME_FUNC(0x80789DA0, 0x80, returning_holder_puff) {
    Frame f(rdram, ctx);
    kinds::request_still_effect(f, f.arg_u32(0), D::kPuffSlot, overlay_f32(f, D::kPuffDepth), D::kPuffSize);
}

// returning_holder_find_held(holder): r2 = its first child of the held
// object's kind, 0 when it has none.
GAME_FUNC(0x80789E20, 0x50, returning_holder_find_held) {
    Frame f(rdram, ctx);
    f.ret(kinds::first_child_of_kind(f, f.arg_u32(0), D::kHeldKind));
}

// returning_holder_give_back(holder, held): the held object in play again
// where it was taken, with the puff and the sound; the holder waits.
GAME_FUNC(0x80789E70, 0x94, returning_holder_give_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), held = f.arg_u32(1);
    set_contact_wishes(f, held, 1);
    f.call<object_join_contact_lists>(held);
    f.set(held, GameObject::hidden, uint8_t{0});
    enter(f, o, D::kWaiting);
    const uint32_t w = work_of(f, o);
    f.set(held, GameObject::local_pos[0], f.get(w, W::home_x));
    f.set(held, GameObject::local_pos[1], f.get(w, W::home_y));
    f.call<returning_holder_puff>(held);
    f.call<sound_request_effect>(D::kReturnSound, U32(f.call<sound_args_level_set>(D::kReturnSoundLevel)));
}

// returning_holder_take_over(holder, held): the held object out of play,
// its place kept; the holder holds it, with the puff at the holder.
GAME_FUNC(0x80789F04, 0x80, returning_holder_take_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), held = f.arg_u32(1);
    f.call<object_leave_contact_lists>(held);
    set_contact_wishes(f, held, 0);
    f.set(held, GameObject::hidden, uint8_t{1});
    enter(f, o, D::kHolding);
    const uint32_t w = work_of(f, o);
    f.set(w, W::home_x, f.get(held, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(held, GameObject::local_pos[1]));
    f.call<returning_holder_puff>(o);
}

// State routine of the first frames: the held object settles, then the
// holder waits.
GAME_FUNC(0x80789F84, 0x38, returning_holder_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count > 0) {
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    enter(f, o, D::kWaiting);
}

// State routine while holding: the held object stays hidden and goes back
// once the switch timer runs; with no held object left the holder goes.
GAME_FUNC(0x80789FBC, 0x5C, returning_holder_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t held = held_or_release(f, o);
    if (held == 0) return;
    f.set(held, GameObject::hidden, uint8_t{1});
    if (f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0) f.call<returning_holder_give_back>(o, held);
}

// State routine while waiting: once the switch timer rests the holder
// takes the held object over; with none left it goes.
GAME_FUNC(0x8078A018, 0x54, returning_holder_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t held = held_or_release(f, o);
    if (held == 0) return;
    if (f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) == 0) f.call<returning_holder_take_over>(o, held);
}

// returning_holder_keep_home(holder): its place as where to give back to.
GAME_FUNC(0x8078A06C, 0x18, returning_holder_keep_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(o, GameObject::local_pos[1]));
}

// returning_holder_work_set_up(holder): r2 = 1 with its work and its place
// kept; 0, and the holder destroyed, without memory.
GAME_FUNC(0x8078A084, 0x44, returning_holder_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<returning_holder_keep_home>(f, o, W::kSize) != 0) return f.ret(1);
    f.call<object_destroy>(o);
    f.ret(0);
}

// Init: unseen and still, settling for a few frames; without its work or
// its held object it does not stay.
GAME_FUNC(0x8078A0C8, 0x80, returning_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<returning_holder_work_set_up>(o) == 0) return;
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::kind_word, D::kSettleFrames);
    enter(f, o, D::kSettling);
    if (f.call<returning_holder_make_held>(o) == 0) f.call<object_destroy>(o);
}

// (holder, mode, sub-state): three table words a mode.
GAME_FUNC(0x8078A148, 0x48, returning_holder_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, 12);
}
