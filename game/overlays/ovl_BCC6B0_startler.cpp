// The startler: walks and turns on its own, jumps in alarm when the player
// comes close in front of it, bumps the player away, can be held and
// thrown, and bursts at the partner's touch.
#define GAME_SECTION_ROM 0xBCC6B0u
#define GAME_SECTION_RAM 0x8046C450u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/startler.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

#include <algorithm>

using game::GameObject;
using game::ObjStepBlock;
using game::StartlerFrame;
using game::StartlerWork;
using Data = game::StartlerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kHold = 100, kThrow = 103;
constexpr uint8_t kPlay = 1, kBurstMode = 2;
constexpr uint8_t kWait = 0, kWatchAhead = 1, kChoiceA = 2, kChoiceB = 3, kAltWalk = 6, kLongWalk = 7, kTurnBack = 8,
                  kJump = 9, kJumpFall = 10, kJumpLand = 11, kStartled = 12, kTurned = 13, kPeek = 14, kBump = 15,
                  kThrown = 16;
constexpr int32_t kWatchFrames = 30, kWalkFrames = 100, kRestFrames = 20, kLongWalks = 2;
constexpr int32_t kBumpPause = 3, kThrowPause = 10;
constexpr uint32_t kTopSide = 3, kSide1 = 1;
constexpr uint32_t kBurstSlot = 6, kAlarmSlot = 16;
constexpr uint32_t kBurstKind = 0x400E;
constexpr int32_t kBumpSound = 43, kStepSound = 74, kAlarmSound = 75, kLookSound = 76;
constexpr float kRange = 60.0f, kReach = 40.0f;
constexpr float kJumpSpeed = -4.0f, kBumpHop = -2.5f, kPlayerPush = 3.0f;

uint32_t facing(const game::Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
float pos(const game::Frame& f, uint32_t o, uint32_t i) { return GameObject::local_pos.get(f.rdram, o, i); }
uint8_t sub_mode(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::sub_state); }

void enter(const game::Frame& f, uint32_t o, uint8_t sub) { f.call<startler_set_state>(o, kPlay, sub); }
void y_step(const game::Frame& f, uint32_t o) { f.call<velocity_component_approach>(GameObject::velocity.at(o), 1); }
bool animate(const game::Frame& f, uint32_t o) { return f.call<startler_animate>(o) != 0; }
void move(const game::Frame& f, uint32_t o) {
    const auto face = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kMovements + 4 * face), o);
}
void sound(const game::Frame& f, uint32_t o, int32_t n) {
    f.call<sound_request_effect>(
        n, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}
int32_t count_frame(const game::Frame& f, uint32_t o) {
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    return n;
}
// The action counter stops at the byte table's last entry: the counter
// picks the table's byte by counter >> 2, and nothing resets it in some
// sub-modes.
void count_action(const game::Frame& f, uint32_t w) {
    f.set(w, StartlerWork::actions, std::min(f.get(w, StartlerWork::actions) + 1, StartlerWork::kLastAction));
}
uint32_t contact_word(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::contact);
}

// The player within reach on the given side of it (its facing, or the
// facing turned for behind).
bool player_near(const game::Frame& f, uint32_t o, uint32_t player, uint32_t side) {
    return f.call<startler_in_range>(pos(f, player, 0), pos(f, o, 0), pos(f, player, 1), pos(f, o, 1), side) != 0;
}

// Alarm: the jump, the stage's alarm service and the sound.
void alarm(const game::Frame& f, uint32_t o) {
    enter(f, o, kJump);
    GameObject::velocity.set(f.rdram, o, 1, kJumpSpeed);
    game::kinds::call_service(f, kAlarmSlot, o, 12u, 8.0f, -16.0f, 0.0f, 0u);
    sound(f, o, kAlarmSound);
}
void rest_then_walk(const game::Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    f.set(w, StartlerWork::wait_next, kLongWalk);
    f.set(w, StartlerWork::wait_frames, kRestFrames);
    enter(f, o, kWait);
}

}  // namespace

// startler_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x8046C450, 0x10, startler_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<startler_init>());
}

// startler_set_contact: the contact routine in the probe header.
GAME_FUNC(0x8046C460, 0x18, startler_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, game::address_of<startler_contact>());
}

// Init: shown, its display table, the contact and event routines, a
// cleared work record, then watching ahead.
GAME_FUNC(0x8046C478, 0x94, startler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDisplayTable);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<startler_set_contact>(o);
    f.set(o, GameObject::message_routine, game::address_of<startler_event>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, StartlerWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, StartlerWork::actions, 0);
    f.set(w, StartlerWork::walks, 0);
    f.set(w, StartlerWork::pause, 0);
    enter(f, o, kWatchAhead);
    f.set(game::ObjectRun::change_flag, 1);
}

// Contact: while paused a touch only counts down; the player is bumped
// away (unless it lands on top) and the partner bursts it.
GAME_FUNC(0x8046C50C, 0x104, startler_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const auto side = U32(f.call<box_nearest_side>(f.arg_u32(2), f.arg_u32(3)));
    const uint32_t w = work_of(f, o);
    const int32_t pause = f.get(w, StartlerWork::pause);
    if (pause != 0) {
        f.set(w, StartlerWork::pause, pause - 1);
        return;
    }
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        if (side != kTopSide) {
            enter(f, o, kBump);
            f.call<shared_state_request_knock_vertical>(other, kBumpHop);
            const bool first = side == kSide1;
            GameObject::velocity.set(rdram, o, 0,
                                     overlay_f32(f, first ? Data::kBumpSpeedSide1 : Data::kBumpSpeedOther));
            GameObject::velocity.set(rdram, other, 0, first ? -kPlayerPush : kPlayerPush);
            sound(f, o, kBumpSound);
        }
        f.set(w, StartlerWork::pause, kBumpPause);
    } else if (kind == game::ObjId::kPartnerKind) {
        f.call<startler_set_state>(o, kBurstMode, 0);
    }
}

// Held: the held scale.
GAME_FUNC(0x8046C610, 0x14, startler_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = overlay_f32(f, Data::kHeldScale);
    GameObject::local_scale.set(rdram, o, 0, s);
    GameObject::local_scale.set(rdram, o, 1, s);
}

// startler_launch: launch along the player's aim, away from the side it faces.
GAME_FUNC(0x8046C624, 0xCC, startler_launch) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), o = f.arg_u32(1);
    const float p = GameObject::local_rot.get(rdram, player, 2);
    const float hold = f.get(f.get(player, GameObject::work), game::ObjWork::hold_angle);
    const bool mirrored = f.call<object_mirror_flag>(player) != 0;
    const float a = mirrored ? hold - p : hold + p;
    GameObject::velocity.set(rdram, o, 1, 4.0f * f.call_f<angle_sine>(a) * overlay_f32(f, Data::kThrowY));
    const float vx = 4.0f * f.call_f<angle_cosine>(a) * overlay_f32(f, Data::kThrowX);
    GameObject::velocity.set(rdram, o, 0, mirrored ? vx : -vx);
}

// Events: held (motion off, the held state) and thrown.
GAME_FUNC(0x8046C6F0, 0x9C, startler_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto code = static_cast<uint8_t>(f.arg_u32(1));
    if (code == kHold) {
        f.set(o, GameObject::state_routine, game::address_of<startler_state_held>());
        f.set(o, GameObject::motion_routine, 0);
    } else if (code == kThrow) {
        f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
        enter(f, o, kThrown);
        // A throw comes from the player's release; without one it drops.
        const uint32_t player = game::player(f);
        if (player != 0) f.call<startler_launch>(player, o);
        f.set(work_of(f, o), StartlerWork::pause, kThrowPause);
    }
}

// startler_apply_frame: the scale and angle of the animation frame.
GAME_FUNC(0x8046C78C, 0x38, startler_apply_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t fr =
        f.get(work_of(f, o), StartlerWork::frames) +
        StartlerFrame::kSize * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    GameObject::local_scale.set(rdram, o, 0, f.get(fr, StartlerFrame::scale_x));
    GameObject::local_scale.set(rdram, o, 1, f.get(fr, StartlerFrame::scale_y));
    GameObject::local_rot.set(rdram, o, 2, f.get(fr, StartlerFrame::angle));
}

// startler_start_entry: the step entry of the step index: its start routine, the first pose and
// the frame table; an entry without a start routine changes none of them.
GAME_FUNC(0x8046C7C4, 0x8C, startler_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto index = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t entry = overlay_base() + Data::kStepEntries + game::ObjStateEntry::kSize * index;
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    game::kinds::show_step_pose(f, o);
    f.set(work_of(f, o), StartlerWork::frames, f.rd<uint32_t>(overlay_base() + Data::kFrameTables + 4 * index));
    f.call<startler_apply_frame>(o);
}

// Animation step: r2 = 1 when the step routine reports the end.
GAME_FUNC(0x8046C850, 0x7C, startler_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    const bool ended = static_cast<int32_t>(f.call_addr(step, o)) == 1;
    game::kinds::show_step_pose(f, o);
    f.call<startler_apply_frame>(o);
    f.ret(ended ? 1 : 0);
}

// Timed wait: the wait's sub-mode once its frames are up.
GAME_FUNC(0x8046C8CC, 0x60, startler_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    const uint32_t w = work_of(f, o);
    if (count_frame(f, o) >= f.get(w, StartlerWork::wait_frames)) enter(f, o, f.get(w, StartlerWork::wait_next));
}

// startler_in_range: range test (player x, own x, player y, own y, facing): within 60 ahead on
// the facing's side and 40 up or down, bounds included.
GAME_FUNC(0x8046C92C, 0xF0, startler_in_range) {
    Frame f(rdram, ctx);
    const float px = f.arg_f(0), ox = f.arg_f(1), py = f.arg_word_f(2), oy = f.arg_word_f(3);
    const bool ahead = f.arg_u32(4) != 0 ? px >= ox && px - ox <= kRange : ox >= px && ox - px <= kRange;
    f.ret(ahead && oy - kReach <= py && py <= oy + kReach ? 1 : 0);
}

// Watching ahead: the alarm when the player is in front, else after 30
// frames the sub-mode the action counter picks.
GAME_FUNC(0x8046CA1C, 0x13C, startler_state_watch_ahead) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    y_step(f, o);
    if (player_near(f, o, player, facing(f, o))) return alarm(f, o);
    if (count_frame(f, o) < kWatchFrames) return;
    const uint32_t w = work_of(f, o);
    enter(
        f, o,
        f.rd<uint8_t>(overlay_base() + Data::kDecisions + static_cast<uint32_t>(f.get(w, StartlerWork::actions) >> 2)));
    count_action(f, w);
    if (sub_mode(f, o) != kAltWalk) sound(f, o, kLookSound);
}

// startler_state_decide: A decision on the sub-mode's first frame.
GAME_FUNC(0x8046CB58, 0xA8, startler_state_decide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    if (count_frame(f, o) <= 0) return;
    const uint32_t w = work_of(f, o);
    const uint8_t next = (f.get(w, StartlerWork::actions) & 0x2) != 0 ? kWatchAhead
                         : sub_mode(f, o) == kChoiceA                 ? kChoiceB
                                                                      : 5;
    enter(f, o, next);
    count_action(f, w);
}

// Watching behind: startled when the player is behind, else after 30
// frames on to sub-mode 2 or 4.
GAME_FUNC(0x8046CC00, 0xC4, startler_state_watch_behind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    y_step(f, o);
    if (player_near(f, o, player, facing(f, o) ^ 1)) enter(f, o, kStartled);
    if (count_frame(f, o) < kWatchFrames) return;
    enter(f, o, sub_mode(f, o) == kChoiceB ? kChoiceA : 4);
    count_action(f, work_of(f, o));
}

// startler_velocity_step_a: velocity step, x then y.
GAME_FUNC(0x8046CCC4, 0x34, startler_velocity_step_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
}
GAME_FUNC_SAME(0x8046CCF8, 0x34, startler_velocity_step_b, startler_velocity_step_a);

// Walking: steps with their sound, the alarm when the player is in front,
// and after 100 frames watching again, or the long walk after two.
GAME_FUNC(0x8046CD2C, 0x170, startler_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    if (animate(f, o)) sound(f, o, kStepSound);
    move(f, o);
    if (player_near(f, o, player, facing(f, o))) return alarm(f, o);
    if (count_frame(f, o) < kWalkFrames) return;
    const uint32_t w = work_of(f, o);
    enter(f, o, f.get(w, StartlerWork::walks) <= kLongWalks ? kWatchAhead : kLongWalk);
    f.set(w, StartlerWork::actions, 0);
    f.set(w, StartlerWork::walks, f.get(w, StartlerWork::walks) + 1);
}

// Turning: the facing flipped into sub-mode 8, whose end watches again.
GAME_FUNC(0x8046CE9C, 0x90, startler_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    if (!animate(f, o)) return;
    if (sub_mode(f, o) == kTurnBack) {
        enter(f, o, kWatchAhead);
        f.set(work_of(f, o), StartlerWork::walks, 0);
        f.set(work_of(f, o), StartlerWork::actions, 0);
    } else {
        f.set(o, GameObject::pose, static_cast<int32_t>(facing(f, o) ^ 1));
        enter(f, o, kTurnBack);
    }
}

// startler_state_alarm_jump: in the air after the alarm: landed on a floor, or falling once the rise
// is spent.
GAME_FUNC(0x8046CF2C, 0xB4, startler_state_alarm_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    animate(f, o);
    if ((contact_word(f, o) & game::ObjProbeSet::kFloorContact) != 0) return enter(f, o, kJumpLand);
    if (sub_mode(f, o) == kJump && GameObject::velocity.get(rdram, o, 1) >= 0.0f) {
        enter(f, o, kJumpFall);
        f.set(work_of(f, o), StartlerWork::actions, 0);
    }
}

// startler_state_peek_or_walk: at the animation's end: the long walk after two, else a peek.
GAME_FUNC(0x8046CFE0, 0x78, startler_state_peek_or_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    if (animate(f, o)) enter(f, o, f.get(work_of(f, o), StartlerWork::walks) > kLongWalks ? kLongWalk : kPeek);
}

// startler_state_turn_about: at the animation's end: turned about.
GAME_FUNC(0x8046D058, 0x58, startler_state_turn_about) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    if (!animate(f, o)) return;
    f.set(o, GameObject::pose, static_cast<int32_t>(facing(f, o) ^ 1));
    enter(f, o, kTurned);
}

// startler_state_back_to_watch: at the animation's end: watching again.
GAME_FUNC(0x8046D0B0, 0x50, startler_state_back_to_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    y_step(f, o);
    if (!animate(f, o)) return;
    enter(f, o, kWatchAhead);
    f.set(work_of(f, o), StartlerWork::actions, 0);
}

// startler_state_long_walk: the long walk, which a touch ahead turns into a bump.
GAME_FUNC(0x8046D100, 0xAC, startler_state_long_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (animate(f, o)) sound(f, o, kStepSound);
    move(f, o);
    if (contact_word(f, o) >= 0x10000000u) {
        enter(f, o, kBump);
        sound(f, o, kBumpSound);
    }
}

// startler_state_move_then_rest: moving out the animation, then a rest of 20 frames before the long walk.
GAME_FUNC(0x8046D1AC, 0x6C, startler_state_move_then_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (animate(f, o)) rest_then_walk(f, o);
}

// Thrown: the scale grows back; landed at rest, a rest of 20 frames
// before the long walk.
GAME_FUNC(0x8046D218, 0xF0, startler_state_thrown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float grow = overlay_f32(f, Data::kRegrowth);
    for (uint32_t i = 0; i < 2; i++)
        GameObject::local_scale.set(
            rdram, o, i,
            std::min(GameObject::local_scale.get(rdram, o, i) + grow, GameObject::base_scale.get(rdram, o, i)));
    f.set(o, GameObject::hidden, 0);
    move(f, o);
    if ((contact_word(f, o) & game::ObjProbeSet::kFloorContact) != 0 && GameObject::velocity.get(rdram, o, 0) == 0.0f)
        rest_then_walk(f, o);
}

// Burst: hidden, its subtree released, and the burst effect where it was.
GAME_FUNC(0x8046D308, 0x54, startler_burst) {
    Frame f(rdram, ctx);
    game::kinds::burst_and_release(f, kBurstSlot, overlay_base() + Data::kBurstScale, kBurstKind);
}

// startler_set_motion: the sub-mode's motion for a facing and its step index; the rest of the
// motion block cleared.
GAME_FUNC(0x8046D35C, 0x8C, startler_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_compact_motion(f, overlay_base() + Data::kMotions, overlay_base() + Data::kStepIndexes);
}

// Enter a mode: the frame counter restarted, the routine from the table,
// the motion of the facing and the sub-mode's animation.
GAME_FUNC(0x8046D3E8, 0x78, startler_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * (Data::kSubModes * mode + sub)));
    f.call<startler_set_motion>(o, facing(f, o));
    f.call<startler_start_entry>(o);
}
