// The item grid screen: 24 item cells (4 columns, 6 rows) made by the cell
// service, each shown only while its item is held and its text read from
// the cartridge only then, with a frame, a banner, two info windows and a
// cursor that the control stick moves. While the screen exists no game
// state flags are reported.
#define GAME_SECTION_ROM 0xE9B930u
#define GAME_SECTION_RAM 0x8079DAF0u
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_grid.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::ItemGridOverlay;
using Work = game::ItemGridWork;
using game::TextHeader;
using game::TextWindows;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
// The held items, a bit a cell.
uint32_t held_items(const Frame& f) {
    return f.get(GameGlobals::save_area.at(GameGlobals::kAddress), game::SaveArea::progress_flags);
}
uint32_t selected(const Frame& f, uint32_t w) {
    return static_cast<uint32_t>(f.get(w, Work::column) + static_cast<int32_t>(Work::kColumns) * f.get(w, Work::row));
}
// An object of the screen attached to it, free of its turns; 0 stays 0.
uint32_t hang(const Frame& f, uint32_t o, uint32_t part) {
    if (part == 0) return 0;
    f.call<object_child_attach>(o, part);
    f.set(part, GameObject::attach_mode, GameObject::kAttachFree);
    return part;
}
// An info window of the text-window kind, attached and drawn in blue at
// its scale; 0 when none could be made.
uint32_t make_info(const Frame& f, uint32_t o, uint16_t kind, uint32_t text, float x, uint32_t scale) {
    const uint32_t info = U32(f.call<text_window_create>(uint32_t{kind}, text, bits(x), bits(Data::kInfoY),
                                                         f.rd<uint32_t>(overlay_base() + Data::kInfoDepth), 0u));
    if (hang(f, o, info) == 0) return 0;
    f.set(info, GameObject::local_scale[0], overlay_f32(f, scale));
    f.set(info, GameObject::local_scale[1], overlay_f32(f, scale));
    f.call<item_grid_info_colour>(info);
    return info;
}
// One axis of the stick: a deflection past the dead zone builds up until
// it steps the cursor (more readily once it repeats); r = the step.
int32_t stick_step(const Frame& f, int32_t deflection, uint32_t accumulator, uint32_t repeat_threshold) {
    const uint32_t at = overlay_base() + accumulator;
    if (std::abs(deflection) <= Data::kDeadZone) {
        f.wr<float>(at, 0.0f);
        return 0;
    }
    const float sum = f.rd<float>(at) + static_cast<float>(std::abs(deflection) - Data::kDeadZone);
    const bool repeating = f.rd<uint32_t>(overlay_base() + Data::kRepeat) != 0;
    if (sum < (repeating ? overlay_f32(f, repeat_threshold) : Data::kFirstStep)) {
        f.wr<float>(at, sum);
        return 0;
    }
    f.wr<float>(at, 0.0f);
    f.wr<uint32_t>(overlay_base() + Data::kRepeat, 1u);
    return deflection > 0 ? 1 : -1;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8079DAF0, 0x10, item_grid_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<item_grid_init>());
}

// (work): the cells' text blocks given back with the work record.
GAME_FUNC(0x8079DB00, 0x4C, item_grid_release_texts) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t i = 0; i < Work::kCells; i++) f.call<heap_release>(Work::texts.get(f.rdram, w, i));
}

// The screen's objects: the frame, the cells from the cell service, the
// cursor, the two info windows, the texts of the held items (a block each,
// an empty text for the others) and the banner; the cursor starts at
// the column and row the trigger last named.
GAME_FUNC(0x8079DEA0, 0x3C8, item_grid_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t frame =
        hang(f, o, U32(f.call<object_create>(Data::kFrameId, 0u, 0u, bits(f.get(o, GameObject::local_pos[2])))));
    f.set(w, Work::frame, frame);
    if (frame != 0) f.set(f.get(frame, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});
    {
        ZadoveStackFrame locals(f.ctx, game::ItemGridCellRequest::kSize);
        const uint32_t r = locals.addr(0);
        for (uint32_t i = 0; i < Work::kCells; i++) {
            f.set(r, game::ItemGridCellRequest::kind, f.rd<uint16_t>(overlay_base() + Data::kCellKinds + 2 * i));
            f.set(r, game::ItemGridCellRequest::x, overlay_f32(f, Data::kCellX + 4 * i));
            f.set(r, game::ItemGridCellRequest::y, overlay_f32(f, Data::kCellY + 4 * i));
            Work::cells.set(f.rdram, w, i, game::kinds::call_service(f, Data::kCellSlot, r));
        }
    }
    f.set(w, Work::cursor, hang(f, o, U32(f.call<object_create>(Data::kCursorId, 0u, 0u, Data::kFarthest))));
    f.set(w, Work::info_a, make_info(f, o, Data::kInfoKindA, Data::kInfoTextA, Data::kInfoAX, Data::kInfoScaleA));
    f.set(w, Work::info_b, make_info(f, o, Data::kInfoKindB, Data::kInfoTextB, Data::kInfoBX, Data::kInfoScaleB));

    const uint32_t options = f.get(GameGlobals::save_area.at(GameGlobals::kAddress), game::SaveArea::option_word);
    const uint32_t first = Data::kFirstText + (((options >> 26) & 3) == 1 ? TextWindows::kAltTextOffset : 0u);
    const uint32_t held = held_items(f);
    ZadoveStackFrame locals(f.ctx, TextHeader::kSize);
    const uint32_t header = locals.addr(0);
    for (uint32_t i = 0; i < Work::kCells; i++) {
        f.call<routine_call_three>(header, TextHeader::kTable + TextHeader::kSize * (first + i), TextHeader::kSize,
                                   Data::kTextReader);
        const uint32_t size = f.get(header, TextHeader::bytes);
        const uint32_t block = U32(f.call<heap_alloc>(size));
        Work::texts.set(f.rdram, w, i, block);
        if (block == 0) continue;
        if ((held >> i & 1) != 0) {
            f.call<routine_call_three>(block, f.get(header, TextHeader::text), size, Data::kTextReader);
        } else {
            f.wr<uint16_t>(block, TextWindows::kLineEnd);
            f.wr<uint16_t>(block + 2, TextWindows::kTextEnd);
        }
    }
    f.set(w, Work::banner,
          hang(f, o, U32(f.call<object_create>(Data::kBannerId, 0u, bits(Data::kBannerY), Data::kFarthest))));

    const uint32_t g = GameGlobals::kAddress;
    const uint8_t column = f.get(g, GameGlobals::stage_sub_slot), row = f.get(g, GameGlobals::stage_slot);
    f.set(w, Work::column, static_cast<int32_t>(column));
    f.set(w, Work::row, static_cast<int32_t>(row));
    f.set(w, Work::column_f, static_cast<float>(column));
    f.set(w, Work::row_f, static_cast<float>(row));
    f.set(w, Work::drift[0], 0.0f);
    f.set(w, Work::drift[1], 0.0f);
}

// Init: hidden until its first frame, the input held off the play; its
// work record (its texts given back with it) and its objects, then built
// in mode 0. Without work memory it goes.
GAME_FUNC(0x8079E268, 0x8C, item_grid_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{1});
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, game::address_of<item_grid_release_texts>());
    f.call<item_grid_build>(o);
    f.call<item_grid_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kBuilt});
    f.set(GameGlobals::kAddress, GameGlobals::record_mode, 1u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// The first frame: shown; the cells of the held items shown, the others
// hidden; the cursor on the selected cell at its size.
GAME_FUNC(0x8079E2F4, 0x1D8, item_grid_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<item_grid_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kShown});
    const uint32_t held = held_items(f);
    for (uint32_t i = 0; i < Work::kCells; i++) {
        const uint32_t cell = Work::cells.get(f.rdram, w, i);
        if (cell != 0) f.set(cell, GameObject::hidden, static_cast<uint8_t>((held >> i & 1) != 0 ? 0 : 1));
    }
    const uint32_t cursor = f.get(w, Work::cursor);
    if (cursor == 0) return;
    f.set(cursor, GameObject::hidden, uint8_t{0});
    const uint32_t cell = Work::cells.get(f.rdram, w, std::min(selected(f, w), Work::kCells - 1));
    if (cell != 0) {
        f.set(cursor, GameObject::local_pos[0], f.get(cell, GameObject::local_pos[0]));
        f.set(cursor, GameObject::local_pos[1], f.get(cell, GameObject::local_pos[1]));
    }
    f.set(cursor, GameObject::local_scale[0], overlay_f32(f, Data::kCursorScaleX));
    f.set(cursor, GameObject::local_scale[1], overlay_f32(f, Data::kCursorScaleY));
}

// The stick moves the cursor a column or a row at a time within the grid;
// r2 = 1 when it moved.
GAME_FUNC(0x8079E4CC, 0x334, item_grid_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const int32_t sx = f.get(pad, game::PadState::stick_x), sy = f.get(pad, game::PadState::stick_y);
    if (std::abs(sx) <= Data::kDeadZone && std::abs(sy) <= Data::kDeadZone)
        f.wr<uint32_t>(overlay_base() + Data::kRepeat, 0u);
    const int32_t dx = stick_step(f, sx, Data::kStickX, Data::kRepeatX);
    const int32_t dy = -stick_step(f, sy, Data::kStickY, Data::kRepeatY);  // up is a row back
    const int32_t column = std::clamp(f.get(w, Work::column) + dx, 0, static_cast<int32_t>(Work::kColumns) - 1);
    const int32_t row = std::clamp(f.get(w, Work::row) + dy, 0, static_cast<int32_t>(Work::kRows) - 1);
    const bool moved = column != f.get(w, Work::column) || row != f.get(w, Work::row);
    f.set(w, Work::column, column);
    f.set(w, Work::row, row);
    f.set(w, Work::column_f, static_cast<float>(column));
    f.set(w, Work::row_f, static_cast<float>(row));
    f.ret(moved ? 1 : 0);
}

// An info window drawn in blue.
GAME_FUNC(0x8079EC5C, 0x20, item_grid_info_colour) {
    Frame f(rdram, ctx);
    const uint32_t gfx = f.get(f.arg_u32(0), GameObject::gfx);
    f.set(gfx, ObjGfx::prim_colour[0], uint8_t{0});
    f.set(gfx, ObjGfx::prim_colour[1], uint8_t{0});
    f.set(gfx, ObjGfx::prim_colour[2], uint8_t{255});
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x8079F1C0, 0x50, item_grid_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStates);
}
