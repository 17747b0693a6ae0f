// The stage's pick-ups: six plain ones and four rewards that wait hidden for
// a count, for the last opponent to go or for the stage's switch. The
// overlay keeps a pool of 30 and a spawn service through which other kinds
// drop a pick-up with a start speed; a collected pick-up is written into the
// stage's pick-up history.
#define GAME_SECTION_ROM 0xCAFDD0u
#define GAME_SECTION_RAM 0x80573E90u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ParticleRequest;
using game::PickupSpawnRequest;
using game::ProbeHeader;
using game::StageDescSet;
using D = game::PickupOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

bool large(uint16_t kind) { return kind == D::kLastPlain || kind == D::kOpponentRewardLarge; }

// Enters category list 1, the one the player's pick-up test walks.
void join_pickup_list(const Frame& f, uint32_t o) {
    f.set(probe_header(f, o), ProbeHeader::want_list1, 1);
    f.call<object_join_contact_lists>(o);
}

bool on_floor(const Frame& f, uint32_t o) {
    const uint32_t probes = f.get(o, GameObject::probe_set);
    return (f.get(probes, ObjProbeSet::contact) & D::kFloorContact) != 0;
}

bool bounces(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::landings) <= D::kBounceLandings;
}

void set_mode(const Frame& f, uint32_t o, uint8_t mode) { f.call<pickup_set_mode>(o, mode); }

// An effect of the stage's effect service at `at` (three f32).
void send_effect(const Frame& f, uint32_t style, const float (&at)[3], float scale_x, float scale_y, float speed_y,
                 float last) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0);
    const uint32_t m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, static_cast<int32_t>(style));
    for (uint32_t i = 0; i < 3; i++) f.set(m, ParticleRequest::position[i], at[i]);
    f.set(m, ParticleRequest::scale[0], scale_x);
    f.set(m, ParticleRequest::scale[1], scale_y);
    f.set(m, ParticleRequest::speed[0], 0.0f);
    f.set(m, ParticleRequest::speed[1], speed_y);
    f.set(m, ParticleRequest::steps[0], 0.0f);
    f.set(m, ParticleRequest::steps[1], last);
    game::kinds::call_service(f, D::kEffectSlot, r);
}

// The history type of a kind: plain ones by their code, the recorded
// rewards all one type.
uint32_t pickup_type(uint16_t kind) {
    if (kind == D::kCountReward || kind == D::kOpponentReward || kind == D::kSwitchReward) return D::kRewardType;
    return static_cast<uint32_t>(kind - D::kFirstPlain);
}

// An object of a class that counts as an opponent: a screen-culled kind
// other than the player, of class 0, 9, 10 or 11.
bool is_opponent(const Frame& f, uint32_t o) {
    if ((f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupScreenCulled) return false;
    if (f.get(o, GameObject::kind_code) == ObjId::kPlayerKind) return false;
    const uint32_t kind_class = (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
    return kind_class == 0 || (kind_class >= 9 && kind_class <= 11);
}

}  // namespace

// Entry: on the first call after a load, the pool, the spawn service and the
// reveal count and target cleared; every kind's init.
GAME_FUNC(0x80573E90, 0x78, pickup_entry) {
    Frame f(rdram, ctx);
    const uint32_t ready = overlay_base() + D::kPoolReady;
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, D::kPoolElements);
        f.call<pointer_list_put>(f.get(G, GameGlobals::service_registry), D::kServiceSlot,
                                 game::address_of<pickup_spawn_service>());
        f.wr<uint32_t>(ready, 1u);
        f.set(G, GameGlobals::reveal_count, 0);
        f.set(G, GameGlobals::reveal_target, 0);
    }
    f.ret(game::address_of<pickup_init>());
}

// Same-type test (type): 1 when history entries 0-28 are all that type; the
// thirtieth is the one being written.
GAME_FUNC(0x80573F08, 0x8C, pickup_history_all_same) {
    Frame f(rdram, ctx);
    const int32_t type = f.arg_s32(0);
    const int32_t first = f.get(G, GameGlobals::pickup_types[0]);
    bool same = first == type;
    for (uint32_t i = 1; same && i < GameGlobals::kPickupHistoryEntries - 1; i++)
        same = f.get(G, GameGlobals::pickup_types[i]) == first;
    f.ret(same ? 1 : 0);
}

// Record a collected pick-up (object): its type at the count's entry, the
// count raised up to 30; the thirtieth of one type plays the streak sound
// once. A full history is written no further: entry 30 would lie on the
// saved count behind it.
GAME_FUNC(0x80573F94, 0xCC, pickup_record) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.get(f.arg_u32(0), GameObject::kind_code);
    if (large(kind)) return;
    const uint32_t type = pickup_type(kind);
    const int32_t n = f.get(G, GameGlobals::stage_counter);
    if (n >= 0 && n < static_cast<int32_t>(GameGlobals::kPickupHistoryEntries)) {
        f.set(G, GameGlobals::pickup_types[static_cast<uint32_t>(n)], static_cast<int32_t>(type));
        f.set(G, GameGlobals::pickup_type_halves[static_cast<uint32_t>(n)], static_cast<uint16_t>(type));
    }
    if (n + 1 <= static_cast<int32_t>(GameGlobals::kPickupHistoryEntries) - 1) {
        f.set(G, GameGlobals::stage_counter, n + 1);
        return;
    }
    if (f.get(G, GameGlobals::streak_bonus_off) == 0 && f.call<pickup_history_all_same>(type) == 1)
        f.call<sound_request_effect>(D::kStreakSound, 0u);
    f.set(G, GameGlobals::streak_bonus_off, 1);
    f.set(G, GameGlobals::stage_counter, static_cast<int32_t>(GameGlobals::kPickupHistoryEntries));
}

// Touch hook (object, code): the player's collection is recorded; outside
// the quiet stages the count goes to the stage's triggers, and a full
// history hands the player to a shared state.
GAME_FUNC(0x80574060, 0xF4, pickup_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.arg_u32(1) & 0xFF) == D::kTouchCode) f.call<pickup_record>(o);
    const auto play = static_cast<uint32_t>(f.get(G, GameGlobals::play_index));
    const uint8_t code = f.get(GameGlobals::stage_descs.at(G), StageDescSet::codes[play]);
    if (code == D::kQuietStage || (code >= D::kFirstQuietBonusStage && code <= D::kLastQuietBonusStage)) return;
    const int32_t count = f.get(G, GameGlobals::stage_counter);
    f.call<stage_area_triggers_update>(count);
    if (count < static_cast<int32_t>(GameGlobals::kPickupHistoryEntries)) return;
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const int32_t stage = f.get(G, GameGlobals::last_stage_number);
    const bool bonus = (stage >= 9 && stage <= 12) || (stage >= 21 && stage <= 24);
    f.call<shared_state_request_takeover>(p, 0u, 0u, bonus ? D::kFullTakeoverBonus : D::kFullTakeover);
    f.set(G, GameGlobals::transition_end, uint8_t{0});
}

// Sub-init of the count reward (object, motion block): hidden, falls when
// shown; r2 = mode 4.
GAME_FUNC(0x80574154, 0x24, pickup_count_reward_sub_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], 6.0f);
    f.set(o, GameObject::frame_id, D::kRewardPose);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.ret(D::kModeCountReveal);
}

// Sub-init of the opponent rewards (object, motion block); r2 = mode 5.
GAME_FUNC(0x80574178, 0x40, pickup_opponent_reward_sub_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], 6.0f);
    f.set(o, GameObject::hidden, uint8_t{1});
    const bool big = f.get(o, GameObject::kind_code) == D::kOpponentRewardLarge;
    f.set(o, GameObject::frame_id, big ? D::kLargeRewardPose : D::kRewardPose);
    f.ret(D::kModeOpponentReveal);
}

// Sub-init of the plain pick-ups (object, motion block): a placed one
// (instance below 512) hovers touchable; a handed-out one falls, held ones
// waiting for their holder to let go. r2 = mode 1, 2 or 3.
GAME_FUNC(0x805741B8, 0xC8, pickup_plain_sub_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.get(o, GameObject::kind_code) - D::kPoseBase));
    const uint16_t instance = f.get(o, GameObject::id_low) & ObjId::kInstanceMask;
    const bool held_long = instance <= D::kLastHeldInstance;
    if ((instance & D::kHandedOutBit) == 0) {
        join_pickup_list(f, o);
        return f.ret(D::kModeFree);
    }
    if (f.get(o, GameObject::parent) != 0) {
        f.set(o, GameObject::target_velocity[1], 6.0f);
        if (held_long) return f.ret(D::kModeHeld);
        join_pickup_list(f, o);
        return f.ret(D::kModeHeldTouchable);
    }
    if (held_long) f.set(o, GameObject::target_velocity[1], 6.0f);
    join_pickup_list(f, o);
    f.ret(D::kModeFree);
}

// Sub-init of the switch reward (object, motion block); r2 = mode 6.
GAME_FUNC(0x80574280, 0x24, pickup_switch_reward_sub_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], 6.0f);
    f.set(o, GameObject::frame_id, D::kRewardPose);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.ret(D::kModeSwitchWait);
}

// Init of every kind: the default motion easing at a half a frame, the
// kind's start mode and the touch hook.
GAME_FUNC(0x805742A4, 0x124, pickup_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::velocity_step[i], 0.5f);
        f.set(o, GameObject::target_velocity[i], 0.0f);
    }
    f.set(o, GameObject::motion_params[1], 0u);
    const uint32_t motion = GameObject::velocity.at(o);
    uint32_t mode = 0;
    switch (f.get(o, GameObject::kind_code)) {
        case D::kCountReward:
            mode = U32(f.call<pickup_count_reward_sub_init>(o, motion));
            break;
        case D::kOpponentReward:
        case D::kOpponentRewardLarge:
            mode = U32(f.call<pickup_opponent_reward_sub_init>(o, motion));
            break;
        case D::kSwitchReward:
            mode = U32(f.call<pickup_switch_reward_sub_init>(o, motion));
            f.set(probe_header(f, o), ProbeHeader::kind_bits, uint16_t{1});
            f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
            break;
        default:
            mode = U32(f.call<pickup_plain_sub_init>(o, motion));
            break;
    }
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::message_routine, game::address_of<pickup_touch>());
    set_mode(f, o, static_cast<uint8_t>(mode));
    f.set(game::ObjectRun::change_flag, 1);
}

// Bounce sound: only the pose that has one.
GAME_FUNC(0x805743C8, 0x44, pickup_bounce_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::frame_id) != D::kBouncePose) return;
    f.call<sound_request_effect>(
        D::kBounceSound, f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// Hazard test: a pick-up over a sinking tile (kinds 0x60-0x67) splashes and
// goes at once.
GAME_FUNC(0x8057440C, 0x108, pickup_hazard_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto tile = static_cast<uint16_t>(
        f.call<tile_map_read_point>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) + 10.0f));
    if (tile == D::kNoTile || ((tile >> 8) & D::kHazardClassMask) != D::kHazardClass) return;
    const float at[3] = {f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                         f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kSplashDepth)};
    send_effect(f, D::kSplashStyle, at, 3.0f * f.get(o, GameObject::local_scale[0]),
                3.0f * f.get(o, GameObject::local_scale[1]), -2.0f, overlay_f32(f, D::kSplashLast));
    const int32_t sx = f.get(o, GameObject::screen_x), sy = f.get(o, GameObject::screen_y);
    f.call<object_tree_restore_and_release>(o);
    f.call<sound_request_effect>(D::kSinkSound, f.call<sound_args_pan>(sx, sy));
}

// Mode 1, free: falls toward its target, its floor probes on once it stops
// rising, bounces on landing and sinks in hazard tiles.
GAME_FUNC(0x80574514, 0xC8, pickup_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 1u);
    const uint32_t header = probe_header(f, o);
    if ((f.get(header, ProbeHeader::kind_bits) & 0xF) == 0 && f.get(o, GameObject::velocity[1]) >= 0.0f) {
        f.set(header, ProbeHeader::kind_bits, uint16_t{1});
        f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
    }
    if (on_floor(f, o)) {
        f.call<velocity_component_approach>(v, 0u);
        if (bounces(f, o)) {
            f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, D::kFreeBounce));
            f.call<pickup_bounce_sound>(o);
        }
    }
    f.call<pickup_hazard_test>(o);
}

// Mode 2, held untouchable: touchable and free once its holder lets go.
GAME_FUNC(0x805745DC, 0x48, pickup_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) return;
    join_pickup_list(f, o);
    set_mode(f, o, D::kModeFree);
}

// Mode 3, held touchable: free once its holder lets go.
GAME_FUNC(0x80574624, 0x2C, pickup_state_held_touchable) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) set_mode(f, o, D::kModeFree);
}

// Reveal sparkle at the local position.
GAME_FUNC(0x80574650, 0x80, pickup_reveal_sparkle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float at[3] = {f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                         f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kSparkleDepth)};
    send_effect(f, D::kSparkleStyle, at, 3.0f, 3.0f, 0.0f, 0.0f);
}

// Reveal: shown, touchable and free, its on-screen box widened, with the
// reveal sound.
GAME_FUNC(0x805746D0, 0xE8, pickup_reveal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<pickup_reveal_sparkle>(o);
    f.set(o, GameObject::hidden, uint8_t{0});
    join_pickup_list(f, o);
    set_mode(f, o, D::kModeFree);
    f.set(
        o, GameObject::view_half_w,
        static_cast<int16_t>(static_cast<float>(f.get(o, GameObject::view_half_w)) * overlay_f32(f, D::kRevealWidth)));
    f.set(o, GameObject::view_half_h,
          static_cast<int16_t>(static_cast<float>(f.get(o, GameObject::view_half_h)) * 1.5f));
    const int32_t level = large(f.get(o, GameObject::kind_code)) ? D::kLargeRevealLevel : 0;
    f.call<sound_request_effect>(D::kRevealSound, f.call<sound_args_level_set>(level));
    f.set(game::ObjectRun::change_flag, 1);
}

// Mode 4: revealed once the reveal count reaches its target.
GAME_FUNC(0x805747B8, 0x3C, pickup_state_count_reveal) {
    Frame f(rdram, ctx);
    if (f.get(G, GameGlobals::reveal_count) >= f.get(G, GameGlobals::reveal_target))
        f.call<pickup_reveal>(f.arg_u32(0));
}

// Opponent search (slot array, count): the first opponent, children before
// their holder, or 0. A vacated slot counts without being looked at; a
// holder whose children hold none is itself looked at, and the search goes
// on past it.
GAME_FUNC(0x805747F4, 0x124, pickup_opponent_search) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const int32_t count = static_cast<int16_t>(f.arg_u32(1));
    int32_t met = 0;
    for (uint32_t i = 0; met < count; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4u * i);
        if (o == ObjList::kEmpty) continue;
        met++;
        if (o == ObjList::kVacated) continue;
        const int16_t children = f.get(o, GameObject::child_count);
        if (children != 0) {
            const uint32_t inner = U32(f.call<pickup_opponent_search>(GameObject::children.at(o), children));
            if (inner != 0) return f.ret(inner);
        }
        if (is_opponent(f, o)) return f.ret(o);
    }
    f.ret(0);
}

// Mode 5: revealed once no opponent is left in the current or the detached
// list.
GAME_FUNC(0x80574918, 0x58, pickup_state_opponent_reveal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t current = f.get(ObjListSet::kAddress, ObjListSet::current);
    if (f.call<pickup_opponent_search>(f.get(current, ObjList::slots), f.get(current, ObjList::count)) != 0) return;
    const uint32_t detached = ObjListSet::detached.at(ObjListSet::kAddress);
    if (f.call<pickup_opponent_search>(f.get(detached, ObjList::slots), f.get(detached, ObjList::count)) != 0) return;
    f.call<pickup_reveal>(o);
}

// Mode 6: revealed while the stage's switch is on.
GAME_FUNC(0x80574970, 0x3C, pickup_state_switch_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(G, GameGlobals::timed_countdown) == 0) return;
    f.call<pickup_reveal>(o);
    set_mode(f, o, D::kModeSwitchShown);
}

// Mode 7: falls and bounces while the switch is on; hidden and untouchable
// again when it goes off.
GAME_FUNC(0x805749AC, 0xB8, pickup_state_switch_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (on_floor(f, o) && bounces(f, o))
        f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, D::kSwitchBounce));
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.rd<uint32_t>(GameObject::target_velocity.at(o, 1))));
    if (f.get(G, GameGlobals::timed_countdown) != 0) return;
    f.call<pickup_reveal_sparkle>(o);
    set_mode(f, o, D::kModeSwitchWait);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(probe_header(f, o), ProbeHeader::want_list1, 0);
    f.call<object_leave_contact_lists>(o);
    f.set(o, GameObject::velocity[1], 0.0f);
}

// Set the mode (object, mode): its routine from the state table.
GAME_FUNC(0x80574A64, 0x24, pickup_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + D::kStateTable);
}

// Kind index (kind code) of the probe-size table: the plain ones 0-5, the
// rewards as their look-alikes, 6 for any other.
GAME_FUNC(0x80574A88, 0xBC, pickup_kind_index) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    if (kind >= D::kFirstPlain && kind <= D::kLastPlain) return f.ret(kind - D::kFirstPlain);
    if (kind == D::kCountReward || kind == D::kOpponentReward || kind == D::kSwitchReward)
        return f.ret(D::kRewardIndex);
    if (kind == D::kOpponentRewardLarge) return f.ret(D::kLargeRewardIndex);
    f.ret(D::kOtherKindIndex);
}

// Spawn service (request): a pick-up of the pool at the request's place and
// speed, listed or attached to the request's parent. The instance number is
// had first: with none free, or none that stays in range 50 past it,
// nothing is made (its number would make a placed or a wrong pick-up).
// r2 = the pick-up or 0.
GAME_FUNC(0x80574B44, 0x19C, pickup_spawn_service) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint16_t kind = f.get(r, PickupSpawnRequest::kind);
    const int32_t placement = f.get(r, PickupSpawnRequest::placement);
    const bool shifted =
        placement == PickupSpawnRequest::kListedShifted || placement == PickupSpawnRequest::kAttachedShifted;
    const auto free = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    const uint32_t instance = shifted ? free + D::kInstanceShift : free;
    if (free == ObjId::kNoInstance || instance > ObjId::kLastInstance) return f.ret(0);
    const uint32_t o = U32(f.call<pool_object_create>(
        overlay_base() + D::kPool, static_cast<uint32_t>(kind) << 16 | D::kPooledIdLow,
        f.rd<uint32_t>(PickupSpawnRequest::position.at(r, 0)), f.rd<uint32_t>(PickupSpawnRequest::position.at(r, 1)),
        f.rd<uint32_t>(PickupSpawnRequest::position.at(r, 2))));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::parent, 0u);
    const uint32_t header = probe_header(f, o);
    const uint32_t sizes = overlay_base() + D::kProbeSizes + D::kProbeSizeEntry * U32(f.call<pickup_kind_index>(kind));
    f.set(header, ProbeHeader::edge_a, f.rd<int16_t>(sizes));
    f.set(header, ProbeHeader::edge_b, f.rd<int16_t>(sizes + 2));
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.set(header, ProbeHeader::kind_bits, uint16_t{0});
    f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.get(r, PickupSpawnRequest::speed[i]));
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    switch (placement) {
        case PickupSpawnRequest::kListedShifted:
        case PickupSpawnRequest::kListed:
            f.call<object_pending_add>(o);
            break;
        case PickupSpawnRequest::kAttachedShifted:
            f.call<object_child_attach>(f.get(r, PickupSpawnRequest::parent), o);
            f.call<object_category_lists_register>(o);
            break;
        case PickupSpawnRequest::kAttached:
            f.call<object_child_attach>(f.get(r, PickupSpawnRequest::parent), o);
            break;
        default:
            break;
    }
    f.ret(o);
}
