// The name entry screen: the player moves a cursor over a character grid
// and enters a name of up to six characters, which goes into the ranking
// tables of the save data before the save is written and the game moves
// on. A grid cell flips (shrinks, grows) before it shows its new image. The
// screen draws itself into two buffers of its own, one built while the
// other may still be read.
#define GAME_SECTION_ROM 0xE40CA0u
#define GAME_SECTION_RAM 0x80739A30u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/name_entry.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = NameEntryOverlay;
using W = NameEntryWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

void set_mode(const Frame& f, uint32_t o, uint32_t mode) { f.call<name_entry_set_mode>(o, mode); }

uint32_t data_word(uint32_t offset, uint32_t i) { return overlay_base() + offset + 4 * i; }

uint16_t pressed(const Frame& f) { return f.get(f.get(G, GameGlobals::pad_state), PadState::pressed); }

// The child of `kind` hung on the screen at the two f32 of `place`; 0 when
// none could be made.
uint32_t make_child(const Frame& f, uint32_t o, uint16_t kind, uint32_t place) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t child = U32(f.call<object_create>(uint32_t{kind} << 16 | n, f.rd<uint32_t>(overlay_base() + place),
                                                     f.rd<uint32_t>(overlay_base() + place + 4), 0u));
    if (child != 0) f.call<object_child_attach>(o, child);
    return child;
}

// The text line's glyph at the slot of the name (blank for code 0).
void paint_slot(const Frame& f, uint32_t w, uint32_t code, uint32_t slot) {
    const uint32_t text = f.get(w, W::text);
    if (text != 0) f.call<text_window_glyph_paint>(text, code, D::kGlyphWidth * slot, 0u);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x80739A30, 0x10, name_entry_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<name_entry_init>());
}

// The screen's display list (screen, address of the list cursor): built
// into the buffer not drawn last, a veil as dark as the fade level; the
// main list calls it. Without its buffer nothing is drawn.
GAME_FUNC(0x80739A40, 0x5E4, name_entry_build_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint32_t index = f.get(w, W::buffer_index) ^ 1u;
    f.set(w, W::buffer_index, index);
    const uint32_t buffer = f.get(w, W::buffers[index]);
    if (buffer == 0) return;
    const uint8_t fade = f.get(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3]);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t inner = locals.addr(0);
    f.wr<uint32_t>(inner, buffer);
    gfx::DisplayList l(f.rdram, inner);
    l.pipe_sync();
    l.put(gbi::set_prim_color(fade));
    l.put(gbi::fill_rect(0, 0, 319, 239));
    l.end_list();
    gfx::DisplayList main(f.rdram, holder);
    main.call(buffer);
    main.store();
}

// The two buffers made ready: each holds an empty list until first built.
GAME_FUNC(0x8073A024, 0x170, name_entry_prepare_buffers) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t b = 0; b < 2; b++) {
        const uint32_t buffer = f.get(w, W::buffers[b]);
        if (buffer == 0) continue;
        f.wr<uint32_t>(buffer, gbi::end_list().w0);
        f.wr<uint32_t>(buffer + 4, gbi::end_list().w1);
    }
    f.set(w, W::buffer_index, 0u);
}

// Draw routine (display record, screen): the list built through a copy of
// the record's cursor, which is then moved on.
GAME_FUNC(0x8073A194, 0x3C, name_entry_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t cursor = locals.addr(0);
    f.wr<uint32_t>(cursor, f.get(record, GfxBuffer::cursor));
    f.call<name_entry_build_list>(o, cursor);
    f.set(record, GfxBuffer::cursor, f.rd<uint32_t>(cursor));
}

// Work release: the two buffers back to the heap.
GAME_FUNC(0x8073A1D0, 0x30, name_entry_release) {
    Frame f(rdram, ctx);
    const uint32_t blocks = f.arg_u32(0);
    const uint32_t second = f.rd<uint32_t>(blocks + 4);
    f.call<heap_release>(f.rd<uint32_t>(blocks));
    f.call<heap_release>(second);
}

// The children: the cursor, the text line of the name and the cell, each
// at its place from the data.
GAME_FUNC(0x8073A200, 0x344, name_entry_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, W::cursor, make_child(f, o, D::kCursorKind, D::kCursorPlace));
    f.set(w, W::text, make_child(f, o, D::kTextKind, D::kTextPlace));
    f.set(w, W::cell, make_child(f, o, D::kCursorKind, D::kCellPlace));
}

// Init: its display data, work and buffers, the children, and the fade-in.
// Without work the screen is destroyed.
GAME_FUNC(0x8073A544, 0xC0, name_entry_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    set_mode(f, o, D::kFadeInMode);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::pending_pose, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, address_of<name_entry_release>());
    for (uint32_t b = 0; b < 2; b++) f.set(w, W::buffers[b], U32(f.call<heap_alloc>(D::kBufferBytes)));
    f.call<name_entry_prepare_buffers>(w);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<name_entry_draw>());
    f.call<name_entry_make_children>(o);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    f.set(ObjectRun::change_flag, 1);
}

// Cursor step (address of the f32 column and row): one place a frame in
// the direction the pad asks.
GAME_FUNC(0x8073A604, 0x334, name_entry_move_cursor) {
    Frame f(rdram, ctx);
    const uint32_t pair = f.arg_u32(0);
    const uint32_t pad = f.get(G, GameGlobals::pad_state);
    const int8_t mx = f.get(pad, PadState::move_x), my = f.get(pad, PadState::move_y);
    const auto sign = [](int8_t v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
    f.wr<float>(pair, f.rd<float>(pair) + sign(mx));
    f.wr<float>(pair + 4, f.rd<float>(pair + 4) - sign(my));
}

// A state routine that does nothing.
GAME_FUNC(0x8073A938, 0x8, name_entry_wait) {}

// Delete: the last character goes (the one at the count, or the one before
// it when that slot is empty).
GAME_FUNC(0x8073A940, 0x7C, name_entry_delete) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    int32_t n = std::clamp<int32_t>(f.get(w, W::count), 0, D::kLastSlot);
    if (f.get(w, W::name[static_cast<uint32_t>(n)]) != 0) {
        f.set(w, W::name[static_cast<uint32_t>(n)], uint16_t{0});
    } else {
        n = std::max(n - 1, 0);
        f.set(w, W::count, n);
        f.set(w, W::name[static_cast<uint32_t>(n)], uint16_t{0});
    }
    paint_slot(f, w, 0, static_cast<uint32_t>(n));
}

// Cursor routine of the grid: held within the grid, a step sound per axis
// moved; the bottom row takes the selector's place and scale at once, a
// confirm starts the flip, a cancel deletes.
GAME_FUNC(0x8073A9BC, 0x288, name_entry_grid_cursor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t cursor = f.get(w, W::cursor), cell = f.get(w, W::cell);
    const uint32_t state = static_cast<uint32_t>(f.get(w, W::count));
    if (cursor != 0) f.wr<uint32_t>(GameObject::local_pos.at(cursor, 0), f.rd<uint32_t>(data_word(D::kCountX, state)));
    const float old_x = f.get(w, W::cursor_x), old_y = f.get(w, W::cursor_y);
    f.call<name_entry_move_cursor>(W::cursor_x.at(w));
    const float x = std::clamp(f.get(w, W::cursor_x), 0.0f, static_cast<float>(D::kLastColumn));
    const float y = std::clamp(f.get(w, W::cursor_y), 0.0f, static_cast<float>(D::kLastRow));
    if (static_cast<int32_t>(x) != static_cast<int32_t>(old_x)) f.call<sound_request_effect>(D::kStepSound, 0u);
    if (static_cast<int32_t>(y) != static_cast<int32_t>(old_y)) f.call<sound_request_effect>(D::kStepSound, 0u);
    const auto row = static_cast<uint32_t>(y);
    if (y > 4.0f) {
        const auto selector = static_cast<uint32_t>(f.get(w, W::key));
        if (cell != 0) {
            f.wr<uint32_t>(GameObject::local_pos.at(cell, 1),
                           f.rd<uint32_t>(overlay_base() + D::kSelectorEntries + 8 * selector + 4));
            const float scale = f.rd<float>(data_word(D::kSelectorScales, selector));
            f.set(cell, GameObject::local_scale[0], scale);
            f.set(cell, GameObject::base_scale[0], scale);
        }
        set_mode(f, o, D::kChosenMode);
    } else {
        const uint16_t buttons = pressed(f);
        if ((buttons & D::kConfirm) != 0 && state < D::kFlipStates) {
            f.set(w, W::flip_frames, 0);
            set_mode(f, o, D::kChosenMode);
        } else if ((buttons & D::kCancel) != 0) {
            f.call<name_entry_delete>(o);
            f.call<sound_request_effect>(D::kCancelSound, 0u);
        }
    }
    if (cursor != 0) {
        f.wr<uint32_t>(GameObject::local_pos.at(cursor, 0), f.rd<uint32_t>(data_word(D::kRowX, row)));
        f.wr<uint32_t>(GameObject::local_pos.at(cursor, 1), f.rd<uint32_t>(data_word(D::kRowY, row)));
    }
    f.set(w, W::cursor_x, x);
    f.set(w, W::cursor_y, y);
}

namespace {

// Insert at place p (1 = first; 0 none) of a table of five: the entries
// from p - 1 on move one place down, the last falling off, and the name is
// written at p - 1.
template <class Load, class Store>
void insert_name(const Frame& f, uint32_t w, int32_t place, Load load, Store store) {
    if (place < 1 || place > static_cast<int32_t>(D::kRankingEntries)) return;
    ZadoveStackFrame locals(f.ctx, 2 * D::kNameLength);
    const uint32_t name = locals.addr(0);
    for (int32_t i = 3; i >= place - 1; i--) {
        load(static_cast<uint32_t>(i), name);
        store(static_cast<uint32_t>(i + 1), name);
    }
    store(static_cast<uint32_t>(place - 1), W::name.at(w, 0));
}

}  // namespace

// The name into row `row` of the stage best tables at `place`.
GAME_FUNC(0x8073AC44, 0x12C, name_entry_insert_stage) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), row = f.arg_u32(2);
    const auto place = f.arg_s32(1);
    insert_name(
        f, w, place, [&](uint32_t i, uint32_t to) { f.call<save_table_name_load>(row, i, to); },
        [&](uint32_t i, uint32_t from) { f.call<save_table_name_store>(row, i, from); });
}

// The name into the ranking at `place`; the stage (bit `row`) is marked
// done, and the two option bits follow the slot flags.
GAME_FUNC(0x8073AD70, 0x144, name_entry_insert_ranking) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), bit = f.arg_u32(2) & 31;
    const auto place = f.arg_s32(1);
    insert_name(
        f, w, place, [&](uint32_t i, uint32_t to) { f.call<ranking_name_load>(i, to); },
        [&](uint32_t i, uint32_t from) { f.call<ranking_name_store>(i, from); });
    const uint32_t save = GameGlobals::save_area.at(G);
    f.set(save, SaveArea::progress_flags, f.get(save, SaveArea::progress_flags) | 1u << bit);
    const uint32_t slots = f.get(G, GameGlobals::stage_flags);
    uint8_t option = f.get(save, SaveArea::sound_option) & ~0x30u;
    if ((slots & 0x40) != 0) option |= 0x20;
    if ((slots & 0x80) != 0) option |= 0x10;
    f.set(save, SaveArea::sound_option, option);
}

// Stores the entry: the name for the results, into the tables in record
// play, and the save written.
GAME_FUNC(0x8073AEB4, 0xC0, name_entry_store) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t i = 0; i < D::kNameLength; i++)
        f.wr<uint16_t>(GameGlobals::size_variant.at(G) + 2 * i, f.get(w, W::name[i]));
    if (f.get(G, GameGlobals::record_mode) != 0) {
        const auto rank = static_cast<uint32_t>(f.get(G, GameGlobals::new_rank));
        const uint32_t stage = 4u * f.get(G, GameGlobals::stage_slot) + f.get(G, GameGlobals::stage_sub_slot);
        f.call<name_entry_insert_stage>(w, rank, stage);
        f.call<name_entry_insert_ranking>(w, rank, stage);
    }
    f.call<save_data_write>();
}

// Input: the cursor over the grid of five columns, a step sound on a new
// key; confirm deletes, ends the entry, or chooses the key.
GAME_FUNC(0x8073AF74, 0x2FC, name_entry_input) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto old_x = static_cast<int32_t>(f.get(w, W::cursor_x)), old_y = static_cast<int32_t>(f.get(w, W::cursor_y));
    f.call<name_entry_move_cursor>(W::cursor_x.at(w));
    const float y = std::clamp(f.get(w, W::cursor_y), 0.0f, static_cast<float>(D::kLowerRow));
    const bool lower = y >= static_cast<float>(D::kLowerRow);
    const float x = std::clamp(f.get(w, W::cursor_x), 0.0f, static_cast<float>(D::kLastLowerColumn));
    f.set(w, W::cursor_x, x);
    f.set(w, W::cursor_y, y);
    const auto column = static_cast<uint32_t>(x), row = static_cast<uint32_t>(y);
    // Keys 0-4 are the lower row's; the grid's follow row by row.
    const uint32_t key = lower ? column : D::kKeysPerRow * (row + 1) + column;
    const uint32_t cursor = f.get(w, W::cursor);
    // The cursor's place: on the grid by column (its x and y pair) and row
    // (its y), scaled by column; on the lower row by the row's tables.
    if (cursor != 0) {
        const uint32_t pair = overlay_base() + D::kSelectorEntries + 8 * column;
        if (lower) {
            f.set(cursor, GameObject::local_pos[0], f.rd<float>(data_word(D::kRowX, column)));
            f.set(cursor, GameObject::local_pos[1], f.rd<float>(pair + 4));
            f.set(cursor, GameObject::local_scale[0], overlay_f32(f, D::kLowerRowScale));
        } else {
            f.set(cursor, GameObject::local_pos[0], f.rd<float>(pair));
            f.set(cursor, GameObject::local_pos[1], f.rd<float>(data_word(D::kRowY, row)));
            f.set(cursor, GameObject::local_scale[0], f.rd<float>(data_word(D::kSelectorScales, column)));
        }
    }
    if (static_cast<int32_t>(x) != old_x || static_cast<int32_t>(y) != old_y)
        f.call<sound_request_effect>(D::kStepSound, 0u);
    if ((pressed(f) & D::kConfirm) == 0) return;
    if (lower && key == D::kDeleteKey) {
        f.call<name_entry_delete>(o);
        if (cursor != 0)
            f.wr<uint32_t>(GameObject::local_pos.at(cursor, 0),
                           f.rd<uint32_t>(data_word(D::kCountX, static_cast<uint32_t>(f.get(w, W::count)))));
        f.call<sound_request_effect>(D::kCancelSound, 0u);
    } else if (lower && key == D::kEndKey) {
        const uint32_t fade = U32(f.call<object_create>(D::kFadeId, 0u, 0u, 0u));
        f.set(w, W::fade, fade);
        if (fade != 0) {
            f.call<object_child_attach>(o, fade);
            f.set(fade, GameObject::attach_mode, uint8_t{1});
        }
        set_mode(f, o, D::kLeavingMode);
        f.call<sound_request_effect>(D::kEndSound, 0u);
    } else if (static_cast<int32_t>(key) != f.get(w, W::key)) {
        f.set(w, W::key, static_cast<int32_t>(key));
        f.set(o, GameObject::pending_pose, f.rd<int32_t>(data_word(D::kKeyPoses, key)));
        set_mode(f, o, D::kChosenMode);
        f.call<sound_request_effect>(D::kKeySound, 0u);
    } else {
        f.call<sound_request_effect>(D::kSameKeySound, 0u);
    }
}

// Fade-in: the fade level falls 16 a frame; at the end the screen takes
// input and shows the pose it was given.
GAME_FUNC(0x8073B270, 0x68, name_entry_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    const uint8_t level = f.get(gfx, ObjGfx::prim_colour[3]);
    if (level > D::kFadeStep) {
        f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(level - D::kFadeStep));
        return;
    }
    f.set(work_of(f, o), W::fade_hold, 0.0f);
    set_mode(f, o, D::kInputMode);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.get(o, GameObject::pending_pose)));
    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
}

// Flip of a cell: narrower for three frames, then wider up to the ceiling;
// on the seventh its image from the selector's table under the cursor.
GAME_FUNC(0x8073B2D8, 0x158, name_entry_cell_flip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t n = f.get(w, W::flip_frames) + 1;
    f.set(w, W::flip_frames, n);
    if (n <= 3) {
        f.set(o, GameObject::local_scale[0], f.get(o, GameObject::base_scale[0]) - overlay_f32(f, D::kShrinkStep));
        f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]));
    } else if (n <= 6) {
        const float step = overlay_f32(f, D::kGrowthStep), ceiling = overlay_f32(f, D::kScaleCeiling);
        for (uint32_t i = 0; i < 2; i++)
            f.set(o, GameObject::local_scale[i], std::min(f.get(o, GameObject::base_scale[i]) + step, ceiling));
    } else {
        const int32_t selector = f.get(w, W::key);
        const uint32_t table = selector == 0   ? D::kImagesPlain
                               : selector == 1 ? D::kImagesFirst
                               : selector == 2 ? D::kImagesSecond
                                               : 0;
        if (table != 0) {
            const auto cell = static_cast<uint32_t>(static_cast<int32_t>(f.get(w, W::cursor_x)) +
                                                    D::kColumns * static_cast<int32_t>(f.get(w, W::cursor_y)));
            f.set(w, W::code, f.rd<uint16_t>(overlay_base() + table + 2 * cell));
        }
        f.call<name_entry_enter>(o);
    }
}

// The back key: the entry position one slot back.
GAME_FUNC(0x8073B430, 0xD4, name_entry_key_back) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, W::count, std::max(f.get(w, W::count) - 1, 0));
}

// The forward key: the entry position one slot on, not past the last.
GAME_FUNC(0x8073B504, 0xA4, name_entry_key_forward) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, W::count, std::min<int32_t>(f.get(w, W::count) + 1, D::kLastSlot));
}

// The two special keys by the code under the cursor.
GAME_FUNC(0x8073B5A8, 0x158, name_entry_special_key) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, W::code) == D::kBackCode)
        f.call<name_entry_key_back>(w);
    else
        f.call<name_entry_key_forward>(w);
    f.call<sound_request_effect>(D::kCharacterSound, 0u);
}

// Enter the character under the cursor: into the next slot (the sixth is
// kept replacing once reached), shown in the text line; the special keys
// move the position instead.
GAME_FUNC(0x8073B700, 0x104, name_entry_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint16_t c = f.get(w, W::code);
    if (c == D::kBackCode || c == D::kForwardCode) {
        f.call<name_entry_special_key>(o);
    } else {
        const auto n = static_cast<uint32_t>(std::clamp<int32_t>(f.get(w, W::count), 0, D::kLastSlot));
        f.set(w, W::name[n], c);
        paint_slot(f, w, 0, n);
        paint_slot(f, w, c, n);
        f.set(w, W::count, std::min<int32_t>(static_cast<int32_t>(n) + 1, D::kLastSlot));
        f.call<sound_request_effect>(D::kCharacterSound, 0u);
    }
    set_mode(f, o, D::kFadeInMode);
}

// Leaving: the fade object darkens 5 a frame; dark, the entry is stored and
// the game moves on (to the stage record by the screen layout, or the
// ranking).
GAME_FUNC(0x8073B804, 0xC8, name_entry_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t fade = f.get(w, W::fade);
    // Without its fade object the screen leaves at once.
    if (fade != 0) {
        const uint32_t gfx = f.get(fade, GameObject::gfx);
        const uint32_t level = f.get(gfx, ObjGfx::prim_colour[3]) + uint32_t{D::kLeaveStep};
        if (level < D::kLeaveDone) {
            f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(level));
            return;
        }
        f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
    }
    f.call<name_entry_store>(w);
    uint32_t next = D::kRankingState;
    if (f.get(G, GameGlobals::record_mode) != 0) {
        const uint32_t layout = f.get(GameGlobals::save_area.at(G), SaveArea::option_word) >> SaveArea::kLayoutShift &
                                SaveArea::kLayoutMask;
        next = layout == 1 ? D::kWideRecordState : D::kRecordState;
    }
    f.call<game_state_change_request>(0u, 0u, next);
    f.set(G, GameGlobals::stage_mode, 1);
}

// State setter (screen, mode): the mode's routine from the state table.
GAME_FUNC(0x8073B8CC, 0x24, name_entry_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data_word(D::kStateTable, mode)));
}
