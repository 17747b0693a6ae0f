// A large jumping body that carries a ring of twelve pieces and two passive
// parts. It seizes the player, then jumps back and forth, faster and higher
// the fewer pieces the ring still holds; pieces knocked off make the ring
// wobble and shrink it and the body. When the ring is empty the body drops,
// lands, waits and ends with an effect and the stage's defeat hook.
#define GAME_SECTION_ROM 0xD8D020u
#define GAME_SECTION_RAM 0x80664CD0u
#include <bit>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/jumping_body.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

using game::ChildPose;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::JumpingBodyWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::PieceRingWork;
using game::ProbeEntry;
using game::ProbeHeader;
using game::ProbeKindPoint;
using game::ServiceRegistry;
using game::work_of;
using Data = game::JumpingBodyOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
enum BodySub : uint32_t {
    kWaitFinal = 1,
    kSeize = 2,
    kStart = 3,
    kHold = 4,
    kLanded = 5,
    kFight = 6,
    kEnd = 7,
    kFall = 8
};
constexpr int32_t kStartWait = 125, kSeizeDelay = 120, kSeizedFrames = 4, kReleaseFrames = 65;
constexpr int32_t kDropFrames = 8, kLandedFrames = 70, kFinalFrames = 80, kFinalSoundAt = 120;
constexpr uint8_t kHeldRunLevel = 2;
constexpr uint8_t kPlayerCaughtMode = 10, kPlayerCaughtSub = 17;
constexpr uint32_t kSeizeTrigger = static_cast<uint32_t>(-99);
constexpr uint32_t kReleaseEvent = 28, kFinalEvent = 27, kEndEvent = 29;
constexpr uint32_t kFloorBits = 0xF00;
constexpr uint32_t kLandingProbe = 1;
constexpr float kRingRadius = 24.0f;
constexpr float kPi = 3.14159265358979f;

uint32_t player_of(const game::Frame& f) { return game::player(f); }

void count_down(const game::Frame& f, uint32_t o) {
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n > 0) f.set(o, GameObject::kind_word, n - 1);
}

void set_mode(const game::Frame& f, uint32_t o, uint32_t sub) { f.call<jumping_body_set_mode>(o, kMode, sub); }

// A probe the kind's header does not have never pushes out.
bool probe_pushed(const game::Frame& f, uint32_t o, uint32_t probe) {
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    if (f.get(header, ProbeHeader::count) <= probe) return false;
    return f.get(f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * probe, ProbeEntry::valid) != 0;
}

// The probe points follow the body's scale, which the ring changes.
void rescale_probes(const game::Frame& f, uint32_t o) {
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    const uint32_t count = f.get(header, ProbeHeader::count);
    const uint32_t xs = f.get(header, ProbeHeader::x_offsets), ys = f.get(header, ProbeHeader::y_offsets);
    const uint32_t points = f.get(header, ProbeHeader::kind_data);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t p = points + ProbeKindPoint::kSize * i;
        f.wr<float>(xs + 4 * i, static_cast<float>(f.get(p, ProbeKindPoint::x)) * sx);
        f.wr<float>(ys + 4 * i, static_cast<float>(f.get(p, ProbeKindPoint::y)) * sy);
    }
}

void set_run_level(const game::Frame& f, uint32_t o, uint32_t player, uint8_t level) {
    f.set(o, GameObject::run_level, level);
    f.set(player, GameObject::run_level, level);
}

// The stage is told through its defeat hook, which reads the player's
// position: without a player there is nothing to tell it.
void tell_stage(const game::Frame& f) {
    f.call<sound_request_event>(kEndEvent);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::pan_event_hook);
    const uint32_t player = player_of(f);
    if (hook != 0 && player != 0) f.call_addr(hook, player, 0u);
}

// A set-up that could not have its work or children: the body goes at once.
void end_failed(const game::Frame& f, uint32_t o) {
    f.call<object_destroy>(o);
    tell_stage(f);
}

uint32_t pose_entry(const game::Frame& f, uint32_t w, uint32_t child) {
    return overlay_base() + Data::kChildPoses +
           Data::kChildPoseSetSize * static_cast<uint32_t>(f.get(w, JumpingBodyWork::pose)) + ChildPose::kSize * child;
}

void show_frame(const game::Frame& f, uint32_t w, uint32_t animation) {
    const auto frame = static_cast<uint32_t>(f.get(w, JumpingBodyWork::frame));
    f.set(w, JumpingBodyWork::pose, f.rd<int32_t>(overlay_base() + Data::kAnimations[animation] + 4 * frame));
}

void start_animation(const game::Frame& f, uint32_t w, uint32_t animation, int32_t frame, int32_t frames) {
    f.set(w, JumpingBodyWork::animation, static_cast<int32_t>(animation));
    f.set(w, JumpingBodyWork::frame, frame);
    f.set(w, JumpingBodyWork::frames_left, frames);
    show_frame(f, w, animation);
}

// Frame on by one with `frames` frames to show it; false past the last.
bool next_frame(const game::Frame& f, uint32_t w, uint32_t animation, int32_t frames) {
    const int32_t frame = f.get(w, JumpingBodyWork::frame) + 1;
    f.set(w, JumpingBodyWork::frame, frame);
    if (frame > Data::kLastFrame[animation]) return false;
    f.set(w, JumpingBodyWork::frames_left, frames);
    show_frame(f, w, animation);
    return true;
}

void run_animation_step(const game::Frame& f, uint32_t o, uint32_t steps) {
    const uint32_t w = work_of(f, o);
    const auto animation = static_cast<uint32_t>(f.get(w, JumpingBodyWork::animation));
    f.call_addr(f.rd<uint32_t>(overlay_base() + steps + 4 * animation), o, w);
}

void count_frames_left(const game::Frame& f, uint32_t w) {
    const int32_t n = f.get(w, JumpingBodyWork::frames_left);
    if (n > 0) f.set(w, JumpingBodyWork::frames_left, n - 1);
}

// A child of `kind` placed by pose entry e at the parent's scale pair and
// facing; 0 when no instance number or record was had.
uint32_t make_child(const game::Frame& f, uint16_t kind, float z) {
    const uint32_t e = f.arg_u32(0), scale = f.arg_u32(1);
    const auto facing = static_cast<int32_t>(f.arg_u32(2));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == game::ObjId::kNoInstance) return 0;
    const float sx = f.rd<float>(scale), sy = f.rd<float>(scale + 4);
    const auto turn = static_cast<int32_t>(f.get(e, ChildPose::facing_xor));
    const int32_t child_facing = facing != 0 ? (turn ^ facing) : turn;
    float x = static_cast<float>(f.get(e, ChildPose::x)) * sx;
    if (facing != 0) x = -x;
    const float y = static_cast<float>(f.get(e, ChildPose::y)) * sy;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kChildIdLow | instance;
    const auto child = static_cast<uint32_t>(f.call<object_create>(
        id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), 0u));
    if (child == 0) return 0;
    f.set(child, GameObject::local_scale[2], 1.0f);
    f.set(child, GameObject::local_scale[0], sx * f.get(e, ChildPose::scale_x));
    f.set(child, GameObject::local_scale[1], sy * f.get(e, ChildPose::scale_y));
    f.set(child, GameObject::pose, child_facing);
    f.set(child, GameObject::local_rot[2], f.get(e, ChildPose::angle));
    return child;
}

}  // namespace

// Entry: one set-up for every kind code; it picks by the object's own.
GAME_FUNC(0x80664CD0, 0x10, jumping_body_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<jumping_body_init_by_kind>());
}

// Set-up dispatcher: the ring's, a part's or the body's; other codes
// nothing.
GAME_FUNC(0x80664CE0, 0x60, jumping_body_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kRingKind:
            f.call<piece_ring_init>(o);
            break;
        case Data::kPartKind:
            f.call<jumping_body_part_init>(o);
            break;
        case Data::kBodyKind:
            f.call<jumping_body_init>(o);
            break;
        default:
            break;
    }
}

// Body sound: started in the first free column, else its pan kept up.
GAME_FUNC(0x80664D40, 0x70, jumping_body_sound_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kBodySound, args)));
        return;
    }
    f.call<sound_request_table_update>(Data::kBodySound, static_cast<int32_t>(column), args);
}

// Body sound: stopped, no column.
GAME_FUNC(0x80664DB0, 0x40, jumping_body_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kBodySound, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.set(o, GameObject::sound_column, int16_t{10});
}

// Release: its sound stopped first.
GAME_FUNC(0x80664DF0, 0x28, jumping_body_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<jumping_body_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Body set-up: the work record, the ring and the two parts attached from
// pose set 0; any of them missing ends the body at once.
GAME_FUNC(0x80664E18, 0x218, jumping_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jumping_body_work_alloc>(o) == 0) return end_failed(f, o);
    const uint32_t w = work_of(f, o);
    f.call<jumping_body_work_init>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::kind_word, kStartWait);
    set_mode(f, o, kStart);
    f.set(o, GameObject::target_velocity[1], 8.0f);
    f.set(o, GameObject::sound_column, int16_t{10});
    f.set(o, GameObject::removal_routine, game::address_of<jumping_body_release>());
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStartStepY));
    const uint32_t scale = GameObject::local_scale.at(o);
    const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
    const auto ring = static_cast<uint32_t>(f.call<piece_ring_create>(pose_entry(f, w, 0), scale, facing));
    f.set(w, JumpingBodyWork::ring, ring);
    if (ring == 0) return end_failed(f, o);
    f.call<object_join_contact_lists>(ring);
    f.call<object_child_attach>(o, ring);
    for (uint32_t i = 1; i < 3; i++) {
        const auto part = static_cast<uint32_t>(f.call<jumping_body_part_create>(pose_entry(f, w, i), scale, facing));
        f.set(w, JumpingBodyWork::children[i], part);
        if (part == 0) return end_failed(f, o);
        f.call<object_child_attach>(o, part);
    }
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + 128.0f);
    f.set(o, GameObject::local_pos[1], 376.0f);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
}

// Body work: 36 bytes; r2 = 1 had, 0 not.
GAME_FUNC(0x80665030, 0x38, jumping_body_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), JumpingBodyWork::kSize) != 0 ? 1 : 0);
}

// Body work: zeroed, the first animation started.
GAME_FUNC(0x80665068, 0x40, jumping_body_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, JumpingBodyWork::kSize, 0u);
    f.call<jumping_body_anim0_start>(o, w);
}

// Facing: toward the player; unchanged level with it.
GAME_FUNC(0x806650A8, 0x68, jumping_body_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = player_of(f);
    if (player == 0) return;
    const float own = f.get(o, GameObject::world_pos[0]), theirs = f.get(player, GameObject::world_pos[0]);
    if (own < theirs)
        f.set(o, GameObject::pose, 1);
    else if (own > theirs)
        f.set(o, GameObject::pose, 0);
}

// Children: placed by the current pose set at the body's scale and facing.
// The ring keeps its own scale while it holds pieces.
GAME_FUNC(0x80665110, 0x154, jumping_body_place_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto facing = static_cast<int32_t>(f.get(o, GameObject::pose));
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t child = f.get(w, JumpingBodyWork::children[i]);
        if (child == 0) continue;
        const uint32_t e = pose_entry(f, w, i);
        f.set(child, GameObject::hidden, f.get(o, GameObject::hidden));
        f.set(child, GameObject::pose, facing ^ static_cast<int32_t>(f.get(e, ChildPose::facing_xor)));
        const float x = static_cast<float>(f.get(e, ChildPose::x)) * sx;
        f.set(child, GameObject::local_pos[0], facing == 1 ? -x : x);
        f.set(child, GameObject::local_pos[1], static_cast<float>(f.get(e, ChildPose::y)) * sy);
        if (i != 0 || f.get(w, JumpingBodyWork::ring_empty) != 0) {
            f.set(child, GameObject::local_scale[0], sx * f.get(e, ChildPose::scale_x));
            f.set(child, GameObject::local_scale[1], sy * f.get(e, ChildPose::scale_y));
        }
        const float angle = f.get(e, ChildPose::angle);
        f.set(child, GameObject::local_rot[2], facing == 1 ? -angle : angle);
    }
}

// Animation 0 (crouch): from its first frame.
GAME_FUNC(0x80665264, 0x24, jumping_body_anim0_start) {
    Frame f(rdram, ctx);
    start_animation(f, f.arg_u32(1), 0, 0, 2);
}

// Animation 0: on a frame, the launch after the last.
GAME_FUNC(0x80665288, 0x60, jumping_body_anim0_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, JumpingBodyWork::frames_left) != 0) return;
    if (!next_frame(f, w, 0, 2)) f.call<jumping_body_anim1_start>(o, w);
}

// Animation 1 (launch): the jump of the ring's remaining pieces, with its
// sound pitched by the pieces lost.
GAME_FUNC(0x806652E8, 0xC0, jumping_body_anim1_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_animation(f, w, 1, 0, 2);
    const uint32_t ring = f.get(w, JumpingBodyWork::ring);
    int32_t n = ring != 0 ? f.get(work_of(f, ring), PieceRingWork::count) : 0;
    if (n < 0) n = 0;
    if (n > Data::kMaxPieces) n = Data::kMaxPieces;
    const auto row = static_cast<uint32_t>(n);
    const float speed_x = overlay_f32(f, Data::kLaunchSpeedX + 4 * row);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::pose) == 0 ? -speed_x : speed_x);
    f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kLaunchSpeedY + 4 * row));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kLaunchStepY + 4 * row));
    f.call<sound_request_effect>(
        Data::kLaunchSound, static_cast<uint32_t>(f.call<sound_args_pan_param>(
                                Data::kMaxPieces - n, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Animation 1: four frames, then the airborne loop.
GAME_FUNC(0x806653A8, 0x60, jumping_body_anim1_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, JumpingBodyWork::frames_left) != 0) return;
    if (f.get(w, JumpingBodyWork::frame) > 3) return static_cast<void>(f.call<jumping_body_anim2_start>(o, w));
    next_frame(f, w, 1, 2);
}

// Animation 2 (airborne): loops until it lands.
GAME_FUNC(0x80665408, 0x2C, jumping_body_anim2_start) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(1);
    f.set(w, JumpingBodyWork::repeats, 2);
    start_animation(f, w, 2, 0, 1);
}

// Animation 2: the landing as soon as the landing probe pushes out.
GAME_FUNC(0x80665434, 0x9C, jumping_body_anim2_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (probe_pushed(f, o, kLandingProbe)) return static_cast<void>(f.call<jumping_body_anim3_start>(o, w));
    if (f.get(w, JumpingBodyWork::frames_left) != 0) return;
    if (next_frame(f, w, 2, 1)) return;
    f.set(w, JumpingBodyWork::repeats, f.get(w, JumpingBodyWork::repeats) - 1);
    f.set(w, JumpingBodyWork::frame, 0);
    f.set(w, JumpingBodyWork::frames_left, 1);
    show_frame(f, w, 2);
}

// Animation 3 (landing): from the frame that matches the pose it landed in.
GAME_FUNC(0x806654D0, 0x48, jumping_body_anim3_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const auto pose = static_cast<uint32_t>(f.get(w, JumpingBodyWork::pose));
    start_animation(f, w, 3, f.rd<int32_t>(overlay_base() + Data::kLandingFrames + 4 * pose), 2);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// Animation 3: then the crouch again.
GAME_FUNC(0x80665518, 0x60, jumping_body_anim3_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, JumpingBodyWork::frames_left) != 0) return;
    if (!next_frame(f, w, 3, 2)) f.call<jumping_body_anim0_start>(o, w);
}

// Sub-state 1: the last wait, with its cue.
GAME_FUNC(0x80665578, 0x6C, jumping_body_state_wait_final) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    if (f.get(o, GameObject::kind_word) == kFinalSoundAt) f.call<sound_request_event>(kFinalEvent);
    count_down(f, o);
    if (f.get(o, GameObject::kind_word) != 0) return;
    f.set(o, GameObject::kind_word, kFinalFrames);
    set_mode(f, o, kEnd);
}

// Sub-state 2: the seize, once the wait is over and there is a player.
GAME_FUNC(0x806655E4, 0x80, jumping_body_state_seize) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    count_down(f, o);
    const uint32_t player = player_of(f);
    if (f.get(o, GameObject::kind_word) != 0 || player == 0) return;
    f.call<stage_trigger_hook_call>(kSeizeTrigger);
    f.set(o, GameObject::kind_word, kSeizedFrames);
    set_run_level(f, o, player, kHeldRunLevel);
    set_mode(f, o, kHold);
}

// Sub-state 3: the opening wait, then its sound.
GAME_FUNC(0x80665664, 0x54, jumping_body_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    count_down(f, o);
    if (f.get(o, GameObject::kind_word) != 0) return;
    set_mode(f, o, kSeize);
    f.set(o, GameObject::kind_word, kSeizeDelay);
    f.call<jumping_body_sound_update>(o);
}

// Sub-state 4: held until the game unfreezes, then the player is let go
// and the fight starts.
GAME_FUNC(0x806656B8, 0x9C, jumping_body_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    f.call<jumping_body_place_children>(o);
    f.call<jumping_body_sound_update>(o);
    const uint32_t player = player_of(f);
    const uint8_t level = f.get(GameGlobals::kAddress, GameGlobals::freeze_level);
    if (player == 0 || level == kHeldRunLevel) return;
    f.set(o, GameObject::kind_word, kReleaseFrames);
    set_run_level(f, o, player, level);
    f.call<shared_state_request_scripted_end>(player);
    set_mode(f, o, kFight);
    f.call<jumping_body_sound_stop>(o);
    f.call<sound_request_event>(kReleaseEvent);
}

// Sub-state 5: landed for good; a wait, then the stage may move on.
GAME_FUNC(0x80665754, 0x4C, jumping_body_state_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    count_down(f, o);
    if (f.get(o, GameObject::kind_word) != 0) return;
    set_mode(f, o, kWaitFinal);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
}

// Sub-state 6: the jumps, until the ring is empty; then it drops out of
// the fight.
GAME_FUNC(0x806657A0, 0x4E0, jumping_body_state_fight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    count_frames_left(f, w);
    rescale_probes(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    run_animation_step(f, o, Data::kFightSteps);
    if (probe_pushed(f, o, kLandingProbe)) f.call<jumping_body_face_player>(o);
    f.call<jumping_body_place_children>(o);
    if (f.get(w, JumpingBodyWork::ring_empty) == 0) return;
    f.set(o, GameObject::kind_word, kDropFrames);
    f.set(o, GameObject::hidden, uint8_t{1});
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::velocity_step[i], 0.0f);
        f.set(o, GameObject::target_velocity[i], 0.0f);
        f.set(o, GameObject::velocity[i], 0.0f);
    }
    f.call<object_leave_contact_lists>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{0});
    set_mode(f, o, kFall);
}

// Sub-state 7: the end once the player is free: the body and its children
// go, with an effect where it stood.
GAME_FUNC(0x80665C80, 0xFC, jumping_body_state_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down(f, o);
    const uint32_t player = player_of(f);
    if (f.get(o, GameObject::kind_word) != 0 || player == 0) return;
    if (f.get(player, GameObject::mode) == kPlayerCaughtMode ||
        f.get(player, GameObject::sub_state) == kPlayerCaughtSub)
        return;
    f.call<object_tree_release>(o);
    {
        ZadoveStackFrame locals(ctx, EffectArgs::kSize);
        const uint32_t e = locals.addr(0);
        f.set(e, EffectArgs::flags, 0u);
        f.set(e, EffectArgs::x, f.get(o, GameObject::local_pos[0]));
        f.set(e, EffectArgs::y, f.get(o, GameObject::local_pos[1]));
        f.set(e, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kEffectDepth));
        f.set(e, EffectArgs::scale_x, 4.0f);
        f.set(e, EffectArgs::scale_y, 4.0f);
        f.set(e, EffectArgs::vel_x, 0.0f);
        f.set(e, EffectArgs::vel_y, 0.0f);
        f.set(e, EffectArgs::param1, 0.0f);
        f.set(e, EffectArgs::param2, 0.0f);
        game::kinds::call_service(f, ServiceRegistry::kEffectSlot, e);
    }
    tell_stage(f);
}

// Sub-state 8: the drop, until it has stood on the floor for its frames.
GAME_FUNC(0x80665D7C, 0x4B0, jumping_body_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, JumpingBodyWork::frames_left) > 0)
        count_frames_left(f, w);
    else
        rescale_probes(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    run_animation_step(f, o, Data::kFallSteps);
    const bool floor = (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & kFloorBits) != 0;
    if (floor) count_down(f, o);
    f.call<jumping_body_place_children>(o);
    if (!floor || f.get(o, GameObject::kind_word) != 0) return;
    f.set(o, GameObject::kind_word, kLandedFrames);
    f.set(o, GameObject::velocity[1], 0.0f);
    set_mode(f, o, kLanded);
}

// Body set-mode: (object, mode, sub-state).
GAME_FUNC(0x8066622C, 0x40, jumping_body_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kBodyStates, Data::kBodyStateRow);
}

// Part set-up: moved only by the body.
GAME_FUNC(0x8066626C, 0x44, jumping_body_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kPartGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<jumping_body_part_set_mode>(o, 1u, 1u);
}

// Part: nothing of its own each frame.
GAME_FUNC(0x806662B0, 0x8, jumping_body_part_state_idle) {}

// Part set-mode: (object, mode, sub-state).
GAME_FUNC(0x806662B8, 0x3C, jumping_body_part_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kPartStates, Data::kPartStateRow);
}

// Part creation: (pose entry, scale pair, facing); r2 = the part or 0.
GAME_FUNC(0x806662F4, 0x124, jumping_body_part_create) {
    Frame f(rdram, ctx);
    const uint32_t part = make_child(f, Data::kPartKind, 0.001f);
    if (part != 0) f.call<jumping_body_part_init>(part);
    f.ret(part);
}

// Ring: in the category lists its probe header asks for.
GAME_FUNC(0x80666418, 0x20, piece_ring_join_lists) {
    Frame f(rdram, ctx);
    f.call<object_join_contact_lists>(f.arg_u32(0));
}

// Ring set-up: its twelve pieces from the piece service; r2 = 1, or 0 when
// it destroyed itself for want of work or a piece.
GAME_FUNC(0x80666438, 0x194, piece_ring_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, 24);
    const uint32_t position = locals.addr(0), scale = locals.addr(12);
    for (uint32_t i = 0; i < 3; i++) {
        f.wr<uint32_t>(position + 4 * i, f.rd<uint32_t>(overlay_base() + Data::kPieceArgs + 4 * i));
        f.wr<uint32_t>(scale + 4 * i, f.rd<uint32_t>(overlay_base() + Data::kPieceScaleArgs + 4 * i));
    }
    if (f.call<piece_ring_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    const uint32_t w = work_of(f, o);
    f.call<piece_ring_work_init>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kRingGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<piece_ring_set_mode>(o, 1u, 1u);
    f.set(gfx, ObjGfx::draw_b, game::address_of<piece_ring_draw>());
    f.call<piece_ring_join_lists>(o);
    for (uint32_t i = 0; i < static_cast<uint32_t>(Data::kMaxPieces); i++) {
        // Without the piece service (its overlay not loaded) there are no
        // pieces to be had: the ring fails as for a refused piece.
        const uint32_t piece = game::kinds::call_service(f, Data::kPieceServiceSlot, position, scale);
        f.set(w, PieceRingWork::pieces[i], piece);
        if (piece == 0) {
            f.call<object_destroy>(o);
            return f.ret(0);
        }
        f.call<object_child_attach>(o, piece);
        f.set(w, PieceRingWork::count, f.get(w, PieceRingWork::count) + 1);
    }
    f.call<piece_ring_layout>(w, GameObject::local_scale.at(o));
    f.ret(1);
}

// Ring work: 152 bytes; r2 = 1 had, 0 not.
GAME_FUNC(0x806665CC, 0x38, piece_ring_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), PieceRingWork::kSize) != 0 ? 1 : 0);
}

// Ring work: zeroed, at rest at scale 1.
GAME_FUNC(0x80666604, 0x48, piece_ring_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, PieceRingWork::kSize, 0u);
    f.set(w, PieceRingWork::stretch, 1.0f);
    f.set(w, PieceRingWork::squash, 1.0f);
    f.set(w, PieceRingWork::rest, 1.0f);
    f.set(w, PieceRingWork::target_scale, 1.0f);
}

// Ring draw (draw context, ring): squashed and stretched along the wobble
// axis, the axis turning in and back out so the picture stays upright.
GAME_FUNC(0x8066664C, 0x480, piece_ring_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1), w = work_of(f, o);
    // A full frame buffer skips the ring rather than writing into the list.
    const uint32_t mtx = game::gfx::take_scratch_checked(rdram, 64);
    if (mtx == 0) return;
    game::kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u)) & 0xFFF;
        f.call<object_kind_value>(o, 1u);
        f.call<render_state_entry_second_half>(holder, game::gfx::gbi::kTlutRgba16, 0u);
        f.call<palette_load_for_ci>(holder, game::gfx::gbi::kFmtCi, 0u, overlay_base() + Data::kRingPalette);
        ZadoveStackFrame locals(ctx, 64);
        const uint32_t m = locals.addr(0);
        const float turn = f.get(w, PieceRingWork::wobble_angle);
        const auto radians = [](float degrees) { return std::bit_cast<uint32_t>(degrees * (kPi / 180.0f)); };
        f.call<matrix_load_constant_b>(m);
        f.call<matrix_translate_2d_pre>(m, std::bit_cast<uint32_t>(f.get(o, GameObject::pivot[0])),
                                        std::bit_cast<uint32_t>(f.get(o, GameObject::pivot[1])));
        f.call<matrix_rotate_x_pre>(m, radians(f.get(o, GameObject::local_rot[0])));
        f.call<matrix_rotate_y_pre>(m, radians(f.get(o, GameObject::local_rot[1])));
        f.call<matrix_rotate_z_pre>(m, radians(turn * overlay_f32(f, Data::kDrawTurnIn)));
        f.call<matrix_scale_2d_pre>(m, std::bit_cast<uint32_t>(f.get(w, PieceRingWork::stretch)),
                                    std::bit_cast<uint32_t>(f.get(w, PieceRingWork::squash)));
        f.call<matrix_rotate_x_pre>(m, radians(-f.get(o, GameObject::local_rot[0])));
        f.call<matrix_rotate_y_pre>(m, radians(-f.get(o, GameObject::local_rot[1])));
        f.call<matrix_rotate_z_pre>(m, radians(-turn * overlay_f32(f, Data::kDrawTurnOut)));
        f.call<MtxConv_F2L>(mtx, m);
        game::gfx::DisplayList l(rdram, holder);
        l.put(game::gfx::gbi::set_texture_image(game::gfx::gbi::kFmtCi, 1, width == 0 ? 1 : width,
                                                overlay_base() + Data::kRingTexture));
        l.put(game::gfx::gbi::mtx(game::gfx::gbi::kMtxModelviewLoad, mtx));
        l.put(game::gfx::gbi::display_list(overlay_base() + Data::kRingMesh));
        l.store();
    });
}

// Ring: pieces in mode 100 are knocked off toward the player's aim, with
// a wobble, a sound and a rumble; the new target scale follows the count.
GAME_FUNC(0x80666ACC, 0x22C, piece_ring_take_hits) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t player = player_of(f);
    if (player == 0 || f.get(w, PieceRingWork::count) <= 0) return;
    int32_t seen = 0;
    const int32_t had = f.get(w, PieceRingWork::count);
    for (uint32_t i = 0; i < static_cast<uint32_t>(Data::kMaxPieces) && seen < had; i++) {
        const uint32_t piece = f.get(w, PieceRingWork::pieces[i]);
        if (piece == 0) continue;
        seen++;
        if (f.get(piece, GameObject::mode) != Data::kPieceTakenMode) continue;
        f.set(piece, GameObject::pose, f.get(player, GameObject::pose) ^ 1);
        float a = f.get(work_of(f, player), ObjWork::hold_angle);
        float wobble;
        if (f.get(piece, GameObject::pose) != 0) {
            wobble = 180.0f - a;
            a = -a;
        } else {
            wobble = a < 0.0f ? a + 360.0f : a;
        }
        f.set(piece, GameObject::local_rot[2], a);
        if (f.get(o, GameObject::pose) != 0) wobble = -wobble;
        f.set(w, PieceRingWork::wobble_angle, wobble);
        f.set(w, PieceRingWork::stretch_speed, overlay_f32(f, Data::kHitWobbleSpeed));
        const int32_t count = f.get(w, PieceRingWork::count) - 1;
        f.set(w, PieceRingWork::count, count);
        f.set(piece, GameObject::hidden, uint8_t{0});
        f.set(w, PieceRingWork::pieces[i], 0u);
        f.call<sound_request_effect>(Data::kPieceSound, static_cast<uint32_t>(f.call<sound_args_pan_param>(
                                                            Data::kMaxPieces - count, f.get(o, GameObject::screen_x),
                                                            f.get(o, GameObject::screen_y))));
        f.set(game::Rumble::strength[0], uint8_t{70});
        f.set(game::Rumble::hold[0], uint8_t{10});
        f.set(game::Rumble::decay[0], uint8_t{9});
    }
    const int32_t count = f.get(w, PieceRingWork::count);
    f.set(w, PieceRingWork::target_scale,
          static_cast<float>(count) * overlay_f32(f, Data::kScalePerPiece) + overlay_f32(f, Data::kBaseScale));
    const uint32_t body = f.get(o, GameObject::parent);
    if ((count == 0 || f.get(o, GameObject::child_count) == 0) && body != 0)
        f.set(work_of(f, body), JumpingBodyWork::ring_empty, 1);
}

// Ring layout: the pieces evenly on an ellipse of the ring's scale; one
// alone at the centre.
GAME_FUNC(0x80666CF8, 0x13C, piece_ring_layout) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), scale = f.arg_u32(1);
    const float rx = f.rd<float>(scale) * kRingRadius, ry = f.rd<float>(scale + 4) * kRingRadius;
    const int32_t count = f.get(w, PieceRingWork::count);
    if (count <= 0) return;
    if (count == 1) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(Data::kMaxPieces); i++) {
            const uint32_t piece = f.get(w, PieceRingWork::pieces[i]);
            if (piece == 0) continue;
            f.set(piece, GameObject::local_pos[0], 0.0f);
            f.set(piece, GameObject::local_pos[1], 0.0f);
            return;
        }
        return;
    }
    const float step = 360.0f / static_cast<float>(count);
    float angle = 0.0f;
    int32_t placed = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(Data::kMaxPieces) && placed < count; i++) {
        const uint32_t piece = f.get(w, PieceRingWork::pieces[i]);
        if (piece == 0) continue;
        f.set(piece, GameObject::local_pos[0], f.call_f<angle_sine>(angle) * rx);
        f.set(piece, GameObject::local_pos[1], f.call_f<angle_cosine>(angle) * ry);
        angle += step;
        placed++;
    }
}

// Ring wobble: the stretch eases back to rest, its offset follows the
// axis, and ring and body ease toward the target scale.
GAME_FUNC(0x80666E34, 0x1F0, piece_ring_wobble) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    const float rest = f.get(w, PieceRingWork::rest);
    float stretch = f.get(w, PieceRingWork::stretch) + f.get(w, PieceRingWork::stretch_speed);
    if (rest > stretch) stretch = rest;
    f.set(w, PieceRingWork::stretch, stretch);
    f.set(w, PieceRingWork::squash, rest - (stretch - rest) * 0.5f);
    const float floor_speed = overlay_f32(f, Data::kRestWobbleSpeed);
    float speed = f.get(w, PieceRingWork::stretch_speed);
    if (speed > floor_speed) {
        speed -= overlay_f32(f, Data::kWobbleDecay);
        if (speed < floor_speed) speed = floor_speed;
        f.set(w, PieceRingWork::stretch_speed, speed);
    }
    float r = stretch * 64.0f - 64.0f;
    if (r > 32.0f) r = 32.0f;
    const float theta = f.get(w, PieceRingWork::wobble_angle);
    const float c = r * f.call_f<angle_cosine>(theta), s = r * f.call_f<angle_sine>(theta);
    const bool faced = f.get(o, GameObject::pose) != 0;
    f.set(o, GameObject::pivot[0], faced ? c : -c);
    f.set(o, GameObject::pivot[1], faced ? s : -s);
    const float target = f.get(w, PieceRingWork::target_scale);
    float scale = f.get(o, GameObject::local_scale[0]);
    if (scale < target) {
        scale += overlay_f32(f, Data::kScaleStepUp);
        if (scale > target) scale = target;
    } else if (scale > target) {
        scale -= overlay_f32(f, Data::kScaleStepDown);
        if (scale < target) scale = target;
    }
    if (f.get(w, PieceRingWork::count) <= 0) return;
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    const uint32_t body = f.get(o, GameObject::parent);
    if (body == 0) return;
    f.set(body, GameObject::local_scale[0], scale);
    f.set(body, GameObject::local_scale[1], scale);
}

// Ring: wobble and scale, hits, layout.
GAME_FUNC(0x80667024, 0x48, piece_ring_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<piece_ring_wobble>(w, o);
    f.call<piece_ring_take_hits>(w, o);
    f.call<piece_ring_layout>(w, GameObject::local_scale.at(o));
}

// Ring set-mode: (object, mode, sub-state).
GAME_FUNC(0x8066706C, 0x3C, piece_ring_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kRingStates, Data::kRingStateRow);
}

// Ring creation: (pose entry, scale pair, facing); r2 = the ring, or 0
// when it could not be made or could not have its pieces.
GAME_FUNC(0x806670A8, 0x128, piece_ring_create) {
    Frame f(rdram, ctx);
    const uint32_t ring = make_child(f, Data::kRingKind, 0.0f);
    if (ring == 0) return f.ret(0);
    f.ret(f.call<piece_ring_init>(ring) != 0 ? ring : 0u);
}
