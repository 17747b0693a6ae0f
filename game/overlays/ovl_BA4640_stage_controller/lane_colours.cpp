// How the stage controller tints and fades the scene through its
// companions: the background object takes two RGB colours per lane, the
// kind-0x4505 object a routine of the lane, and the fade object its level.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include <utility>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kBackgroundKind = 0x450C, kLaneCompanionKind = 0x4505, kFadeKind = 0x4014;
constexpr int32_t kLanesWithRoutines = 6;  // lanes 1-6
constexpr int32_t kSlotBackward = 3;       // a direction word: the stretch runs back

uint32_t colour_entry(int32_t lane) {
    return overlay_base() + StageCtlOverlay::lane_colours +
           StageCtlOverlay::kLaneColourSize * static_cast<uint32_t>(lane + 1);
}

// A fade from level 0 over the length, in the given sub-mode.
void start_fade(const Frame& f, int32_t sub_mode) {
    const uint32_t object = f.arg_u32(0);
    const float length = f.arg_word_f(1);
    const uint32_t work = f.get(object, GameObject::work);
    f.set(work, StageCtlWork::sub_mode, sub_mode);
    f.set(work, StageCtlWork::fade_counter, 0.0f);
    f.call<stage_controller_spawn_fade>(object);
    f.set(work, StageCtlWork::fade_length, length);
    f.call<stage_controller_set_fade_level>(0.0f, length);
}

}  // namespace

// stage_controller_blend_change_colours(colours out, controller): the colours of a stretch change,
// from the next lane's towards the previous lane's as the previous lane's
// value runs up to its change length (the other way round while the
// stretch runs back).
GAME_FUNC(0x8044F424, 0x938, stage_controller_blend_change_colours) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), work = f.get(f.arg_u32(1), GameObject::work);
    const int32_t next = f.get(work, StageCtlWork::next_lane), previous = f.get(work, StageCtlWork::previous_lane);
    uint32_t from = colour_entry(next), to = colour_entry(previous);
    if (f.get(work, StageCtlWork::slot_direction[0]) == kSlotBackward) std::swap(from, to);
    // Lane -1 (before the first stretch) runs on the base value, the final
    // stretch on its own.
    const int32_t j = previous + 1;
    const int32_t value = j < 1 ? f.get(work, StageCtlWork::base_value)
                          : j > StageCtlWork::kLanes
                              ? f.get(work, StageCtlWork::final_value)
                              : f.get(work, StageCtlWork::lane_value[static_cast<uint32_t>(previous)]);
    const float b = static_cast<float>(value);
    const float length = static_cast<float>(
        f.rd<int16_t>(overlay_base() + StageCtlOverlay::change_lengths + 2 * static_cast<uint32_t>(j)));
    const float k = b < length ? b / length : 1.0f;
    for (uint32_t i = 0; i < StageCtlOverlay::kLaneColourSize; i++) {
        const float a = static_cast<float>(f.rd<uint8_t>(from + i)), z = static_cast<float>(f.rd<uint8_t>(to + i));
        f.wr<uint8_t>(out + i, static_cast<uint8_t>(static_cast<int32_t>(a + (z - a) * k)));
    }
}

// stage_controller_set_background_colours(controller): the background's colours, the lane's entry or
// the blend of a stretch change.
GAME_FUNC(0x8044FD5C, 0xE4, stage_controller_set_background_colours) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const int32_t current = f.get(f.get(object, GameObject::work), StageCtlWork::current_lane);
    ZadoveStackFrame local(ctx, 8);
    const uint32_t colours = local.addr();
    if (current == StageCtlWork::kNoLane) {
        f.call<stage_controller_blend_change_colours>(colours, object);
    } else {
        const uint32_t entry = colour_entry(current);
        for (uint32_t i = 0; i < StageCtlOverlay::kLaneColourSize; i++)
            f.wr<uint8_t>(colours + i, f.rd<uint8_t>(entry + i));
    }
    const uint32_t background = static_cast<uint32_t>(f.call<object_find_by_kind>(kBackgroundKind));
    if (background == 0) return;
    const uint32_t gfx = f.get(background, GameObject::gfx);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(gfx, ObjGfx::prim_colour[i], f.rd<uint8_t>(colours + i));
        f.set(gfx, ObjGfx::env_colour[i], f.rd<uint8_t>(colours + 3 + i));
    }
}

// stage_controller_run_companion_routine(controller, companion work): the lane's routine for the
// kind-0x4505 object in lanes 1-6, switched off elsewhere.
GAME_FUNC(0x8044FF44, 0x7C, stage_controller_run_companion_routine) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), companion = f.arg_u32(1);
    const int32_t i = f.get(f.get(object, GameObject::work), StageCtlWork::current_lane) - 1;
    if (i < 0 || i >= kLanesWithRoutines) {
        f.set(companion, StageCompanionWork::active, 0);
        return;
    }
    const uint32_t routine =
        f.rd<uint32_t>(overlay_base() + StageCtlOverlay::lane_step_routines + 4 * static_cast<uint32_t>(i));
    if (routine == 0) return;
    f.call_addr(routine, object, companion);
    f.set(companion, StageCompanionWork::active, 1);
}

// stage_controller_companion_lane_step(controller): the same for the kind-0x4505 object, when it
// and its work record exist.
GAME_FUNC(0x8044FFC0, 0x40, stage_controller_companion_lane_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t companion = static_cast<uint32_t>(f.call<object_find_by_kind>(kLaneCompanionKind));
    if (companion == 0) return;
    const uint32_t work = f.get(companion, GameObject::work);
    if (work == 0) return;
    f.call<stage_controller_run_companion_routine>(object, work);
}

// stage_controller_set_fade_level(f12 = n, f14 = d): the fade object's level 255 n / d,
// truncated; a negative level stores 0xFF.
GAME_FUNC(0x80450490, 0xD8, stage_controller_set_fade_level) {
    Frame f(rdram, ctx);
    const float n = f.arg_f(0), d = f.arg_f(1);
    const uint32_t fade = static_cast<uint32_t>(f.call<object_find_by_kind>(kFadeKind));
    if (fade == 0) return;
    const float level = (255.0f * n) / d;
    // The console's conversion gives 0x7FFFFFFF for a level it cannot hold
    // (d = 0), whose low byte is full.
    const uint8_t byte =
        level >= 0.0f && level < 2147483648.0f ? static_cast<uint8_t>(static_cast<int32_t>(level)) : 0xFF;
    f.set(f.get(fade, GameObject::gfx), ObjGfx::prim_colour[3], byte);
}

// stage_controller_start_fade(controller, length bits): a fade from level 0 over the
// length, in sub-mode 10.
GAME_FUNC(0x80450760, 0x64, stage_controller_start_fade) { start_fade(Frame(rdram, ctx), 10); }
// stage_controller_start_skip_fade(controller, length bits): the same in sub-mode 9, the
// skip's fade.
GAME_FUNC(0x804506FC, 0x64, stage_controller_start_skip_fade) { start_fade(Frame(rdram, ctx), 9); }
