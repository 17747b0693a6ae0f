// The key: a loose object that falls, bounces and comes to rest, that the
// player takes up by touching it and the player's reach knocks up. Other
// code makes one through the creation hook the entry publishes.
#define GAME_SECTION_ROM 0xE0C420u
#define GAME_SECTION_RAM 0x806F9580u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/key_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::KeyObjectOverlay;
using Work = game::KeyObjectWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t probes_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::probe_set); }
uint32_t header_of(const game::Frame& f, uint32_t o) { return f.get(probes_of(f, o), ObjProbeSet::header); }

bool touching(const game::Frame& f, uint32_t o) {
    return (f.get(probes_of(f, o), ObjProbeSet::contact) & Data::kTouching) != 0;
}

void enter(const game::Frame& f, uint32_t o, uint8_t state) { f.call<key_enter_state>(o, uint32_t{state}); }

// Gravity: the y speed grows by the step up to its limit.
void fall(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.rd<uint32_t>(GameObject::target_velocity.at(o, 1))));
}

void count_down_and_fall(const game::Frame& f, uint32_t o) {
    f.call<key_count_down>(o);
    fall(f, o);
}

// The contact routine, the kind bits and the probe handler of a free key.
void install_loose(const game::Frame& f, uint32_t o, uint16_t kind_bits) {
    f.call<key_contact_install>(o);
    const uint32_t h = header_of(f, o);
    f.set(h, ProbeHeader::kind_bits, kind_bits);
    f.set(h, ProbeHeader::primary, game::address_of<probe_and_standard_step>());
}

}  // namespace

// Entry: the creation hook published, and the one init whatever the code.
GAME_FUNC(0x806F9580, 0x20, key_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::key_spawn_hook, game::address_of<key_create>());
    f.ret(game::address_of<key_init>());
}

// The frames before the player may take it, counted down to 0.
GAME_FUNC(0x806F95A0, 0x1C, key_count_down) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    const uint8_t left = f.get(w, Work::countdown);
    if (left != 0) f.set(w, Work::countdown, static_cast<uint8_t>(left - 1));
}

// Contact (key, other, side): the player takes it when it may, the reach
// knocks it away, anything else is ignored.
GAME_FUNC(0x806F95BC, 0xB0, key_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        if (f.get(game::work_of(f, o), Work::countdown) != 0) return;
        if (f.get(other, GameObject::mode) > Data::kLastTakingMode) return;
        if (f.get(GameGlobals::kAddress, GameGlobals::form_variant) != 0) return;
        f.call<collect_touched_by_kind>(o, other);
        const auto level = U32(f.call<slot_sound_parameter>());
        const auto args =
            U32(f.call<sound_args_pan_class>(level, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(Data::kTakenSound, args);
    } else if (kind == Data::kKnockerKind) {
        f.call<key_knock_away>(o, other, side);
    }
}

// Held, or waiting to be let go: free once it has no holder.
GAME_FUNC(0x806F966C, 0x50, key_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down_and_fall(f, o);
    if (f.get(o, GameObject::parent) == 0) enter(f, o, Data::kFalling);
}

// Falling: each touch bounces it back, scaled; a touch after its fourth
// landing also stops it sideways and lets it rest.
GAME_FUNC(0x806F96BC, 0x90, key_state_falling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (touching(f, o)) {
        if (f.get(probes_of(f, o), ObjProbeSet::landings) > Data::kBouncesToRest) {
            enter(f, o, Data::kResting);
            f.set(o, GameObject::velocity[0], 0.0f);
        }
        f.set(o, GameObject::velocity[1], -f.get(o, GameObject::velocity[1]) * overlay_f32(f, Data::kBounce));
    }
    count_down_and_fall(f, o);
}

// At rest: no sideways motion while it touches.
GAME_FUNC(0x806F974C, 0x5C, key_state_resting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (touching(f, o)) f.set(o, GameObject::velocity[0], 0.0f);
    count_down_and_fall(f, o);
}

// Knocked away: out of the contact lists until it comes down again.
GAME_FUNC(0x806F97A8, 0x64, key_state_knocked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down_and_fall(f, o);
    if (f.get(o, GameObject::velocity[1]) > 0.0f) {
        f.call<object_join_contact_lists>(o);
        enter(f, o, Data::kFalling);
    }
}

// Moved by others: gravity only.
GAME_FUNC(0x806F980C, 0x34, key_state_moving) {
    Frame f(rdram, ctx);
    fall(f, f.arg_u32(0));
}

// The work record, zeroed; r2 = 1, or 0 when there was none (the key is
// destroyed then).
GAME_FUNC(0x806F9840, 0x54, key_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_bytes>(w, Work::kSize, 0u);
    f.ret(1);
}

// The contact routine into the probe header.
GAME_FUNC(0x806F9894, 0x18, key_contact_install) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<key_contact>());
}

// The contact routine with the kind bits and probe handler of a knocked key.
GAME_FUNC(0x806F98AC, 0x44, key_contact_install_knocked) {
    Frame f(rdram, ctx);
    install_loose(f, f.arg_u32(0), Data::kKnockedKindBits);
}

// Events (key, code): let go, it falls free with its landings counted
// anew; moved, it only falls.
GAME_FUNC(0x806F98F0, 0x8C, key_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto code = static_cast<uint8_t>(f.arg_u32(1));
    if (code == Data::kEventLetGo) {
        f.set(o, GameObject::mode, Data::kMode);
        enter(f, o, Data::kFalling);
        install_loose(f, o, Data::kLooseKindBits);
        f.set(probes_of(f, o), ObjProbeSet::landings, uint8_t{0});
    } else if (code == Data::kEventMove) {
        enter(f, o, Data::kMoving);
    }
}

// Init: the work record (none: destroyed), full, its display data, held
// until let go, gravity to 6 a frame, its contact and event routines.
GAME_FUNC(0x806F997C, 0xA4, key_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<key_work_set_up>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::mode, Data::kMode);
    enter(f, o, Data::kHeld);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::target_velocity[1], Data::kFallLimit);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kFallStep));
    f.call<key_contact_install>(o);
    f.set(o, GameObject::message_routine, game::address_of<key_event>());
    f.set(game::ObjectRun::change_flag, 1);
}

// Creation hook (r4 = the three words for the init: x, y, z): r2 = the new
// key, 0 when none could be made. With every instance number taken it
// makes none, as a key with the number that means "none" could not be told
// apart.
GAME_FUNC(0x806F9A20, 0x58, key_create) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kKind}));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{Data::kKind} << 16 | Data::kIdLow | instance;
    f.ret(U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8))));
}

// (key, state): the state number and its routine from the state table.
GAME_FUNC(0x806F9A78, 0x24, key_enter_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto state = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * state));
}

// Knocked away (key, reach, side): up, and sideways at twice the side's
// speed toward the reach's side, out of the contact lists. The contact passes hand the side as the
// address of their direction, not as an index: a side outside the table
// gives no sideways speed rather than a word read from elsewhere.
GAME_FUNC(0x806F9A9C, 0x94, key_knock_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    const float speed = side < Data::kKnockSpeedCount ? overlay_f32(f, Data::kKnockSpeeds + 4 * side) : 0.0f;
    enter(f, o, Data::kKnocked);
    f.call<key_contact_install_knocked>(o);
    f.set(o, GameObject::velocity[1], Data::kKnockRise);
    const bool left_of = f.get(o, GameObject::world_pos[0]) < f.get(other, GameObject::world_pos[0]);
    f.set(o, GameObject::velocity[0], left_of ? 2.0f * speed : -2.0f * speed);
    f.call<object_category_lists_unregister>(o);
}
