// The pause board: one object in a pool of one that follows the camera and
// watches START. Pressed, it pauses the sound and the camera and fills its
// text panels (area names, the running total, records from the save data)
// for the play mode and layout; pressed again it hands the stage back.
#define GAME_SECTION_ROM 0xEABA90u
#define GAME_SECTION_RAM 0x807B4800u
#include <algorithm>
#include <bit>
#include <bitset>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/pause_board.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/text_windows.h"
#include "game/records/view.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::PadState;
using game::SaveArea;
using game::StageDescSet;
using game::TextHeader;
using game::TextWindowWork;
using game::ViewRecord;
using Data = game::PauseBoardOverlay;
using Work = game::PauseBoardWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t text_at(uint32_t offset) { return overlay_base() + offset; }

void glyph(const Frame& f, uint32_t panel, uint32_t code, uint32_t x, uint32_t y) {
    f.call<text_window_glyph_paint>(panel, code, x, y);
}

void clear_row(const Frame& f, uint32_t panel, uint32_t y) { f.call<pause_board_clear_row>(panel, y); }

// The play mode (0 or 1; others never open the board) and the layout.
uint32_t play_mode(const Frame& f) { return f.get(G, GameGlobals::record_mode); }
bool wide_layout(const Frame& f) {
    return ((f.get(SaveArea::kAddress, SaveArea::option_word) >> SaveArea::kLayoutShift) & SaveArea::kLayoutMask) != 0;
}
uint32_t area(const Frame& f) { return f.get(G, GameGlobals::stage_slot); }
uint32_t sub_area(const Frame& f) { return f.get(G, GameGlobals::stage_sub_slot); }
uint32_t record_row(const Frame& f) { return area(f) * 4 + sub_area(f); }

// A number as four glyphs at x 0x58.. with its closing mark at 0x78.
void write_number(const Frame& f, uint32_t panel, int32_t value, uint32_t y) {
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t digits = locals.addr(0);
    f.call<pause_board_digits>(digits, static_cast<uint32_t>(value), 4u);
    for (uint32_t i = 0; i < 4; i++) glyph(f, panel, f.rd<uint16_t>(digits + 4 * i + 2), 0x58 + 8 * i, y);
    glyph(f, panel, Data::kNumberEnd, 0x78, y);
}

// A text at fixed pitch from `x`, at most `most` codes, to its end mark.
void write_fixed(const Frame& f, uint32_t panel, uint32_t text, uint32_t y, uint32_t x, uint32_t most) {
    for (uint32_t k = 0; k < most; k++) {
        const uint16_t code = f.rd<uint16_t>(text + 2 * k);
        if (code == Data::kEndMark || code >= Data::kFirstEnd) return;
        glyph(f, panel, code, x + Data::kCellWidth * k, y);
    }
}

// A saved name (six codes at x 0x18..0x40) and the saved best value of the
// current row.
void write_saved_record(const Frame& f, uint32_t panel, uint32_t y) {
    const uint32_t row = record_row(f);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t name = locals.addr(0);
    f.call<save_table_name_load>(row, 0u, name);
    for (uint32_t i = 0; i < 6; i++) glyph(f, panel, f.rd<uint16_t>(name + 2 * i), 0x18 + 8 * i, y);
    write_number(f, panel, f.rd<uint16_t>(SaveArea::kAddress + SaveArea::stage_best_score(row, 0)), y);
}

// The ROM's text header `header` and its codes into `codes` (at most
// `room` bytes, so that a long name cannot run past the buffer).
void read_name(const Frame& f, uint32_t header, uint32_t record, uint32_t codes, uint32_t room) {
    const uint32_t read = game::address_of<rom_read_segmented>();
    f.call<routine_call_three>(record, header, TextHeader::kSize, read);
    const uint32_t bytes = std::min<uint32_t>(f.get(record, TextHeader::bytes), room);
    for (uint32_t i = 0; i < room; i += 2) f.wr<uint16_t>(codes + i, Data::kEndMark);
    f.call<routine_call_three>(codes, f.get(record, TextHeader::text), bytes, read);
}

// A name line: `first`, then the name's codes with leading blanks and
// spaces dropped; its end mark closed by the frame glyph when `framed`.
void build_name(const Frame& f, uint32_t codes, uint32_t out, uint16_t first, bool framed) {
    uint32_t n = 0;
    f.wr<uint16_t>(out + 2 * n++, first);
    bool copying = false;
    for (uint32_t i = 0; i < Data::kNameCodes; i++) {
        const uint16_t c = f.rd<uint16_t>(codes + 2 * i);
        if (c == Data::kEndMark) {
            if (framed) f.wr<uint16_t>(out + 2 * n++, Data::kFrameMark);
            f.wr<uint16_t>(out + 2 * n++, Data::kEndMark);
            return;
        }
        if (copying || (c != Data::kBlank && c != Data::kSkipped)) {
            f.wr<uint16_t>(out + 2 * n++, c);
            copying = true;
        }
    }
    f.wr<uint16_t>(out + 2 * n, Data::kEndMark);
}

// The name (area or sub-area) of the current place into `codes`.
constexpr uint32_t kNameRoom = 128;
void read_area_name(const Frame& f, bool sub, uint32_t record, uint32_t codes) {
    const uint32_t header =
        sub ? Data::kSubAreaNames + TextHeader::kSize * record_row(f) : Data::kAreaNames + TextHeader::kSize * area(f);
    read_name(f, header, record, codes, kNameRoom);
}

// A title of the overlay's image on its own cleared row.
void write_title(const Frame& f, uint32_t panel, uint32_t y, uint32_t title) {
    clear_row(f, panel, y);
    f.call<pause_board_write_text>(panel, text_at(title), y);
}

// A name line (see build_name) on its own cleared row.
void write_name_line(const Frame& f, uint32_t panel, uint32_t y, uint32_t codes, uint32_t out, uint16_t first,
                     bool framed) {
    clear_row(f, panel, y);
    build_name(f, codes, out, first, framed);
    f.call<pause_board_write_text>(panel, out, y);
}

// The name of the current place at fixed pitch from the second cell, at
// most `most` codes, on its own cleared row.
void write_fixed_name(const Frame& f, uint32_t panel, bool sub, uint32_t record, uint32_t codes, uint32_t y,
                      uint32_t most) {
    read_area_name(f, sub, record, codes);
    clear_row(f, panel, y);
    write_fixed(f, panel, codes, y, Data::kCellWidth, most);
}

// The slot title by the current slot: the low one up to slot 5.
void write_slot_title(const Frame& f, uint32_t panel) {
    if (static_cast<uint32_t>(f.get(G, GameGlobals::current_slot)) <= 5)
        f.call<pause_board_title_slot_low>(panel);
    else
        f.call<pause_board_title_slot_high>(panel);
}

// (work): a header line of the panel in `panel_field`: row 0 blank, then the
// text at fixed pitch.
void write_header(const Frame& f, game::Field<uint32_t> panel_field, uint32_t text) {
    const uint32_t panel = f.get(f.arg_u32(0), panel_field);
    if (panel == 0) return;
    f.call<pause_board_fill_row>(panel, 0u, Data::kCells);
    write_fixed(f, panel, text_at(text), 0, 0, Data::kCells);
}

// The score and saved record page on the record panel: two titles, the
// total on row 0x10, the saved record on row 0x30.
void write_record_page(const Frame& f, uint32_t w, uint32_t score_title, uint32_t record_title) {
    const uint32_t panel = f.get(w, Work::record_panel);
    if (panel == 0) return;
    for (uint32_t y = 0; y < 0x40; y += 0x10) clear_row(f, panel, y);
    f.call<pause_board_write_text>(panel, text_at(score_title), 0u);
    write_number(f, panel, static_cast<int32_t>(f.call<pause_board_score>()), 0x10);
    f.call<pause_board_write_text>(panel, text_at(record_title), 0x20u);
    write_saved_record(f, panel, 0x30);
}

// The stages whose pick-up history stays as it is when the board opens or
// closes.
bool keeps_history(uint32_t stage) {
    switch (stage) {
        case 0x4E:
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xA7:
        case 0xA8:
        case 0xA9:
            return true;
        default:
            return false;
    }
}
uint32_t stage_code(const Frame& f) {
    return f.rd<uint8_t>(StageDescSet::codes.at(GameGlobals::stage_descs.at(G),
                                                static_cast<uint32_t>(f.get(G, GameGlobals::play_index))));
}

void set_hidden(const Frame& f, uint32_t o, uint8_t hidden) {
    if (o != 0) f.set(o, GameObject::hidden, hidden);
}

// A child made by the object core at (x, y, z), drawn last, attached.
uint32_t make_child(const Frame& f, uint32_t board, uint32_t id, float x, float y, float z) {
    const auto c = static_cast<uint32_t>(
        f.call<object_create>(id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)));
    if (c == 0) return 0;
    f.set(c, GameObject::draw_group, GameObject::kDrawLast);
    f.call<object_child_attach>(board, c);
    return c;
}

// A text panel, drawn last and attached; 0 when it could not be had.
uint32_t make_panel(const Frame& f, uint32_t board, uint16_t kind, uint32_t code, float x, float y, float z) {
    const auto p = static_cast<uint32_t>(f.call<text_window_create>(
        uint32_t{kind}, code, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), 0u));
    if (p == 0) return 0;
    f.set(p, GameObject::draw_group, GameObject::kDrawLast);
    f.call<object_child_attach>(board, p);
    return p;
}

void set_scale(const Frame& f, uint32_t o, float s) {
    if (o == 0) return;
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}

void set_colour(const Frame& f, uint32_t o, uint8_t r, uint8_t g, uint8_t b) {
    if (o == 0) return;
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::prim_colour[0], r);
    f.set(gfx, ObjGfx::prim_colour[1], g);
    f.set(gfx, ObjGfx::prim_colour[2], b);
}

// Every panel and part the board shows, shown (0) or hidden (1); the marks
// by the count to show.
void show_children(const Frame& f, uint32_t w, uint8_t hidden) {
    for (const auto field :
         {Work::frame, Work::second_frame, Work::name_panel, Work::status_panel, Work::record_panel, Work::extra_panel})
        set_hidden(f, f.get(w, field), hidden);
    const auto shown = static_cast<uint32_t>(std::clamp(f.get(G, GameGlobals::tallies[2]), 0, 3));
    for (uint32_t i = 0; i < Work::kMarks; i++)
        set_hidden(f, f.get(w, Work::marks[i]), hidden == 0 && i < shown ? uint8_t{0} : uint8_t{1});
}

}  // namespace

// Entry: the pool of one, the creation service in slot 44, the one init.
GAME_FUNC(0x807B4800, 0x50, pause_board_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage,
                                       Data::kPoolElements, Data::kServiceSlot, game::address_of<pause_board_spawn>(),
                                       game::address_of<pause_board_init>());
}

// (panel, text, row y, start x, limit): the text in the panel's own glyph
// widths from the start, up to a code of 0x100 or more or the glyph that
// would pass the limit.
GAME_FUNC(0x807B4850, 0xB0, pause_board_write_text_to) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.arg_u32(0), text = f.arg_u32(1), y = f.arg_u32(2);
    uint32_t x = f.arg_u32(3);
    const uint32_t limit = f.arg_u32(4);
    const uint32_t widths = f.get(game::work_of(f, panel), TextWindowWork::widths);
    for (uint32_t i = 0;; i++) {
        const uint16_t code = f.rd<uint16_t>(text + 2 * i);
        if (code >= Data::kFirstEnd) return;
        const uint32_t w = f.rd<uint8_t>(widths + code);
        if (x + w > limit) return;
        glyph(f, panel, code, x, y);
        x += w;
    }
}

// (panel, text, row y): the same from x 0 within the row's 128 pixels.
GAME_FUNC(0x807B4900, 0xA0, pause_board_write_text) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.arg_u32(0), text = f.arg_u32(1), y = f.arg_u32(2);
    f.call<pause_board_write_text_to>(panel, text, y, 0u, Data::kRowWidth);
}

// (panel, row y, n): n blank cells from x 0.
GAME_FUNC(0x807B49A0, 0x70, pause_board_fill_row) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.arg_u32(0), y = f.arg_u32(1), n = f.arg_u32(2);
    for (uint32_t i = 0; i < n; i++) glyph(f, panel, Data::kBlank, Data::kCellWidth * i, y);
}

// (panel, row y): the row's sixteen cells blank.
GAME_FUNC(0x807B4A10, 0x64, pause_board_clear_row) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.arg_u32(0), y = f.arg_u32(1);
    for (uint32_t i = 0; i < Data::kCells; i++) glyph(f, panel, Data::kBlank, Data::kCellWidth * i, y);
}

// The running total: the tallies, a hundred for each big one and each of
// the eight item flags; never above 9999.
GAME_FUNC(0x807B4A74, 0xC8, pause_board_score) {
    Frame f(rdram, ctx);
    const auto flags = std::bitset<8>(f.get(G, GameGlobals::stage_flags) & 0xFF).count();
    const int32_t total =
        f.get(G, GameGlobals::tallies[0]) + f.get(G, GameGlobals::tallies[1]) + f.get(G, GameGlobals::tallies[3]) +
        100 * (f.get(G, GameGlobals::tallies[2]) + f.get(G, GameGlobals::tallies[4]) + static_cast<int32_t>(flags));
    f.ret(std::min(total, Data::kMaxScore));
}

// (words, value, n): the value's n digits as glyph codes, leading zeros
// blank, the last digit always shown.
GAME_FUNC(0x807B4B3C, 0x1D4, pause_board_digits) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), n = f.arg_u32(2);
    int32_t value = f.arg_s32(1);
    for (uint32_t i = n; i-- > 0;) {
        f.wr<int32_t>(out + 4 * i, value % 10);
        value /= 10;
    }
    bool shown = false;
    for (uint32_t i = 0; i < n; i++) {
        const int32_t d = f.rd<int32_t>(out + 4 * i);
        shown = shown || i == n - 1;
        if (d != 0) {
            f.wr<int32_t>(out + 4 * i, Data::kDigits + d);
            shown = true;
        } else {
            f.wr<int32_t>(out + 4 * i, shown ? Data::kDigits : Data::kBlank);
        }
    }
}

// The status titles, each on its own cleared row.
GAME_FUNC(0x807B4D10, 0x3C, pause_board_title_status) {
    Frame f(rdram, ctx);
    write_title(f, f.arg_u32(0), 0, Data::kStatusTitle);
}
GAME_FUNC(0x807B4D4C, 0x3C, pause_board_title_slot_low) {
    Frame f(rdram, ctx);
    write_title(f, f.arg_u32(0), 0x10, Data::kSlotTitleLow);
}
GAME_FUNC(0x807B4D88, 0x3C, pause_board_title_slot_high) {
    Frame f(rdram, ctx);
    write_title(f, f.arg_u32(0), 0x10, Data::kSlotTitleHigh);
}
GAME_FUNC(0x807B4DC4, 0x3C, pause_board_title_total) {
    Frame f(rdram, ctx);
    write_title(f, f.arg_u32(0), 0x20, Data::kTotalTitle);
}

// (work): the extra panel's line: eighteen blanks, then its text within 288
// pixels.
GAME_FUNC(0x807B4E00, 0x4C, pause_board_extra_line) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::extra_panel);
    if (panel == 0) return;
    f.call<pause_board_fill_row>(panel, 0u, 18u);
    f.call<pause_board_write_text_to>(panel, text_at(Data::kExtraText), 0u, 0u, 288u);
}

// (work): the record panel of play mode 0, narrow layout.
GAME_FUNC(0x807B4E4C, 0x184, pause_board_record_page) {
    Frame f(rdram, ctx);
    write_record_page(f, f.arg_u32(0), Data::kScoreTitle, Data::kRecordTitle);
}

// (work): the record panel of play mode 1, narrow layout.
GAME_FUNC(0x807B4FD0, 0x1C8, pause_board_line_record_page) {
    Frame f(rdram, ctx);
    write_record_page(f, f.arg_u32(0), Data::kLineScoreTitle, Data::kLineRecordTitle);
}

// (work): the name panel of play mode 1, narrow layout: the sub-area's
// name, framed, on row 0.
GAME_FUNC(0x807B5198, 0x17C, pause_board_line_name_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::name_panel);
    if (panel == 0) return;
    ZadoveStackFrame locals(f.ctx, 16 + 2 * kNameRoom + 2 * (Data::kNameCodes + 4));
    const uint32_t record = locals.addr(0), codes = locals.addr(16), out = locals.addr(16 + 2 * kNameRoom);
    read_area_name(f, true, record, codes);
    write_name_line(f, panel, 0, codes, out, Data::kFrameMark, true);
}

// (work): the name panel of the narrow layout: the area's name framed on
// row 0, the sub-area's on row 0x10.
GAME_FUNC(0x807B5314, 0x284, pause_board_name_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::name_panel);
    if (panel == 0) return;
    ZadoveStackFrame locals(f.ctx, 16 + 2 * kNameRoom + 2 * (Data::kNameCodes + 4));
    const uint32_t record = locals.addr(0), codes = locals.addr(16), out = locals.addr(16 + 2 * kNameRoom);
    read_area_name(f, false, record, codes);
    write_name_line(f, panel, 0, codes, out, Data::kFrameMark, true);
    read_area_name(f, true, record, codes);
    write_name_line(f, panel, 0x10, codes, out, Data::kBlank, false);
}

// (work): the status panel: its three titles (the second by the current
// slot) and the total.
GAME_FUNC(0x807B5598, 0xCC, pause_board_status_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::status_panel);
    if (panel == 0) return;
    f.call<pause_board_title_status>(panel);
    write_slot_title(f, panel);
    f.call<pause_board_title_total>(panel);
    write_number(f, panel, static_cast<int32_t>(f.call<pause_board_score>()), 0x20);
}

// (work): the status panel of play mode 1, narrow layout: the slot title
// and a blank row 0x20.
GAME_FUNC(0x807B5664, 0x8C, pause_board_line_status_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::status_panel);
    if (panel == 0) return;
    write_slot_title(f, panel);
    f.call<pause_board_fill_row>(panel, 0x20u, Data::kCells);
}

// (work): the status panel's header line: row 0 blank, then its text.
GAME_FUNC(0x807B56F0, 0xAC, pause_board_status_header) {
    Frame f(rdram, ctx);
    write_header(f, Work::status_panel, Data::kHeaderText);
}

// (work): the extra panel's header line: row 0 blank, then its text.
GAME_FUNC(0x807B579C, 0xAC, pause_board_extra_header) {
    Frame f(rdram, ctx);
    write_header(f, Work::extra_panel, Data::kExtraHeaderText);
}

// (work): the record panel of play mode 0, wide layout.
GAME_FUNC(0x807B5848, 0x260, pause_board_wide_record_page) {
    Frame f(rdram, ctx);
    write_record_page(f, f.arg_u32(0), Data::kWideScoreTitle, Data::kWideRecordTitle);
}

// (work): the record panel of play mode 1, wide layout: two fixed-pitch
// titles, the total and the saved record.
GAME_FUNC(0x807B5AA8, 0x2A4, pause_board_fixed_record_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::record_panel);
    if (panel == 0) return;
    clear_row(f, panel, 0);
    write_fixed(f, panel, text_at(Data::kFixedScoreTitle), 0, 0, Data::kCells);
    clear_row(f, panel, 0x10);
    write_number(f, panel, static_cast<int32_t>(f.call<pause_board_score>()), 0x10);
    clear_row(f, panel, 0x20);
    write_fixed(f, panel, text_at(Data::kFixedRecordTitle), 0x20, 0, Data::kCells);
    clear_row(f, panel, 0x30);
    write_saved_record(f, panel, 0x30);
}

// (work): the name panel of play mode 1, wide layout: the sub-area's name
// at fixed pitch from the second cell, at most 14 codes.
GAME_FUNC(0x807B5D4C, 0x1C4, pause_board_wide_line_name_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::name_panel);
    if (panel == 0) return;
    ZadoveStackFrame locals(f.ctx, 16 + 2 * kNameRoom);
    const uint32_t record = locals.addr(0), codes = locals.addr(16);
    write_fixed_name(f, panel, true, record, codes, 0, 14);
}

// (work): the name panel of play mode 0, wide layout: the area's name (at
// most 10 codes) and the sub-area's (at most 14) at fixed pitch.
GAME_FUNC(0x807B5F10, 0x2C4, pause_board_wide_name_page) {
    Frame f(rdram, ctx);
    const uint32_t panel = f.get(f.arg_u32(0), Work::name_panel);
    if (panel == 0) return;
    ZadoveStackFrame locals(f.ctx, 16 + 2 * kNameRoom);
    const uint32_t record = locals.addr(0), codes = locals.addr(16);
    write_fixed_name(f, panel, false, record, codes, 0, 10);
    write_fixed_name(f, panel, true, record, codes, 0x10, 14);
}

// (work): the status panel of play mode 0, wide layout: the header past
// slot 5, row 0 blank, then the total's text and the total on row 0x10.
GAME_FUNC(0x807B61D4, 0x108, pause_board_wide_status_page) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t panel = f.get(w, Work::status_panel);
    if (panel == 0) return;
    if (f.get(G, GameGlobals::current_slot) > 5) f.call<pause_board_status_header>(w);
    f.call<pause_board_fill_row>(panel, 0u, Data::kCells);
    write_title(f, panel, 0x10, Data::kWideTotalText);
    write_number(f, panel, static_cast<int32_t>(f.call<pause_board_score>()), 0x10);
}

// (work): the status panel of play mode 1, wide layout: the header past
// slot 5, row 0 blank.
GAME_FUNC(0x807B62DC, 0x70, pause_board_wide_line_status_page) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t panel = f.get(w, Work::status_panel);
    if (panel == 0) return;
    if (f.get(G, GameGlobals::current_slot) > 5) f.call<pause_board_status_header>(w);
    f.call<pause_board_fill_row>(panel, 0u, Data::kCells);
}

// The second frame part.
GAME_FUNC(0x807B634C, 0x78, pause_board_make_second_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = make_child(f, o, Data::kSecondFrameId, 104.0f, -32.0f, -0.002f);
    f.set(game::work_of(f, o), Work::second_frame, c);
    set_scale(f, c, overlay_f32(f, Data::kSecondFrameScale));
}

// The three marks, each under its own instance number; a number or record
// that cannot be had leaves its slot 0.
GAME_FUNC(0x807B63C4, 0x118, pause_board_make_marks) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    for (uint32_t i = 0; i < Work::kMarks; i++) {
        const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kMarkKind}));
        const uint32_t c =
            n == ObjId::kNoInstance
                ? 0
                : make_child(f, o, uint32_t{Data::kMarkKind} << 16 | Data::kMarkIdClass | n, 104.0f, -32.0f, -0.002f);
        f.set(w, Work::marks[i], c);
        set_scale(f, c, overlay_f32(f, Data::kMarkScale));
    }
}

// Every part and panel of the board, attached and drawn last; the extra
// panel in play mode 1, the marks otherwise.
GAME_FUNC(0x807B64DC, 0x29C, pause_board_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t frame = make_child(f, o, Data::kFrameId, 104.0f, -47.0f, -0.002f);
    f.set(w, Work::frame, frame);
    set_scale(f, frame, overlay_f32(f, Data::kFrameScale));
    const uint32_t backdrop = make_child(f, o, Data::kBackdropId, 5.0f, 0.0f, -0.001f);
    f.set(w, Work::backdrop, backdrop);
    if (backdrop != 0) {
        f.set(f.get(backdrop, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{0});
        f.set(backdrop, GameObject::hidden, uint8_t{1});
    }
    const uint32_t name = make_panel(f, o, Data::kNamePanelKind, 0x42, 8.0f, -68.0f, overlay_f32(f, Data::kNameDepth));
    f.set(w, Work::name_panel, name);
    set_scale(f, name, 1.0f);
    set_colour(f, name, 255, 100, 100);
    const uint32_t status =
        make_panel(f, o, Data::kStatusPanelKind, 0x43, 58.0f, -23.0f, overlay_f32(f, Data::kStatusDepth));
    f.set(w, Work::status_panel, status);
    set_scale(f, status, 1.0f);
    if (status != 0) f.set(f.get(status, GameObject::gfx), ObjGfx::prim_colour[2], uint8_t{0});
    const uint32_t record =
        make_panel(f, o, Data::kRecordPanelKind, 0x44, 0.0f, 48.0f, overlay_f32(f, Data::kRecordDepth));
    f.set(w, Work::record_panel, record);
    set_scale(f, record, overlay_f32(f, Data::kRecordScale));
    uint32_t extra = 0;
    if (play_mode(f) == 1) {
        extra = make_panel(f, o, Data::kExtraPanelKind, 0x45, 0.0f, 48.0f, overlay_f32(f, Data::kExtraDepth));
        set_scale(f, record, overlay_f32(f, Data::kRecordScaleWithExtra));
        set_colour(f, extra, 0x40, 0xA0, 0xFF);
    }
    f.set(w, Work::extra_panel, extra);
    f.call<pause_board_make_second_frame>(o);
    if (play_mode(f) == 1) {
        for (uint32_t i = 0; i < Work::kMarks; i++) f.set(w, Work::marks[i], 0u);
    } else {
        f.call<pause_board_make_marks>(o);
    }
}

// Init: hidden itself, its counters, its work with its children, closed.
// Without work memory the board cannot be and is destroyed.
GAME_FUNC(0x807B6778, 0x60, pause_board_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    const uint32_t w = game::kinds::make_work(f, o, Work::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    for (uint32_t i = 0; i < Work::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
    f.call<pause_board_make_children>(o);
    f.call<pause_board_set_mode>(o, uint32_t{Data::kClosed});
    f.set(o, GameObject::draw_group, GameObject::kDrawLast);
    f.set(game::ObjectRun::change_flag, 1);
    f.ret(1);
}

// Layout: the children stand at their places scaled to the view at the
// board's (whole) depth, the wide layout's row of panels closer together.
GAME_FUNC(0x807B67D8, 0x678, pause_board_lay_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t view = f.get(G, GameGlobals::view);
    const float depth = f.call_f<Math_FFloorF>(f.get(o, GameObject::local_pos[2]));
    const float k = 120.0f / f.get(view, ViewRecord::tan_half_fov);
    const bool wide = wide_layout(f);
    struct Place {
        game::Field<uint32_t> child;
        float x, y;
    };
    const Place places[] = {
        {Work::frame, wide ? 27.0f : 34.0f, -6.0f}, {Work::second_frame, wide ? 27.0f : 34.0f, 6.0f},
        {Work::name_panel, -68.0f, -36.0f},         {Work::status_panel, -8.0f, wide ? -3.0f : -1.0f},
        {Work::record_panel, -68.0f, 36.0f},        {Work::extra_panel, -68.0f, 73.0f},
    };
    for (const Place& p : places) {
        const uint32_t c = f.get(w, p.child);
        if (c == 0) continue;
        f.set(c, GameObject::local_pos[0], p.x * k);
        f.set(c, GameObject::local_pos[1], p.y * k);
        f.set(c, GameObject::local_pos[2], depth);
    }
    for (uint32_t i = 0; i < Work::kMarks; i++) {
        const uint32_t c = f.get(w, Work::marks[i]);
        if (c == 0) continue;
        f.set(c, GameObject::local_pos[0], (7.5f + 5.5f * static_cast<float>(i)) * k);
        f.set(c, GameObject::local_pos[1], 8.0f * k);
        f.set(c, GameObject::local_pos[2], depth);
    }
}

// Closed: each frame it follows the camera; on START (with the game
// running, not held, and a player) it opens for the play mode and layout.
GAME_FUNC(0x807B6E50, 0x2F4, pause_board_state_closed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    set_hidden(f, f.get(w, Work::backdrop), 1);
    if (f.get(G, GameGlobals::freeze_level) != 0 || f.get(G, GameGlobals::transition_end) == 0 || p == 0) return;
    const uint32_t camera = f.get(G, GameGlobals::camera);
    const auto follow = [&] {
        f.set(o, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
        f.set(o, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
    };
    if ((f.get(f.get(G, GameGlobals::pad_state), PadState::pressed) & Data::kStart) == 0) return follow();
    const uint32_t mode = play_mode(f);
    if (mode > 1) return;
    f.call<sound_request_pause>();
    if (mode == 0 && !wide_layout(f)) {
        f.call<pause_board_name_page>(w);
        f.call<pause_board_status_page>(w);
        f.call<pause_board_record_page>(w);
    } else if (mode == 0) {
        f.call<pause_board_wide_name_page>(w);
        f.call<pause_board_wide_status_page>(w);
        f.call<pause_board_wide_record_page>(w);
    } else if (!wide_layout(f)) {
        f.call<pause_board_line_name_page>(w);
        f.call<pause_board_line_status_page>(w);
        f.call<pause_board_line_record_page>(w);
        f.call<pause_board_extra_line>(w);
    } else {
        f.call<pause_board_wide_line_name_page>(w);
        f.call<pause_board_wide_line_status_page>(w);
        f.call<pause_board_fixed_record_page>(w);
        f.call<pause_board_extra_header>(w);
    }
    f.set(o, GameObject::run_level, Data::kPaused);
    f.set(G, GameGlobals::freeze_level, Data::kPaused);
    const auto history = static_cast<uint32_t>(f.call<object_find_by_kind>(uint32_t{Data::kHistoryKind}));
    if (!keeps_history(stage_code(f)) && history != 0 && f.get(G, GameGlobals::reaction_done) == 0)
        f.set(history, GameObject::hidden, uint8_t{0});
    f.call<camera_attach>(camera, 0u, game::address_of<removal_routine_empty>());
    f.set(camera, CameraRecord::speed[1], 0.0f);
    f.set(camera, CameraRecord::speed[0], 0.0f);
    f.call<view_zoom_speed_set>(0.0f, 0u);
    show_children(f, w, 0);
    set_hidden(f, f.get(w, Work::backdrop), 0);
    f.call<pause_board_lay_out>(o);
    if (const uint32_t b = f.get(w, Work::backdrop); b != 0)
        f.set(f.get(b, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{0xC0});
    f.call<pause_board_set_mode>(o, uint32_t{Data::kOpen});
    f.set(game::ObjectRun::change_flag, 1);
    follow();
}

// Open: the extra panel blinks, the marks pulse; START hands the stage
// back: sound, camera and history as they were, the board hidden, closed.
GAME_FUNC(0x807B7144, 0x26C, pause_board_state_open) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::player(f) == 0) return;
    const uint32_t w = game::work_of(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    int32_t pulse = f.get(o, GameObject::kind_timer) + 1;
    if (pulse >= static_cast<int32_t>(Data::kPulsePeriod)) pulse = 0;
    f.set(o, GameObject::kind_timer, pulse);
    f.call<pause_board_lay_out>(o);
    const uint32_t extra = f.get(w, Work::extra_panel);
    if (n == static_cast<int32_t>(Data::kBlinkOff)) set_hidden(f, extra, 1);
    if (n >= static_cast<int32_t>(Data::kBlinkOn)) {
        set_hidden(f, extra, 0);
        f.set(o, GameObject::kind_word, 0);
    }
    const float swing = static_cast<float>(std::abs(pulse - 60)) - 30.0f;
    for (uint32_t i = 0; i < Work::kMarks; i++)
        if (const uint32_t m = f.get(w, Work::marks[i]); m != 0) f.set(m, GameObject::local_rot[2], swing);
    const uint32_t camera = f.get(G, GameGlobals::camera);
    if ((f.get(f.get(G, GameGlobals::pad_state), PadState::pressed) & Data::kStart) != 0) {
        f.call<sound_request_resume>();
        f.set(G, GameGlobals::freeze_level, uint8_t{0});
        f.set(o, GameObject::run_level, uint8_t{0});
        const auto history = static_cast<uint32_t>(f.call<object_find_by_kind>(uint32_t{Data::kHistoryKind}));
        if (!keeps_history(stage_code(f)) && history != 0 && f.get(G, GameGlobals::reaction_done) == 0)
            f.set(history, GameObject::hidden, f.get(G, GameGlobals::history_hidden));
        f.call<player_camera_install>(G);
        show_children(f, w, 1);
        set_hidden(f, f.get(w, Work::backdrop), 1);
        f.call<pause_board_set_mode>(o, uint32_t{Data::kClosed});
        f.set(game::ObjectRun::change_flag, 1);
    }
    f.set(o, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
}

// (board, mode): the mode's routine.
GAME_FUNC(0x807B73B0, 0x24, pause_board_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kModeTable);
}

// Creation service (position): the board in its pool, on the new objects'
// list, in front of the camera; 0 while it exists.
GAME_FUNC(0x807B73D4, 0x9C, pause_board_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        overlay_base() + Data::kPool, Data::kId, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o != 0) {
        f.call<object_pending_add>(o);
        const uint32_t camera = f.get(G, GameGlobals::camera);
        f.set(o, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
        f.set(o, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
        f.set(o, GameObject::local_pos[2], f.get(camera, CameraRecord::centre[2]) - Data::kLift);
    }
    f.ret(o);
}
