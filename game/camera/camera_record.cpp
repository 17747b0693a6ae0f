// The 2D camera record: creation, stage set-up, the view rectangle derived
// from the corner, saved state, the followed target and the per-frame run of
// the camera's handlers.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/view.h"

using namespace game;

namespace game::camera {
namespace {

constexpr uint32_t kMapSlot = 1;  // slot of the map object in the current list

int32_t round_half_away(const Frame& f, float v) { return static_cast<int32_t>(f.call<float_round_half_away>(v)); }

// The map object of the current list, 0 before a stage is laid out.
uint32_t map_object(const Frame& f) {
    const uint32_t list = f.get(GameGlobals::play_lists.at(GameGlobals::kAddress), ObjListSet::current);
    return f.rd<uint32_t>(f.get(list, ObjList::slots) + 4 * kMapSlot);
}

}  // namespace
}  // namespace game::camera

using namespace game::camera;

// camera_centre_moved(camera): non-zero when the centre moved in the last derivation.
GAME_FUNC(0x8005A4AC, 0x80, camera_centre_moved) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    bool moved = false;
    for (uint32_t i = 0; i < 3; i++) {
        moved |= f.get(c, CameraRecord::prev_centre[i]) != f.get(c, CameraRecord::centre[i]);
    }
    f.ret(moved ? 1 : 0);
}

// camera_derive(camera): corners, centre, half sizes, movement since the last
// save and the direction bits from the corner and the screen size.
GAME_FUNC(0x8005A52C, 0x1B8, camera_derive) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const float w = f.get(c, CameraRecord::screen_width), h = f.get(c, CameraRecord::screen_height);
    const int32_t hw = round_half_away(f, w * 0.5f);
    const int32_t hh = round_half_away(f, h * 0.5f);
    // Copied as words so that the previous centre keeps the exact bits.
    for (uint32_t i = 0; i < 3; i++) {
        f.wr<uint32_t>(CameraRecord::prev_centre.at(c, i), f.rd<uint32_t>(CameraRecord::centre.at(c, i)));
    }
    f.set(c, CameraRecord::direction, 0);
    f.set(c, CameraRecord::half_width, hw);
    f.set(c, CameraRecord::half_height, hh);
    const float x = f.get(c, CameraRecord::top_left[0]), y = f.get(c, CameraRecord::top_left[1]),
                z = f.get(c, CameraRecord::top_left[2]);
    const float right = (w - 1.0f) + x, bottom = (h - 1.0f) + y;
    const float bottom_left[3] = {x, bottom, z}, top_right[3] = {right, y, z}, bottom_right[3] = {right, bottom, z};
    const float centre[3] = {x + static_cast<float>(hw), y + static_cast<float>(hh), z};
    for (uint32_t i = 0; i < 3; i++) {
        f.set(c, CameraRecord::bottom_left[i], bottom_left[i]);
        f.set(c, CameraRecord::top_right[i], top_right[i]);
        f.set(c, CameraRecord::bottom_right[i], bottom_right[i]);
        f.set(c, CameraRecord::centre[i], centre[i]);
    }
    f.set(c, CameraRecord::moved_x, f.get(c, CameraRecord::centre[0]) - f.get(c, CameraRecord::saved_centre[0]));
    f.set(c, CameraRecord::moved_y, f.get(c, CameraRecord::centre[1]) - f.get(c, CameraRecord::saved_centre[1]));
    const float hi = f.get(CameraData::speed_high), lo = f.get(CameraData::speed_low);
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float v = f.get(c, CameraRecord::speed[axis]);
        const uint8_t bits = f.get(c, CameraRecord::direction);
        if (v > hi) {
            f.set(c, CameraRecord::direction, bits | CameraData::direction_bits.get(rdram, 2 * axis));
        } else if (v < lo) {
            f.set(c, CameraRecord::direction, bits | CameraData::direction_bits.get(rdram, 2 * axis + 1));
        } else {
            f.set(c, CameraRecord::speed[axis], 0.0f);
        }
    }
}

// camera_place(camera, x, y, z): moves the corner and derives.
GAME_FUNC(0x8005A6E4, 0x38, camera_place) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(CameraRecord::top_left.at(c, i), f.arg_u32(1 + i));
    f.call<camera_derive>(c);
}

// camera_scroll(camera, mode, dx, dy): scrolls by a step outside the dead zone.
GAME_FUNC(0x8005A71C, 0x108, camera_scroll) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const float dx = f.arg_word_f(2), dy = f.arg_word_f(3);
    f.set(c, CameraRecord::mode, static_cast<uint8_t>(f.arg_u32(1)));
    for (uint32_t i = 0; i < 3; i++) f.set(c, CameraRecord::speed[i], 0.0f);
    const float hi = f.get(CameraData::step_high), lo = f.get(CameraData::step_low), lo2 = f.get(CameraData::step_low2);
    if (hi >= dx && dx >= lo && hi >= dy && dy >= lo) return f.ret(0);
    if (dx > hi || dx < lo2) f.set(c, CameraRecord::speed[0], dx);
    if (dy > hi || dy < lo2) f.set(c, CameraRecord::speed[1], dy);
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.set(c, CameraRecord::top_left[axis],
              f.call_f<float_sum_thousandths>(f.get(c, CameraRecord::top_left[axis]),
                                              f.get(c, CameraRecord::speed[axis])));
    }
    f.call<camera_derive>(c);
    f.ret(1);
}

// camera_vectors_save(camera): keeps the five vectors for the next frame's tests.
GAME_FUNC(0x8005A824, 0x50, camera_vectors_save) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    copy_words(f.rdram, CameraRecord::saved_top_left.at(c), CameraRecord::top_left.at(c),
               words_covering(CameraRecord::kVectorBytes));
}

GAME_FUNC(0x8005A874, 0x20, camera_vectors_keep) {
    Frame f(rdram, ctx);
    f.call<camera_vectors_save>(f.arg_u32(0));
}

// camera_update(camera): runs the follow handler and the second handler.
GAME_FUNC(0x8005A894, 0xA4, camera_update) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    if (map_object(f) == 0) return f.ret(0);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    f.wr<uint32_t>(CameraRecord::centre.at(c, 2), f.rd<uint32_t>(ViewRecord::eye.at(view, 2)));
    f.call<camera_vectors_keep>(c);
    uint32_t first = static_cast<uint32_t>(f.call_addr(f.get(c, CameraRecord::follow), c));
    if (first != 0) f.set(ObjectRun::change_flag, 1);
    const uint32_t second = f.get(c, CameraRecord::second);
    if (second != 0) {
        const uint32_t r = static_cast<uint32_t>(f.call_addr(second, c));
        f.set(ObjectRun::change_flag, 1);
        first |= r;
    }
    f.ret(first);
}

// camera_target_set(target): the target of the current camera, and where it is.
GAME_FUNC(0x8005A938, 0x5C, camera_target_set) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), c = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(c, CameraRecord::target, t);
    if (t != 0) f.call<object_world_position>(CameraRecord::target_pos.at(c), t);
}

// camera_attach: camera_attach(camera, target, handler).
GAME_FUNC(0x8005A994, 0x28, camera_attach) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    if (c == 0) return;
    f.set(c, CameraRecord::follow, f.arg_u32(2));
    f.call<camera_target_set>(t);
}

// camera_stage_setup(pointer word, stage): the camera at the stage's start.
GAME_FUNC(0x8005A9BC, 0xAC, camera_stage_setup) {
    Frame f(rdram, ctx);
    const uint32_t c = f.rd<uint32_t>(f.arg_u32(0)), s = f.arg_u32(1);
    f.set(c, CameraRecord::stage_desc, s);
    f.set(c, CameraRecord::screen_width, 320.0f);
    f.set(c, CameraRecord::screen_height, 240.0f);
    // The start position is x and y of the descriptor's start and the word
    // after them as z.
    uint32_t start[3];
    for (uint32_t i = 0; i < 3; i++) {
        f.set(c, CameraRecord::speed[i], 0.0f);
        start[i] = f.rd<uint32_t>(i < 2 ? StageDesc::start.at(s, i) : StageDesc::start_copy.at(s));
        f.wr<uint32_t>(CameraRecord::start.at(c, i), start[i]);
        f.wr<uint32_t>(CameraRecord::top_left.at(c, i), start[i]);
    }
    f.call<camera_place>(c, start[0], start[1], start[2]);
    f.call<camera_attach>(c, 0, function_address<removal_routine_empty>);
    f.call<camera_vectors_save>(c);
}

// camera_create(pointer word): creates the current camera record.
GAME_FUNC(0x8005AA68, 0xA8, camera_create) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    const uint32_t c = GameGlobals::camera_records.at(
        GameGlobals::kAddress, static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index)));
    f.wr<uint32_t>(word, c);
    f.call<memory_fill_halves>(c, CameraRecord::kSize, 0);
    f.call<camera_attach>(c, 0, function_address<removal_routine_empty>);
    f.call<camera_derive>(c);
    f.call<camera_vectors_save>(c);
}
