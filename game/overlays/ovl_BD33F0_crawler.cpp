// The crawler: walks by its animation frames over five probes, turns at
// walls and ledges, acts every 60 walking frames (an effect, an object
// ahead and a sound), can be held and thrown, and bursts into an effect.
#define GAME_SECTION_ROM 0xBD33F0u
#define GAME_SECTION_RAM 0x80473190u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/crawler.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

#include <algorithm>

using game::CrawlerFrame;
using game::CrawlerWork;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ServiceRegistry;
using Data = game::CrawlerOverlay;
namespace collision = game::collision;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kHold = 100, kThrow = 103;
constexpr uint8_t kMode = 1;
constexpr uint8_t kWalking = 0, kTurnStart = 1, kTurnEnd = 2, kAirborne = 3, kAction = 4;
constexpr int32_t kWalkFrames = 60, kActionFrame = 21;
constexpr uint32_t kThrownMark = 10;
constexpr uint32_t kObjectSlot = 14, kBurstSlot = 6;
constexpr uint32_t kBurstKind = 0x400E;
constexpr int32_t kActionSound = 55;
constexpr float kAhead = 41.0f, kThrowOffset = 12.0f, kLandingSpeed = 3.0f;
constexpr uint32_t kSideA = 0, kSideB = 1, kLedgeProbe = 4;

uint32_t facing(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
float angle_of(const Frame& f, uint32_t o) { return GameObject::local_rot.get(f.rdram, o, 2); }
void set_angle(const Frame& f, uint32_t o, float a) { GameObject::local_rot.set(f.rdram, o, 2, a); }
float velocity(const Frame& f, uint32_t o, uint32_t i) { return GameObject::velocity.get(f.rdram, o, i); }
void raise(const Frame& f, uint32_t o, uint16_t flag) {
    const uint32_t w = work_of(f, o);
    f.set(w, CrawlerWork::flags, static_cast<uint16_t>(f.get(w, CrawlerWork::flags) | flag));
}
void set_scale(const Frame& f, uint32_t o, float s) {
    GameObject::local_scale.set(f.rdram, o, 0, s);
    GameObject::local_scale.set(f.rdram, o, 1, s);
}
void enter(const Frame& f, uint32_t o, uint8_t sub) { f.call<crawler_set_state>(o, kMode, sub, facing(f, o)); }

// The push-out of probe i with the given callbacks.
void push_out(const Frame& f, uint32_t o, uint32_t i, uint32_t probe, uint32_t apply) {
    f.call<probe_callback_always>(o, i, probe, 0);
    f.call<probe_callback_push_always>(o, i, apply);
}

}  // namespace

// crawler_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x80473190, 0x10, crawler_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<crawler_init>());
}

// Init: walking, facing 0.
GAME_FUNC(0x804731A0, 0x94, crawler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplayTable);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::message_routine, game::address_of<crawler_event>());
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, CrawlerWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, CrawlerWork::flags, 0);
    f.set(w, CrawlerWork::actions, 0);
    f.set(w, CrawlerWork::thrown, 0);
    f.call<crawler_set_state>(o, kMode, kWalking, 0);
    f.set(game::ObjectRun::change_flag, 1);
}

// Held: the held scale, nothing else.
GAME_FUNC(0x80473234, 0x14, crawler_state_held) {
    Frame f(rdram, ctx);
    set_scale(f, f.arg_u32(0), overlay_f32(f, Data::kHeldScale));
}

// crawler_launch: launch along the player's aim, out to the side it faces.
GAME_FUNC(0x80473248, 0x108, crawler_launch) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), o = f.arg_u32(1);
    const float p = angle_of(f, player);
    const float hold = f.get(f.get(player, GameObject::work), game::ObjWork::hold_angle);
    const bool mirrored = f.call<object_mirror_flag>(player) != 0;
    const float a = mirrored ? hold - p : hold + p;
    GameObject::velocity.set(rdram, o, 1, 4.0f * f.call_f<angle_sine>(a) * overlay_f32(f, Data::kThrowY));
    float vx = 4.0f * f.call_f<angle_cosine>(a) * overlay_f32(f, Data::kThrowX);
    const float offset = kThrowOffset * GameObject::base_scale.get(rdram, o, 0);
    float x = GameObject::local_pos.get(rdram, o, 0);
    if (mirrored) {
        x -= offset;
    } else {
        vx = -vx;
        x += offset;
    }
    GameObject::velocity.set(rdram, o, 0, vx);
    GameObject::local_pos.set(rdram, o, 0, x);
}

// Events: held (motion off, the held state) and thrown.
GAME_FUNC(0x80473350, 0xA0, crawler_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto code = static_cast<uint8_t>(f.arg_u32(1));
    if (code == kHold) {
        f.set(o, GameObject::state_routine, game::address_of<crawler_state_held>());
        f.set(o, GameObject::motion_routine, 0);
    } else if (code == kThrow) {
        f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
        set_scale(f, o, overlay_f32(f, Data::kThrowScale));
        enter(f, o, kAirborne);
        const uint32_t player = static_cast<uint32_t>(f.call<player_find>());
        if (player != 0) f.call<crawler_launch>(player, o);
        f.set(work_of(f, o), CrawlerWork::thrown, kThrownMark);
    }
}

// A side probe: out of the wall on the side it faces or the other, and a
// turn when still touching.
GAME_FUNC(0x804733F0, 0xD4, crawler_probe_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    const bool ahead = (i == kSideA && facing(f, o) == 0) || (i == kSideB && facing(f, o) != 0);
    if (ahead)
        push_out(f, o, i, game::address_of<probe_entry_push_right_biased>(),
                 game::address_of<probe_cancel_left_push>());
    else
        push_out(f, o, i, game::address_of<probe_entry_push_left_biased>(),
                 game::address_of<probe_cancel_right_push>());
    if (f.get(collision::entry_of(rdram, o, i), ProbeEntry::valid) != 0) raise(f, o, CrawlerWork::kTurnDue);
}

// The top probe: stops it at a ceiling while it rises.
GAME_FUNC(0x804734C4, 0x5C, crawler_probe_top) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(velocity(f, o, 1) < 0.0f)) return;
    push_out(f, o, i, game::address_of<probe_entry_push_up_biased>(), game::address_of<probe_cancel_push_y>());
}

// The bottom probe: lands it while it falls, tilted along the slope and
// its speed taken by it.
GAME_FUNC(0x80473520, 0x1A0, crawler_probe_bottom) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(velocity(f, o, 1) > 0.0f)) return;
    const float u = velocity(f, o, 0);
    push_out(f, o, i, game::address_of<probe_entry_push_layered_biased>(), game::address_of<removal_routine_empty>());
    const uint32_t bottom = collision::entry_of(rdram, o, 3);
    if (f.get(bottom, ProbeEntry::valid) == 0) return;
    const float v = f.call_f<tile_angle_by_code>(f.get(bottom, ProbeEntry::code), 0);
    const float a = angle_of(f, o);
    const float d = facing(f, o) == 0 ? a - v : a + v;
    const float ease = overlay_f32(f, Data::kSlopeAbove);
    set_angle(f, o, d > ease || d < overlay_f32(f, Data::kSlopeBelow) ? a - ease * d : a - d);
    float vx = u * f.call_f<angle_cosine>(0.5f * v);
    const int32_t face = f.get(o, GameObject::motion_index);
    if (face != 0 && v < 0.0f)
        vx *= overlay_f32(f, Data::kDownhillFactor);
    else if (face == 0 && v > 0.0f)
        vx *= overlay_f32(f, Data::kUphillFactor);
    GameObject::velocity.set(rdram, o, 0, vx);
    raise(f, o, CrawlerWork::kOnFloor);
}

// Motion step: the velocity toward its limits, the probes looked up, each
// probe over solid ground to its handler, and a turn when the ledge probe
// finds none. The kind's header may count more probes than the crawler has
// handlers for: only its five are looked at.
GAME_FUNC(0x804736C0, 0x14C, crawler_motion_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    f.set(work_of(f, o), CrawlerWork::flags, 0);
    const uint32_t probes = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, probes);
    const uint32_t count =
        std::min(f.get(collision::header_of(rdram, probes), game::ProbeHeader::count), Data::kProbes);
    for (uint32_t i = count; i-- > 0;) {
        const bool solid = collision::solid(f.get(collision::entry_of(rdram, o, i), ProbeEntry::code));
        if (i == kLedgeProbe) {
            if (!solid) raise(f, o, CrawlerWork::kTurnDue);
        } else if (solid) {
            f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kProbeHandlers + 4 * i), o, i);
        }
    }
}

// The animation frame: its displacement, scale and angle.
GAME_FUNC(0x8047380C, 0x70, crawler_apply_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t fr =
        f.get(work_of(f, o), CrawlerWork::frames) +
        CrawlerFrame::kSize * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    GameObject::local_pos.set(rdram, o, 0,
                              GameObject::local_pos.get(rdram, o, 0) + static_cast<float>(f.get(fr, CrawlerFrame::dx)));
    GameObject::local_pos.set(rdram, o, 1,
                              GameObject::local_pos.get(rdram, o, 1) + static_cast<float>(f.get(fr, CrawlerFrame::dy)));
    GameObject::local_scale.set(rdram, o, 0, f.get(fr, CrawlerFrame::scale_x));
    GameObject::local_scale.set(rdram, o, 1, f.get(fr, CrawlerFrame::scale_y));
    set_angle(f, o, f.get(fr, CrawlerFrame::angle));
}

// crawler_start_entry: the step entry of the step index: its start routine, the first pose and
// the frame table; an entry without a start routine changes neither.
GAME_FUNC(0x8047387C, 0x88, crawler_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto index = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t entry = overlay_base() + Data::kStepEntries + game::ObjStateEntry::kSize * index;
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    game::kinds::show_step_pose(f, o);
    f.set(work_of(f, o), CrawlerWork::frames, f.rd<uint32_t>(overlay_base() + Data::kFrameTables + 4 * index));
}

// Animation step: r2 = 1 when the step routine reports the end.
GAME_FUNC(0x80473904, 0x7C, crawler_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    const bool ended = static_cast<int32_t>(f.call_addr(step, o)) == 1;
    game::kinds::show_step_pose(f, o);
    f.call<crawler_apply_frame>(o);
    f.ret(ended ? 1 : 0);
}

// Walking: 60 frames, then the action; a wall or a ledge turns it first.
GAME_FUNC(0x80473980, 0x7C, crawler_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<crawler_animate>(o);
    f.call<crawler_motion_step>(o);
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count == kWalkFrames)
        enter(f, o, kAction);
    else if ((f.get(work_of(f, o), CrawlerWork::flags) & CrawlerWork::kTurnDue) != 0)
        enter(f, o, kTurnStart);
}

// Turning: facing flipped at the end of the first half, walking again at
// the end of the second.
GAME_FUNC(0x804739FC, 0x7C, crawler_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<crawler_motion_step>(o);
    if (static_cast<int32_t>(f.call<crawler_animate>(o)) != 1) return;
    if (f.get(o, GameObject::sub_state) == kTurnEnd) {
        f.set(work_of(f, o), CrawlerWork::actions, 0);
        f.set(o, GameObject::kind_word, 0);
        enter(f, o, kWalking);
    } else {
        f.set(o, GameObject::pose, static_cast<int32_t>(facing(f, o) ^ 1));
        enter(f, o, kTurnEnd);
    }
}

// Airborne: regrowing to its saved scale; landed once it stands still
// with only the fall speed left.
GAME_FUNC(0x80473A78, 0xBC, crawler_state_airborne) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float grow = overlay_f32(f, Data::kRegrowth);
    for (uint32_t i = 0; i < 2; i++)
        GameObject::local_scale.set(
            rdram, o, i,
            std::min(GameObject::local_scale.get(rdram, o, i) + grow, GameObject::base_scale.get(rdram, o, i)));
    f.set(o, GameObject::hidden, 0);
    const float d = velocity(f, o, 1) - kLandingSpeed;
    f.call<crawler_motion_step>(o);
    if (velocity(f, o, 0) == 0.0f && d == 0.0f) enter(f, o, kWalking);
}

// crawler_spawn_object: an object of the stage's object service at (x, y, z), turned to the
// angle; r2 = it or 0.
GAME_FUNC(0x80473B34, 0x68, crawler_spawn_object) {
    Frame f(rdram, ctx);
    const float angle = f.arg_word_f(3);
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.arg_f(0));
    f.wr<float>(at + 4, f.arg_f(1));
    f.wr<uint32_t>(at + 8, f.arg_u32(2));
    const uint32_t o = static_cast<uint32_t>(game::kinds::call_service(f, kObjectSlot, at));
    if (o != 0) GameObject::local_rot.set(rdram, o, 2, angle);
    f.ret(o);
}

// The action: ended by its animation; on frame 21 an effect and an object
// 41 ahead, the sound, and into the air.
GAME_FUNC(0x80473B9C, 0x17C, crawler_state_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float y0 = GameObject::local_pos.get(rdram, o, 1);
    f.call<crawler_motion_step>(o);
    if (static_cast<int32_t>(f.call<crawler_animate>(o)) == 1) {
        const uint32_t w = work_of(f, o);
        f.set(w, CrawlerWork::actions, static_cast<uint16_t>(f.get(w, CrawlerWork::actions) + 1));
        enter(f, o, kWalking);
    }
    if (f.get(GameObject::step_block.at(o), ObjStepBlock::step) != kActionFrame) return;
    const bool right = facing(f, o) != 0;
    const float dx = right ? kAhead : -kAhead;
    const float spin = right ? overlay_f32(f, Data::kActionSpin) : -overlay_f32(f, Data::kActionSpin);
    const float z = GameObject::local_pos.get(rdram, o, 2);
    {
        using E = game::EffectArgs;
        ZadoveStackFrame locals(ctx, E::kSize);
        const uint32_t e = locals.addr(0);
        f.set(e, E::flags, 0u);
        f.set(e, E::x, GameObject::local_pos.get(rdram, o, 0) + dx);
        f.set(e, E::y, y0);
        f.set(e, E::z, z - overlay_f32(f, Data::kActionDepth));
        f.set(e, E::scale_x, 2.0f);
        f.set(e, E::scale_y, 2.0f);
        f.set(e, E::vel_x, spin);
        f.set(e, E::vel_y, 0.0f);
        f.set(e, E::param1, 0.0f);
        f.set(e, E::param2, 0.0f);
        game::kinds::call_service(f, ServiceRegistry::kEffectSlot, e);
    }
    enter(f, o, kAirborne);
    const uint32_t made = static_cast<uint32_t>(
        f.call<crawler_spawn_object>(GameObject::local_pos.get(rdram, o, 0) + dx, y0, z, angle_of(f, o)));
    if (made != 0) f.set(made, GameObject::pose, f.get(o, GameObject::pose));
    f.call<sound_request_effect>(kActionSound, static_cast<uint32_t>(f.call<sound_args_pan>(
                                                   f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Burst: hidden, its subtree released, and the burst effect where it was.
GAME_FUNC(0x80473D18, 0x54, crawler_burst) {
    Frame f(rdram, ctx);
    game::kinds::burst_and_release(f, kBurstSlot, overlay_base() + Data::kBurstScale, kBurstKind);
}

// crawler_set_motion: the sub-state's motion for a facing: limits and steps, the rest of the
// motion block cleared.
GAME_FUNC(0x80473D6C, 0x8C, crawler_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_compact_motion(f, overlay_base() + Data::kMotions, overlay_base() + Data::kStepIndexes);
}

// Enter a state: the counter restarted, the routine from the table, the
// motion of the facing and the sub-state's animation.
GAME_FUNC(0x80473DF8, 0x78, crawler_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<crawler_set_motion>(o, f.arg_u32(3));
    f.call<crawler_start_entry>(o);
}
