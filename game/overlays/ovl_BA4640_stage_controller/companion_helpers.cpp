// Settings the stage controller hands its companion children by kind
// code, the creators that make a missing one, the delay after which the
// lanes 1-6 bring their companions in, and two number helpers of the
// lanes.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kPanelKind = 0x40F5, kCueHolderKind = 0x40F0, kMarkHolderKind = 0x40F6, kBadgeHolderKind = 0x40F7,
                   kTallyHolderKind = 0x40F8, kTextHolderKind = 0x40F4, kCompanionKind = 0x4505, kCursorKind = 0x40EE,
                   kGroupHolderKind = 0x40F3;
constexpr float kCompanionDelay = 50.0f;

uint32_t child(const Frame& f, uint32_t object, uint16_t kind) {
    return static_cast<uint32_t>(f.call<stage_controller_find_child>(object, kind));
}

void set_variant(const Frame& f, uint16_t kind) {
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1);
    if (const uint32_t c = child(f, object, kind); c != 0) f.set(c, GameObject::sub_state, n & 0xFF);
}

template <auto Creator>
void create_missing(const Frame& f, uint16_t kind) {
    const uint32_t object = f.arg_u32(0);
    if (child(f, object, kind) == 0) f.call<Creator>(object);
}

bool alternate_set(const Frame& f) { return (f.get(SaveArea::kAddress, SaveArea::option_word) >> 26 & 3) != 0; }

// The delay counter of lanes 1-6, one frame a call; once it has run out
// the kind-0x40F3 companion is brought in. Outside those lanes the count
// is kept and the companions' flag cleared.
enum class Delay { kOutsideLanes, kCounting, kRunOut };
Delay companion_delay(const Frame& f, uint32_t object, uint32_t work) {
    const int32_t k =
        static_cast<int32_t>(f.call<stage_controller_camera_lane_index>(f.get(work, StageCtlWork::current_lane)));
    if (k < 0 || k > 5) {
        f.set(work, StageCtlWork::display_flag_a, 0);
        return Delay::kOutsideLanes;
    }
    const float counter = f.get(work, StageCtlWork::delay_counter);
    if (counter < kCompanionDelay) {
        f.set(work, StageCtlWork::delay_counter, counter + 1.0f);
        return Delay::kCounting;
    }
    f.call<stage_controller_ensure_group>(object);
    f.set(work, StageCtlWork::display_flag_a, 1);
    return Delay::kRunOut;
}

}  // namespace

GAME_FUNC(0x8044FE40, 0x24, stage_controller_companion_lane_index) {
    Frame f(rdram, ctx);
    const int32_t n = f.arg_s32(0);
    f.ret(n >= 1 && n <= 6 ? n - 1 : 0);
}

// stage_controller_set_panel_number: the panel's variant and number; the number is 6 higher without the
// option field.
GAME_FUNC(0x8044FE64, 0x60, stage_controller_set_panel_number) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1), m = f.arg_u32(2);
    const uint32_t c = child(f, object, kPanelKind);
    if (c == 0) return;
    f.set(c, GameObject::sub_state, n & 0xFF);
    f.set(c, GameObject::frame_id, alternate_set(f) ? m : m + 6);
}
GAME_FUNC(0x8044FEC4, 0x30, stage_controller_set_panel_sub_state) { set_variant(Frame(rdram, ctx), kPanelKind); }
GAME_FUNC(0x8044FEF4, 0x50, stage_controller_set_panel_level) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const float value = f.arg_word_f(1);
    if (const uint32_t c = child(f, object, kPanelKind); c != 0) f.set(c, GameObject::pivot[1], value);
    f.set(f.get(object, GameObject::work), StageCtlWork::delay_counter, 50.0f);
}

// stage_controller_ensure_group: the kind-0x40F3 companion of the current lane, unless one is there.
GAME_FUNC(0x80450000, 0xB8, stage_controller_ensure_group) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (f.call<stage_controller_find_child_of_kind>(object, kGroupHolderKind) != 0) return;
    const uint32_t row = static_cast<uint32_t>(f.get(f.get(object, GameObject::work), StageCtlWork::current_lane) - 1);
    const auto value = [&](uint32_t i) {
        return f.rd<float>(overlay_base() + StageCtlOverlay::companion_floats + 4 * i);
    };
    if (!alternate_set(f)) {
        f.call<stage_controller_spawn_group>(object, row, -340.0f, -227.0f, value(1), value(0));
    } else {
        f.call<stage_controller_spawn_group>(object, row, -215.0f, -227.0f, value(2), value(2));
    }
}

GAME_FUNC(0x804500B8, 0x40, stage_controller_ensure_text) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (f.call<stage_controller_find_child_of_kind>(object, kTextHolderKind) != 0) return;
    f.call<stage_controller_spawn_text>(object, -107.0f, -75.0f, -1.45f);
}

// stage_controller_companion_word: the companion's word +0x5C; 0 without the companion or its work record.
GAME_FUNC(0x804500F8, 0x34, stage_controller_companion_word) {
    Frame f(rdram, ctx);
    const uint32_t c = child(f, f.arg_u32(0), kCompanionKind);
    const uint32_t work = c != 0 ? f.get(c, GameObject::work) : 0;
    f.ret(work != 0 ? f.get(work, StageCompanionWork::selected_box) : 0u);
}

// stage_controller_play_delay_step: the delay step of the play frames: the kind-0x40F3 companion once the
// delay has run out; the second flag stays clear and the status word takes
// the kind-0x4505 companion's word.
GAME_FUNC(0x8045012C, 0xD4, stage_controller_play_delay_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = f.get(object, GameObject::work);
    companion_delay(f, object, work);
    f.set(work, StageCtlWork::display_flag_b, 0);
    f.set(work, StageCtlWork::sub_slot_copy, static_cast<uint32_t>(f.call<stage_controller_companion_word>(object)));
}

// stage_controller_scene_delay_step: the delay step of the timeline and scene frames: both companions once
// the delay has run out, neither flag outside lanes 1-6; the status word
// takes StageSubSlot.
GAME_FUNC(0x80450220, 0xEC, stage_controller_scene_delay_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = f.get(object, GameObject::work);
    switch (companion_delay(f, object, work)) {
        case Delay::kOutsideLanes:
            f.set(work, StageCtlWork::display_flag_b, 0);
            break;
        case Delay::kCounting:
            break;
        case Delay::kRunOut:
            f.call<stage_controller_ensure_text>(object);
            f.set(work, StageCtlWork::display_flag_b, 1);
            break;
    }
    f.set(work, StageCtlWork::sub_slot_copy, f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot));
}

GAME_FUNC(0x8045030C, 0x44, stage_controller_set_mark_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1);
    if (const uint32_t c = child(f, object, kMarkHolderKind); c != 0) {
        f.set(c, GameObject::sub_state, n & 0xFF);
    } else {
        f.call<stage_controller_spawn_mark>(object);
    }
}
GAME_FUNC(0x80450350, 0x34, stage_controller_ensure_tally) {
    create_missing<stage_controller_spawn_tally>(Frame(rdram, ctx), kTallyHolderKind);
}
GAME_FUNC(0x804503B4, 0x44, stage_controller_ensure_badge) {
    create_missing<stage_controller_spawn_badge>(Frame(rdram, ctx), kBadgeHolderKind);
}

// stage_controller_place_cursor: the menu cursor at the position of the entry under choice.
GAME_FUNC(0x80450A74, 0x5C, stage_controller_place_cursor) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t cursor = static_cast<uint32_t>(f.call<object_find_by_kind>(kCursorKind));
    if (cursor == 0) return;
    const int32_t entry = f.get(f.get(object, GameObject::work), StageCtlWork::menu_entry);
    f.call<vector_copy_3>(GameObject::local_pos.at(cursor),
                          overlay_base() + StageCtlOverlay::cursor_positions + 12 * static_cast<uint32_t>(entry));
}
GAME_FUNC(0x80450AD0, 0x48, stage_controller_menu_cursor_start) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_spawn_cursor>(object, 0u, 0u, 0u);
    f.call<stage_controller_place_cursor>(object);
    f.call<stage_controller_set_state>(object, 1u, 7u);
}
GAME_FUNC(0x80450B18, 0x30, stage_controller_set_cue_sub_state) { set_variant(Frame(rdram, ctx), kCueHolderKind); }
