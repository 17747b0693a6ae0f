// The tile stamp: writes a small pattern of tiles into the stage's tile map
// around itself and pulses its display scale; its removal erases the
// pattern again. The switched kinds stamp while the stage's switch word is
// set and erase when it clears.
#define GAME_SECTION_ROM 0xDC2AA0u
#define GAME_SECTION_RAM 0x8069CCF0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_stamp.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::TileStampPattern;
using Data = game::TileStampOverlay;
using Work = game::TileStampWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The switch the switched kinds follow.
bool switch_on(const Frame& f) { return f.get(game::GameGlobals::kAddress, game::GameGlobals::timed_countdown) != 0; }

// A once kind's init: its pattern and pulse, stamped at its first frame.
void init_once(const Frame& f, uint32_t o, uint32_t pattern, uint32_t amplitude) {
    f.call<tile_stamp_set_up>(o);
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::pattern, overlay_base() + pattern);
    f.set(w, Work::angle, 0.0f);
    f.set(w, Work::amplitude, f.rd<float>(overlay_base() + amplitude));
    f.set(o, GameObject::state_routine, game::address_of<tile_stamp_state_stamp>());
}
// A switched kind waits, erased, for the switch.
void wait_for_switch(const Frame& f, uint32_t o) {
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::state_routine, game::address_of<tile_stamp_state_wait>());
}

}  // namespace

// Entry: the init by kind code, pattern A's once kind for any other code.
GAME_FUNC(0x8069CCF0, 0x94, tile_stamp_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kOnceB:
            return f.ret(game::address_of<tile_stamp_init_b>());
        case Data::kOnceC:
            return f.ret(game::address_of<tile_stamp_init_c>());
        case Data::kSwitchedA:
            return f.ret(game::address_of<tile_stamp_init_switched_a>());
        case Data::kSwitchedB:
            return f.ret(game::address_of<tile_stamp_init_switched_b>());
        case Data::kSwitchedC:
            return f.ret(game::address_of<tile_stamp_init_switched_c>());
        default:
            return f.ret(game::address_of<tile_stamp_init_a>());
    }
}

// (object, write): the pattern's tiles of the region about the object set to
// their values, or with write 0 cleared to their class bits; tiles the
// region does not hold are left alone.
GAME_FUNC(0x8069CD84, 0x22C, tile_stamp_apply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), write = f.arg_u32(1);
    const uint32_t pattern = f.get(game::work_of(f, o), Work::pattern);
    const uint32_t width = f.get(pattern, TileStampPattern::width), height = f.get(pattern, TileStampPattern::height);
    const float corner_x = f.get(o, GameObject::world_pos[0]) - f.get(pattern, TileStampPattern::x_offset);
    const float corner_y = f.get(o, GameObject::world_pos[1]) - f.get(pattern, TileStampPattern::y_offset);
    // The game's buffer holds 16 tiles, all its patterns need; this one is
    // sized by the pattern so that a larger one cannot overrun it.
    const uint32_t tiles = width * height;
    ZadoveStackFrame locals(ctx, (2 * tiles + 7) & ~7u);
    const uint32_t buffer = locals.addr(0);
    for (uint32_t i = 0; i < tiles; i++) f.wr<uint16_t>(buffer + 2 * i, Data::kNoTile);
    const auto cx = static_cast<int32_t>(
        f.call<tile_cell_of>(static_cast<uint32_t>(static_cast<int16_t>(static_cast<int32_t>(corner_x)))));
    const auto cy = static_cast<int32_t>(
        f.call<tile_cell_of>(static_cast<uint32_t>(static_cast<int16_t>(static_cast<int32_t>(corner_y)))));
    f.call<stage_tiles_read_rect>(buffer, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), width, height);
    const uint32_t entries = f.get(pattern, TileStampPattern::halves) / 2u;
    for (uint32_t e = 0; e < entries; e++) {
        const uint16_t place = f.rd<uint16_t>(pattern + TileStampPattern::kEntries + 4 * e);
        const uint16_t value = f.rd<uint16_t>(pattern + TileStampPattern::kEntries + 4 * e + 2);
        const uint32_t index = place & 0xFFu;
        if (index >= tiles) continue;  // outside the region read back
        const uint16_t old = f.rd<uint16_t>(buffer + 2 * index);
        if (old == Data::kNoTile) continue;
        const auto tile = static_cast<uint16_t>(write != 0 ? (old & Data::kClassBits) | value : old & Data::kClassBits);
        f.call<stage_tile_write>(static_cast<uint32_t>(cx + (place >> 12)),
                                 static_cast<uint32_t>(cy + ((place >> 8) & 0xF)), uint32_t{tile});
    }
}

// The display scale pulses about 1, the angle 2 degrees a frame.
GAME_FUNC(0x8069CFB0, 0xAC, tile_stamp_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float angle = f.get(w, Work::angle), amplitude = f.get(w, Work::amplitude);
    f.set(o, GameObject::local_scale[0], amplitude * f.call_f<angle_sine>(angle) + 1.0f);
    f.set(o, GameObject::local_scale[1], amplitude * f.call_f<angle_cosine>(angle) + 1.0f);
    float next = angle + Data::kPulseStep;
    if (next > 360.0f) next -= 360.0f;
    f.set(w, Work::angle, next);
}

GAME_FUNC(0x8069D05C, 0x34, tile_stamp_state_stamp) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tile_stamp_apply>(o, 1u);
    f.set(o, GameObject::state_routine, game::address_of<tile_stamp_pulse>());
}

// Stamped: pulses until the switch clears, then erases and waits.
GAME_FUNC(0x8069D090, 0x58, tile_stamp_state_switched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tile_stamp_pulse>(o);
    if (switch_on(f)) return;
    f.call<tile_stamp_apply>(o, 0u);
    wait_for_switch(f, o);
}

GAME_FUNC(0x8069D0E8, 0x44, tile_stamp_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!switch_on(f)) return;
    f.call<tile_stamp_apply>(o, 1u);
    f.set(o, GameObject::state_routine, game::address_of<tile_stamp_state_switched>());
    f.set(o, GameObject::hidden, uint8_t{0});
}

// Removal: the pattern erased while the stage's map is still there.
GAME_FUNC(0x8069D12C, 0x44, tile_stamp_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(game::ObjListSet::kAddress, game::ObjListSet::current);
    if (f.rd<uint32_t>(f.get(list, game::ObjList::slots) + 4u * game::ObjListSet::kMapSlot) != 0)
        f.call<tile_stamp_apply>(o, 0u);
    f.call<object_release_hook_default>(o);
}

// The set-up every kind shares; a 12-byte work always comes from the
// object's own area.
GAME_FUNC(0x8069D170, 0x78, tile_stamp_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::work, static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize)));
    f.set(o, GameObject::removal_routine, game::address_of<tile_stamp_remove>());
}

GAME_FUNC(0x8069D1E8, 0x74, tile_stamp_init_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_once(f, o, Data::kPatternA, Data::kAmplitudeA);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) - Data::kShiftA);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - Data::kShiftA);
}

GAME_FUNC(0x8069D25C, 0x38, tile_stamp_init_switched_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tile_stamp_init_a>(o);
    wait_for_switch(f, o);
}

GAME_FUNC(0x8069D294, 0x54, tile_stamp_init_b) {
    Frame f(rdram, ctx);
    init_once(f, f.arg_u32(0), Data::kPatternB, Data::kAmplitudeB);
}

GAME_FUNC(0x8069D2E8, 0x38, tile_stamp_init_switched_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tile_stamp_init_b>(o);
    wait_for_switch(f, o);
}

GAME_FUNC(0x8069D320, 0x54, tile_stamp_init_c) {
    Frame f(rdram, ctx);
    init_once(f, f.arg_u32(0), Data::kPatternC, Data::kAmplitudeC);
}

GAME_FUNC(0x8069D374, 0x3C, tile_stamp_init_switched_c) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tile_stamp_init_c>(o);
    wait_for_switch(f, o);
}
