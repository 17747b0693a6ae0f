// The strolling figures: a figure idles, walks across the screen and takes
// a new height at either edge, waits while a second object is attached to
// it, and once chosen walks off to the right while the screen fades out.
#define GAME_SECTION_ROM 0xC1A620u
#define GAME_SECTION_RAM 0x804BAB60u
#include <bit>
#include <limits>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "game/records/strolling_figure.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::HubFigure;
using game::ObjGfx;
using game::ObjStepBlock;
using game::StrollerWork;
using Data = game::StrollerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kIdle = 0, kWalk = 1, kNewHeight = 2, kStop = 3, kWait = 4, kResume = 5, kPace = 6, kTurnRight = 7,
                  kLeave = 8, kFade = 9;
constexpr float kLeftEdge = -20.0f, kRightEdge = 340.0f;
constexpr uint16_t kChildInstance = 512;
constexpr int32_t kGameState = 75;

float pos(const game::Frame& f, uint32_t o, uint32_t i) { return GameObject::local_pos.get(f.rdram, o, i); }
void changed(const game::Frame& f) { f.set(game::ObjectRun::change_flag, 1); }
void enter(const game::Frame& f, uint32_t o, uint8_t sub) { f.call<strolling_figure_set_state>(o, 1u, uint32_t{sub}); }
bool alone(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::child_count) < 2; }
void full_brightness(const game::Frame& f, uint32_t o) {
    f.call<strolling_figure_full_brightness>(f.get(o, GameObject::gfx));
}
// The step with f12 = `arg`; r2 of the step routine.
uint32_t step(const game::Frame& f, uint32_t o, float arg) {
    zadove_freg(f.ctx, 12).fl = arg;
    return U32(f.call<strolling_figure_run_step>(o));
}
// Dimming past the edges of a band, 0 to 1.
float dim(float v, float low, float high, float below, float above) {
    const float d = v < low ? (low - v) * below : v > high ? (v - high) * above : 0.0f;
    return d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d;
}

}  // namespace

// strolling_figure_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x804BAB60, 0x10, strolling_figure_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<strolling_figure_init>());
}

// Init: the display, the scale for its height, the work record, idle, the
// companion child.
GAME_FUNC(0x804BAB70, 0x9C, strolling_figure_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t selector = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kMirrors);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.call<strolling_figure_scale_by_height>(o);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.call<object_palette_select>(o, selector + 2048);
    const uint32_t w = U32(f.call<object_work_alloc>(o, StrollerWork::kSize));
    f.set(w, StrollerWork::attached, 0);
    f.call<strolling_figure_set_state>(o, 1u, uint32_t{kIdle});
    f.call<strolling_figure_attach_companion>(o);
    changed(f);
}

// strolling_figure_attach_companion: the companion child, instance 512 + the figure's place in the family.
GAME_FUNC(0x804BAC0C, 0x70, strolling_figure_attach_companion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t k = static_cast<uint16_t>(f.get(o, GameObject::kind_code) - HubFigure::kFirstKind);
    const uint32_t id = uint32_t{HubFigure::kCompanionKind} << 16 | ((kChildInstance + k) & 0xFFFF);
    const uint32_t c = U32(
        f.call<object_create>(id, zadove_float_to_bits(0.0f), zadove_float_to_bits(4.0f), zadove_float_to_bits(0.01f)));
    if (c == 0) return;
    GameObject::base_scale.set(rdram, c, 0, overlay_f32(f, Data::kChildScaleX));
    GameObject::base_scale.set(rdram, c, 1, overlay_f32(f, Data::kChildScaleY));
    f.call<object_child_attach>(o, c);
}

// strolling_figure_scale_by_height: scale and depth from the height on the screen.
GAME_FUNC(0x804BAC7C, 0x78, strolling_figure_scale_by_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float h = pos(f, o, 1) - 4.0f * GameObject::local_scale.get(rdram, o, 1);
    const float s = overlay_f32(f, Data::kScalePerHeight) * h;
    GameObject::local_scale.set(rdram, o, 0, GameObject::base_scale.get(rdram, o, 0) * s);
    GameObject::local_scale.set(rdram, o, 1, s * GameObject::base_scale.get(rdram, o, 1));
    GameObject::local_pos.set(rdram, o, 2,
                              overlay_f32(f, Data::kDepthFactor) * (180.0f - h) + overlay_f32(f, Data::kDepthOffset));
    changed(f);
}

// Idle: every 15 frames a draw of the dice may start a walk.
GAME_FUNC(0x804BACF4, 0x50, strolling_figure_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= 14) return;
    f.set(o, GameObject::kind_word, 0);
    if ((U32(f.call<random_next>()) & 1) == 0) enter(f, o, kWalk);
}

// strolling_figure_dim_by_position: brightness from the position: dimmed outside the central box.
GAME_FUNC(0x804BAD44, 0x1E8, strolling_figure_dim_by_position) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float fx = dim(pos(f, o, 0), 110.0f, 210.0f, overlay_f32(f, Data::kDimLeft), overlay_f32(f, Data::kDimRight));
    const float fy = dim(pos(f, o, 1), 125.0f, 160.0f, overlay_f32(f, Data::kDimTop), overlay_f32(f, Data::kDimBottom));
    const float c = (fx + fy) * 0.5f;
    const auto v = static_cast<uint8_t>(static_cast<int32_t>((1.0f - c) * 255.0f));
    const uint32_t gfx = f.get(o, GameObject::gfx);
    for (uint32_t i = 0; i < 3; i++) f.set(gfx, ObjGfx::prim_colour[i], v);
}

// strolling_figure_walk_frame: one frame of walking; r2 = 1 when it turned at an edge.
GAME_FUNC(0x804BAF2C, 0xB8, strolling_figure_walk_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = 2.0f * GameObject::local_scale.get(rdram, o, 0);
    step(f, o, speed);
    uint32_t turned = 0;
    float x = pos(f, o, 0);
    if (f.get(o, GameObject::pose) == 1) {
        x += speed;
        if (x > kRightEdge) {
            f.set(o, GameObject::pose, 0);
            turned = 1;
        }
    } else {
        x -= speed;
        if (x < kLeftEdge) {
            f.set(o, GameObject::pose, 1);
            turned = 1;
        }
    }
    GameObject::local_pos.set(rdram, o, 0, x);
    f.call<strolling_figure_dim_by_position>(o);
    f.ret(turned);
}

// strolling_figure_full_brightness: full brightness for a display record.
GAME_FUNC(0x804BAFE4, 0x14, strolling_figure_full_brightness) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < 3; i++) f.set(f.arg_u32(0), ObjGfx::prim_colour[i], uint8_t{255});
}

// Walking: on to a new height at an edge; stops once a second object is
// attached.
GAME_FUNC(0x804BAFF8, 0x7C, strolling_figure_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (alone(f, o)) {
        f.set(w, StrollerWork::attached, 0);
        if (f.call<strolling_figure_walk_frame>(o) != 0) enter(f, o, kNewHeight);
        return;
    }
    f.set(w, StrollerWork::attached, 1);
    full_brightness(f, o);
    enter(f, o, kStop);
}

// strolling_figure_state_new_height: A new random height, then idle.
GAME_FUNC(0x804BB074, 0x54, strolling_figure_state_new_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    GameObject::local_pos.set(rdram, o, 1, 100.0f + static_cast<float>(U32(f.call<random_next>()) & 0x4F));
    f.call<strolling_figure_scale_by_height>(o);
    enter(f, o, kIdle);
}

// strolling_figure_check_chosen: chosen by the object attached to it: the screen fader, then off to the
// right. r2 = 1 when chosen.
GAME_FUNC(0x804BB0C8, 0xF4, strolling_figure_check_chosen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, StrollerWork::attached) >= 0) return f.ret(0);
    const uint32_t fader = U32(f.call<object_create>(uint32_t{HubFigure::kFadeKind} << 16, zadove_float_to_bits(160.0f),
                                                     zadove_float_to_bits(120.0f),
                                                     std::bit_cast<uint32_t>(std::numeric_limits<float>::max())));
    f.set(w, StrollerWork::fader, fader);
    // Without a free record there is no fader: the figure still leaves, and
    // the fade is skipped.
    if (fader != 0) {
        f.call<object_child_attach>(o, fader);
        f.set(fader, GameObject::attach_mode, uint8_t{1});
    }
    changed(f);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == kWait) {
        f.set(o, GameObject::pose, 1);
        enter(f, o, kTurnRight);
    } else if (sub == kPace) {
        if (f.get(o, GameObject::pose) == 1) {
            enter(f, o, kLeave);
        } else {
            f.set(o, GameObject::pose, 1);
            enter(f, o, kTurnRight);
        }
    }
    f.ret(1);
}

// Stopping: until the pose has played out.
GAME_FUNC(0x804BB1BC, 0x34, strolling_figure_state_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step(f, o, f.arg_f(0)) != 0) enter(f, o, kWait);
}

// Waiting: resumes when left alone, or after 60 frames in the middle band.
GAME_FUNC(0x804BB1F0, 0xA0, strolling_figure_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<strolling_figure_check_chosen>(o) != 0) return;
    if (alone(f, o)) return enter(f, o, kResume);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    const float x = pos(f, o, 0);
    if (n >= 60 && x >= 70.0f && x <= 250.0f) enter(f, o, kResume);
}

// Resuming: once the pose has played, pacing while still attached, else
// walking.
GAME_FUNC(0x804BB290, 0x80, strolling_figure_state_resume) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (alone(f, o)) f.set(w, StrollerWork::attached, 0);
    if (step(f, o, f.arg_f(0)) == 0) return;
    uint8_t sub = kPace;
    if (f.get(w, StrollerWork::attached) == 0) {
        f.call<strolling_figure_dim_by_position>(o);
        sub = kWalk;
    }
    f.set(o, GameObject::sub_state, sub);
    enter(f, o, sub);
}

// Pacing: a few steps, then stopping again.
GAME_FUNC(0x804BB310, 0x90, strolling_figure_state_pace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<strolling_figure_check_chosen>(o) != 0) return;
    if (alone(f, o)) {
        f.set(work_of(f, o), StrollerWork::attached, 0);
        return enter(f, o, kWalk);
    }
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n > 9) return enter(f, o, kStop);
    f.call<strolling_figure_walk_frame>(o);
    full_brightness(f, o);
}

// Turning right: until the pose has played out.
GAME_FUNC(0x804BB3A0, 0x40, strolling_figure_state_turn_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step(f, o, f.arg_f(0)) == 0) return;
    f.call<strolling_figure_dim_by_position>(o);
    enter(f, o, kLeave);
}

// strolling_figure_state_leave: leaving off the right edge.
GAME_FUNC(0x804BB3E0, 0x84, strolling_figure_state_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = GameObject::local_scale.get(rdram, o, 0) * overlay_f32(f, Data::kExitSpeed);
    step(f, o, speed);
    const float x = pos(f, o, 0) + speed;
    GameObject::local_pos.set(rdram, o, 0, x);
    if (x >= kRightEdge) enter(f, o, kFade);
    full_brightness(f, o);
}

// strolling_figure_state_fade: fading the screen out, then asking for the next game state every frame.
GAME_FUNC(0x804BB464, 0x60, strolling_figure_state_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t fader = f.get(work_of(f, o), StrollerWork::fader);
    if (fader != 0) {
        const uint32_t gfx = f.get(fader, GameObject::gfx);
        const uint8_t a = f.get(gfx, ObjGfx::prim_colour[3]);
        if (a < 250) return f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(a + 5));
        f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
    }
    f.call<game_state_change_request>(0u, 0u, kGameState);
}

// Enter a state: (object, mode, sub-state).
GAME_FUNC(0x804BB4C4, 0x70, strolling_figure_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<strolling_figure_set_motion>(o, U32(f.get(o, GameObject::pose)));
    f.call<strolling_figure_start_entry>(o);
}

// strolling_figure_set_motion: Facing, the motion block cleared, the sub-state's step entry.
GAME_FUNC(0x804BB534, 0x64, strolling_figure_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(f.arg_u32(1)));
    for (uint32_t i = 0; i < 9; i++) f.wr<uint32_t>(GameObject::target_velocity.at(o) + 4 * i, 0u);
    f.set(o, GameObject::entry_variant,
          f.rd<int32_t>(overlay_base() + Data::kEntryIndices + 4u * f.get(o, GameObject::sub_state)));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// strolling_figure_start_entry: starts the step entry and shows its pose.
GAME_FUNC(0x804BB598, 0x6C, strolling_figure_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + Data::kStepEntries +
                           game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    game::kinds::show_step_pose(f, o);
}

// strolling_figure_run_step: the step routine with f12 passed on, then its pose; r2 = its result, 0
// without one.
GAME_FUNC(0x804BB604, 0x6C, strolling_figure_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}
