// A floating chaser that bobs on a spring about its height and keeps near
// its home height; it watches the player and, when the player moves on the
// side it faces, flies at the player within its speed limits, turning and
// pausing through a chain of sub-states, each with its own motion and
// poses.
#define GAME_SECTION_ROM 0xDFEA80u
#define GAME_SECTION_RAM 0x806EA7D0u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/bobbing_chaser.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "overlays/kind_routines.h"

using game::BobbingChaserWork;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using Data = game::BobbingChaserOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t side_of(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::motion_index)); }

// Every change of sub-state stays in mode 1.
void select(const Frame& f, uint32_t o, uint32_t sub, uint32_t side) {
    f.call<bobbing_chaser_set_state>(o, uint32_t{Data::kMode}, sub, side);
}

void scale_speeds(const Frame& f, uint32_t o, float by) {
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * by);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * by);
}

void ease_x(const Frame& f, uint32_t o) { f.call<bobbing_chaser_ease>(GameObject::velocity.at(o), 0u); }

bool step_ended(const Frame& f, uint32_t o) { return f.call<bobbing_chaser_run_step>(o) != 0; }

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806EA7D0, 0x28, bobbing_chaser_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<bobbing_chaser_init>());
}

// (object, side): the sub-state's motion descriptor for that side.
GAME_FUNC(0x806EA7F8, 0x4C, bobbing_chaser_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(side));
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o);
    f.call<object_motion_params_load>(o, list + MotionDescriptor::kSize * side);
}

// (vector block, component): one step toward the target, not clamped, so
// the speed may pass it by less than a step and then stays.
GAME_FUNC(0x806EA844, 0x70, bobbing_chaser_ease) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), c = f.arg_u32(1);
    // The targets and the steps lie beyond the speeds as in the object.
    const uint32_t current = block + 4 * c;
    const uint32_t target_at = current + (GameObject::target_velocity.offset - GameObject::velocity.offset);
    const uint32_t step_at = current + (GameObject::velocity_step.offset - GameObject::velocity.offset);
    const float target = f.rd<float>(target_at), speed = f.rd<float>(current);
    if ((target < 0.0f && speed > target) || (target >= 0.0f && target > speed))
        f.wr<float>(current, speed + f.rd<float>(step_at));
}

// The sub-state's step entry chosen by the descriptor's word 0, its start
// routine and its pose.
GAME_FUNC(0x806EA8B4, 0x78, bobbing_chaser_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kEntries);
}

// The step routine and its pose; r2 non-zero when the steps have ended.
GAME_FUNC(0x806EA92C, 0x5C, bobbing_chaser_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// (object, sound id): panned at the chaser.
GAME_FUNC(0x806EA988, 0x38, bobbing_chaser_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// The spring bob about its height, and a pull of half a unit a frame back
// into 30 of its home height.
GAME_FUNC(0x806EA9C0, 0xB4, bobbing_chaser_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float speed = f.get(w, BobbingChaserWork::bob_speed);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + speed);
    const float offset = f.get(w, BobbingChaserWork::bob_offset) + speed;
    f.set(w, BobbingChaserWork::bob_offset, offset);
    f.set(w, BobbingChaserWork::bob_speed, speed - offset * overlay_f32(f, Data::kSpring));
    const float home = f.get(w, BobbingChaserWork::home_y), y = f.get(o, GameObject::world_pos[1]);
    if (home - Data::kHomeBand > y)
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + Data::kBandPull);
    if (home + Data::kHomeBand < y)
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - Data::kBandPull);
}

// (object): r2 = 1 while it moves: its work's flag or a fast enough x speed.
GAME_FUNC(0x806EAA74, 0x54, bobbing_chaser_is_moving) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool moving = f.get(game::work_of(f, o), game::ObjWork::camera_flag) != 0 ||
                        std::fabs(f.get(o, GameObject::velocity[0])) > Data::kMovingSpeed;
    f.ret(moving ? 1 : 0);
}

// r2 = 1 when there is a player on the side the chaser faces.
GAME_FUNC(0x806EAAC8, 0x80, bobbing_chaser_player_on_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return f.ret(0);
    const float px = f.get(p, GameObject::world_pos[0]), x = f.get(o, GameObject::world_pos[0]);
    f.ret((side_of(f, o) == 1 ? px >= x : px <= x) ? 1 : 0);
}

// Watch: drifting too far from home turns it; a moving player makes it
// pause and look.
GAME_FUNC(0x806EAB48, 0x118, bobbing_chaser_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    ease_x(f, o);
    f.call<bobbing_chaser_bob>(o);
    const uint32_t side = side_of(f, o);
    const float x = f.get(o, GameObject::world_pos[0]), home = f.get(w, BobbingChaserWork::home_x);
    if (side == 0 ? x < home - Data::kWatchReach : x > home + Data::kWatchReach) {
        select(f, o, Data::kTurn, side);
        return;
    }
    const uint32_t p = game::player(f);
    if (p == 0 || f.call<bobbing_chaser_is_moving>(p) == 0) return;
    select(f, o, Data::kPause, side);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(w, BobbingChaserWork::pause_cycles, 0);
}

// Slow down to rest; at rest it pauses, and where it stopped is home.
GAME_FUNC(0x806EAC60, 0xC4, bobbing_chaser_state_slow_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * overlay_f32(f, Data::kSlowX));
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, Data::kSlowY));
    f.call<bobbing_chaser_bob>(o);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    if (!(vx * vx + vy * vy < overlay_f32(f, Data::kRestSpeed))) return;
    select(f, o, Data::kPause, side_of(f, o));
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::kind_word, 0);
    f.set(w, BobbingChaserWork::pause_cycles, 0);
    f.set(w, BobbingChaserWork::home_x, f.get(o, GameObject::world_pos[0]));
}

// Turn at the edge of its watch: once its steps end, back the other way.
GAME_FUNC(0x806EAD24, 0x84, bobbing_chaser_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ease_x(f, o);
    f.call<bobbing_chaser_bob>(o);
    if (step_ended(f, o)) select(f, o, Data::kTurnBack, side_of(f, o) ^ 1);
}

GAME_FUNC(0x806EADA8, 0x58, bobbing_chaser_state_turn_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ease_x(f, o);
    f.call<bobbing_chaser_bob>(o);
    if (step_ended(f, o)) select(f, o, Data::kWatch, side_of(f, o));
}

// The charge's wind-up, without the bob: then the chase.
GAME_FUNC(0x806EAE00, 0x4C, bobbing_chaser_state_charge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!step_ended(f, o)) return;
    select(f, o, Data::kChase, side_of(f, o));
    f.set(o, GameObject::kind_word, 0);
    f.call<bobbing_chaser_sound>(o, Data::kChaseSound);
}

GAME_FUNC(0x806EAE4C, 0x78, bobbing_chaser_state_turn_about) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_bob>(o);
    if (!step_ended(f, o)) return;
    f.call<bobbing_chaser_sound>(o, Data::kRecoverSound);
    select(f, o, Data::kTurnedAbout, side_of(f, o) ^ 1);
}

GAME_FUNC(0x806EAEC4, 0x50, bobbing_chaser_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_bob>(o);
    if (!step_ended(f, o)) return;
    select(f, o, Data::kSettled, side_of(f, o));
    f.set(game::work_of(f, o), BobbingChaserWork::pause_frames, 0);
}

// Pause and look: a cycle every fifth frame. After three, a player moving
// on its side is charged (the hit through the service slot), one standing
// there is watched; with none there it looks twice more and then watches,
// the pause starting again in the same frame.
GAME_FUNC(0x806EAF14, 0x148, bobbing_chaser_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<bobbing_chaser_bob>(o);
    const int32_t frames = f.get(w, BobbingChaserWork::pause_frames) + 1;
    f.set(w, BobbingChaserWork::pause_frames, frames);
    if (frames <= Data::kPauseFrames) return;
    f.set(w, BobbingChaserWork::pause_frames, 0);
    const int32_t cycles = f.get(w, BobbingChaserWork::pause_cycles) + 1;
    f.set(w, BobbingChaserWork::pause_cycles, cycles);
    const uint32_t side = side_of(f, o);
    if (cycles >= 1 && cycles <= 3) return select(f, o, Data::kPause, side);
    if (f.call<bobbing_chaser_player_on_side>(o) != 0) {
        if (f.call<bobbing_chaser_is_moving>(game::player(f)) == 0) return select(f, o, Data::kWatch, side);
        select(f, o, Data::kCharge, side);
        const auto offset = std::bit_cast<uint32_t>(Data::kChargeOffset);
        game::kinds::call_service(f, Data::kChargeSlot, o, Data::kChargeCode, offset, offset, 0u, 0u);
        f.call<bobbing_chaser_sound>(o, Data::kChargeSound);
        return;
    }
    if (cycles <= 5) return select(f, o, Data::kPause, side);
    select(f, o, Data::kWatch, side);
    select(f, o, Data::kPause, side);
}

// Chase: toward the player's height at once within ±1, across toward the
// side it faces up to 3 (clamped the frame after it passes); a player it
// has passed turns it, one standing still after the first 15 frames lets
// it slow down.
GAME_FUNC(0x806EB05C, 0x208, bobbing_chaser_state_chase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_bob>(o);
    const uint32_t p = game::player(f);
    if (p != 0) {
        float vy = f.get(o, GameObject::velocity[1]);
        if (f.get(p, GameObject::world_pos[1]) < f.get(o, GameObject::world_pos[1])) {
            if (vy > -Data::kChaseTopY) vy -= overlay_f32(f, Data::kClimbDown);
            vy = std::max(vy, -Data::kChaseTopY);
        } else {
            if (vy < Data::kChaseTopY) vy += overlay_f32(f, Data::kClimbUp);
            vy = std::min(vy, Data::kChaseTopY);
        }
        f.set(o, GameObject::velocity[1], vy);
    }
    const int32_t frames = f.get(o, GameObject::kind_word);
    if (frames < Data::kChaseSettle) {
        f.set(o, GameObject::kind_word, frames + 1);
    } else if (p != 0 && f.call<bobbing_chaser_is_moving>(p) == 0) {
        select(f, o, Data::kSlowDown, side_of(f, o));
        return;
    }
    // Without a player it keeps its course.
    if (p == 0) return;
    const uint32_t side = side_of(f, o);
    const float px = f.get(p, GameObject::world_pos[0]), x = f.get(o, GameObject::world_pos[0]);
    if (side == 1 ? px < x : x < px) {
        select(f, o, Data::kChaseTurn, side);
        return;
    }
    const float vx = f.get(o, GameObject::velocity[0]);
    if (side == 1)
        f.set(o, GameObject::velocity[0],
              vx < Data::kChaseTopX ? vx + overlay_f32(f, Data::kChasePlusX) : Data::kChaseTopX);
    else
        f.set(o, GameObject::velocity[0],
              vx > -Data::kChaseTopX ? vx - overlay_f32(f, Data::kChaseMinusX) : -Data::kChaseTopX);
}

// Braking into a turn after passing the player, then on the other way.
GAME_FUNC(0x806EB264, 0x90, bobbing_chaser_state_chase_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_bob>(o);
    scale_speeds(f, o, overlay_f32(f, Data::kChaseTurnDamping));
    if (step_ended(f, o)) select(f, o, Data::kChaseTurnEnd, side_of(f, o) ^ 1);
}

GAME_FUNC(0x806EB2F4, 0x70, bobbing_chaser_state_chase_turn_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_bob>(o);
    scale_speeds(f, o, overlay_f32(f, Data::kChaseTurnEndDamping));
    if (step_ended(f, o)) select(f, o, Data::kChase, side_of(f, o));
}

// The fields, the display data, the default motion and the work record
// (inline, so always had).
GAME_FUNC(0x806EB364, 0x78, bobbing_chaser_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, BobbingChaserWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, BobbingChaserWork::spare, int16_t{0});
}

// Init: watching toward -x, bobbing up from its place, which is home.
GAME_FUNC(0x806EB3DC, 0x60, bobbing_chaser_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bobbing_chaser_set_up>(o);
    select(f, o, Data::kWatch, 0);
    const uint32_t w = game::work_of(f, o);
    f.set(w, BobbingChaserWork::bob_speed, Data::kBobStart);
    f.set(w, BobbingChaserWork::bob_offset, 0.0f);
    f.set(w, BobbingChaserWork::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, BobbingChaserWork::home_y, f.get(o, GameObject::local_pos[1]));
}

// (object, mode, sub-state, side): the routine, then the motion of the side
// and the step entry.
GAME_FUNC(0x806EB43C, 0x74, bobbing_chaser_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<bobbing_chaser_load_motion, bobbing_chaser_start_entry>(
        f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
