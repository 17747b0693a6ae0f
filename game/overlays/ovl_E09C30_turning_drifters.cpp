// Two drifters that bob about the height they were placed at and drift
// sideways, pulled toward a target speed; when the drift changes sign they
// stop, play a turn and go on the other way. One of them can also face the
// player.
#define GAME_SECTION_ROM 0xE09C30u
#define GAME_SECTION_RAM 0x806F6D90u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/turning_drifters.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using Data = game::TurningDriftersOverlay;
using Work = game::TurningDrifterWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

int32_t motion_index_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::motion_index); }

float velocity_x(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::velocity[0]); }

void enter(const game::Frame& f, uint32_t o, uint8_t set, int32_t motion);

// What every state routine does each frame, pull, pose and bob in the
// order the routine gives them; r2 of the pose step.
bool pull_bob_step(const game::Frame& f, uint32_t o);
void pull_step_bob(const game::Frame& f, uint32_t o);

}  // namespace

// Entry: r4 = the kind code's address; the second kind's init for its code,
// the first kind's for every other.
GAME_FUNC(0x806F6D90, 0x44, turning_drifter_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == Data::kSecondKind ? game::address_of<turning_drifter_init_second>()
                                    : game::address_of<turning_drifter_init_first>());
}

// (object, motion index): descriptor [set][index] copied into the object.
GAME_FUNC(0x806F6DD4, 0x4C, turning_drifter_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotionSets, o);
    f.call<object_motion_params_load>(o, list + game::MotionDescriptor::kSize * n);
}

// (velocity vector, component): one step toward the target while short of
// it. No clamp: the step carries its own sign and may pass the target.
GAME_FUNC(0x806F6E20, 0x70, turning_drifter_pull_velocity) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), i = f.arg_u32(1);
    const float current = f.rd<float>(v + 4 * i), target = f.rd<float>(v + 4 * (i + 6)),
                step = f.rd<float>(v + 4 * (i + 9));
    if ((target < 0.0f && current > target) || (target >= 0.0f && current < target))
        f.wr<float>(v + 4 * i, current + step);
}

// The pose the descriptor names in the current set: its start routine and,
// when it had one, the pose of its current step.
GAME_FUNC(0x806F6E90, 0x78, turning_drifter_start_pose) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kPoseSets);
}

// The pose's step routine and the pose it reached; r2 = its result (1: the
// pose has run out), 0 when there is none.
GAME_FUNC(0x806F6F08, 0x5C, turning_drifter_step_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(GameObject::step_block.at(o), game::ObjStepBlock::routine);
    if (routine == 0) return f.ret(0);
    const auto result = static_cast<int32_t>(f.call_addr(routine, o));
    game::kinds::show_step_pose(f, o);
    f.ret(result);
}

// The bob: below home the rise grows to its limit, at or above it the
// speed falls to its limit.
GAME_FUNC(0x806F6F64, 0x88, turning_drifter_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float home = f.get(game::work_of(f, o), Work::home_y);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (f.get(o, GameObject::world_pos[1]) < home) {
        if (vy < overlay_f32(f, Data::kBobRiseLimit))
            f.set(o, GameObject::velocity[1], vy + overlay_f32(f, Data::kBobRise));
    } else if (vy > overlay_f32(f, Data::kBobFallLimit)) {
        f.set(o, GameObject::velocity[1], vy - overlay_f32(f, Data::kBobFall));
    }
}

// After a turn's first pose: the second, in the same direction.
GAME_FUNC(0x806F6FEC, 0x5C, turning_drifter_state_turn_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (pull_bob_step(f, o)) enter(f, o, Data::kAfterTurn, motion_index_of(f, o));
}

// A turn in progress: once its pose has run out, the set it resumes in.
GAME_FUNC(0x806F7048, 0x70, turning_drifter_state_turning) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (pull_bob_step(f, o)) enter(f, o, f.get(game::work_of(f, o), Work::resume_set), motion_index_of(f, o));
}

// Drift about home: past home x the way it goes, the drift starts again.
GAME_FUNC(0x806F70B8, 0xA8, turning_drifter_state_about_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float home = f.get(game::work_of(f, o), Work::home_x), x = f.get(o, GameObject::world_pos[0]);
    const int32_t index = motion_index_of(f, o);
    if (index != 0 ? x > home : home > x) enter(f, o, Data::kSecondStart, index);
    pull_step_bob(f, o);
}

// Watch for a turn: a drift that went against its direction stops and turns
// to the other one.
GAME_FUNC(0x806F7160, 0xC4, turning_drifter_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t index = motion_index_of(f, o);
    const float vx = velocity_x(f, o);
    if ((index != 0 && vx < 0.0f) || (index == 0 && vx > 0.0f)) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(game::work_of(f, o), Work::resume_set, Data::kResume);
        enter(f, o, Data::kTurn, index != 0 ? 0 : 1);
    }
    pull_step_bob(f, o);
}

// Plain drift.
GAME_FUNC(0x806F7224, 0x38, turning_drifter_state_drift) {
    Frame f(rdram, ctx);
    pull_step_bob(f, f.arg_u32(0));
}

// Face the player, every frame it stays the routine; without a player it
// waits.
GAME_FUNC(0x806F725C, 0x64, turning_drifter_state_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    enter(f, o, Data::kFacing, f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::local_pos[0]) ? 0 : 1);
}

// What both inits share: shown, full, the display data, the default motion
// and the work record.
GAME_FUNC(0x806F72C0, 0x78, turning_drifter_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    // Twelve bytes always fit the inline work area: this cannot fail.
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, Work::spare, int16_t{0});
}

namespace {

void remember_home(const game::Frame& f, uint32_t o) {
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::home_y, f.get(o, GameObject::local_pos[1]));
}

}  // namespace

// Init of the first kind: born in its start set.
GAME_FUNC(0x806F7338, 0x4C, turning_drifter_init_first) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<turning_drifter_init_common>(o);
    enter(f, o, Data::kFirstStart, 0);
    remember_home(f, o);
}

// Init of the second kind: born in its start set, already drifting left.
GAME_FUNC(0x806F7384, 0x58, turning_drifter_init_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<turning_drifter_init_common>(o);
    enter(f, o, Data::kSecondStart, 0);
    f.set(o, GameObject::velocity[0], Data::kSecondStartSpeed);
    remember_home(f, o);
}

// (object, mode, set, motion index): the routine of the state table, the
// motion descriptor and the pose.
GAME_FUNC(0x806F73DC, 0x74, turning_drifter_enter) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<turning_drifter_load_motion, turning_drifter_start_pose>(
        f, overlay_base() + Data::kStateTable, Data::kStateRow);
}

namespace {

void enter(const game::Frame& f, uint32_t o, uint8_t set, int32_t motion) {
    f.call<turning_drifter_enter>(o, uint32_t{Data::kModeLive}, uint32_t{set}, static_cast<uint32_t>(motion));
}

bool pull_bob_step(const game::Frame& f, uint32_t o) {
    f.call<turning_drifter_pull_velocity>(GameObject::velocity.at(o), 0u);
    f.call<turning_drifter_bob>(o);
    return f.call<turning_drifter_step_pose>(o) != 0;
}

void pull_step_bob(const game::Frame& f, uint32_t o) {
    f.call<turning_drifter_pull_velocity>(GameObject::velocity.at(o), 0u);
    f.call<turning_drifter_step_pose>(o);
    f.call<turning_drifter_bob>(o);
}

}  // namespace
