// The looping flyer (kind 0x4040) and the flyer squad (0x450E). A flyer
// waits for the player to come near, jumps off to one side carrying a
// pick-up, glides in, hovers bobbing, flies one loop and leaves; landed on
// from above, or hit by an attacker, it drops what it carries and is
// defeated. The squad is an unseen controller that sends four flyers in a
// row and rewards the player when one attacker downed all four.
#define GAME_SECTION_ROM 0xC79980u
#define GAME_SECTION_RAM 0x80532AD0u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/looping_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::FlyerSquadReward;
using game::FlyerSquadWork;
using game::GameObject;
using game::LoopingFlyerWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjWork;
using game::ProbeHeader;
using Data = game::LoopingFlyerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kWakeDistance = 100.0f, kSquadReach = -200.0f;
constexpr float kJumpX = 200.0f, kJumpY = 110.0f, kGlideEnd = 40.0f, kCargoY = 20.0f, kStompY = 8.0f;
constexpr float kBob = 30.0f, kLoopRadius = 15.0f, kFullTurn = 360.0f, kExitDistance = 1000.0f;
constexpr float kMemberStepX = 25.0f, kMemberStepY = 14.0f;
constexpr uint32_t kHoverFrames = 160;
constexpr int16_t kNoColumn = 10;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float x_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[0]); }
float y_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[1]); }
float speed(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::velocity[i]); }
void set_speed(const Frame& f, uint32_t o, uint32_t i, float v) { f.set(o, GameObject::velocity[i], v); }

// What both flyer inits begin with.
void show_flyer(const Frame& f, uint32_t o) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kGraphics));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
}

// The glide starts: speed x against its target, the default motion, the
// vertical target speed, and contacts.
void start_glide(const Frame& f, uint32_t o) {
    f.call<looping_flyer_set_state>(o, 1u, static_cast<uint32_t>(Data::kGlide), 0u);
    set_speed(f, o, 0, -f.get(o, GameObject::target_velocity[0]));
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    set_speed(f, o, 1, f.get(o, GameObject::target_velocity[1]));
    f.call<looping_flyer_set_up_contact>(o);
}

// Home is where it stood; it appears off to the side of it.
void jump_from_home(const Frame& f, uint32_t o, uint32_t w) {
    f.set(w, LoopingFlyerWork::home_x, x_of(f, o));
    f.set(w, LoopingFlyerWork::home_y, y_of(f, o));
    f.set(o, GameObject::local_pos[0], x_of(f, o) + kJumpX);
    f.set(o, GameObject::local_pos[1], y_of(f, o) - kJumpY);
}

// Every moving state: the turn block, the animation, the state's own move
// (and test), the cargo pinned, the sound.
template <class Move>
void moving_state(const Frame& f, Move&& move) {
    const uint32_t o = f.arg_u32(0);
    f.call<rotating_block_turn>(o);
    f.call<looping_flyer_run_step>(o);
    move(o);
    f.call<looping_flyer_pin_cargo>(o);
    f.call<looping_flyer_sound_keep>(o);
}

// The defeat by `other`: the effect of kind 0x400E at the flyer, the
// other's run of defeats one longer and sounded, the flyer gone.
void defeat(const Frame& f, uint32_t o, uint32_t other) {
    game::kinds::call_service(f, Data::kEffectSlot, GameObject::local_pos.at(o), data(Data::kDefeatBlock),
                              static_cast<uint32_t>(Data::kEffectKind));
    const uint32_t probes = f.get(other, GameObject::probe_set);
    uint32_t count = 1;
    if (probes != 0) {
        count = (f.get(probes, ObjProbeSet::chain_counter) + 1u) & 0xFF;
        f.set(probes, ObjProbeSet::chain_counter, static_cast<uint8_t>(count));
    }
    f.call<looping_flyer_hit_sound>(o, count);
    f.call<object_tree_release>(o);
}

uint32_t member(const Frame& f, uint32_t w, uint32_t i) { return f.get(w, FlyerSquadWork::members[i]); }

}  // namespace

// Entry: the flyer's or the squad's init; 0 for any other id.
GAME_FUNC(0x80532AD0, 0x40, looping_flyer_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kFlyerKind) return f.ret(game::address_of<looping_flyer_init>());
    if (kind == Data::kSquadKind) return f.ret(game::address_of<flyer_squad_init>());
    f.ret(0);
}

// The looping sound stopped, when it plays.
GAME_FUNC(0x80532B10, 0x40, looping_flyer_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, kNoColumn);
}

// The looping sound started, or moved along with the flyer.
GAME_FUNC(0x80532B50, 0x70, looping_flyer_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn)
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan)));
    else
        f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), pan);
}

// (flyer, count): the defeat sound, its pitch word the run of defeats.
GAME_FUNC(0x80532BC0, 0x3C, looping_flyer_hit_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_effect>(Data::kHitSound,
                                 static_cast<uint32_t>(f.call<sound_args_pan_param>(
                                     f.arg_u32(1), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Removal: the sound stopped, then the default release.
GAME_FUNC(0x80532BFC, 0x28, looping_flyer_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<looping_flyer_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// (flyer, n): motion descriptor n of the sub-state; no vertical speed.
GAME_FUNC(0x80532C24, 0x60, looping_flyer_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(
        o, game::kinds::word_for_sub_state(f, data(Data::kMotions), o) + game::MotionDescriptor::kSize * n);
    set_speed(f, o, 1, 0.0f);
}

// The sub-state's animation entry the descriptor names, and its pose.
GAME_FUNC(0x80532C84, 0x78, looping_flyer_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        game::kinds::word_for_sub_state(f, data(Data::kEntries), o) +
            ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// The animation's step, when it has one, and its pose.
GAME_FUNC(0x80532CFC, 0x5C, looping_flyer_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// (flyer, other, contact vector): r2 = 1 when the other came down on it
// from above.
GAME_FUNC(0x80532D58, 0x3C, looping_flyer_stomped) {
    Frame f(rdram, ctx);
    f.ret(f.rd<float>(f.arg_u32(2) + 4) > kStompY ? 1 : 0);
}

// The cargo let go where it is, a top-level object of its own.
GAME_FUNC(0x80532D94, 0x68, looping_flyer_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t cargo = f.get(w, LoopingFlyerWork::cargo);
    if (cargo == 0) return;
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(cargo));
    ZadoveStackFrame locals(f.ctx, game::WorldPosition::kSize);
    const uint32_t world = locals.addr(0);
    f.call<object_world_position>(world, cargo);
    f.call<vector_copy_3>(GameObject::local_pos.at(o), world);
    f.call<object_detach>(cargo);
    f.set(w, LoopingFlyerWork::cargo, 0u);
}

// (flyer, attacker or 0): a squad member's defeat: its slot emptied and,
// by an attacker, the attacker, what tells it apart and where it fell.
GAME_FUNC(0x80532DFC, 0x11C, looping_flyer_record_defeat) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), attacker = f.arg_u32(1);
    const uint32_t squad = f.get(o, GameObject::parent);
    const uint32_t w = game::work_of(f, squad);
    uint32_t i = 0;
    while (i < Data::kMembers && member(f, w, i) != o) i++;
    if (i == Data::kMembers) return;
    f.set(w, FlyerSquadWork::members[i], 0u);
    if (attacker == 0) return;
    f.set(w, FlyerSquadWork::attackers[i], attacker);
    // An attacker without its work record has nothing that tells it apart.
    const uint32_t aw = game::work_of(f, attacker);
    uint32_t value = 0;
    if (aw != 0)
        value = f.get(attacker, GameObject::kind_code) == game::ObjId::kPartnerKind ? f.get(aw, ObjWork::attack_mark)
                                                                                    : f.get(aw, ObjWork::hit_mark);
    f.set(w, FlyerSquadWork::hit_values[i], value);
    f.set(w, FlyerSquadWork::fell_x, x_of(f, o));
    f.set(w, FlyerSquadWork::fell_y, y_of(f, o));
}

namespace {
void record_in_squad(const Frame& f, uint32_t o, uint32_t attacker) {
    const uint32_t squad = f.get(o, GameObject::parent);
    if (squad != 0 && f.get(squad, GameObject::kind_code) == Data::kSquadKind)
        f.call<looping_flyer_record_defeat>(o, attacker);
}
}  // namespace

// A stomp recorded in the squad, with no attacker.
GAME_FUNC(0x80532F18, 0x3C, looping_flyer_record_stomp) {
    Frame f(rdram, ctx);
    record_in_squad(f, f.arg_u32(0), 0);
}

// A hit recorded in the squad, with its attacker.
GAME_FUNC(0x80532F54, 0x3C, looping_flyer_record_hit) {
    Frame f(rdram, ctx);
    record_in_squad(f, f.arg_u32(0), f.arg_u32(1));
}

// Contact: the player landing on it from above defeats it (a flyer that
// carries something drops it, and a squad learns of it); any other touch
// of the player hands the player a shared state. Attackers in their attack
// mode defeat it.
GAME_FUNC(0x80532F90, 0x178, looping_flyer_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        if (f.call<looping_flyer_stomped>(o, other, vector) == 0) {
            f.call<shared_state_request_contact>(other, o, vector, 0u);
            return;
        }
        if (f.get(game::work_of(f, o), LoopingFlyerWork::cargo) != 0) {
            f.call<looping_flyer_drop>(o);
            f.call<looping_flyer_record_stomp>(o);
        }
        return defeat(f, o, other);
    }
    if ((kind == game::ObjId::kPartnerKind || kind == Data::kAttackerKind) &&
        f.get(other, GameObject::mode) == Data::kAttackMode) {
        f.call<looping_flyer_drop>(o);
        f.call<looping_flyer_record_hit>(o, other);
        defeat(f, o, other);
    }
}

// The cargo of kind 0x4070, 20 below the flyer, made and listed; 0 when
// there is no instance number or record for it.
GAME_FUNC(0x80533108, 0x68, looping_flyer_make_cargo) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kCargoKind));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t cargo = static_cast<uint32_t>(
        f.call<object_create>(static_cast<uint32_t>(Data::kCargoKind) << 16 | instance, 0.0f, kCargoY, 0.0f));
    if (cargo != 0) {
        f.call<object_child_attach>(o, cargo);
        f.call<object_category_lists_register>(cargo);
    }
    f.ret(cargo);
}

// The cargo held 20 below.
GAME_FUNC(0x80533170, 0x2C, looping_flyer_pin_cargo) {
    Frame f(rdram, ctx);
    const uint32_t cargo = f.get(game::work_of(f, f.arg_u32(0)), LoopingFlyerWork::cargo);
    if (cargo == 0) return;
    f.set(cargo, GameObject::local_pos[0], 0.0f);
    f.set(cargo, GameObject::local_pos[1], kCargoY);
}

// The contact callback, and into the contact lists.
GAME_FUNC(0x8053319C, 0x40, looping_flyer_set_up_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<looping_flyer_contact>());
    f.set(header, ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

// Waiting: the player within 100 in x wakes it; it appears off to the side
// with its cargo and glides in.
GAME_FUNC(0x805331DC, 0x100, looping_flyer_wake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    const float dx = x_of(f, player) - x_of(f, o);
    if (!(-kWakeDistance < dx && dx < kWakeDistance)) return;
    f.set(o, GameObject::hidden, uint8_t{0});
    start_glide(f, o);
    f.set(w, LoopingFlyerWork::cargo, static_cast<uint32_t>(f.call<looping_flyer_make_cargo>(o)));
    jump_from_home(f, o, w);
}

// Gliding ends near home.
GAME_FUNC(0x805332DC, 0x50, looping_flyer_glide_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (x_of(f, o) < f.get(game::work_of(f, o), LoopingFlyerWork::home_x) + kGlideEnd)
        f.call<looping_flyer_set_state>(o, 1u, static_cast<uint32_t>(Data::kBrake), 0u);
}

// Braking ends once it no longer moves back: it hovers about where it is.
GAME_FUNC(0x8053332C, 0x78, looping_flyer_brake_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (!(speed(f, o, 0) >= 0.0f)) return;
    f.call<looping_flyer_set_state>(o, 1u, static_cast<uint32_t>(Data::kHover), 0u);
    f.set(w, LoopingFlyerWork::hover_frames, 0u);
    f.set(w, LoopingFlyerWork::centre_x, x_of(f, o));
    f.set(w, LoopingFlyerWork::centre_y, y_of(f, o));
    f.set(w, LoopingFlyerWork::angle, 0.0f);
    f.set(w, LoopingFlyerWork::angle_step, overlay_f32(f, Data::kHoverStep));
}

GAME_FUNC(0x805333A4, 0x28, looping_flyer_enter_speed_up) {
    Frame f(rdram, ctx);
    f.call<looping_flyer_set_state>(f.arg_u32(0), 1u, static_cast<uint32_t>(Data::kSpeedUp), 0u);
}

// The loop starts from where it is, its centre 15 above; the faster it
// flies, the faster it turns.
GAME_FUNC(0x805333CC, 0x78, looping_flyer_enter_loop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<looping_flyer_set_state>(o, 1u, static_cast<uint32_t>(Data::kLoop), 0u);
    f.set(w, LoopingFlyerWork::centre_x, x_of(f, o));
    f.set(w, LoopingFlyerWork::centre_y, y_of(f, o) - kLoopRadius);
    f.set(w, LoopingFlyerWork::angle, kFullTurn);
    f.set(w, LoopingFlyerWork::angle_step, speed(f, o, 0) * overlay_f32(f, Data::kLoopFactor));
}

GAME_FUNC(0x80533444, 0x28, looping_flyer_enter_leave) {
    Frame f(rdram, ctx);
    f.call<looping_flyer_set_state>(f.arg_u32(0), 1u, static_cast<uint32_t>(Data::kLeave), 0u);
}

GAME_FUNC(0x8053346C, 0x20, looping_flyer_state_wait) {
    Frame f(rdram, ctx);
    f.call<looping_flyer_wake>(f.arg_u32(0));
}

GAME_FUNC(0x8053348C, 0x48, looping_flyer_state_glide) {
    Frame f(rdram, ctx);
    moving_state(f, [&](uint32_t o) { f.call<looping_flyer_glide_test>(o); });
}

// Braking: both speeds toward 0; the cargo is pinned before the test.
GAME_FUNC(0x805334D4, 0xA0, looping_flyer_state_brake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rotating_block_turn>(o);
    f.call<looping_flyer_run_step>(o);
    const float sx = speed(f, o, 0), sy = speed(f, o, 1);
    set_speed(f, o, 0, sx < 0.0f ? sx + f.get(o, GameObject::velocity_step[0]) : 0.0f);
    set_speed(f, o, 1, sy > 0.0f ? sy - f.get(o, GameObject::velocity_step[1]) : 0.0f);
    f.call<looping_flyer_pin_cargo>(o);
    f.call<looping_flyer_brake_test>(o);
    f.call<looping_flyer_sound_keep>(o);
}

// Hovering: 161 frames of bobbing on a sine wave.
GAME_FUNC(0x80533574, 0xC8, looping_flyer_state_hover) {
    Frame f(rdram, ctx);
    moving_state(f, [&](uint32_t o) {
        const uint32_t w = game::work_of(f, o);
        const uint32_t frames = f.get(w, LoopingFlyerWork::hover_frames);
        if (frames > kHoverFrames) return void(f.call<looping_flyer_enter_speed_up>(o));
        f.set(w, LoopingFlyerWork::hover_frames, frames + 1);
        const float angle = f.get(w, LoopingFlyerWork::angle) + f.get(w, LoopingFlyerWork::angle_step);
        f.set(w, LoopingFlyerWork::angle, angle);
        f.set(o, GameObject::local_pos[1], f.get(w, LoopingFlyerWork::centre_y) + kBob * f.call_f<angle_sine>(angle));
    });
}

// Speeding up to its target, then the loop.
GAME_FUNC(0x8053363C, 0x78, looping_flyer_state_speed_up) {
    Frame f(rdram, ctx);
    moving_state(f, [&](uint32_t o) {
        if (speed(f, o, 0) <= -f.get(o, GameObject::target_velocity[0]))
            f.call<looping_flyer_enter_loop>(o);
        else
            set_speed(f, o, 0, speed(f, o, 0) - f.get(o, GameObject::velocity_step[0]));
    });
}

// The loop: the speeds carry it onto the next point of the circle, until
// the angle has run down to 0.
GAME_FUNC(0x805336B4, 0xE0, looping_flyer_state_loop) {
    Frame f(rdram, ctx);
    moving_state(f, [&](uint32_t o) {
        const uint32_t w = game::work_of(f, o);
        if (f.get(w, LoopingFlyerWork::angle) <= 0.0f) return void(f.call<looping_flyer_enter_leave>(o));
        const float angle = f.get(w, LoopingFlyerWork::angle) + f.get(w, LoopingFlyerWork::angle_step);
        f.set(w, LoopingFlyerWork::angle, angle);
        const float px = f.get(w, LoopingFlyerWork::centre_x) + kLoopRadius * f.call_f<angle_sine>(angle);
        const float py = f.get(w, LoopingFlyerWork::centre_y) + kLoopRadius * f.call_f<angle_cosine>(angle);
        set_speed(f, o, 0, px - x_of(f, o));
        set_speed(f, o, 1, py - y_of(f, o));
    });
}

// Leaving along y; far past where it appeared it stops moving.
GAME_FUNC(0x80533794, 0xAC, looping_flyer_state_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float limit = f.get(game::work_of(f, o), LoopingFlyerWork::home_y) - kJumpY;
    f.call<rotating_block_turn>(o);
    f.call<looping_flyer_run_step>(o);
    if (speed(f, o, 1) > -f.get(o, GameObject::target_velocity[1]))
        set_speed(f, o, 1, speed(f, o, 1) - f.get(o, GameObject::velocity_step[1]));
    f.call<looping_flyer_pin_cargo>(o);
    if (limit - y_of(f, o) > kExitDistance) f.set(o, GameObject::motion_routine, 0u);
    f.call<looping_flyer_sound_keep>(o);
}

// r2 = 1 when the flyer has its work record.
GAME_FUNC(0x80533840, 0x38, looping_flyer_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::kinds::make_work(f, f.arg_u32(0), LoopingFlyerWork::kSize) != 0 ? 1 : 0);
}

// (flyer, mode, sub-state, descriptor n): the table's routine, the motion
// and the animation.
GAME_FUNC(0x80533878, 0x6C, looping_flyer_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<looping_flyer_set_motion, looping_flyer_start_entry>(f, data(Data::kStates),
                                                                                      Data::kStateRow);
}

// Init of a placed flyer: it waits where it was put.
GAME_FUNC(0x805338E4, 0x9C, looping_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    show_flyer(f, o);
    f.call<looping_flyer_set_state>(o, 1u, static_cast<uint32_t>(Data::kWait), 0u);
    if (f.call<looping_flyer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    if (f.get(o, GameObject::parent) != 0) f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::sound_column, kNoColumn);
    f.set(o, GameObject::removal_routine, game::address_of<looping_flyer_remove>());
    f.set(game::ObjectRun::change_flag, 1);
}

// Init of a squad member: it glides in at once, without cargo. r2 = 0 when
// it had no work record (it has been destroyed then).
GAME_FUNC(0x80533980, 0x100, looping_flyer_member_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    show_flyer(f, o);
    if (f.call<looping_flyer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    const uint32_t w = game::work_of(f, o);
    start_glide(f, o);
    jump_from_home(f, o, w);
    f.set(w, LoopingFlyerWork::cargo, 0u);
    f.set(o, GameObject::sound_column, kNoColumn);
    f.set(o, GameObject::removal_routine, game::address_of<looping_flyer_remove>());
    f.set(game::ObjectRun::change_flag, 1);
    f.ret(1);
}

// (squad, x, y, z): one member made there and attached; 0 when there is no
// instance number or record, or its init failed (its init has destroyed
// it then, so it is not destroyed a second time here).
GAME_FUNC(0x80533A80, 0xB4, flyer_squad_make_member) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kFlyerKind));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Data::kFlyerKind) << 16 | Data::kMemberIdLow | instance;
    const uint32_t m = static_cast<uint32_t>(f.call<object_create>(id, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
    if (m == 0) return f.ret(0);
    f.call<object_child_attach>(squad, m);
    f.set(m, GameObject::attach_mode, GameObject::kAttachFree);
    if (f.call<looping_flyer_member_init>(m) == 0) return f.ret(0);
    f.ret(m);
}

// The reward's sound.
GAME_FUNC(0x80533B34, 0x2C, flyer_squad_reward_sound) {
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(Data::kRewardSound, static_cast<uint32_t>(f.call<sound_args_level_set>(0u)));
}

// Forming: once the player is near (or anywhere to its right) the four
// members go out in a diagonal row; a member that cannot be made ends the
// squad.
GAME_FUNC(0x80533B60, 0x1B4, flyer_squad_state_form) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0), w = game::work_of(f, squad);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    if (!(f.get(player, GameObject::world_pos[0]) - f.get(squad, GameObject::world_pos[0]) > kSquadReach)) return;
    const float x = f.get(squad, GameObject::world_pos[0]), y = f.get(squad, GameObject::world_pos[1]),
                z = f.get(squad, GameObject::world_pos[2]);
    for (uint32_t i = 0; i < Data::kMembers; i++) {
        const auto fi = static_cast<float>(i);
        const uint32_t m = static_cast<uint32_t>(f.call<flyer_squad_make_member>(
            squad, std::bit_cast<uint32_t>(x + kMemberStepX * fi), std::bit_cast<uint32_t>(y - kMemberStepY * fi),
            std::bit_cast<uint32_t>(z)));
        f.set(w, FlyerSquadWork::members[i], m);
        if (m == 0) {
            f.call<object_destroy>(squad);
            return;
        }
    }
    f.call<flyer_squad_set_state>(squad, 1u, static_cast<uint32_t>(Data::kWatch));
}

// Members no longer among the squad's children are forgotten.
GAME_FUNC(0x80533D14, 0x70, flyer_squad_forget_departed) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0), w = game::work_of(f, squad);
    for (uint32_t i = 0; i < Data::kMembers; i++) {
        const uint32_t m = member(f, w, i);
        if (m == 0) continue;
        bool child = false;
        for (uint32_t s = 0; s < static_cast<uint32_t>(GameObject::kMaxChildren); s++)
            child = child || f.get(squad, GameObject::children[s]) == m;
        if (!child) f.set(w, FlyerSquadWork::members[i], 0u);
    }
}

// r2 = the member slots now empty.
GAME_FUNC(0x80533D84, 0x54, flyer_squad_empty_slots) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    int32_t empty = 0;
    for (uint32_t i = 0; i < Data::kMembers; i++) empty += member(f, w, i) == 0 ? 1 : 0;
    f.ret(empty);
}

// r2 = the most members downed by attackers telling themselves apart by
// one value (1 at the least); groups of three or more include member 0 or 1.
GAME_FUNC(0x80533DD8, 0x1E8, flyer_squad_largest_group) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    int32_t best = 1;
    for (uint32_t i = 0; i < 2; i++) {
        if (f.get(w, FlyerSquadWork::attackers[i]) == 0) continue;
        int32_t count = 1;
        for (uint32_t j = i + 1; j < Data::kMembers; j++)
            if (f.get(w, FlyerSquadWork::attackers[j]) != 0 &&
                f.get(w, FlyerSquadWork::hit_values[j]) == f.get(w, FlyerSquadWork::hit_values[i]))
                count++;
        if (count > best) best = count;
    }
    f.ret(best);
}

// (squad, x, y, kind): the reward through its service, at (x, y) and the
// squad's depth.
GAME_FUNC(0x80533FC0, 0x70, flyer_squad_reward) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, FlyerSquadReward::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, FlyerSquadReward::squad, squad);
    f.set(r, FlyerSquadReward::kind, static_cast<uint16_t>(f.arg_u32(3)));
    f.set(r, FlyerSquadReward::x, f.arg_word_f(1));
    f.set(r, FlyerSquadReward::y, f.arg_word_f(2));
    f.set(r, FlyerSquadReward::z, f.get(squad, GameObject::local_pos[2]));
    f.set(r, FlyerSquadReward::extra_a, 0.0f);
    f.set(r, FlyerSquadReward::extra_b, 0.0f);
    f.set(r, FlyerSquadReward::count, 1u);
    game::kinds::call_service(f, Data::kRewardSlot, r);
}

// Watching: after the first loss it may go once off screen; three downed
// alike and it waits for the last; all four gone otherwise, it goes.
GAME_FUNC(0x80534030, 0x90, flyer_squad_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0);
    f.call<flyer_squad_forget_departed>(squad);
    const int32_t empty = static_cast<int32_t>(f.call<flyer_squad_empty_slots>(squad));
    if (empty >= 1) f.set(squad, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
    if (empty < 3) return;
    if (static_cast<int32_t>(f.call<flyer_squad_largest_group>(squad)) >= 3)
        f.call<flyer_squad_set_state>(squad, 1u, static_cast<uint32_t>(Data::kLast));
    else if (empty == Data::kMembers)
        f.call<object_tree_release>(squad);
}

// Waiting for the last: once all four are gone, the reward when one kind
// of attacker downed them all; the squad goes either way.
GAME_FUNC(0x805340C0, 0x84, flyer_squad_state_last) {
    Frame f(rdram, ctx);
    const uint32_t squad = f.arg_u32(0), w = game::work_of(f, squad);
    if (static_cast<int32_t>(f.call<flyer_squad_empty_slots>(squad)) < Data::kMembers) return;
    if (static_cast<int32_t>(f.call<flyer_squad_largest_group>(squad)) >= Data::kMembers) {
        f.call<flyer_squad_reward>(squad, std::bit_cast<uint32_t>(f.get(w, FlyerSquadWork::fell_x)),
                                   std::bit_cast<uint32_t>(f.get(w, FlyerSquadWork::fell_y)),
                                   static_cast<uint32_t>(Data::kRewardKind));
        f.call<flyer_squad_reward_sound>();
    }
    f.call<object_tree_release>(squad);
}

// r2 = 1 when the squad has its work record, cleared.
GAME_FUNC(0x80534144, 0x98, flyer_squad_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t w = game::kinds::make_work(f, f.arg_u32(0), FlyerSquadWork::kSize);
    if (w == 0) return f.ret(0);
    f.call<memory_fill_bytes>(w, FlyerSquadWork::kSize, 0u);
    for (uint32_t i = 0; i < Data::kMembers; i++) {
        f.set(w, FlyerSquadWork::hit_values[i], 0u);
        f.set(w, FlyerSquadWork::members[i], 0u);
        f.set(w, FlyerSquadWork::attackers[i], 0u);
    }
    f.set(w, FlyerSquadWork::fell_x, 0.0f);
    f.set(w, FlyerSquadWork::fell_y, 0.0f);
    f.set(w, FlyerSquadWork::spare, 0.0f);
    f.ret(1);
}

// (squad, mode, sub-state): the table's routine.
GAME_FUNC(0x805341DC, 0x40, flyer_squad_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, data(Data::kSquadStates), Data::kSquadStateRow);
}

// Init of the squad: unseen, still, forming.
GAME_FUNC(0x8053421C, 0x64, flyer_squad_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::kind_word, 0);
    f.call<flyer_squad_set_state>(o, 1u, static_cast<uint32_t>(Data::kForm));
    if (f.call<flyer_squad_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}
