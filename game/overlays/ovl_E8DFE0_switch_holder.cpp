// The switch holder and the touch-taken object. The holder makes one child
// of the kind the stage names and keeps it hidden and out of the contact
// lists while the switch timer rests; while the timer runs the child stands
// at the holder's place (or where it was left), announced with an effect
// and a sound. The holder goes once the child is gone. The touch-taken
// object goes, with the sound, when the player presses on it and the
// stage's creation hook takes it.
#define GAME_SECTION_ROM 0xE8DFE0u
#define GAME_SECTION_RAM 0x8078EB00u
#include <cmath>

#include "game/function.h"
#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/switch_holder.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = SwitchHolderOverlay;
using W = SwitchHolderWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

void enter(const Frame& f, uint32_t o, uint32_t sub) { f.call<switch_holder_set_state>(o, uint32_t{D::kMode}, sub); }

bool switch_running(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0; }

// The holder's child; with none left the holder goes, and 0.
uint32_t child_or_release(const Frame& f, uint32_t o) {
    const uint32_t child = U32(f.call<switch_holder_find_child>(o));
    if (child == 0) f.call<object_tree_release>(o);
    return child;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8078EB00, 0x10, switch_holder_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<switch_holder_init>());
}

// switch_holder_make_child(holder): r2 = 1 once the child hangs on it where
// it stands, hidden, still and out of the contact lists; 0 when no instance
// number or record was to be had.
GAME_FUNC(0x8078EB10, 0xD8, switch_holder_make_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t kind = f.get(work_of(f, o), W::child_kind);
    const uint32_t instance = U32(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t child =
        U32(f.call<object_create>(kind << 16 | D::kChildClass | instance, f.get(o, GameObject::world_pos[0]),
                                  f.get(o, GameObject::world_pos[1]), f.get(o, GameObject::world_pos[2])));
    if (child == 0) return f.ret(0);
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((instance & ObjId::kInstanceMask) | (f.get(child, GameObject::id_low) & 0xFC00)));
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachFree);
    f.call<object_category_lists_unregister>(child);
    f.set(probe_header(f, child), ProbeHeader::want_list1, int16_t{0});
    f.set(child, GameObject::hidden, uint8_t{1});
    f.set(child, GameObject::velocity[0], 0.0f);
    f.set(child, GameObject::velocity[1], 0.0f);
    f.ret(1);
}

// switch_holder_announce(child): the appear effect at the child, a little
// nearer the viewer.
GAME_FUNC(0x8078EBE8, 0x80, switch_holder_announce) {
    Frame f(rdram, ctx);
    kinds::request_still_effect(f, f.arg_u32(0), D::kAnnounceSlot, overlay_f32(f, D::kAnnounceDepth), D::kAnnounceSize);
}

// switch_holder_find_child(holder): r2 = its first child of the kind it
// made, 0 when it has none.
GAME_FUNC(0x8078EC68, 0x54, switch_holder_find_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(work_of(f, o), W::child_kind);
    const int32_t count = f.get(o, GameObject::child_count);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t child = f.get(o, GameObject::children[static_cast<uint32_t>(i)]);
        if (child != 0 && f.get(child, GameObject::kind_code) == kind) return f.ret(child);
    }
    f.ret(0);
}

// switch_holder_show(holder, child, sub-state): the child in play where it
// was left, moving, announced with the sound.
GAME_FUNC(0x8078ECBC, 0x98, switch_holder_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), child = f.arg_u32(1), sub = f.arg_u32(2);
    f.set(probe_header(f, child), ProbeHeader::want_list1, int16_t{1});
    f.call<object_category_lists_register>(child);
    f.set(child, GameObject::hidden, uint8_t{0});
    enter(f, o, sub);
    const uint32_t w = work_of(f, o);
    f.set(child, GameObject::local_pos[0], f.get(w, W::home_x));
    f.set(child, GameObject::local_pos[1], f.get(w, W::home_y));
    f.set(child, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<switch_holder_announce>(child);
    f.call<sound_request_effect>(D::kSound, U32(f.call<sound_args_level_set>(D::kSoundLevel)));
}

// switch_holder_hide(holder, child, sub-state): the child out of play where
// it stands (the player let off it first), still, announced.
GAME_FUNC(0x8078ED54, 0xA0, switch_holder_hide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), child = f.arg_u32(1), sub = f.arg_u32(2);
    const uint32_t pl = player(f);
    if (pl != 0 && f.get(pl, GameObject::parent) == child) f.call<carrier_riders_detach>(child);
    f.call<object_category_lists_unregister>(child);
    f.set(probe_header(f, child), ProbeHeader::want_list1, int16_t{0});
    f.set(child, GameObject::hidden, uint8_t{1});
    enter(f, o, sub);
    const uint32_t w = work_of(f, o);
    f.set(w, W::home_x, f.get(child, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(child, GameObject::local_pos[1]));
    f.set(child, GameObject::motion_routine, 0u);
    f.call<switch_holder_announce>(child);
}

// State routine while the child is hidden: shown once the switch timer
// runs; the holder goes when its child is gone.
GAME_FUNC(0x8078EDF4, 0x5C, switch_holder_state_hidden) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t child = child_or_release(f, o);
    if (child == 0) return;
    f.set(child, GameObject::hidden, uint8_t{1});
    if (switch_running(f)) f.call<switch_holder_show>(o, child, uint32_t{D::kShown});
}

// State routine while the child is shown: hidden again once the timer
// rests; the holder goes when its child is gone.
GAME_FUNC(0x8078EE50, 0x54, switch_holder_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t child = child_or_release(f, o);
    if (child == 0) return;
    if (!switch_running(f)) f.call<switch_holder_hide>(o, child, uint32_t{D::kHidden});
}

// State routine of the touch-taken object: the player pressing down on it
// hands its kind and place to the stage's creation hook; taken, it goes
// with the sound.
GAME_FUNC(0x8078EEA4, 0xBC, touch_taken_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pl = player(f);
    if (pl == 0 || f.get(pl, GameObject::mode) != D::kPressingMode ||
        f.get(pl, GameObject::sub_state) != D::kPressingSubState)
        return;
    const float d = f.get(pl, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    if (!(std::fabs(d) < overlay_f32(f, D::kTouchReach))) return;
    if ((f.get(f.get(pl, GameObject::probe_set), ObjProbeSet::contact) & ObjProbeSet::kFloorContact) == 0) return;
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::kind_create_hook);
    if (hook == 0) return;
    if (f.call_addr(hook, U32(f.get(work_of(f, o), W::child_kind)), GameObject::world_pos.at(o)) == 0) return;
    f.call<object_tree_release>(o);
    f.call<sound_request_effect>(D::kSound, U32(f.call<sound_args_level_set>(D::kSoundLevel)));
}

// switch_holder_keep_home(object): its place as the child's, and the kind
// the stage names for its slot.
GAME_FUNC(0x8078EF60, 0x44, switch_holder_keep_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(o, GameObject::local_pos[1]));
    const uint32_t slot = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
    const uint32_t sub = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    f.set(w, W::child_kind, f.rd<uint16_t>(ContentContainerOverlay::kTriggeredKinds + 2 * (4 * slot + sub)));
}

// switch_holder_work_set_up(object): r2 = 1 with its work filled; 0 without
// memory.
GAME_FUNC(0x8078EFA4, 0x44, switch_holder_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<switch_holder_keep_home>(f, o, W::kSize) != 0 ? 1 : 0);
}

// Init of both kinds: still; the touch-taken object waits for the player,
// the holder makes its hidden child. Without work or child it does not stay.
GAME_FUNC(0x8078EFE8, 0xB8, switch_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<switch_holder_work_set_up>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    if (f.get(o, GameObject::kind_code) == D::kTouchKind) {
        const uint8_t b = f.get(o, GameObject::id_class_byte);
        f.set(o, GameObject::id_class_byte, static_cast<uint8_t>((b & 3) | D::kTouchClassBits));
        enter(f, o, D::kTouchable);
        return;
    }
    enter(f, o, D::kHidden);
    if (f.call<switch_holder_make_child>(o) == 0) f.call<object_destroy>(o);
}

// (object, mode, sub-state): three table words a mode.
GAME_FUNC(0x8078F0A0, 0x40, switch_holder_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, 12);
}
