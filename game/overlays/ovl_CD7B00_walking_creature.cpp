// A ground creature under four kind ids: it walks with a footstep sound
// and puffs, turns at walls and ledges, idles, hops, jumps when the player
// comes near and hops aside when the stage's four-state toggle turns it.
// Landed on from above it is defeated; touched otherwise it hurts. Its
// variant (bits 4-5 of its start x) picks its display and probe codes.
#define GAME_SECTION_ROM 0xCD7B00u
#define GAME_SECTION_RAM 0x805A1370u
#include <bit>
#include <cmath>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/tile_grid.h"
#include "game/records/walking_creature.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::WalkingCreatureOverlay;
using Work = game::WalkingCreatureWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kHopSpeed = 3.0f, kJumpSpeed = 3.0f, kToggleSpeed = 2.0f, kBounceSpeed = -5.0f;
constexpr float kHopReach = 100.0f;  // beyond the near distance
constexpr float kNearHeight = 70.0f;
constexpr float kPuffSize = 1.5f, kPuffRise = 8.0f;
constexpr float kFloorBias = 2.0f;
constexpr int32_t kHopRest = 50;
constexpr int32_t kShortestPause = 10;
constexpr uint32_t kPlayerState = 15;  // the player's sub-state in which a landing does not bounce it
constexpr uint32_t kTileLayerClass = 0x28;
constexpr uint32_t kWallRight = 0x000F, kWallLeft = 0x00F0, kFloorBits = 0x0F00, kSlopeBits = 0xF000;

uint32_t work(const game::Frame& f, uint32_t o) { return game::work_of(f, o); }
uint32_t header(const game::Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
int32_t facing(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::pose); }
float data_f32(const game::Frame& f, uint32_t offset) { return overlay_f32(f, offset); }

void set_state(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<walking_creature_set_state>(o, Data::kMode, sub, static_cast<uint32_t>(facing(f, o)));
}

void or_contact(const game::Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

uint32_t tile_class(uint32_t tile) { return (tile >> 8) & 0xF8; }
// A tile that stops the creature: one there, probing on, not a slope.
bool solid(uint32_t tile) {
    return tile != 0 && tile != game::TileCode::kNone && tile_class(tile) != 0x38 && tile_class(tile) != 0x40;
}
bool probe_solid(const game::Frame& f, uint32_t o, uint32_t i) {
    return solid(f.get(game::collision::entry_of(f.rdram, o, i), ProbeEntry::code));
}

bool turns_allowed(const game::Frame& f, uint32_t o) {
    const uint32_t w = work(f, o);
    return f.get(w, Work::turn_cooldown) == 0 && f.get(w, Work::on_ground) != 0 &&
           f.get(o, GameObject::sub_state) == Data::kWalking;
}

// Back where it was last frame, the other way, walking again; walls and
// ledges rest for a while.
void turn_around(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::prev_world_pos[0]));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::prev_world_pos[1]));
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], 0.0f);
    f.set(o, GameObject::velocity[0], -f.get(o, GameObject::velocity[0]));
    f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
    f.set(o, GameObject::pose, 1 - facing(f, o));
    f.set(work(f, o), Work::turn_cooldown, Data::kTurnCooldown);
    set_state(f, o, Data::kWalking);
}

void approach_both(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// Landed for good: touchable, in the contact lists, walking.
void land(const game::Frame& f, uint32_t o) {
    f.set(header(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
    f.set(o, GameObject::pose, f.get(work(f, o), Work::kept_facing));
    set_state(f, o, Data::kWalking);
}

bool puff_due(const game::Frame& f) {
    return static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::frame_counter)) % 15 == 0;
}

// The player's offset from the creature, world coordinates.
float dx_to(const game::Frame& f, uint32_t o, uint32_t p) {
    return f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]);
}
float dy_to(const game::Frame& f, uint32_t o, uint32_t p) {
    return f.get(o, GameObject::world_pos[1]) - f.get(p, GameObject::world_pos[1]);
}
bool player_near(const game::Frame& f, uint32_t o, uint32_t p) {
    return std::fabs(dx_to(f, o, p)) <= data_f32(f, Data::kNear) && std::fabs(dy_to(f, o, p)) < kNearHeight;
}

// Turned toward the player, its old facing kept for later.
void face_player(const game::Frame& f, uint32_t o, uint32_t p) {
    f.set(work(f, o), Work::kept_facing, facing(f, o));
    f.set(o, GameObject::pose, f.get(o, GameObject::local_pos[0]) > f.get(p, GameObject::world_pos[0]) ? 1 : 0);
}

void reset_steps(const game::Frame& f, uint32_t o) {
    f.set(GameObject::step_block.at(o), game::ObjStepBlock::step, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

// A pause shortened by a random share of itself.
int32_t shortened(const game::Frame& f, int32_t frames) {
    const float share = f.call_f<random_unit_next>();
    return frames - static_cast<int32_t>(share * static_cast<float>(frames));
}

struct StepTable {
    uint32_t lengths, codes, steps;
};

// The table-driven idle step (six or three steps): r = the random number
// drawn first; true once the last step ended (the index back at 0).
bool idle_step(const game::Frame& f, uint32_t o, const StepTable& t) {
    const uint32_t w = work(f, o);
    int32_t left = f.get(w, Work::step_left);
    if (left > 0) f.set(w, Work::step_left, --left);
    const auto index = static_cast<uint32_t>(f.get(w, Work::step_index));
    f.set(o, GameObject::frame_id, uint16_t{f.rd<uint8_t>(overlay_base() + t.codes + index)});
    if (left != 0) return false;
    f.set(w, Work::step_left, f.rd<int32_t>(overlay_base() + t.lengths + 4 * index));
    if (index + 1 < t.steps) {
        f.set(w, Work::step_index, static_cast<int32_t>(index + 1));
        return false;
    }
    f.set(w, Work::step_index, 0);
    return true;
}

void turn_when_near(const game::Frame& f, uint32_t o, uint32_t p) {
    if (!player_near(f, o, p)) return;
    face_player(f, o, p);
    set_state(f, o, Data::kTurnToPlayer);
}

}  // namespace

// Entry: every kind id gets the one init.
GAME_FUNC(0x805A1370, 0x10, walking_creature_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<walking_creature_init>());
}

// Init: the kind's own; other kinds are left as they are.
GAME_FUNC(0x805A1380, 0x80, walking_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kKindWalkTurned:
            f.call<walking_creature_init_walk_turned>(o);
            break;
        case Data::kKindWalk:
            f.call<walking_creature_init_walk>(o);
            break;
        case Data::kKindIdleTurned:
            f.call<walking_creature_init_idle_turned>(o);
            break;
        case Data::kKindIdle:
            f.call<walking_creature_init_idle>(o);
            break;
        default:
            break;
    }
}

// Step table start: the entry of the index GameObject +0x134, its start
// routine and its pose.
GAME_FUNC(0x805A1400, 0x6C, walking_creature_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        overlay_base() + Data::kEntries +
            game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// Wall: r5 = probe; walking on the ground, out of its turn's rest, it is
// pushed out of the wall ahead, blocked that way and turns around.
GAME_FUNC(0x805A146C, 0x154, walking_creature_wall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!turns_allowed(f, o)) return;
    if (facing(f, o) == 1) {
        f.call<probe_callback_always>(o, i, game::address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, game::address_of<probe_cancel_right_push>());
        or_contact(f, o, kWallRight);
    } else {
        f.call<probe_callback_always>(o, i, game::address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, game::address_of<probe_cancel_left_push>());
        or_contact(f, o, kWallLeft);
    }
    turn_around(f, o);
}

// The second wall handler is the same code.
GAME_FUNC_SAME(0x805A15C0, 0x154, walking_creature_wall_other, walking_creature_wall);

// Floor: r5 = probe; on the ground where the probe meets the floor, pushed
// out of it except in sub-state 5.
GAME_FUNC(0x805A1714, 0xB0, walking_creature_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    f.call<probe_solid_callback>(o, i, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(kFloorBias));
    const uint32_t w = work(f, o);
    f.set(w, Work::on_ground, 0);
    if (f.get(game::collision::entry_of(rdram, o, i), ProbeEntry::valid) == 0) return;
    if (f.get(o, GameObject::sub_state) != Data::kTurnToPlayer)
        f.call<probe_solid_callback_push>(o, i, game::address_of<removal_routine_empty>());
    f.set(w, Work::on_ground, 1);
    or_contact(f, o, kFloorBits);
}

// Slope: r5 = probe; rising on the ground, pushed up the slope.
GAME_FUNC(0x805A17C4, 0x84, walking_creature_slope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(f.get(o, GameObject::velocity[1]) < 0.0f) || f.get(work(f, o), Work::on_ground) == 0) return;
    f.call<probe_callback_always>(o, i, game::address_of<probe_entry_push_up_biased>(), 0u);
    f.call<probe_callback_push_always>(o, i, game::address_of<probe_cancel_push_y>());
    or_contact(f, o, kSlopeBits);
}

// Probes: each solid probe's handler from the last to the first, and a
// ledge where probe 4 finds nothing. Only probes 0-3 have handlers: a
// solid probe past probe 4 is passed over.
GAME_FUNC(0x805A1848, 0x1E0, walking_creature_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const int32_t cooldown = f.get(w, Work::turn_cooldown);
    if (cooldown > 0 && f.get(o, GameObject::sub_state) != Data::kToggleHop)
        f.set(w, Work::turn_cooldown, cooldown - 1);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.set(set, ObjProbeSet::contact, 0u);
    const auto count = static_cast<int32_t>(f.get(header(f, o), ProbeHeader::count));
    for (int32_t n = count - 1; n >= 0; n--) {
        const auto i = static_cast<uint32_t>(n);
        const bool is_solid = probe_solid(f, o, i);
        if (i == Data::kLedgeProbe) {
            if (!is_solid && turns_allowed(f, o)) turn_around(f, o);
            continue;
        }
        if (is_solid && i < Data::kHandledProbes)
            f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kProbeHandlers + 4 * i), o, i);
    }
}

// Contact: on the touching object's layer where the tile at the
// creature's probe-1 height allows it, the player landing from above
// bounces off (unless in its sub-state 15) and defeats it; from another
// side the player is hurt.
GAME_FUNC(0x805A1A28, 0x168, walking_creature_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const auto side = static_cast<int32_t>(f.call<box_nearest_side>(offset, half));
    const uint32_t h = header(f, o);
    const float y = f.get(o, GameObject::world_pos[1]) + f.rd<float>(f.get(h, ProbeHeader::y_offsets) + 4);
    const uint32_t scratch = ProbeEntry::scratch.at(game::collision::entry_of(rdram, o, 0));
    const uint32_t tile = U32(f.call<tile_map_read_filtered>(f.get(o, GameObject::world_pos[0]), y, 0u, o, scratch));
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    const uint8_t layer = f.get(f.get(other, GameObject::probe_set), ObjProbeSet::layer);
    const bool layered = tile_class(tile & 0xFFFF) == kTileLayerClass;
    if (layer > 2 || (layer == 2) != layered) return;
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    constexpr int32_t kFromAbove = 3;
    if (side == kFromAbove) {
        if (!(f.get(other, GameObject::mode) == 1 && f.get(other, GameObject::sub_state) == kPlayerState))
            f.call<shared_state_request_knock_vertical>(other, std::bit_cast<uint32_t>(kBounceSpeed));
        f.call<defeat_squash>(o, other);
        return;
    }
    f.call<shared_state_request_contact>(other, o, offset, 0u);
}

// Contact routine of the creature's probe header.
GAME_FUNC(0x805A1B90, 0x18, walking_creature_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<walking_creature_contact>());
}

// Step runner: the step routine and the pose it reached.
GAME_FUNC(0x805A1BA8, 0x54, walking_creature_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Puff: the stage's effect (slot 4) at the creature's feet, ahead of it.
GAME_FUNC(0x805A1BFC, 0xA4, walking_creature_puff) {
    Frame f(rdram, ctx);
    using game::ColourParticleRequest;
    using game::ParticleRequest;
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0), m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, 0);
    f.set(m, ParticleRequest::position[0],
          f.get(o, GameObject::local_pos[0]) + data_f32(f, Data::kPuffX + 4 * static_cast<uint32_t>(facing(f, o))));
    f.set(m, ParticleRequest::position[1], f.get(o, GameObject::local_pos[1]) + kPuffRise);
    f.set(m, ParticleRequest::position[2], f.get(o, GameObject::local_pos[2]) - data_f32(f, Data::kPuffZ));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, ParticleRequest::scale[i], kPuffSize);
        f.set(m, ParticleRequest::speed[i], 0.0f);
        f.set(m, ParticleRequest::steps[i], 0.0f);
    }
    game::kinds::call_service(f, Data::kPuffSlot, r);
}

// Footsteps: started in a free column while it has none, else panned at
// the creature.
GAME_FUNC(0x805A1CA0, 0x70, walking_creature_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan)));
        return;
    }
    f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), pan);
}

// Removal: the footsteps stopped, then the default release.
GAME_FUNC(0x805A1D10, 0x34, walking_creature_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.call<object_release_hook_default>(o);
}

// Toggle: turned by the stage's toggle (not during the toggle hop), it
// stops and hops, to come back to its sub-state.
GAME_FUNC(0x805A1D44, 0x70, walking_creature_toggle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rotating_block_turn>(o) == 0) return;
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == Data::kToggleHop) return;
    f.set(work(f, o), Work::return_sub_state, sub);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], -kToggleSpeed);
    set_state(f, o, Data::kToggleHop);
}

// Walk, silently.
GAME_FUNC(0x805A1DB4, 0x30, walking_creature_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_creature_probe>(o);
    f.call<walking_creature_run_step>(o);
    f.call<walking_creature_toggle>(o);
}

// Hop in place until the player comes near, then sub-state 7; between
// hops it rests 50 frames on the ground.
GAME_FUNC(0x805A1DE4, 0x1B0, walking_creature_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return;
    const uint32_t w = work(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (std::fabs(dx_to(f, o, p)) <= data_f32(f, Data::kNear) + kHopReach &&
        f.get(o, GameObject::velocity[1]) == 0.0f && f.get(o, GameObject::target_velocity[1]) == 0.0f) {
        set_state(f, o, Data::kHopNear);
        return;
    }
    int32_t timer = f.get(w, Work::hop_timer);
    if (timer > 0) {
        f.set(w, Work::hop_timer, --timer);
        if (timer == 1) {
            f.set(o, GameObject::velocity[1], -kHopSpeed);
            f.set(o, GameObject::target_velocity[1], kHopSpeed);
            f.set(o, GameObject::velocity_step[1], data_f32(f, Data::kHopStep));
            reset_steps(f, o);
        }
    }
    const float ground = f.get(w, Work::ground_y);
    if (f.get(o, GameObject::velocity[1]) > 0.0f && f.get(o, GameObject::local_pos[1]) > ground) {
        if (timer != 0) return;
        reset_steps(f, o);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        f.set(o, GameObject::velocity_step[1], 0.0f);
        f.set(o, GameObject::local_pos[1], ground - data_f32(f, Data::kLanding));
        f.set(w, Work::hop_timer, kHopRest);
        return;
    }
    if (timer == 0 && f.get(o, GameObject::frame_id) != 2) f.call<walking_creature_run_step>(o);
}

// Fall until on the ground, puffing; then touchable and walking.
GAME_FUNC(0x805A1F94, 0xC4, walking_creature_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (puff_due(f)) f.call<walking_creature_puff>(o);
    f.call<walking_creature_probe>(o);
    if (f.get(work(f, o), Work::on_ground) != 0)
        land(f, o);
    else
        approach_both(f, o);
    f.call<walking_creature_run_step>(o);
}

// Walk with footsteps and a puff every eighth frame.
GAME_FUNC(0x805A2058, 0x80, walking_creature_state_walk_sounding) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t counter = f.get(GameGlobals::kAddress, GameGlobals::frame_counter);
    f.call<walking_creature_toggle>(o);
    if ((counter & 7) == 0) f.call<walking_creature_puff>(o);
    approach_both(f, o);
    f.call<walking_creature_probe>(o);
    f.call<walking_creature_run_step>(o);
    f.call<walking_creature_sound>(o);
}

// Six-step idle: at its end it either goes to sub-state 6 or pauses a
// random while (10 frames at the least); near, it turns to the player.
GAME_FUNC(0x805A20D8, 0x1AC, walking_creature_state_idle_six) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return;
    const uint32_t r = U32(f.call<random_next>());
    if (idle_step(f, o, {Data::kSixLengths, Data::kSixCodes, 6})) {
        if ((r & 1) == 0) {
            set_state(f, o, Data::kAfterSixStep);
            return;
        }
        const uint32_t w = work(f, o);
        const int32_t pause = shortened(f, f.get(w, Work::step_left));
        f.set(w, Work::step_left, pause <= 0 ? kShortestPause : pause);
    }
    turn_when_near(f, o, p);
    f.call<walking_creature_run_step>(o);
}

// Emerge from below: once probe 1 has been inside the ground and is out
// again (or stands on it after that), it has landed.
GAME_FUNC(0x805A2284, 0x158, walking_creature_state_emerge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    if (puff_due(f)) f.call<walking_creature_puff>(o);
    f.set(w, Work::on_ground, 0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    if (probe_solid(f, o, 1)) {
        f.set(w, Work::on_ground, 1);
        if (f.get(w, Work::emerge_phase) == 0) f.set(w, Work::emerge_phase, 1);
    }
    const int32_t phase = f.get(w, Work::emerge_phase);
    const bool grounded = f.get(w, Work::on_ground) != 0;
    if ((grounded && phase >= 2) || (!grounded && phase >= 1)) {
        if (!grounded) f.set(w, Work::emerge_phase, 2);
        f.set(o, GameObject::velocity[1], 0.0f);
        land(f, o);
    } else {
        approach_both(f, o);
    }
    f.call<walking_creature_run_step>(o);
}

// Three-step idle: at its end a shortened pause and sub-state 4; near, it
// turns to the player.
GAME_FUNC(0x805A23DC, 0x174, walking_creature_state_idle_three) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return;
    f.call<random_next>();
    if (idle_step(f, o, {Data::kThreeLengths, Data::kThreeCodes, 3})) {
        const uint32_t w = work(f, o);
        f.set(w, Work::step_left, shortened(f, f.get(w, Work::step_left)));
        set_state(f, o, Data::kAfterThreeStep);
    }
    turn_when_near(f, o, p);
    f.call<walking_creature_run_step>(o);
}

// Five-step idle: its own frame codes; near, it jumps (sub-state 8).
GAME_FUNC(0x805A2550, 0x108, walking_creature_state_idle_five) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return;
    const uint32_t w = work(f, o);
    int32_t left = f.get(w, Work::step_left);
    if (left > 0) f.set(w, Work::step_left, --left);
    if (left == 0) {
        const auto index = static_cast<uint32_t>(f.get(w, Work::step_index));
        f.set(w, Work::step_left, f.rd<int32_t>(overlay_base() + Data::kFiveLengths + 4 * index));
        f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + Data::kFiveCodes + 2 * index));
        f.set(w, Work::step_index, index + 1 < 5 ? static_cast<int32_t>(index + 1) : 0);
    }
    if (!player_near(f, o, p)) return;
    f.set(o, GameObject::velocity[1], -kJumpSpeed);
    f.set(o, GameObject::local_pos[1], f.get(w, Work::ground_y));
    set_state(f, o, Data::kJump);
}

// Jump: up and down again to the ground height, turned to the player, then
// sub-state 2; falling it is drawn at its jump depth.
GAME_FUNC(0x805A2658, 0x128, walking_creature_state_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return;
    const uint32_t w = work(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float vy = f.get(o, GameObject::velocity[1]);
    const float ground = f.get(w, Work::ground_y);
    if (vy > 0.0f && f.get(o, GameObject::local_pos[1]) > ground) {
        f.set(o, GameObject::velocity_step[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::local_pos[1], ground);
        face_player(f, o, p);
        set_state(f, o, Data::kAfterJump);
        return;
    }
    if (vy >= 0.0f) {
        const float depth = data_f32(f, Data::kJumpDepth);
        if (f.get(o, GameObject::local_pos[2]) != depth) {
            f.set(o, GameObject::local_pos[2], depth);
            f.set(game::ObjectRun::change_flag, 1);
        }
    }
    f.call<walking_creature_run_step>(o);
}

// Toggle hop: back to the sub-state it left once its speed has swung
// round.
GAME_FUNC(0x805A2780, 0x68, walking_creature_state_toggle_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::velocity[1]) == f.get(o, GameObject::target_velocity[1]))
        set_state(f, o, f.get(work(f, o), Work::return_sub_state));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<walking_creature_probe>(o);
    f.call<walking_creature_run_step>(o);
}

// Common init: the work record (destroyed without it), the variant from
// the start x (display selector, probe codes, toggle state), out of the
// contact lists until it lands, the footsteps and the contact routine.
GAME_FUNC(0x805A27E8, 0x204, walking_creature_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto v = static_cast<int32_t>(f.get(o, GameObject::local_pos[0]));
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    for (uint32_t a = Work::kClearedA; a < Work::kClearedAEnd; a += 4) f.wr<uint32_t>(w + a, 0u);
    for (uint32_t a = Work::kClearedB; a < Work::kClearedBEnd; a += 4) f.wr<uint32_t>(w + a, 0u);
    f.set(w, Work::ground_y, f.get(o, GameObject::local_pos[1]));
    struct Variant {
        uint16_t edge_a, edge_b;
        int32_t toggle;
    };
    constexpr Variant kVariants[4] = {
        {0x2422, 0x2444, 1}, {0x2242, 0x2244, 2}, {0x4222, 0x2244, 0}, {0x2224, 0x4244, 3}};
    const auto variant = static_cast<uint32_t>(v >> 4 & 3);
    if (variant != 0) f.call<object_palette_select>(o, base + 512 * variant);
    const uint32_t h = header(f, o);
    f.set(h, ProbeHeader::edge_a, static_cast<int16_t>(kVariants[variant].edge_a));
    f.set(h, ProbeHeader::edge_b, static_cast<int16_t>(kVariants[variant].edge_b));
    f.set(o, GameObject::variant, kVariants[variant].toggle);
    f.call<object_leave_contact_lists>(o);
    f.set(h, ProbeHeader::want_list1, int16_t{0});
    f.set(o, GameObject::removal_routine, game::address_of<walking_creature_remove>());
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan)));
    f.call<walking_creature_set_contact>(o);
}

namespace {

// A kind's init: the common one, then its first sub-state, turned first
// when `turned`.
void init_kind(const game::Frame& f, uint8_t sub, bool turned) {
    const uint32_t o = f.arg_u32(0);
    f.call<walking_creature_init_common>(o);
    if (game::work_of(f, o) == 0) return;
    if (turned) f.set(o, GameObject::pose, 1);
    set_state(f, o, sub);
}

}  // namespace

// Init of kind 0x417E: walking, turned.
GAME_FUNC(0x805A29EC, 0x3C, walking_creature_init_walk_turned) {
    Frame f(rdram, ctx);
    init_kind(f, Data::kStartWalk, true);
}

// Init of kind 0x417F: walking, facing as placed.
GAME_FUNC(0x805A2A28, 0x34, walking_creature_init_walk) {
    Frame f(rdram, ctx);
    init_kind(f, Data::kStartWalk, false);
}

// Init of kind 0x4180: sub-state 4, turned.
GAME_FUNC(0x805A2A5C, 0x3C, walking_creature_init_idle_turned) {
    Frame f(rdram, ctx);
    init_kind(f, Data::kStartIdle, true);
}

// Init of kind 0x4181: sub-state 4, facing as placed.
GAME_FUNC(0x805A2A98, 0x34, walking_creature_init_idle) {
    Frame f(rdram, ctx);
    init_kind(f, Data::kStartIdle, false);
}

// Motion: r5 = index (the facing); the sub-state's descriptor for it.
GAME_FUNC(0x805A2ACC, 0x5C, walking_creature_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// State setter: r5 = mode, r6 = sub-state, r7 = motion index; the
// routine, the sub-state's step table and its motion.
GAME_FUNC(0x805A2B28, 0x88, walking_creature_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), motion = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(overlay_base() + Data::kEntryIndexes + 4u * sub));
    f.call<walking_creature_start_entry>(o);
    f.call<walking_creature_set_motion>(o, motion);
}
