// The hub figures: eight figures that stroll about the floor of the
// selection scene, keep clear of one another, wait while the cursor rests on
// them, run off to the right once chosen (and have the game change state
// behind a fade-out), and one of them may drop in from above.
#define GAME_SECTION_ROM 0xC00690u
#define GAME_SECTION_RAM 0x804A0440u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

#include <algorithm>

using game::FigureWork;
using game::GameGlobals;
using game::GameObject;
using game::HubFigure;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::FigureOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kPlay = 1;
constexpr uint8_t kStartUp = 0, kIdle = 1, kAction2 = 2, kAction3 = 3, kAction6 = 6, kBumpA = 9, kWalkA = 11,
                  kTurn = 13, kCursorTurn = 14, kCursorWait = 15, kRunStart = 16, kRunLeft = 17, kRunTurn = 18,
                  kRunRight = 19, kHop = 20, kLandingWait = 21, kDropIn = 22;
constexpr uint32_t kFirstMotionState = 16;  // states from here on keep their motion
constexpr float kLeft = 70.0f, kRight = 250.0f, kTop = 110.0f, kBottom = 170.0f;
constexpr float kCentre = 160.0f, kHopAt = 210.0f, kLanding = 140.0f, kArrivalY = -20.0f;
constexpr float kHalfWidth = 18.0f, kHalfHeight = 5.0f, kStride = 0.75f;
constexpr float kRunSpeed = 4.0f, kMaxFall = 3.0f, kScreenWidth = 320.0f;
constexpr int32_t kIdleFrames = 20, kHoldFrames = 40, kFootstepFrames = 6;
constexpr uint8_t kAlphaStep = 5, kAlphaDone = 250;
constexpr int32_t kFootstep = 1, kCentreTurnSound = 27, kHopSound = 4, kDropSound = 630;

uint32_t direction(const game::Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
void set_direction(const game::Frame& f, uint32_t o, uint32_t d) {
    f.set(o, GameObject::pose, static_cast<int32_t>(d));
}
float x_of(const game::Frame& f, uint32_t o) { return GameObject::local_pos.get(f.rdram, o, 0); }
float y_of(const game::Frame& f, uint32_t o) { return GameObject::local_pos.get(f.rdram, o, 1); }
void set_x(const game::Frame& f, uint32_t o, float v) { GameObject::local_pos.set(f.rdram, o, 0, v); }
void set_y(const game::Frame& f, uint32_t o, float v) { GameObject::local_pos.set(f.rdram, o, 1, v); }
float scale(const game::Frame& f, uint32_t o, uint32_t i) { return GameObject::local_scale.get(f.rdram, o, i); }
uint32_t figure_number(const game::Frame& f, uint32_t o) {
    return f.get(o, GameObject::kind_code) - (HubFigure::kFirstKind - 1u);
}
uint32_t arriving(const game::Frame& f) {
    return static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::won_prize));
}
uint32_t random(const game::Frame& f) { return U32(f.call<random_next>()); }

void set_state(const game::Frame& f, uint32_t o, uint32_t state) { f.call<hub_figure_set_state>(o, kPlay, state); }
bool pose_ended(const game::Frame& f, uint32_t o) { return f.call<hub_figure_step_pose>(o) != 0; }
bool cursor_took_it(const game::Frame& f, uint32_t o) { return f.call<hub_figure_check_cursor>(o) != 0; }
uint32_t sound_word(const game::Frame& f, uint32_t o) { return U32(f.call<hub_figure_sound_word>(o)); }
void footstep(const game::Frame& f, uint32_t o) {
    f.call<sound_request_effect>(
        kFootstep, U32(f.call<sound_args_pan_x_class_variant>(sound_word(f, o), 1u, f.get(o, GameObject::screen_x))));
}
void run_sound(const game::Frame& f, uint32_t o, int32_t n) {
    f.call<sound_request_effect>(n,
                                 U32(f.call<sound_args_pan_x_class>(sound_word(f, o), f.get(o, GameObject::screen_x))));
}
float probe(const game::Frame& f, uint32_t o, float x, float y) {
    return f.call_f<hub_figure_probe_neighbours>(o, x, y);
}

// The x velocity stepped toward its target and added to x.
void run_x(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    set_x(f, o, x_of(f, o) + GameObject::velocity.get(f.rdram, o, 0));
}
// A footstep every seventh frame of a run leg.
void count_footstep(const game::Frame& f, uint32_t o) {
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n > kFootstepFrames ? 0 : n);
    if (n > kFootstepFrames) footstep(f, o);
}

// The neighbour test along one axis: `Sign` +1 looks toward growing
// coordinates, -1 toward falling ones. r0 = the depth of the first listed
// neighbour whose box overlaps, 0.0 when none does.
template <uint32_t Axis, int Sign>
void neighbour_test(const game::Frame& f) {
    const uint32_t table = f.arg_u32(0);
    const float half_w = f.arg_word_f(1), half_h = f.arg_word_f(2);
    const float px = f.arg_word_f(3), py = f.arg_word_f(4);
    const float along = Axis == 0 ? half_w : half_h, across = Axis == 0 ? half_h : half_w;
    const float p = Axis == 0 ? px : py, q = Axis == 0 ? py : px;
    for (uint32_t i = 0; i < FigureWork::kTestedNeighbours; i++) {
        const uint32_t e = f.rd<uint32_t>(table + 4 * i);
        if (e == 0) continue;
        const float ea = GameObject::local_pos.get(f.rdram, e, Axis),
                    eq = GameObject::local_pos.get(f.rdram, e, 1 - Axis);
        const bool beyond = Sign > 0 ? ea >= p + along : ea <= p - along;
        if (!beyond) continue;
        const float d = Sign > 0 ? (p + along) - (ea - along) : (ea + along) - (p - along);
        if (!(d >= 0.0f)) continue;
        const float cross = eq - q;
        if (-across <= cross && cross <= across) return f.ret_f(d);
    }
    f.ret_f(0.0f);
}

// One walking step along an axis: the new coordinate, stopped at the floor's
// limit or pushed back off a neighbour; r2 = 1 when stopped.
template <uint32_t Axis, int Sign>
void walk_step(const game::Frame& f, float step, float limit) {
    const uint32_t o = f.arg_u32(0);
    const float now = GameObject::local_pos.get(f.rdram, o, Axis);
    const float next = Sign > 0 ? now + step : now - step;
    if (Sign > 0 ? next >= limit : next <= limit) {
        GameObject::local_pos.set(f.rdram, o, Axis, limit);
        return f.ret(1);
    }
    const float d = Axis == 0 ? probe(f, o, next, y_of(f, o)) : probe(f, o, x_of(f, o), next);
    GameObject::local_pos.set(f.rdram, o, Axis, d == 0.0f ? next : Sign > 0 ? next - d : next + d);
    f.ret(d == 0.0f ? 0 : 1);
}

}  // namespace

// hub_figure_entry: entry (offset 0): the music-mask hook for the sound scene, then the init
// whatever the kind.
GAME_FUNC(0x804A0440, 0x20, hub_figure_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::scene_hook, game::address_of<hub_figure_music_mask_hook>());
    f.ret(game::address_of<hub_figure_init>());
}

// Music-mask hook: the game's eight flags rearranged into the sound scene's
// mask.
GAME_FUNC(0x804A0460, 0x90, hub_figure_music_mask_hook) {
    Frame f(rdram, ctx);
    constexpr uint32_t kBitTo[8] = {0x01, 0x04, 0x08, 0x02, 0x80, 0x10, 0x20, 0x40};
    const uint32_t flags = f.get(GameGlobals::kAddress, GameGlobals::stage_flags);
    uint32_t mask = 0;
    for (uint32_t i = 0; i < 8; i++)
        if ((flags >> i & 1) != 0) mask |= kBitTo[i];
    f.call<sound_request_music_mask>(mask);
}

// hub_figure_attach_companion: the companion, attached when it could be made.
GAME_FUNC(0x804A04F0, 0x58, hub_figure_attach_companion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = static_cast<uint32_t>(HubFigure::kCompanionKind) << 16 | game::ObjId::kFirstInstance |
                        (f.get(o, GameObject::kind_code) - HubFigure::kFirstKind);
    const uint32_t companion = U32(f.call<object_create>(id, 0u, 0x41000000u, 0x3C23D70Au));
    if (companion != 0) f.call<object_child_attach>(o, companion);
}

// Init: its display, scale and depth, a cleared work record, the start-up
// state, the companion and the dimming; the arriving figure starts above
// the screen.
GAME_FUNC(0x804A0548, 0xC8, hub_figure_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplay);
    f.set(o, GameObject::hidden, 0);
    f.call<hub_figure_scale_by_depth>(o);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, FigureWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, FigureWork::cursor, 0);
    f.set(w, FigureWork::phase, 0);
    set_state(f, o, kStartUp);
    f.call<hub_figure_attach_companion>(o);
    f.call<hub_figure_dim_at_edges>(o);
    f.set(game::ObjectRun::change_flag, 1);
    if (arriving(f) != 0 && arriving(f) == figure_number(f, o)) {
        set_x(f, o, kCentre);
        set_y(f, o, kArrivalY);
    }
}

GAME_FUNC(0x804A0610, 0x344, hub_figure_neighbour_test_down) {
    Frame f(rdram, ctx);
    neighbour_test<1, 1>(f);
}
GAME_FUNC(0x804A0954, 0x344, hub_figure_neighbour_test_up) {
    Frame f(rdram, ctx);
    neighbour_test<1, -1>(f);
}
GAME_FUNC(0x804A0C98, 0x344, hub_figure_neighbour_test_right) {
    Frame f(rdram, ctx);
    neighbour_test<0, 1>(f);
}
GAME_FUNC(0x804A0FDC, 0x344, hub_figure_neighbour_test_left) {
    Frame f(rdram, ctx);
    neighbour_test<0, -1>(f);
}

// hub_figure_probe_neighbours: probe at (x, y) in the figure's direction: its box against its
// neighbours', all taken to be its size.
GAME_FUNC(0x804A1320, 0x78, hub_figure_probe_neighbours) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t test = f.rd<uint32_t>(overlay_base() + Data::kNeighbourTests + 4 * direction(f, o));
    f.ret_f(f.call_addr_f(test, FigureWork::neighbours.at(work_of(f, o)), scale(f, o, 0) * kHalfWidth,
                          scale(f, o, 1) * kHalfHeight, f.arg_word_f(1), f.arg_word_f(2)));
}

// hub_figure_scale_by_depth: scale and depth grow toward the front of the floor.
GAME_FUNC(0x804A1398, 0x50, hub_figure_scale_by_depth) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float y = y_of(f, o);
    const float s = overlay_f32(f, Data::kScaleGain) * y;
    GameObject::local_scale.set(rdram, o, 0, s);
    GameObject::local_scale.set(rdram, o, 1, s);
    GameObject::local_pos.set(rdram, o, 2,
                              overlay_f32(f, Data::kDepthGain) * (180.0f - y) + overlay_f32(f, Data::kDepthOffset));
    f.set(game::ObjectRun::change_flag, 1);
}

// hub_figure_sound_word: the figure's sound argument word.
GAME_FUNC(0x804A13E8, 0x1C, hub_figure_sound_word) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.rd<uint32_t>(overlay_base() + Data::kSoundWords +
                         4u * (f.get(o, GameObject::kind_code) - HubFigure::kFirstKind)));
}

// Start-up: the group's other figures as neighbours, then strolling, the
// cursor's wait, or the drop-in and its wait with the poses out of step.
GAME_FUNC(0x804A1404, 0x18C, hub_figure_state_start_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t r = random(f) & 7;
    for (uint32_t i = 0; i < FigureWork::kNeighbours; i++) f.set(w, FigureWork::neighbours[i], 0u);
    const uint32_t group = f.get(o, GameObject::parent);
    const uint16_t own = f.get(o, GameObject::kind_code);
    const int32_t count = f.get(group, GameObject::child_count);
    // The table holds seven; a group with more leaves the rest unlisted.
    uint32_t listed = 0;
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t child = f.get(group, GameObject::children[i]);
        if (child == game::ObjList::kEmpty) continue;
        seen++;
        if (child == game::ObjList::kVacated) continue;
        const uint16_t kind = f.get(child, GameObject::kind_code);
        if (kind == HubFigure::kMarkerKind || kind == own || listed == FigureWork::kNeighbours) continue;
        f.set(w, FigureWork::neighbours[listed++], child);
    }
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 0);
    if (arriving(f) != 0) {
        const bool mine = arriving(f) == figure_number(f, o);
        if (mine) {
            f.set(w, FigureWork::ground_y, kLanding);
            const float s = overlay_f32(f, Data::kArrivalScale);
            GameObject::local_scale.set(rdram, o, 0, s);
            GameObject::local_scale.set(rdram, o, 1, s);
        }
        set_state(f, o, mine ? kDropIn : kLandingWait);
        f.set(GameObject::step_block.at(o), ObjStepBlock::step, static_cast<int32_t>(2 * r));
        f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + Data::kStartFrames + 4 * r));
        return;
    }
    set_state(f, o, f.get(o, GameObject::child_count) <= 1 ? kIdle : kCursorWait);
}

// hub_figure_off_floor: area test (x, y): r2 = 1 off the floor.
GAME_FUNC(0x804A1590, 0x74, hub_figure_off_floor) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    f.ret(x < kLeft || x > kRight || y < kTop || y > kBottom ? 1 : 0);
}

// hub_figure_next_action: the next action, drawn at random; a walk only toward free floor.
GAME_FUNC(0x804A1604, 0x21C, hub_figure_next_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t current = f.get(o, GameObject::sub_state);
    int32_t phase = f.get(w, FigureWork::phase);
    uint32_t next;
    if ((random(f) & 3) == 0) {
        next = kIdle;
    } else if ((random(f) & 1) != 0) {
        const uint32_t d = direction(f, o);
        const float x = x_of(f, o) + overlay_f32(f, Data::kLookX + 4 * d) * scale(f, o, 0);
        const float y =
            y_of(f, o) + overlay_f32(f, Data::kLookY + 4 * d) * scale(f, o, 1) * overlay_f32(f, Data::kLookYFactor);
        const float depth = probe(f, o, x, y);
        if (depth == 0.0f && f.call<hub_figure_off_floor>(x, y) == 0)
            next = kWalkA + static_cast<uint32_t>(phase);
        else if ((random(f) & 3) != 0)
            next = phase == 0 ? kAction6 : kAction3;
        else
            next = kBumpA + (random(f) & 1);
        phase ^= 1;
    } else if ((random(f) & 1) != 0) {
        if ((random(f) & 1) != 0) set_direction(f, o, direction(f, o) ^ 1);
        next = kTurn;
    } else if ((random(f) & 1) != 0) {
        next = kAction2;
    } else if ((random(f) & 1) == 0) {
        next = current;
    } else if ((random(f) & 1) == 0) {
        next = kBumpA + (random(f) & 1);
    } else {
        next = (random(f) & 1) != 0 ? kAction3 : kAction6;
    }
    f.set(w, FigureWork::phase, phase);
    set_state(f, o, next);
}

// Cursor check: with the cursor on it the figure turns to wait; r2 = 1
// when the state changed.
GAME_FUNC(0x804A1820, 0x78, hub_figure_check_cursor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), FigureWork::cursor) == 0) return f.ret(0);
    const uint32_t d = direction(f, o);
    if (d <= 1) {
        set_state(f, o, kCursorWait);
    } else {
        if (d == 7) set_direction(f, o, 6);
        if (d == 4) set_direction(f, o, 5);
        set_state(f, o, kCursorTurn);
    }
    f.ret(1);
}

// hub_figure_state_idle: idle for 20 frames, then the next action.
GAME_FUNC(0x804A1898, 0x50, hub_figure_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    pose_ended(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n >= kIdleFrames) f.call<hub_figure_next_action>(o);
}

// hub_figure_state_pose_then_action: the pose once, then the next action.
GAME_FUNC(0x804A18E8, 0x40, hub_figure_state_pose_then_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    if (pose_ended(f, o)) f.call<hub_figure_next_action>(o);
}

// hub_figure_state_pose_then_next: the pose once, then the following state.
GAME_FUNC(0x804A1928, 0x50, hub_figure_state_pose_then_next) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    if (pose_ended(f, o)) set_state(f, o, f.get(o, GameObject::sub_state) + 1u);
}

// hub_figure_state_hold: held for 40 frames, then the following state.
GAME_FUNC(0x804A1978, 0x60, hub_figure_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    pose_ended(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n >= kHoldFrames) set_state(f, o, f.get(o, GameObject::sub_state) + 1u);
}

// hub_figure_state_pose_then_idle: the pose once, then idle.
GAME_FUNC(0x804A19D8, 0x44, hub_figure_state_pose_then_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    if (pose_ended(f, o)) set_state(f, o, kIdle);
}

// hub_figure_state_pose_then_bump: the pose once, then mostly idle, else a bump.
GAME_FUNC(0x804A1A1C, 0x84, hub_figure_state_pose_then_bump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (cursor_took_it(f, o)) return;
    if (!pose_ended(f, o)) return;
    if ((random(f) & 7) != 0) return set_state(f, o, kIdle);
    set_state(f, o, (random(f) & 4) != 0 ? kBumpA + 1u : kBumpA);
}

// hub_figure_walk_down: walking steps down, up, right and left.
GAME_FUNC(0x804A1AA0, 0xA4, hub_figure_walk_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    walk_step<1, 1>(f, scale(f, o, 1) * kStride * overlay_f32(f, Data::kDownStep), kBottom);
}
GAME_FUNC(0x804A1B44, 0xA4, hub_figure_walk_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    walk_step<1, -1>(f, scale(f, o, 1) * kStride * overlay_f32(f, Data::kUpStep), kTop);
}
GAME_FUNC(0x804A1BE8, 0x98, hub_figure_walk_right) {
    Frame f(rdram, ctx);
    walk_step<0, 1>(f, scale(f, f.arg_u32(0), 0) * kStride, kRight);
}
GAME_FUNC(0x804A1C80, 0x98, hub_figure_walk_left) {
    Frame f(rdram, ctx);
    walk_step<0, -1>(f, scale(f, f.arg_u32(0), 0) * kStride, kLeft);
}

// hub_figure_dim_at_edges: dimming toward the floor's edges.
GAME_FUNC(0x804A1D18, 0x1E8, hub_figure_dim_at_edges) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = x_of(f, o), y = y_of(f, o);
    float a = x < 110.0f   ? (110.0f - x) * overlay_f32(f, Data::kDimLeft)
              : x > 210.0f ? (x - 210.0f) * overlay_f32(f, Data::kDimRight)
                           : 0.0f;
    float b = y < 125.0f   ? (125.0f - y) * overlay_f32(f, Data::kDimTop)
              : y > 160.0f ? (y - 160.0f) * overlay_f32(f, Data::kDimBottom)
                           : 0.0f;
    a = std::clamp(a, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    const auto level = static_cast<uint8_t>(static_cast<int32_t>((1.0f - (a + b) * 0.5f) * 255.0f));
    const uint32_t gfx = f.get(o, GameObject::gfx);
    for (uint32_t i = 0; i < 3; i++) f.set(gfx, ObjGfx::prim_colour[i], level);
}

// Walking: a footstep at the end of each stretch, then idle or the other
// walk state; blocked, a bump.
GAME_FUNC(0x804A1F00, 0x124, hub_figure_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t p = f.get(w, FigureWork::phase);
    if (cursor_took_it(f, o)) return;
    if (pose_ended(f, o)) {
        footstep(f, o);
        if ((random(f) & 1) != 0) {
            set_state(f, o, kIdle);
        } else {
            f.set(w, FigureWork::phase, p ^ 1);
            set_state(f, o, kWalkA + static_cast<uint32_t>(p));
        }
    } else {
        const uint32_t move = f.rd<uint32_t>(overlay_base() + Data::kMoves + 4 * direction(f, o));
        if (f.call_addr(move, o) != 0) {
            set_state(f, o, kBumpA + static_cast<uint32_t>(p));
            f.set(w, FigureWork::phase, p ^ 1);
        }
        f.call<hub_figure_scale_by_depth>(o);
    }
    f.call<hub_figure_dim_at_edges>(o);
}

// hub_figure_state_turn: A turn, then idle unless the cursor has come.
GAME_FUNC(0x804A2024, 0x5C, hub_figure_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!pose_ended(f, o)) return;
    set_direction(f, o, f.rd<uint32_t>(overlay_base() + Data::kTurnedTo + 4 * direction(f, o)));
    if (!cursor_took_it(f, o)) set_state(f, o, kIdle);
}

// hub_figure_state_cursor_turn: A turn toward the cursor, then waiting under it.
GAME_FUNC(0x804A2080, 0x5C, hub_figure_state_cursor_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!pose_ended(f, o)) return;
    const uint32_t d = f.rd<uint32_t>(overlay_base() + Data::kTurnedTo + 4 * direction(f, o));
    set_direction(f, o, d);
    set_state(f, o, (d & 6) != 0 ? kCursorTurn : kCursorWait);
}

// hub_figure_state_cursor_wait: waiting under the cursor to the end of each pose: strolling again once it
// has left, the run once it has chosen the figure.
GAME_FUNC(0x804A20DC, 0xD4, hub_figure_state_cursor_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!pose_ended(f, o)) return;
    if (f.get(o, GameObject::child_count) < 2) {
        set_direction(f, o, random(f) & 1);
        f.call<hub_figure_dim_at_edges>(o);
        f.set(w, FigureWork::cursor, 0);
        set_state(f, o, kIdle);
    } else if (f.get(w, FigureWork::cursor) < 0) {
        f.set(w, FigureWork::cursor, 0);
        set_direction(f, o, x_of(f, o) >= kCentre ? 1u : 0u);
        set_state(f, o, kRunStart);
    }
}

// hub_figure_state_run_start: start of the run: via the centre when right of it.
GAME_FUNC(0x804A21B0, 0xAC, hub_figure_state_run_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!pose_ended(f, o)) return;
    GameObject::target_velocity.set(rdram, o, 0, kRunSpeed);
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    GameObject::velocity_step.set(rdram, o, 0, overlay_f32(f, Data::kRunStep));
    GameObject::motion_params.set(rdram, o, 0, 0u);
    if (x_of(f, o) >= kCentre) {
        set_direction(f, o, 6);
        GameObject::target_velocity.set(rdram, o, 0, -kRunSpeed);
        set_state(f, o, kRunLeft);
    } else {
        set_direction(f, o, 4);
        set_state(f, o, kRunRight);
    }
}

// hub_figure_state_run_left: running left to the centre, where it turns.
GAME_FUNC(0x804A225C, 0x10C, hub_figure_state_run_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    pose_ended(f, o);
    run_x(f, o);
    if (x_of(f, o) > kCentre) return count_footstep(f, o);
    GameObject::target_velocity.set(rdram, o, 0, kRunSpeed);
    GameObject::velocity.set(rdram, o, 0, overlay_f32(f, Data::kTurnSpeed));
    GameObject::velocity_step.set(rdram, o, 0, overlay_f32(f, Data::kTurnStep));
    set_direction(f, o, 4);
    set_state(f, o, kRunTurn);
    run_sound(f, o, kCentreTurnSound);
}

// hub_figure_state_run_turn: the turn at the centre, ended by the second pose step of a frame.
GAME_FUNC(0x804A2368, 0x78, hub_figure_state_run_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    pose_ended(f, o);
    run_x(f, o);
    if (!pose_ended(f, o)) return;
    GameObject::velocity_step.set(rdram, o, 0, overlay_f32(f, Data::kSecondLegStep));
    set_state(f, o, kRunRight);
}

// hub_figure_state_run_right: running right; at x 210 the hop and the fade-out begin.
GAME_FUNC(0x804A23E0, 0x154, hub_figure_state_run_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pose_ended(f, o);
    run_x(f, o);
    if (x_of(f, o) < kHopAt) return count_footstep(f, o);
    GameObject::target_velocity.set(rdram, o, 1, kRunSpeed);
    GameObject::velocity_step.set(rdram, o, 1, overlay_f32(f, Data::kHopStep));
    GameObject::velocity.set(rdram, o, 1, -kRunSpeed);
    f.set(w, FigureWork::ground_y, y_of(f, o));
    set_state(f, o, kHop);
    const uint32_t fade =
        U32(f.call<object_create>(static_cast<uint32_t>(HubFigure::kFadeKind) << 16, kCentre, 120.0f, 0x7F7FFFFFu));
    // Without a fade-out there is nothing to attach; the fade then ends at once.
    if (fade != 0) {
        f.call<object_child_attach>(o, fade);
        f.set(fade, GameObject::attach_mode, 1);
    }
    f.set(w, FigureWork::fade, fade);
    f.set(game::ObjectRun::change_flag, 1);
    run_sound(f, o, kHopSound);
}

// hub_figure_state_hop: the hop off the right edge; once off, only the fade-out runs.
GAME_FUNC(0x804A2534, 0xB4, hub_figure_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    pose_ended(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    set_x(f, o, x_of(f, o) + GameObject::velocity.get(rdram, o, 0));
    set_y(f, o, y_of(f, o) + GameObject::velocity.get(rdram, o, 1));
    {
        ZadoveStackFrame locals(ctx, 8);
        const uint32_t offset = locals.addr(0);
        f.wr<float>(offset, GameObject::velocity.get(rdram, o, 0) -
                                static_cast<float>(f.get(o, GameObject::width)) * scale(f, o, 0));
        f.wr<float>(offset + 4, 0.0f);
        if (f.call<object_right_edge_test>(o, offset, kScreenWidth) != 0)
            f.set(o, GameObject::state_routine, game::address_of<hub_figure_state_fade_out>());
    }
    f.call<hub_figure_state_fade_out>(o);
}

// Landing wait: at the end of a pose once nobody is dropping in, strolling
// or waiting under the cursor.
GAME_FUNC(0x804A25E8, 0x68, hub_figure_state_landing_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (pose_ended(f, o) && arriving(f) == 0)
        set_state(f, o, f.get(o, GameObject::child_count) > 1 ? kCursorWait : kIdle);
    f.call<hub_figure_scale_by_depth>(o);
}

// hub_figure_state_drop_in: dropping in with growing speed to land at y 140.
GAME_FUNC(0x804A2650, 0xC4, hub_figure_state_drop_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t speed = overlay_base() + Data::kFallSpeed;
    const float v = f.rd<float>(speed);
    if (v == 0.0f) f.call<sound_request_effect>(kDropSound, 0u);
    float y = y_of(f, o) + v;
    if (y >= kLanding) {
        y = kLanding;
        f.set(GameGlobals::kAddress, GameGlobals::won_prize, 0);
    }
    set_y(f, o, y);
    f.call<hub_figure_state_landing_wait>(o);
    f.wr<float>(speed, std::min(v + overlay_f32(f, Data::kFallGain), kMaxFall));
}

// Fade-out: the alpha rises; at full the game is asked, every frame, to
// change state to the destination the two scene bytes pick.
GAME_FUNC(0x804A2714, 0x8C, hub_figure_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t fade = f.get(work_of(f, o), FigureWork::fade);
    const uint32_t gfx = fade != 0 ? f.get(fade, GameObject::gfx) : 0;
    if (gfx != 0) {
        const uint8_t alpha = f.get(gfx, ObjGfx::prim_colour[3]);
        if (alpha < kAlphaDone) return f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(alpha + kAlphaStep));
    }
    const uint32_t row = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
    const uint32_t column = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    f.call<game_state_change_request>(
        0u, 7u, f.rd<uint8_t>(overlay_base() + Data::kDestinations + Data::kDestinationRow * row + column));
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 1);
    if (gfx != 0) f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
}

// State setter: the routine of (mode, state), the motion stopped below the
// run states, the pose of the state and direction started.
GAME_FUNC(0x804A27A0, 0x78, hub_figure_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), state = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * (Data::kStates * mode + state)));
    f.call<hub_figure_set_motion>(o, direction(f, o));
    f.call<hub_figure_start_pose>(o);
}

// hub_figure_set_motion: motion reset below the run states and the pose index of the state and
// direction.
GAME_FUNC(0x804A2818, 0x8C, hub_figure_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), d = f.arg_u32(1);
    const uint32_t state = f.get(o, GameObject::sub_state);
    if (state < kFirstMotionState) {
        for (uint32_t i = 0; i < 3; i++) {
            GameObject::target_velocity.set(rdram, o, i, 0.0f);
            GameObject::velocity_step.set(rdram, o, i, 0.0f);
            GameObject::motion_params.set(rdram, o, i, 0u);
        }
        f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    }
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(overlay_base() + Data::kPoses + Data::kPoseRow * state + 4 * d));
}

// Pose start: the entry of the pose index, its routine and its frame.
GAME_FUNC(0x804A28A4, 0x6C, hub_figure_start_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        overlay_base() + Data::kStepEntries +
            game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// Pose step: r2 = the step routine's end report, 0 without one.
GAME_FUNC(0x804A2910, 0x60, hub_figure_step_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return f.ret(0);
    const auto ended = U32(f.call_addr(step, o));
    game::kinds::show_step_pose(f, o);
    f.ret(ended);
}
