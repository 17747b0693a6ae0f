// The dropping block and the arc pendulum: two hazards that hurt the player
// on contact, each hanging from a rope child of its own, each turning round
// at the end of every loop of its 14-step pose table. The block climbs,
// waits, falls onto its rest height and rebounds; the pendulum swings on an
// arc round a pivot above where it started.
#define GAME_SECTION_ROM 0xC20AA0u
#define GAME_SECTION_RAM 0x804C1770u
#include "game/function.h"
#include "overlays/kind_routines.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hanging_hazards.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"

using game::address_of;
using game::ArcPendulumWork;
using game::DroppingBlockWork;
using game::GameGlobals;
using game::GameObject;
using game::HazardPoseStep;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::StageDesc;
using game::StageDescSet;
using Overlay = game::HangingHazardOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
constexpr uint8_t kBlockStartVariant = 1, kBlockImpactVariant = 4;
constexpr uint8_t kClimbEnd = 0, kReboundsEnd = 1;  // the variants the countdowns run at
constexpr uint16_t kImpactSound = 0x6C;
constexpr float kClimbSpeed = -0.5f, kClimbHeight = 112.0f;
constexpr int32_t kWaitAfterClimb = 100, kImpactFrames = 3, kWaitAfterRebounds = 50;
constexpr float kArcRadius = 230.0f;
constexpr uint32_t kStepEnded = 3;
constexpr float kChildZ = 0.01f, kBlockRopeY = -24.0f;

// Start routine of pose entry 0: the kind's step routine from the first
// record of its table.
void start_pose_steps(const game::Frame& f, uint32_t steps, uint32_t routine) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, ObjStepBlock::routine, routine);
    f.set(block, ObjStepBlock::step, f.get(steps, HazardPoseStep::step));
    f.ret(1);
}

// The step routine: one frame of the current record; past the last record
// the table starts over and r2 = 3 tells the caller to turn round.
void step_pose_table(const game::Frame& f, uint32_t steps, game::Field<int16_t> index) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o), w = work_of(f, o);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    const auto at = static_cast<uint32_t>(f.get(w, index));
    if (tick < f.get(steps + HazardPoseStep::kSize * at, HazardPoseStep::frames)) return f.ret(0);
    f.set(block, ObjStepBlock::tick, 0u);
    const int16_t next = static_cast<int16_t>(f.get(w, index) + 1);
    if (next > static_cast<int16_t>(HazardPoseStep::kLast)) {
        f.set(w, index, int16_t{0});
        return f.ret(kStepEnded);
    }
    f.set(w, index, next);
    f.set(block, ObjStepBlock::step,
          f.get(steps + HazardPoseStep::kSize * static_cast<uint32_t>(next), HazardPoseStep::step));
    f.ret(0);
}

// The pose step; at the end of a loop the kind turns round.
template <auto RunStep, auto LoadMotion>
void step_and_turn(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<RunStep>(o)) != kStepEnded) return;
    f.call<LoadMotion>(o, f.get(o, GameObject::pose) == 0 ? 1u : 0u);
}

// Hurts the player, and only the player.
void hurt_player(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    f.call<shared_state_request_contact>(other, o, f.arg_u32(2), 0u);
}

void install_contact(const game::Frame& f, uint32_t handler) {
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine, handler);
}

// The first child of `kind`, 0 when there is none.
uint32_t child_of_kind(const game::Frame& f, uint32_t o, uint16_t kind) {
    for (int i = 0; i < GameObject::kMaxChildren; i++) {
        const uint32_t c = f.get(o, GameObject::children[i]);
        if (c != 0 && f.get(c, GameObject::kind_code) == kind) return c;
    }
    return 0;
}

// A rope of `kind` attached at (0, y): r2 = 1 when it was made.
uint32_t spawn_rope(const game::Frame& f, uint16_t kind, float y) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | instance;
    const uint32_t c = U32(f.call<object_create>(id, 0u, zadove_float_to_bits(y), zadove_float_to_bits(kChildZ)));
    if (c == 0) return 0;
    f.set(
        c, GameObject::id_low,
        static_cast<uint16_t>((f.get(c, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    return c;
}

// The init steps both kinds share after their work record.
void init_hazard(const game::Frame& f, uint32_t o, uint32_t graphics) {
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + graphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
}

// The fall's speed: the step added, up to the target.
void accelerate_down(const game::Frame& f, uint32_t o) {
    const float v =
        f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                   zadove_float_to_bits(f.get(o, GameObject::target_velocity[1])));
    f.set(o, GameObject::velocity[1], v);
}

bool below_rest(const game::Frame& f, uint32_t o) {
    return f.get(o, GameObject::local_pos[1]) > f.get(work_of(f, o), DroppingBlockWork::rest_y);
}

void set_block_variant(const game::Frame& f, uint32_t o, uint8_t variant) {
    f.call<hanging_hazard_block_set_state>(o, kMode, variant, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

// A countdown, then the variant that runs next.
void count_down_to(const game::Frame& f, uint8_t variant) {
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_hazard_block_step_and_turn>(o);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left == 0) return set_block_variant(f, o, variant);
    f.set(o, GameObject::kind_word, left - 1);
}

}  // namespace

// Entry: the init of the kind asked for.
GAME_FUNC(0x804C1770, 0x40, hanging_hazard_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Overlay::kBlockKind) return f.ret(address_of<hanging_hazard_block_init>());
    if (kind == Overlay::kPendulumKind) return f.ret(address_of<hanging_hazard_pendulum_init>());
    f.ret(0);
}

// hanging_hazard_block_sound: sound r5 from the block's place on screen while the player is within
// hearing.
GAME_FUNC(0x804C17B0, 0x84, hanging_hazard_block_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float dx = f.get(player, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(player, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    if (!(dx * dx + dy * dy < overlay_f32(f, Overlay::kHearing))) return;
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// hanging_hazard_block_pose_step: the block's pose steps.
GAME_FUNC(0x804C1834, 0x7C, hanging_hazard_block_pose_step) {
    Frame f(rdram, ctx);
    step_pose_table(f, overlay_base() + Overlay::kBlockSteps, DroppingBlockWork::pose_step);
}

GAME_FUNC(0x804C18B0, 0x20, hanging_hazard_block_pose_start) {
    Frame f(rdram, ctx);
    start_pose_steps(f, overlay_base() + Overlay::kBlockSteps, address_of<hanging_hazard_block_pose_step>());
}

GAME_FUNC(0x804C18D0, 0x5C, hanging_hazard_block_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

GAME_FUNC(0x804C192C, 0x50, hanging_hazard_block_step_and_turn) {
    Frame f(rdram, ctx);
    step_and_turn<hanging_hazard_block_run_step, hanging_hazard_block_set_motion>(f);
}

GAME_FUNC(0x804C197C, 0x40, hanging_hazard_block_contact) {
    Frame f(rdram, ctx);
    hurt_player(f);
}

// hanging_hazard_block_shake_rope: the impact sets the block's rope quivering.
GAME_FUNC(0x804C19BC, 0x68, hanging_hazard_block_shake_rope) {
    Frame f(rdram, ctx);
    const uint32_t rope = child_of_kind(f, f.arg_u32(0), Overlay::kBlockRopeKind);
    if (rope == 0) return;
    const uint32_t w = work_of(f, rope);
    if (w == 0) return;
    f.set(w, game::BlockRopeWork::amplitude, game::BlockRopeWork::kImpactAmplitude);
    f.set(w, game::BlockRopeWork::frames_left, game::BlockRopeWork::kImpactFrames);
}

// hanging_hazard_block_wait_then_fall: countdowns (the variants that follow are the table's).
GAME_FUNC(0x804C1A24, 0x4C, hanging_hazard_block_wait_then_fall) {
    Frame f(rdram, ctx);
    count_down_to(f, 2);
}

GAME_FUNC(0x804C1A70, 0x4C, hanging_hazard_block_wait_then_climb) {
    Frame f(rdram, ctx);
    count_down_to(f, 3);
}

// The fall: faster and faster until it passes its rest height, where it
// bounces, rings and shakes its rope.
GAME_FUNC(0x804C1ABC, 0xB0, hanging_hazard_block_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_hazard_block_step_and_turn>(o);
    accelerate_down(f, o);
    if (!below_rest(f, o)) return;
    f.set(o, GameObject::kind_word, kImpactFrames);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, Overlay::kImpactFactor));
    set_block_variant(f, o, kBlockImpactVariant);
    f.call<hanging_hazard_block_shake_rope>(o);
    f.call<hanging_hazard_block_sound>(o, kImpactSound);
}

// hanging_hazard_block_state_climb: the climb back up.
GAME_FUNC(0x804C1B6C, 0x78, hanging_hazard_block_state_climb) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_hazard_block_step_and_turn>(o);
    f.set(o, GameObject::velocity[1], kClimbSpeed);
    if (!(f.get(work_of(f, o), DroppingBlockWork::rest_y) - f.get(o, GameObject::local_pos[1]) > kClimbHeight)) return;
    f.set(o, GameObject::kind_word, kWaitAfterClimb);
    set_block_variant(f, o, kClimbEnd);
}

// Rebounds: each time it comes down past the rest height, damped once more
// until the count runs out.
GAME_FUNC(0x804C1BE4, 0xCC, hanging_hazard_block_state_rebound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_hazard_block_step_and_turn>(o);
    accelerate_down(f, o);
    if (!below_rest(f, o) || !(f.get(o, GameObject::velocity[1]) >= 0.0f)) return;
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left == 0) {
        f.set(o, GameObject::kind_word, kWaitAfterRebounds);
        return set_block_variant(f, o, kReboundsEnd);
    }
    f.set(o, GameObject::kind_word, left - 1);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, Overlay::kReboundFactor));
}

GAME_FUNC(0x804C1CB0, 0x5C, hanging_hazard_block_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kBlockMotions);
}

GAME_FUNC(0x804C1D0C, 0x70, hanging_hazard_block_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Overlay::kBlockEntries);
}

GAME_FUNC(0x804C1D7C, 0x14, hanging_hazard_block_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, DroppingBlockWork::pose_step, int16_t{0});
    f.set(w, DroppingBlockWork::rest_y, f.get(o, GameObject::local_pos[1]));
}

// hanging_hazard_block_work_alloc: r2 = the block's work record, filled, or 0.
GAME_FUNC(0x804C1D90, 0x44, hanging_hazard_block_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, DroppingBlockWork::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) f.call<hanging_hazard_block_work_init>(o);
    f.ret(w);
}

// hanging_hazard_block_make_rope: r2 = 1 when the block's rope was made, attached and listed.
GAME_FUNC(0x804C1DD4, 0x98, hanging_hazard_block_make_rope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t rope = spawn_rope(f, Overlay::kBlockRopeKind, kBlockRopeY);
    if (rope == 0) return f.ret(0);
    f.call<object_child_attach>(o, rope);
    f.call<object_category_lists_register>(rope);
    f.ret(1);
}

GAME_FUNC(0x804C1E6C, 0x18, hanging_hazard_block_set_contact) {
    Frame f(rdram, ctx);
    install_contact(f, address_of<hanging_hazard_block_contact>());
}

// hanging_hazard_block_init: init of the dropping block; without its work record or its rope it goes.
GAME_FUNC(0x804C1E84, 0xA8, hanging_hazard_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<hanging_hazard_block_work_alloc>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    init_hazard(f, o, Overlay::kBlockGraphics);
    f.call<hanging_hazard_block_set_state>(o, kMode, kBlockStartVariant, 0u);
    f.call<hanging_hazard_block_set_contact>(o);
    if (U32(f.call<hanging_hazard_block_make_rope>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<hanging_hazard_block_start_entry>(o);
}

GAME_FUNC(0x804C1F2C, 0x60, hanging_hazard_block_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<hanging_hazard_block_set_motion>(f, overlay_base() + Overlay::kBlockStates,
                                                                              Overlay::kBlockStateRow);
}

// hanging_hazard_pendulum_pose_step: the pendulum's pose steps.
GAME_FUNC(0x804C1F8C, 0x7C, hanging_hazard_pendulum_pose_step) {
    Frame f(rdram, ctx);
    step_pose_table(f, overlay_base() + Overlay::kPendulumSteps, ArcPendulumWork::pose_step);
}

GAME_FUNC(0x804C2008, 0x20, hanging_hazard_pendulum_pose_start) {
    Frame f(rdram, ctx);
    start_pose_steps(f, overlay_base() + Overlay::kPendulumSteps, address_of<hanging_hazard_pendulum_pose_step>());
}

GAME_FUNC_SAME(0x804C2028, 0x5C, hanging_hazard_pendulum_run_step, hanging_hazard_block_run_step);

GAME_FUNC(0x804C2084, 0x50, hanging_hazard_pendulum_step_and_turn) {
    Frame f(rdram, ctx);
    step_and_turn<hanging_hazard_pendulum_run_step, hanging_hazard_pendulum_set_motion>(f);
}

GAME_FUNC_SAME(0x804C20D4, 0x40, hanging_hazard_pendulum_contact, hanging_hazard_block_contact);

// The swing: the angle moves on by its speed, and the speeds are what takes
// the pendulum to its point of the arc (scaled by the stage's step factors);
// the sine of the angle pulls the speed back toward the bottom.
GAME_FUNC(0x804C2114, 0xE0, hanging_hazard_pendulum_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const float angle = f.get(w, ArcPendulumWork::angle) + f.get(w, ArcPendulumWork::angular_speed);
    f.set(w, ArcPendulumWork::angle, angle);
    f.set(o, GameObject::local_rot[2], angle);
    const float c = f.call_f<angle_cosine>(angle);
    const float s = f.call_f<angle_sine>(angle);
    f.set(o, GameObject::velocity[0],
          (s * kArcRadius * f.get(stage, StageDesc::step_factor_x) + f.get(w, ArcPendulumWork::low_x)) -
              f.get(o, GameObject::local_pos[0]));
    f.set(o, GameObject::velocity[1],
          ((c - 1.0f) * (f.get(stage, StageDesc::step_factor_y) * kArcRadius) + f.get(w, ArcPendulumWork::low_y)) -
              f.get(o, GameObject::local_pos[1]));
    f.set(w, ArcPendulumWork::angular_speed,
          f.get(w, ArcPendulumWork::angular_speed) + overlay_f32(f, Overlay::kSineFactor) * s);
}

// hanging_hazard_pendulum_turn_rope: the rope turns with the pendulum.
GAME_FUNC(0x804C21F4, 0x58, hanging_hazard_pendulum_turn_rope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t rope = child_of_kind(f, o, Overlay::kPendulumRopeKind);
    if (rope == 0) return;
    const uint32_t w = work_of(f, rope);
    if (w == 0) return;
    f.set(w, game::PendulumRopeWork::angle, f.get(work_of(f, o), ArcPendulumWork::angle));
}

GAME_FUNC(0x804C224C, 0x30, hanging_hazard_pendulum_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_hazard_pendulum_step_and_turn>(o);
    f.call<hanging_hazard_pendulum_swing>(o);
    f.call<hanging_hazard_pendulum_turn_rope>(o);
}

GAME_FUNC(0x804C227C, 0x5C, hanging_hazard_pendulum_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kPendulumMotions);
}

GAME_FUNC(0x804C22D8, 0x70, hanging_hazard_pendulum_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Overlay::kPendulumEntries);
}

GAME_FUNC(0x804C2348, 0x30, hanging_hazard_pendulum_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ArcPendulumWork::angle, 0.0f);
    f.set(w, ArcPendulumWork::angular_speed, overlay_f32(f, Overlay::kStartSpeed));
    f.set(w, ArcPendulumWork::low_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, ArcPendulumWork::low_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, ArcPendulumWork::pose_step, int16_t{0});
}

GAME_FUNC(0x804C2378, 0x44, hanging_hazard_pendulum_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, ArcPendulumWork::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) f.call<hanging_hazard_pendulum_work_init>(o);
    f.ret(w);
}

// hanging_hazard_pendulum_make_rope: r2 = 1 when the pendulum's rope was made and attached, facing its way.
GAME_FUNC(0x804C23BC, 0x98, hanging_hazard_pendulum_make_rope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t rope = spawn_rope(f, Overlay::kPendulumRopeKind, 0.0f);
    if (rope == 0) return f.ret(0);
    f.set(rope, GameObject::pose, f.get(o, GameObject::pose));
    f.call<object_child_attach>(o, rope);
    f.ret(1);
}

GAME_FUNC(0x804C2454, 0x18, hanging_hazard_pendulum_set_contact) {
    Frame f(rdram, ctx);
    install_contact(f, address_of<hanging_hazard_pendulum_contact>());
}

// hanging_hazard_pendulum_init: init of the pendulum; without its work record or its rope it goes.
GAME_FUNC(0x804C246C, 0xA8, hanging_hazard_pendulum_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<hanging_hazard_pendulum_work_alloc>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    init_hazard(f, o, Overlay::kPendulumGraphics);
    f.call<hanging_hazard_pendulum_set_state>(o, kMode, 0u, 0u);
    f.call<hanging_hazard_pendulum_set_contact>(o);
    if (U32(f.call<hanging_hazard_pendulum_make_rope>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<hanging_hazard_pendulum_start_entry>(o);
}

GAME_FUNC(0x804C2514, 0x5C, hanging_hazard_pendulum_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<hanging_hazard_pendulum_set_motion>(
        f, overlay_base() + Overlay::kPendulumStates, 4);
}
