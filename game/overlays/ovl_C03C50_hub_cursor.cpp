// The selection cursor of the hub scene: hangs above one of the group's
// children, moves to the nearest one the stick points at, and chooses the
// one under it on A or Start.
#define GAME_SECTION_ROM 0xC03C50u
#define GAME_SECTION_RAM 0x804A3A00u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::CursorWork;
using game::GameGlobals;
using game::GameObject;
using game::HubFigure;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::CursorOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMove = 0, kWaitRelease = 1, kWaitInput = 2, kChosen = 3, kWaitDropIn = 4;
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr int8_t kDeadZone = 20;
constexpr float kFarthest = 400.0f, kMarkerLeft = 30.0f, kMarkerRight = 290.0f;
constexpr float kFrameRise = 2.5f, kHangHeight = -35.0f;
constexpr uint16_t kChooseButtons = 0x8000 | 0x1000;  // A, Start
constexpr int32_t kMoveSound = 516, kChooseSound = 515;
constexpr uint8_t kChoiceStrength = 50, kChoiceHold = 10, kChoiceDecay = 9;

float pos(const game::Frame& f, uint32_t o, uint32_t i) { return GameObject::local_pos.get(f.rdram, o, i); }
void set_state(const game::Frame& f, uint32_t o, uint8_t state) { f.call<hub_cursor_set_state>(o, 1u, state); }
void changed(const game::Frame& f) { f.set(game::ObjectRun::change_flag, 1); }

// The height above the target that follows the pose's frame.
void hang(const game::Frame& f, uint32_t o) {
    const float frame = static_cast<float>(f.get(o, GameObject::frame_id));
    GameObject::local_pos.set(f.rdram, o, 1,
                              (frame * kFrameRise + kHangHeight) * GameObject::local_scale.get(f.rdram, o, 1));
}
void copy_scale(const game::Frame& f, uint32_t o, uint32_t from) {
    for (uint32_t i = 0; i < 2; i++)
        GameObject::local_scale.set(f.rdram, o, i, GameObject::local_scale.get(f.rdram, from, i));
}

// The nearest child of the target's group that `Ahead`(dx, dy) accepts,
// (dx, dy) being the child's offset from the target; a later child wins
// among equals. r2 = it, or the target when none lies within 400.
template <class Ahead>
void nearest_child(const game::Frame& f, Ahead ahead) {
    const uint32_t t = f.arg_u32(0);
    const float tx = pos(f, t, 0), ty = pos(f, t, 1);
    const uint32_t group = f.get(t, GameObject::parent);
    const int32_t count = f.get(group, GameObject::child_count);
    float best_distance = kFarthest;
    uint32_t best = t;
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t c = f.get(group, GameObject::children[i]);
        if (c == game::ObjList::kEmpty) continue;
        seen++;
        if (c == game::ObjList::kVacated) continue;
        const float x = pos(f, c, 0), y = pos(f, c, 1);
        if (!ahead(x - tx, y - ty)) continue;
        const float d = f.call_f<hub_cursor_distance>(tx, x) + f.call_f<hub_cursor_distance>(ty, y);
        if (d <= best_distance) {
            best_distance = d;
            best = c;
        }
    }
    f.ret(best_distance < kFarthest ? best : t);
}

}  // namespace

// hub_cursor_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x804A3A00, 0x10, hub_cursor_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<hub_cursor_init>());
}

// Init: above the group's first child, hidden until placed.
GAME_FUNC(0x804A3A10, 0x8C, hub_cursor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t group = U32(f.call<object_find_by_kind>(HubFigure::kGroupKind));
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplay);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, CursorWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, CursorWork::stick, 0);
    f.set(w, CursorWork::target, f.get(group, GameObject::children[0]));
    f.call<hub_cursor_set_state>(o, 0u, 1u);
    f.set(o, GameObject::hidden, 1);
    changed(f);
}

// hub_cursor_full_brightness: full brightness for a display record.
GAME_FUNC(0x804A3A9C, 0x14, hub_cursor_full_brightness) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < 3; i++) f.set(f.arg_u32(0), ObjGfx::prim_colour[i], uint8_t{255});
}

// hub_cursor_place_on_target: place on the target: its scale, the hanging height, attached; the first
// placement instead shows it (or waits for the drop-in) and starts its pose.
GAME_FUNC(0x804A3AB0, 0xF0, hub_cursor_place_on_target) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = f.get(work_of(f, o), CursorWork::target);
    copy_scale(f, o, c);
    GameObject::local_pos.set(rdram, o, 0, 0.0f);
    GameObject::local_pos.set(rdram, o, 2, 0.0f);
    hang(f, o);
    if (f.get(o, GameObject::mode) != 0) {
        f.call<object_child_attach>(c, o);
    } else {
        if (f.get(GameGlobals::kAddress, GameGlobals::won_prize) != 0) {
            set_state(f, o, kWaitDropIn);
        } else {
            set_state(f, o, kWaitInput);
            f.set(o, GameObject::hidden, 0);
        }
        f.call<hub_cursor_start_pose>(o);
        f.call<hub_cursor_full_brightness>(f.get(c, GameObject::gfx));
    }
    changed(f);
}

// hub_cursor_stick_mask: the stick as a mask; within 20 of the centre counts as centred.
GAME_FUNC(0x804A3BA0, 0x68, hub_cursor_stick_mask) {
    Frame f(rdram, ctx);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const int8_t x = f.get(pad, game::PadState::stick_x), y = f.get(pad, game::PadState::stick_y);
    uint32_t mask = y < -kDeadZone ? kDown : y > kDeadZone ? kUp : 0;
    if (x < -kDeadZone) mask |= kLeft;
    if (x > kDeadZone) mask |= kRight;
    f.ret(mask);
}

// hub_cursor_distance: |a - b|.
GAME_FUNC(0x804A3C08, 0x24, hub_cursor_distance) {
    Frame f(rdram, ctx);
    const float d = f.arg_f(0) - f.arg_f(1);
    f.ret_f(d < 0.0f ? -d : d);
}

// Nearest-child searches: up, down, left, up-left, down-left, right,
// up-right, down-right (the diagonals take either side).
GAME_FUNC(0x804A3C2C, 0x120, hub_cursor_nearest_up) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float, float dy) { return dy < 0.0f; });
}
GAME_FUNC(0x804A3D4C, 0x120, hub_cursor_nearest_down) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float, float dy) { return dy > 0.0f; });
}
GAME_FUNC(0x804A3E6C, 0x120, hub_cursor_nearest_left) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float) { return dx < 0.0f; });
}
GAME_FUNC(0x804A3F8C, 0x12C, hub_cursor_nearest_up_left) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float dy) { return dx < 0.0f || dy < 0.0f; });
}
GAME_FUNC(0x804A40B8, 0x12C, hub_cursor_nearest_down_left) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float dy) { return dx < 0.0f || dy > 0.0f; });
}
GAME_FUNC(0x804A41E4, 0x120, hub_cursor_nearest_right) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float) { return dx > 0.0f; });
}
GAME_FUNC(0x804A4304, 0x12C, hub_cursor_nearest_up_right) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float dy) { return dx > 0.0f || dy < 0.0f; });
}
GAME_FUNC(0x804A4430, 0x12C, hub_cursor_nearest_down_right) {
    Frame f(rdram, ctx);
    nearest_child(f, [](float dx, float dy) { return dx > 0.0f || dy > 0.0f; });
}

// Move: to the nearest child the stick points at (a marker near the
// screen's sides is out of reach), which is told the cursor is on it.
GAME_FUNC(0x804A455C, 0x194, hub_cursor_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t t = f.get(o, GameObject::parent);
    uint32_t c = t;
    switch (f.get(w, CursorWork::stick)) {
        case kUp:
            c = U32(f.call<hub_cursor_nearest_up>(t));
            break;
        case kDown:
            c = U32(f.call<hub_cursor_nearest_down>(t));
            break;
        case kLeft:
            c = U32(f.call<hub_cursor_nearest_left>(t));
            break;
        case kUp | kLeft:
            c = U32(f.call<hub_cursor_nearest_up_left>(t));
            break;
        case kDown | kLeft:
            c = U32(f.call<hub_cursor_nearest_down_left>(t));
            break;
        case kRight:
            c = U32(f.call<hub_cursor_nearest_right>(t));
            break;
        case kUp | kRight:
            c = U32(f.call<hub_cursor_nearest_up_right>(t));
            break;
        case kDown | kRight:
            c = U32(f.call<hub_cursor_nearest_down_right>(t));
            break;
        default:
            break;  // no direction: it stays
    }
    const bool marker = f.get(c, GameObject::kind_code) == HubFigure::kMarkerKind;
    if (marker && (pos(f, c, 0) <= kMarkerLeft || pos(f, c, 0) >= kMarkerRight)) c = t;
    if (c != t) f.call<sound_request_effect>(kMoveSound, 0u);
    f.call<object_unparent>(o);
    f.set(w, CursorWork::target, c);
    if (f.get(c, GameObject::kind_code) != HubFigure::kMarkerKind)
        f.set(f.get(c, GameObject::work), game::FigureWork::cursor, game::FigureWork::kCursorOn);
    f.call<hub_cursor_place_on_target>(o);
    set_state(f, o, kWaitRelease);
    f.call<hub_cursor_full_brightness>(f.get(c, GameObject::gfx));
}

// hub_cursor_state_wait_release: waiting until the stick is let go.
GAME_FUNC(0x804A46F0, 0x78, hub_cursor_state_wait_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hub_cursor_step_pose>(o);
    hang(f, o);
    if (f.call<hub_cursor_stick_mask>() == 0) set_state(f, o, kWaitInput);
    changed(f);
}

// hub_cursor_state_wait_input: waiting for the stick, or A or Start to choose the target.
GAME_FUNC(0x804A4768, 0x160, hub_cursor_state_wait_input) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<hub_cursor_step_pose>(o);
    copy_scale(f, o, f.get(o, GameObject::parent));
    hang(f, o);
    const auto mask = static_cast<int32_t>(f.call<hub_cursor_stick_mask>());
    f.set(w, CursorWork::stick, mask);
    if (mask != 0) {
        set_state(f, o, kMove);
        return changed(f);
    }
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, game::PadState::pressed) & kChooseButtons) == 0) return;
    f.call<sound_request_effect>(kChooseSound, 0u);
    const uint32_t t = f.get(w, CursorWork::target);
    const uint16_t kind = f.get(t, GameObject::kind_code);
    if (kind != HubFigure::kMarkerKind)
        f.set(GameGlobals::kAddress, GameGlobals::current_slot, static_cast<int32_t>(kind - HubFigure::kFirstKind));
    f.set(f.get(t, GameObject::work), game::FigureWork::cursor, game::FigureWork::kChosen);
    set_state(f, o, kChosen);
    if (kind == HubFigure::kMarkerKind) return;
    f.set(game::Rumble::strength[0], kChoiceStrength);
    f.set(game::Rumble::hold[0], kChoiceHold);
    f.set(game::Rumble::decay[0], kChoiceDecay);
}

// hub_cursor_state_chosen: the pose, nothing else.
GAME_FUNC(0x804A48C8, 0x20, hub_cursor_state_chosen) {
    Frame f(rdram, ctx);
    f.call<hub_cursor_step_pose>(f.arg_u32(0));
}

// hub_cursor_state_wait_drop_in: waiting until the dropping figure has landed, then shown.
GAME_FUNC(0x804A48E8, 0x34, hub_cursor_state_wait_drop_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::won_prize) != 0) return;
    f.set(o, GameObject::hidden, 0);
    set_state(f, o, kWaitInput);
}

// State setter: mode, state and the routine; the pose goes on.
GAME_FUNC(0x804A491C, 0x44, hub_cursor_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), state = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * (Data::kStates * mode + state)));
}

// Pose start: the entry of the pose index, its routine and its frame.
GAME_FUNC(0x804A4960, 0x6C, hub_cursor_start_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(
        f, o,
        overlay_base() + Data::kStepEntries +
            game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// hub_cursor_step_pose: pose step.
GAME_FUNC(0x804A49CC, 0x54, hub_cursor_step_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return;
    f.call_addr(step, o);
    game::kinds::show_step_pose(f, o);
}
