// Kind 0x4075, the patrolling walker: walks to and fro within 100 units of
// its home x, turns at each end, waits, jumps at the player and hurts it on
// contact. Its states, motions, pose sequences and the handlers bound to
// them are tables of the overlay's data.
#define GAME_SECTION_ROM 0xB7A460u
#define GAME_SECTION_RAM 0x8040E7A0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/patrol_walker.h"
#include "game/records/probes.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PatrolWalkerOverlay;
using W = PatrolWalkerWork;

GAME_OVERLAY_SECTION(PatrolWalkerOverlay::kCodeSize);

namespace {

constexpr float kPatrolRange = 100.0f;
constexpr float kWaitFrames = 60.0f;
constexpr float kJumpFrames = 120.0f;
constexpr float kJumpRise = 2160.0f;
constexpr float kReach = 55.0f;
constexpr uint32_t kResultDone = 2;  // the step routine's "sequence finished" result

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t sub_state(const Frame& f, uint32_t o) { return f.get(o, GameObject::sub_state); }
uint32_t motion_index(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::motion_index)); }

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub, uint32_t motion) {
    f.call<patrol_walker_set_state>(o, mode, sub, motion);
}

// The pose of the current step of the current state entry.
void show_step_pose(const Frame& f, uint32_t o) {
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t poses = f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::frame_ids);
    const uint32_t step = static_cast<uint32_t>(f.get(block, ObjStepBlock::step));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(poses + 2 * step));
}

bool sequence_restarted(const Frame& f, uint32_t o) {
    const uint32_t block = GameObject::step_block.at(o);
    return f.get(block, ObjStepBlock::step) == 0 && f.get(block, ObjStepBlock::tick) == 0;
}

// The player, and whether its probe box reaches the object (in x and y).
struct Player {
    uint32_t object;
    bool overlaps;
};
Player overlap(const Frame& f, uint32_t o) {
    const uint32_t p = static_cast<uint32_t>(f.call<player_find>());
    // The console reads through a missing player or probe set; no player
    // means nothing is touched.
    if (p == 0) return {0, false};
    const uint32_t set = f.get(p, GameObject::probe_set);
    const uint32_t h = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (h == 0) return {p, false};
    const float s = f.get(f.get(h, ProbeHeader::scale), ProbeScale::y);
    const float r = static_cast<float>(f.get(h, ProbeHeader::box_half[1])) * s + kReach;
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = static_cast<float>(f.get(h, ProbeHeader::surface_centre[1])) * s +
                     f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    return {p, r * r > dx * dx + dy * dy};
}

// Sub-state 0: a leap that lands on the player 120 frames on.
void aim_jump(const Frame& f, uint32_t o) {
    const uint32_t p = static_cast<uint32_t>(f.call<player_find>());
    if (p == 0) {
        f.set(o, GameObject::motion_routine, 0u);
        for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::velocity[0],
          (f.get(p, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0])) / kJumpFrames);
    f.set(o, GameObject::velocity[2],
          (f.get(p, GameObject::local_pos[2]) - f.get(o, GameObject::local_pos[2])) / kJumpFrames);
    const float a = kJumpRise - 2.0f * (f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]));
    const float b = f.rd<float>(data(D::kJumpB)), k = f.rd<float>(data(D::kJumpF));
    const float g = -2.0f * k * a;
    const float vy = b * b >= g ? (std::sqrt(b * b - g) - b) / -2.0f : -(a * k) / b;
    f.set(o, GameObject::velocity[1], vy);
}

// Walking toward minus x (Sign -1) or plus x (Sign 1): speed up to the
// descriptor's maximum, one step a frame, unclamped.
template <int Sign>
void accelerate(const Frame& f, uint32_t o) {
    const float v = f.get(o, GameObject::velocity[0]), top = f.get(o, GameObject::target_velocity[0]);
    const float step = f.get(o, GameObject::velocity_step[0]);
    if (Sign < 0 ? v > -top : v < top) f.set(o, GameObject::velocity[0], v + Sign * step);
}

// Past the end of the patrol (strictly): turn, facing back toward home.
template <int Sign>
void limit_test(const Frame& f, uint32_t o) {
    const float home = f.get(work_of(f, o), W::home[0]), x = f.get(o, GameObject::local_pos[0]);
    const bool past = Sign < 0 ? home - kPatrolRange > x : x > home + kPatrolRange;
    if (past) set_state(f, o, 1, 2, Sign < 0 ? 1 : 0);
}

template <int Sign, auto Accelerate, auto Limit>
void walk(const Frame& f, uint32_t o) {
    if (f.call<patrol_walker_hit_player>(o) != 0) return set_state(f, o, 1, 3, motion_index(f, o));
    f.call<Accelerate>(o);
    f.call<Limit>(o);
}

// The turn handlers: face the new way when the turn's sequence ends, and
// walk on at its first restart.
template <int32_t Facing>
void turn_handler(const Frame& f) {
    const uint32_t o = f.arg_u32(0), result = f.arg_u32(1);
    if (result == kResultDone && f.get(o, GameObject::pose) != Facing) f.set(o, GameObject::pose, Facing);
    if (!sequence_restarted(f, o)) return;
    const uint32_t w = work_of(f, o);
    const int32_t n = f.get(w, W::restarts) + 1;
    f.set(w, W::restarts, n);
    if (n == 1) set_state(f, o, 1, 1, static_cast<uint32_t>(Facing));
}

// The handlers that change state when the sequence ends.
template <uint32_t Sub, uint32_t Motion, bool EndsWait>
void done_handler(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (f.arg_u32(1) != kResultDone) return;
    if (EndsWait) f.set(work_of(f, o), W::wait_frames, 0.0f);
    set_state(f, o, 1, Sub, Motion);
}

template <uint32_t Sound>
void request_sound(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Sound, pan);
}

template <uint16_t Pose, auto Request>
void pose_sound(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::frame_id) == Pose && f.get(GameObject::step_block.at(o), ObjStepBlock::tick) == 0) {
        f.call<Request>(o);
    }
}

}  // namespace

// patrol_walker_entry: entry (offset 0; a0 = address of the kind id): the init for kind 0x4075,
// else 0.
GAME_FUNC(0x8040E7A0, 0x28, patrol_walker_entry) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint16_t>(f.arg_u32(0)) == D::kKind ? address_of<patrol_walker_init>() : 0u);
}

// patrol_walker_set_motion(object, motion index): the descriptor of the sub-state.
GAME_FUNC(0x8040E7C8, 0x5C, patrol_walker_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(index));
    const uint32_t table = f.rd<uint32_t>(data(D::kMotionTables) + 4 * sub_state(f, o));
    f.call<object_motion_params_load>(o, table + MotionDescriptor::kSize * index);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// patrol_walker_start_entry(object): the state entry, its routine and its pose.
GAME_FUNC(0x8040E824, 0x78, patrol_walker_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = f.rd<uint32_t>(data(D::kEntryTables) + 4 * sub_state(f, o)) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t routine = f.get(entry, ObjStateEntry::start_routine);
    if (routine == 0) return;
    f.call_addr(routine, o);
    show_step_pose(f, o);
}

GAME_FUNC(0x8040E89C, 0x34, patrol_walker_sound_647) {
    Frame f(rdram, ctx);
    request_sound<647>(f);
}
GAME_FUNC(0x8040E8D0, 0x34, patrol_walker_sound_648) {
    Frame f(rdram, ctx);
    request_sound<648>(f);
}
GAME_FUNC(0x8040E904, 0x40, patrol_walker_pose_7_sound) {
    Frame f(rdram, ctx);
    pose_sound<7, patrol_walker_sound_648>(f);
}
GAME_FUNC(0x8040E944, 0x40, patrol_walker_pose_15_sound) {
    Frame f(rdram, ctx);
    pose_sound<15, patrol_walker_sound_647>(f);
}

GAME_FUNC(0x8040E984, 0x84, patrol_walker_turn_handler_1) {
    Frame f(rdram, ctx);
    turn_handler<1>(f);
}
GAME_FUNC(0x8040EA08, 0x80, patrol_walker_turn_handler_0) {
    Frame f(rdram, ctx);
    turn_handler<0>(f);
}
GAME_FUNC(0x8040EA88, 0x30, patrol_walker_jump_handler_0) {
    Frame f(rdram, ctx);
    done_handler<0, 0, false>(f);
}
GAME_FUNC(0x8040EAB8, 0x30, patrol_walker_jump_handler_1) {
    Frame f(rdram, ctx);
    done_handler<0, 1, false>(f);
}
GAME_FUNC(0x8040EAE8, 0x3C, patrol_walker_walk_handler_0) {
    Frame f(rdram, ctx);
    done_handler<1, 0, true>(f);
}
GAME_FUNC(0x8040EB24, 0x3C, patrol_walker_walk_handler_1) {
    Frame f(rdram, ctx);
    done_handler<1, 1, true>(f);
}

// patrol_walker_run_step(object): the step routine, then the handler of its result
// for this state; v0 = the result.
GAME_FUNC(0x8040EB60, 0xA0, patrol_walker_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    const uint32_t r = step != 0 ? static_cast<uint32_t>(f.call_addr(step, o)) : 0u;
    const uint32_t handler =
        f.rd<uint32_t>(data(D::kResultHandlers) + D::kResultRow * sub_state(f, o) + 4 * motion_index(f, o));
    if (handler != 0) f.call_addr(handler, o, r);
    // A handler's state change shows its pose at once.
    show_step_pose(f, o);
    f.ret(r);
}

GAME_FUNC(0x8040EC00, 0x38, patrol_walker_accelerate_minus) {
    Frame f(rdram, ctx);
    accelerate<-1>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040EC38, 0x34, patrol_walker_accelerate_plus) {
    Frame f(rdram, ctx);
    accelerate<1>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040EC6C, 0x50, patrol_walker_limit_minus) {
    Frame f(rdram, ctx);
    limit_test<-1>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040ECBC, 0x50, patrol_walker_limit_plus) {
    Frame f(rdram, ctx);
    limit_test<1>(f, f.arg_u32(0));
}

// patrol_walker_player_overlaps(object): 1 when the player's box reaches it.
GAME_FUNC(0x8040ED0C, 0xA4, patrol_walker_player_overlaps) {
    Frame f(rdram, ctx);
    f.ret(overlap(f, f.arg_u32(0)).overlaps ? 1 : 0);
}

// patrol_walker_hit_player(object): on overlap, a hit on the player through its
// shared-state slot; 1 on overlap whatever the slot decided.
GAME_FUNC(0x8040EDB0, 0x80, patrol_walker_hit_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const Player p = overlap(f, o);
    if (!p.overlaps) return f.ret(0);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t v = frame.addr(0);
    for (uint32_t i = 0; i < 3; i++) {
        f.wr<float>(v + 4 * i, f.get(o, GameObject::world_pos[i]) - f.get(p.object, GameObject::world_pos[i]));
    }
    f.call<shared_state_request_contact>(p.object, o, v, 0u);
    f.ret(1);
}

// patrol_walker_state_wait(object): waits 60 frames, stepping.
GAME_FUNC(0x8040EE30, 0x70, patrol_walker_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float n = f.get(w, W::wait_frames) + 1.0f;
    f.set(w, W::wait_frames, n);
    if (kWaitFrames > n) {
        f.call<patrol_walker_run_step>(o);
    } else {
        set_state(f, o, 1, 4, motion_index(f, o));
    }
}

GAME_FUNC(0x8040EEA0, 0x50, patrol_walker_state_walk_plus) {
    Frame f(rdram, ctx);
    walk<1, patrol_walker_accelerate_plus, patrol_walker_limit_plus>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040EEF0, 0x50, patrol_walker_state_walk_minus) {
    Frame f(rdram, ctx);
    walk<-1, patrol_walker_accelerate_minus, patrol_walker_limit_minus>(f, f.arg_u32(0));
}

// patrol_walker_state_motion_step(object): the motion index's routine, then the step.
GAME_FUNC(0x8040EF40, 0x40, patrol_walker_state_motion_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call_addr(f.rd<uint32_t>(data(D::kPreStepRoutines) + 4 * motion_index(f, o)), o);
    f.call<patrol_walker_run_step>(o);
}

// patrol_walker_state_contact_step(object): contact, then the step; the contact changes no
// state here.
GAME_FUNC(0x8040EF80, 0x28, patrol_walker_state_contact_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<patrol_walker_hit_player>(o);
    f.call<patrol_walker_run_step>(o);
}
GAME_FUNC_SAME(0x8040EFA8, 0x28, patrol_walker_state_contact_step_2, patrol_walker_state_contact_step);
GAME_FUNC_SAME(0x8040EFD0, 0x28, patrol_walker_state_contact_step_3, patrol_walker_state_contact_step);

// patrol_walker_init(object): init.
GAME_FUNC(0x8040EFF8, 0xC0, patrol_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<memory_fill_bytes>(w, W::kSize, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kModel));
    for (uint32_t i = 0; i < 3; i++) f.set(w, W::home[i], f.get(o, GameObject::local_pos[i]));
    set_state(f, o, 1, 1, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
}

// patrol_walker_set_state(object, mode, sub-state, motion index): every state change.
GAME_FUNC(0x8040F0B8, 0x338, patrol_walker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF, motion = f.arg_u32(3);
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::kind_word, 0);  // a float here: 0.0 has the same bits
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    // Only a drawn-by-default object takes the state's routine.
    if (f.get(o, GameObject::draw_type) == 0) {
        f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateRoutines) + D::kStateRow * mode + 4 * sub));
    }
    f.call<patrol_walker_set_motion>(o, motion);
    f.call<patrol_walker_start_entry>(o);
    if (sub == 1) {
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    } else if (sub == 0) {
        aim_jump(f, o);
    } else {
        f.set(o, GameObject::motion_routine, 0u);
    }
    f.set(work_of(f, o), W::restarts, 0);
}
