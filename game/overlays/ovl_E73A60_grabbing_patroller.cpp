// The grabbing patroller: a body that patrols a rectangle around its home
// under a looping sound, turns toward the player and reaches for him with
// its grab part, carries him off while the catch holds, returns home and
// settles; struck by a thrown object it shrinks away. Two rings and a tail
// are placed around it every frame from its placement rows.
#define GAME_SECTION_ROM 0xE73A60u
#define GAME_SECTION_RAM 0x8076C7F0u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/grabbing_patroller.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = GrabbingPatrollerOverlay;
using W = GrabbingPatrollerWork;
using G = GrabPartWork;
using Placement = GrabbingPatrollerPlacement;
using Step = GrabbingPatrollerStep;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

uint32_t probe_header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// Entry `index` of a sequence as the shown value and its frames.
void load_step(const Frame& f, uint32_t w, uint32_t sequence, uint32_t index) {
    const uint32_t entry = overlay_base() + sequence + Step::kSize * index;
    f.set(w, W::pose, f.get(entry, Step::pose));
    f.set(w, W::hold, f.get(entry, Step::hold));
}

// Sequences that run once: the entry shown for its frames and one more,
// then the next; r2 = 1 from the frame the last has run out, and on.
uint32_t step_once(const Frame& f, uint32_t w, uint32_t sequence, int32_t last) {
    const int32_t hold = f.get(w, W::hold);
    if (hold != 0) {
        f.set(w, W::hold, hold - 1);
        return 0;
    }
    const int32_t index = f.get(w, W::step) + 1;
    if (index > last) {
        f.set(w, W::step, last);
        return 1;
    }
    f.set(w, W::step, index);
    load_step(f, w, sequence, static_cast<uint32_t>(index));
    return 0;
}

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<grabbing_patroller_set_state>(o, uint32_t{D::kMode}, sub, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

// The heading toward (dx, dy), as the body's angle counts it.
float heading_toward(const Frame& f, float dx, float dy) {
    return 360.0f - (180.0f + f.call_f<vector_angle_degrees>(dx, dy));
}

// Turns the angle toward the heading by at most `turn` and drives along it.
void turn_and_drive(const Frame& f, uint32_t o, uint32_t w, float turn) {
    f.call<angle_step_toward>(GameObject::local_rot.at(o, 2), bits(f.get(w, W::heading)), bits(turn));
    const float a = -f.get(o, GameObject::local_rot[2]), speed = f.get(w, W::speed);
    f.set(o, GameObject::velocity[0], speed * f.call_f<angle_cosine>(a));
    f.set(o, GameObject::velocity[1], speed * f.call_f<angle_sine>(a));
}

float angle_off(const Frame& f, uint32_t o, uint32_t w) {
    return std::fabs(f.get(o, GameObject::local_rot[2]) - f.get(w, W::heading));
}

// The reach's step toward either end: half the way left, 1 to 8 a frame.
float reach_step(float reach, float end) {
    return std::clamp(std::fabs(end - reach) * 0.5f, D::kMinReachStep, D::kMaxReachStep);
}

void place_children(const Frame& f, uint32_t o, uint32_t w) { f.call<grabbing_patroller_place>(o, w); }

}  // namespace

// Entry: the body's init, the grab part's and the rings' and tail's; other
// codes are bodies.
GAME_FUNC(0x8076C7F0, 0x58, grabbing_patroller_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kGrabKind:
            return f.ret(address_of<grabbing_patroller_grab_init>());
        case D::kRingKind:
        case D::kTailKind:
            return f.ret(address_of<grabbing_patroller_part_init>());
        default:
            return f.ret(address_of<grabbing_patroller_init>());
    }
}

GAME_FUNC(0x8076C848, 0x18, grabbing_patroller_touch_install) {
    Frame f(rdram, ctx);
    f.set(probe_header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<grabbing_patroller_touch>());
}

// The looping sound follows the body on screen; started when none runs.
GAME_FUNC(0x8076C860, 0x70, grabbing_patroller_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    kinds::keep_table_sound(f, o, D::kLoopRow, args, D::kNoColumn);
}

GAME_FUNC(0x8076C8D0, 0x40, grabbing_patroller_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) return;
    f.call<sound_request_table_stop>(D::kLoopRow, static_cast<uint32_t>(column));
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// Removal: the looping sound ends with the body.
GAME_FUNC(0x8076C910, 0x28, grabbing_patroller_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<grabbing_patroller_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// Init of the body: its work about its home, patrolling, its four
// children at their depths and its looping sound. Without its work or a
// child it goes (with the children made so far) before any sound starts.
GAME_FUNC(0x8076C938, 0x198, grabbing_patroller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<grabbing_patroller_work_make>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<grabbing_patroller_work_set_up>(o);
    f.call<grabbing_patroller_set_state>(o, uint32_t{D::kMode}, D::kPatrolState, 0u);
    f.call<grabbing_patroller_touch_install>(o);
    f.set(o, GameObject::removal_routine, address_of<grabbing_patroller_removal>());
    const uint32_t w = work_of(f, o);
    const uint16_t kinds[W::kChildren] = {D::kRingKind, D::kRingKind, D::kTailKind, D::kGrabKind};
    for (uint32_t i = 0; i < W::kChildren; i++) {
        const uint32_t child = U32(f.call<grabbing_patroller_make_child>(uint32_t{kinds[i]}, o));
        W::children.set(f.rdram, w, i, child);
        if (child == 0) {
            f.call<object_destroy>(o);
            return;
        }
        if (i == 0) f.set(child, GameObject::frame_id, uint16_t{1});
    }
    for (uint32_t i = 0; i < W::kChildren; i++)
        f.set(W::children.get(f.rdram, w, i), GameObject::local_pos[2], overlay_f32(f, D::kChildDepths + 4 * i));
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kLoopRow, args)));
}

// The body's work, had once; r2 = 0 when it could not be had.
GAME_FUNC(0x8076CAD0, 0x48, grabbing_patroller_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::kept_or_made_work(f, o, W::kSize) != 0 ? 1 : 0);
}

// The patrol rectangle about where the body stands now, its speed and the
// first entry of its patrol sequence.
GAME_FUNC(0x8076CB18, 0xA8, grabbing_patroller_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.set(w, W::home_x, x);
    f.set(w, W::home_y, y);
    f.set(w, W::min_x, x - D::kHalfWidth);
    f.set(w, W::max_x, x + D::kHalfWidth);
    f.set(w, W::min_y, y - D::kHalfHeight);
    f.set(w, W::max_y, y + D::kHalfHeight);
    f.set(w, W::speed, D::kSpeed);
    load_step(f, w, D::kSequenceA, 0);
}

// (object, x speed, y speed as f32 bits): the player back to his own
// control at these speeds.
GAME_FUNC(0x8076CBC0, 0x30, grabbing_patroller_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), vx = f.arg_u32(1), vy = f.arg_u32(2);
    f.ret(f.call<shared_state_request_return>(o, vx, vy));
}

// The player caught: taken over, and the rumble of the catch; r2 as the
// take-over answered.
GAME_FUNC(0x8076CBF0, 0x40, grabbing_patroller_catch_player) {
    Frame f(rdram, ctx);
    const auto taken = f.call<shared_state_request_hit_hard>(f.arg_u32(0));
    f.set(Rumble::strength[0], uint8_t{80});
    f.set(Rumble::hold[0], uint8_t{30});
    f.set(Rumble::decay[0], uint8_t{9});
    f.ret(taken);
}

// Struck by a thrown object: the object vanishes, the body is no longer
// touched or stood on and shrinks away (its end state), and a player its
// grab part held is let go.
GAME_FUNC(0x8076CC30, 0x158, grabbing_patroller_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::mode) != D::kThrownMode) return;
    {
        ZadoveStackFrame locals(ctx, 12);
        const uint32_t at = locals.addr(0);
        for (uint32_t c = 0; c < 3; c++) f.wr<float>(at + 4 * c, f.get(other, GameObject::world_pos[c]));
        kinds::call_service(f, D::kVanishSlot, at, 0u, uint32_t{D::kVanishKind});
    }
    f.call<object_tree_release>(other);
    kinds::panned_sound(f, o, D::kEndSound);
    f.call<object_leave_contact_lists>(o);
    f.set(probe_header_of(f, o), ProbeHeader::want_list1, int16_t{0});
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    set_state(f, o, D::kEndState);
    const uint32_t grab = f.get(work_of(f, o), W::grab);
    f.call<object_leave_contact_lists>(grab);
    const uint32_t p = player(f);
    const uint32_t gw = work_of(f, grab);
    if (p != 0 && f.get(gw, G::caught) == 1) {
        f.set(gw, G::caught, 0);
        f.call<grabbing_patroller_let_go>(p, 0u, 0u);
    }
}

// (body, work): the rings and the tail from the placement row shown,
// turned with the body's angle and scaled with it; the grab part out at
// its reach behind the body.
GAME_FUNC(0x8076CD88, 0x174, grabbing_patroller_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float h = f.get(o, GameObject::local_rot[2]);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const float s = f.call_f<angle_sine>(-h), c = f.call_f<angle_cosine>(-h);
    const uint32_t row = overlay_base() + D::kPlacements + Placement::kRowSize * f.get(w, W::pose);
    for (uint32_t i = 0; i < W::kGrabChild; i++) {
        const uint32_t child = W::children.get(f.rdram, w, i);
        const uint32_t p = row + Placement::kSize * i;
        const float x = f.get(p, Placement::x) * sx, y = f.get(p, Placement::y) * sy;
        f.set(child, GameObject::local_pos[0], x * c - y * s);
        f.set(child, GameObject::local_pos[1], x * s + y * c);
        f.set(child, GameObject::local_scale[0], f.get(p, Placement::scale_x) * sx);
        f.set(child, GameObject::local_scale[1], f.get(p, Placement::scale_y) * sy);
        f.set(child, GameObject::local_rot[2], f.get(p, Placement::angle) + h);
        f.set(child, GameObject::pose, f.get(p, Placement::facing));
    }
    const uint32_t grab = f.get(w, W::grab);
    const float d = f.get(work_of(f, grab), G::reach);
    f.set(grab, GameObject::local_pos[0], -d * c);
    f.set(grab, GameObject::local_pos[1], -d * s);
    f.set(grab, GameObject::local_scale[0], sx);
    f.set(grab, GameObject::local_scale[1], sy);
    f.set(grab, GameObject::local_rot[2], h);
}

// (body, work, direction out): r2 = 0 with nothing to go for, 1 out of
// its rectangle (the way back in), 2 the player to go for, 3 the player in
// reach (the way to him in both).
GAME_FUNC(0x8076CEFC, 0x238, grabbing_patroller_find_target) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), out = f.arg_u32(2);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float min_x = f.get(w, W::min_x), max_x = f.get(w, W::max_x);
    const float min_y = f.get(w, W::min_y), max_y = f.get(w, W::max_y);
    if (min_x < x && x < max_x && min_y < y && y < max_y) {
        const uint32_t p = player(f);
        if (p == 0 || f.get(work_of(f, f.get(w, W::grab)), G::caught) == 1) return f.ret(0);
        ZadoveStackFrame locals(ctx, 12);
        const uint32_t at = locals.addr(0);
        f.call<object_world_position>(at, p);
        const float px = f.rd<float>(at), py = f.rd<float>(at + 4);
        if (!(min_x < px && px < max_x)) return f.ret(0);
        f.wr<float>(out, px - x);
        f.wr<float>(out + 4, py - y);
        return f.ret(std::fabs(px - x) < D::kNear && std::fabs(py - y) < D::kNear ? 3 : 2);
    }
    f.wr<float>(out, x < min_x ? max_x - x : x > max_x ? min_x - x : f.get(w, W::home_x) - x);
    f.wr<float>(out + 4, y < min_y ? max_y - y : y > max_y ? min_y - y : f.get(w, W::home_y) - y);
    f.ret(1);
}

// (work, sequence): the sequences that go round; r2 = the index shown.
GAME_FUNC(0x8076D134, 0x54, grabbing_patroller_step_round) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), sequence = f.arg_u32(1);
    const int32_t hold = f.get(w, W::hold);
    if (hold != 0) {
        f.set(w, W::hold, hold - 1);
        return f.ret(f.get(w, W::step));
    }
    int32_t index = f.get(w, W::step) + 1;
    if (index > D::kCyclicLast) index = 0;
    f.set(w, W::step, index);
    const uint32_t entry = sequence + Step::kSize * static_cast<uint32_t>(index);
    f.set(w, W::pose, f.get(entry, Step::pose));
    f.set(w, W::hold, f.get(entry, Step::hold));
    f.ret(index);
}

// (work): the sequences that run once; r2 = 1 once run out.
GAME_FUNC(0x8076D188, 0x64, grabbing_patroller_step_c) {
    Frame f(rdram, ctx);
    f.ret(step_once(f, f.arg_u32(0), D::kSequenceC, D::kLastC));
}

GAME_FUNC(0x8076D1EC, 0x64, grabbing_patroller_step_e) {
    Frame f(rdram, ctx);
    f.ret(step_once(f, f.arg_u32(0), D::kSequenceE, D::kLastE));
}

GAME_FUNC(0x8076D250, 0x64, grabbing_patroller_step_f) {
    Frame f(rdram, ctx);
    f.ret(step_once(f, f.arg_u32(0), D::kSequenceF, D::kLastF));
}

GAME_FUNC(0x8076D2B4, 0x64, grabbing_patroller_step_d) {
    Frame f(rdram, ctx);
    f.ret(step_once(f, f.arg_u32(0), D::kSequenceD, D::kLastD));
}

GAME_FUNC(0x8076D318, 0x8, grabbing_patroller_state_idle) {}

// The rings' and the tail's: a new pose every second frame, four round.
GAME_FUNC(0x8076D320, 0x40, grabbing_patroller_state_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t wait = f.get(o, GameObject::kind_word);
    if (wait != 0) {
        f.set(o, GameObject::kind_word, wait - 1);
        return;
    }
    f.set(o, GameObject::kind_word, 1);
    const uint16_t pose = f.get(o, GameObject::frame_id);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(pose >= 3 ? 0 : pose + 1));
}

// The grab part's sub-steps (grab part, its work): at rest drawn in
// close, counting its rest down; retracting and extending its reach.
GAME_FUNC(0x8076D360, 0x2C, grabbing_patroller_grab_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(w, G::reach, D::kMinReach);
    const int32_t rest = f.get(w, G::rest);
    if (rest != 0) f.set(w, G::rest, rest - 1);
}

GAME_FUNC(0x8076D38C, 0xAC, grabbing_patroller_grab_retract) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, GameObject::hidden, uint8_t{0});
    const float reach = f.get(w, G::reach);
    if (reach <= D::kMinReach) {
        f.set(w, G::reach, D::kMinReach);
        f.set(w, G::sub_step, G::kRest);
        return;
    }
    f.set(w, G::reach, std::max(reach - reach_step(reach, D::kMinReach), D::kMinReach));
}

GAME_FUNC(0x8076D438, 0xA8, grabbing_patroller_grab_extend) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, GameObject::hidden, uint8_t{0});
    const float reach = f.get(w, G::reach);
    if (reach >= D::kMaxReach) {
        f.set(w, G::reach, D::kMaxReach);
        f.set(w, G::sub_step, G::kExtend);
        return;
    }
    f.set(w, G::reach, std::min(reach + reach_step(reach, D::kMaxReach), D::kMaxReach));
}

// The grab part's frame: its sub-step, then a player it holds (and who
// rides nothing) kept at its place.
GAME_FUNC(0x8076D4E0, 0x94, grabbing_patroller_grab_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call_addr(f.rd<uint32_t>(overlay_base() + D::kGrabSubSteps + 4u * static_cast<uint32_t>(f.get(w, G::sub_step))),
                o, w);
    if (f.get(w, G::caught) != 1) return;
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::parent) != 0) return;
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t at = locals.addr(0);
    f.call<object_world_position>(at, o);
    f.set(p, GameObject::local_pos[0], f.rd<float>(at));
    f.set(p, GameObject::local_pos[1], f.rd<float>(at + 4));
}

// Patrol: round its rectangle and toward the player; with the player in
// reach and faced it reaches for him, and with him caught it carries him
// off.
GAME_FUNC(0x8076D574, 0x1D0, grabbing_patroller_state_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<grabbing_patroller_keep_sound>(o);
    f.call<grabbing_patroller_step_round>(w, overlay_base() + D::kSequenceA);
    f.call<grabbing_patroller_place>(o, w);
    const uint32_t gw = work_of(f, f.get(w, W::grab));
    if (f.get(gw, G::caught) == 1) {
        load_step(f, w, D::kSequenceF, 0);
        set_state(f, o, D::kCarryState);
        kinds::panned_sound(f, o, D::kCarrySound);
        return;
    }
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t way = locals.addr(0);
    const uint32_t found = U32(f.call<grabbing_patroller_find_target>(o, w, way));
    if (found != 0) f.set(w, W::heading, heading_toward(f, f.rd<float>(way), f.rd<float>(way + 4)));
    if (found == 3 && f.get(gw, G::rest) == 0 && angle_off(f, o, w) < D::kFacing) {
        f.set(w, W::step, 0);
        load_step(f, w, D::kSequenceE, 0);
        set_state(f, o, D::kReachState);
        kinds::panned_sound(f, o, D::kReachSound);
        return;
    }
    turn_and_drive(f, o, w, D::kTurn);
}

// Reaching: at its twelfth entry the grab part is called back.
GAME_FUNC(0x8076D744, 0x70, grabbing_patroller_state_reach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<grabbing_patroller_step_e>(w);
    place_children(f, o, w);
    if (f.get(w, W::step) != D::kRetractAtStep) return;
    f.set(work_of(f, f.get(w, W::grab)), G::sub_step, G::kRetract);
    set_state(f, o, D::kRetractState);
}

// Until the grab part is back at rest.
GAME_FUNC(0x8076D7B4, 0x54, grabbing_patroller_state_retract) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    place_children(f, o, w);
    if (f.get(work_of(f, f.get(w, W::grab)), G::sub_step) == G::kRest) set_state(f, o, D::kBackState);
}

// The grab part back: with the player caught the body carries him off,
// else it patrols again.
GAME_FUNC(0x8076D808, 0xE4, grabbing_patroller_state_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<grabbing_patroller_step_round>(w, overlay_base() + D::kSequenceA);
    place_children(f, o, w);
    if (f.get(work_of(f, f.get(w, W::grab)), G::caught) == 1) {
        f.set(w, W::step, 0);
        load_step(f, w, D::kSequenceF, 0);
        set_state(f, o, D::kCarryState);
        kinds::panned_sound(f, o, D::kCarrySound);
        return;
    }
    f.set(w, W::step, 0);
    load_step(f, w, D::kSequenceA, 0);
    set_state(f, o, D::kPatrolState);
}

// Carrying: once its sequence has run, the body turns for home.
GAME_FUNC(0x8076D8EC, 0x78, grabbing_patroller_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const bool done = f.call<grabbing_patroller_step_f>(w) != 0;
    place_children(f, o, w);
    if (!done) return;
    f.set(w, W::step, 0);
    load_step(f, w, D::kSequenceB, 0);
    f.set(w, W::return_frames, D::kReturnFrames);
    set_state(f, o, D::kReturnState);
}

// Home again: turned and driven toward the home point; once free of
// contacts and facing home (or its time for it up) it stops and settles.
GAME_FUNC(0x8076D964, 0x1B4, grabbing_patroller_state_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<grabbing_patroller_step_round>(w, overlay_base() + D::kSequenceB);
    const float dx = f.get(w, W::home_x) - f.get(o, GameObject::local_pos[0]);
    const float dy = f.get(w, W::home_y) - f.get(o, GameObject::local_pos[1]);
    f.set(w, W::heading, heading_toward(f, dx, dy));
    turn_and_drive(f, o, w, D::kTurn);
    place_children(f, o, w);
    if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) != 0) return;
    bool settle = angle_off(f, o, w) < D::kFacing;
    if (!settle) {
        const int32_t left = f.get(w, W::return_frames) - 1;
        f.set(w, W::return_frames, left);
        settle = left <= 0;
    }
    if (!settle) return;
    f.set(w, W::step, 0);
    load_step(f, w, D::kSequenceD, 0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    set_state(f, o, D::kSettleState);
}

// Settling: it turns toward the player, at most 8 degrees a frame; once
// its sequence has run and it faces him within 30 degrees (or there is no
// player) it patrols again.
GAME_FUNC(0x8076DB18, 0x194, grabbing_patroller_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const bool done = f.call<grabbing_patroller_step_d>(w) != 0;
    const uint32_t p = player(f);
    bool facing = true;
    if (p != 0) {
        ZadoveStackFrame locals(ctx, 12);
        const uint32_t at = locals.addr(0);
        f.call<object_world_position>(at, p);
        f.set(w, W::heading,
              heading_toward(f, f.rd<float>(at) - f.get(o, GameObject::local_pos[0]),
                             f.rd<float>(at + 4) - f.get(o, GameObject::local_pos[1])));
        f.call<angle_step_toward>(GameObject::local_rot.at(o, 2), bits(f.get(w, W::heading)), bits(D::kSettleTurn));
        facing = angle_off(f, o, w) < D::kSettleFacing;
    }
    place_children(f, o, w);
    if (!done || !facing) return;
    f.set(w, W::step, 0);
    load_step(f, w, D::kSequenceA, 0);
    set_state(f, o, D::kPatrolState);
    kinds::panned_sound(f, o, D::kSettleSound);
}

// The end: the body shrinks to its smallest while its sequence runs, then
// vanishes with everything on it.
GAME_FUNC(0x8076DCAC, 0xE0, grabbing_patroller_state_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float scale = std::max(f.get(o, GameObject::local_scale[0]) - overlay_f32(f, D::kShrinkStep),
                                 overlay_f32(f, D::kSmallestScale));
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    if (f.call<grabbing_patroller_step_c>(w) == 0) {
        f.call<grabbing_patroller_place>(o, w);
        return;
    }
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
    f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
    f.wr<float>(at + 8, overlay_f32(f, D::kVanishDepth));
    kinds::call_service(f, D::kVanishSlot, at, 0u, uint32_t{D::kVanishKind});
    f.call<object_tree_release>(o);
    kinds::panned_sound(f, o, D::kEndSound);
}

// (object, mode, sub-state, facing): twelve routine words a mode.
GAME_FUNC(0x8076DD8C, 0x44, grabbing_patroller_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, D::kStateRow);
}

// Init of the rings and the tail: placed by the body, cycling their poses.
GAME_FUNC(0x8076DDD0, 0x7C, grabbing_patroller_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + D::kChildGraphics, 0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kRingKind) f.call<grabbing_patroller_set_state>(o, uint32_t{D::kMode}, D::kRingState, 0u);
    if (kind == D::kTailKind) f.call<grabbing_patroller_set_state>(o, uint32_t{D::kMode}, D::kTailState, 0u);
}

GAME_FUNC(0x8076DE4C, 0x30, grabbing_patroller_grab_touch_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header_of(f, o), ProbeHeader::contact_routine, address_of<grabbing_patroller_grab_touch>());
    f.call<object_category_lists_register>(o);
}

// Init of the grab part: drawn by its own routine, at rest. Without its
// work the whole body goes (or the part alone, when it has none).
GAME_FUNC(0x8076DE7C, 0xAC, grabbing_patroller_grab_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<grabbing_patroller_grab_work_make>(o) == 0) {
        const uint32_t parent = f.get(o, GameObject::parent);
        f.call<object_destroy>(parent != 0 ? parent : o);
        return;
    }
    const uint32_t gfx = f.get(o, GameObject::gfx);
    kinds::init_still_part(f, o, overlay_base() + D::kChildGraphics, 0);
    f.call<grabbing_patroller_grab_work_clear>(o);
    f.call<grabbing_patroller_set_state>(o, uint32_t{D::kMode}, D::kGrabState, 0u);
    f.set(gfx, ObjGfx::draw_b, address_of<grabbing_patroller_grab_draw>());
    f.call<grabbing_patroller_grab_touch_install>(o);
}

GAME_FUNC(0x8076DF28, 0x48, grabbing_patroller_grab_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::kept_or_made_work(f, o, G::kSize) != 0 ? 1 : 0);
}

GAME_FUNC(0x8076DF70, 0x40, grabbing_patroller_grab_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, G::kSize, 0u);
    f.set(w, G::reach, D::kMinReach);
}

// (six vertices, grab work): the arm as a strip of three vertex pairs,
// from its root through the claw's start (16 short of the reach) to the
// reach, 8 to either side; each from the template, with its pair's
// texture s and its edge's t.
GAME_FUNC(0x8076DFB0, 0x1E8, grabbing_patroller_grab_vertices) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), w = f.arg_u32(1);
    const float reach = f.get(w, G::reach);
    const float along[3] = {0.0f, reach - D::kClawLength, reach};
    const float across[2] = {-D::kArmHalfWidth, D::kArmHalfWidth};
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t v = block + Vtx::kSize * i;
        for (uint32_t b = 0; b < Vtx::kSize; b += 4)
            f.wr<uint32_t>(v + b, f.rd<uint32_t>(overlay_base() + D::kVertexTemplate + b));
        f.set(v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(along[i / 2])));
        f.set(v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(across[i % 2])));
        f.set(v, Vtx::s, f.rd<int16_t>(overlay_base() + D::kPairS + 2 * (i / 2)));
        f.set(v, Vtx::t, f.rd<int16_t>(overlay_base() + D::kEdgeT + 2 * (i % 2)));
    }
}

// Draw (context, grab part): its six vertices in the frame's scratch
// space, its palette and its texture frame loaded, then the claw's list.
// Nothing is drawn when the frame has no room left for the vertices.
GAME_FUNC(0x8076E198, 0x2C0, grabbing_patroller_grab_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const auto w = static_cast<int16_t>(f.call<object_kind_value>(o, 0u));
    const auto h = static_cast<int16_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t image = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    const uint32_t palette = f.get(f.get(o, GameObject::gfx), ObjGfx::palette);
    const uint32_t block = gfx::take_scratch_checked(rdram, 6 * Vtx::kSize);
    if (block == 0) return;
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, palette);
    f.call<grabbing_patroller_grab_vertices>(block, work_of(f, o));
    const int32_t words = w / 8;
    const int32_t texels = ((w * h + 1) >> 1) - 1;
    const uint32_t lrs = static_cast<uint32_t>(std::min(texels, 2047)) & 0xFFF;
    const uint32_t dxt = static_cast<uint32_t>(words > 0 ? (2047 + words) / words : 2048) & 0xFFF;
    gfx::DisplayList l(rdram, holder);
    l.put(0x0400185Fu, block);
    l.put(0xFD500000u, image);
    l.put(0xF5500000u, 0x07000200u);
    l.put(0xE6000000u, 0u);
    l.put(0xF3000000u, 0x07000000u | lrs << 12 | dxt);
    l.put(0xE7000000u, 0u);
    l.put(0xF5480000u | ((static_cast<uint32_t>((w + 7) >> 3) & 0x1FF) << 9), 0x00000200u);
    l.put(0xF2000000u,
          ((static_cast<uint32_t>((w - 1) << 2) & 0xFFF) << 12) | (static_cast<uint32_t>((h - 1) << 2) & 0xFFF));
    l.put(0x06000000u, overlay_base() + D::kClawList);
    f.set(context, GfxBuffer::cursor, l.here());
}

// The grab part touched: the player, while it is not resting and has not
// caught him yet, is taken over (unless busy in a mode of 5 or more), and
// the part reaches out.
GAME_FUNC(0x8076E458, 0x84, grabbing_patroller_grab_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    if (f.get(w, G::rest) != 0) return;
    if (f.get(other, GameObject::mode) == D::kThrownMode || f.get(other, GameObject::kind_code) != ObjId::kPlayerKind)
        return;
    if (f.get(w, G::caught) == 1) return;
    if (f.get(other, GameObject::mode) < 5) {
        f.call<grabbing_patroller_catch_player>(other);
        f.set(w, G::caught, 1);
    }
    f.set(w, G::sub_step, G::kExtend);
}

// (kind, parent): a child of the kind attached to the parent; r2 = 0 when
// none could be made.
GAME_FUNC(0x8076E4DC, 0x84, grabbing_patroller_make_child) {
    Frame f(rdram, ctx);
    const uint32_t kind = f.arg_u32(0) & 0xFFFF, parent = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t child = U32(f.call<object_create>(kind << 16 | D::kChildClass | instance, 0u, 0u, 0u));
    if (child != 0) f.call<object_child_attach>(parent, child);
    f.ret(child);
}
