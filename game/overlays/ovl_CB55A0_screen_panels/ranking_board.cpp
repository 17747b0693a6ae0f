// The ranking board (kind 0x40F8): camera-pinned, it writes the current
// score line and the five ranking rows as text into two children made by
// another overlay (the rows into the kind-0x40F1 child, the line into the
// kind-0x40F2 child); a new entry's row is blanked and the line written in
// its place. Resting, the line blinks; on command the children fade.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using game::screen_panels::Data;
using Work = game::PanelWork;

namespace {

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<ranking_board_set_state>(o, Data::kMode, sub); }

uint32_t child_of(const Frame& f, uint32_t o, uint16_t kind) {
    return U32(f.call<panel_child_of_kind>(o, static_cast<uint32_t>(kind)));
}

// One cell: blanked, then the code.
void write_cell(const Frame& f, uint32_t child, uint32_t code, int32_t x, int32_t y) {
    f.call<text_window_glyph_paint>(child, 0u, x, y);
    f.call<text_window_glyph_paint>(child, code & 0xFFFF, x, y);
}

int32_t cell_x(int32_t x, uint32_t i) { return x + Data::kCellWidth * static_cast<int32_t>(i); }

// The rank the new score took; a value the ranking has no row for counts
// as none, as its row would lie outside the children's text.
uint32_t new_rank(const Frame& f) {
    const uint32_t r = f.get(GameGlobals::kAddress, GameGlobals::new_rank);
    return r <= Data::kRankingRows ? r : 0;
}

int32_t rank_row_y(uint32_t r) { return Data::kRankRowsTop + Data::kRowHeight * static_cast<int32_t>(r); }

// One frame of a fade of the three children: 14 frames of the ramp (turned
// by `alpha_of`), then resting. With one of them missing nothing happens.
template <class Alpha>
void fade_step(const Frame& f, Alpha&& alpha_of) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<panel_pin_to_camera>(o);
    const uint32_t children[] = {child_of(f, o, Data::kRowsTextKind), child_of(f, o, Data::kLineTextKind),
                                 child_of(f, o, Data::kCompanionKindA)};
    for (uint32_t c : children)
        if (c == 0) return;
    const float counter = f.get(w, Work::counter);
    if (counter >= Data::kBoardFadeFrames) {
        set_state(f, o, Data::kBoardSubResting);
        f.set(w, Work::counter, 0.0f);
        return;
    }
    f.set(w, Work::counter, counter + 1.0f);
    const uint32_t alpha = alpha_of(U32(f.call<ranking_board_fade_alpha>(counter + 1.0f, Data::kBoardFadeFrames)));
    for (uint32_t c : children) game::screen_panels::set_alpha(f, c, alpha);
}

}  // namespace

// ranking_board_state_resting(board): a command starts its state; else
// the current line blinks, 8 frames yellow and 8 white.
GAME_FUNC(0x80582168, 0xF4, ranking_board_state_resting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<panel_pin_to_camera>(o);
    const uint8_t command = f.get(o, GameObject::sub_state);
    if (command != 0) return set_state(f, o, command);
    const uint32_t line = child_of(f, o, Data::kLineTextKind);
    if (line == 0) return;
    const float counter = f.get(w, Work::counter) + 1.0f;
    f.set(w, Work::counter, counter);
    const uint32_t gfx = f.get(line, GameObject::gfx);
    f.set(gfx, ObjGfx::prim_colour[0], uint8_t{255});
    f.set(gfx, ObjGfx::prim_colour[1], uint8_t{255});
    if (counter <= Data::kBlinkHalf) {
        f.set(gfx, ObjGfx::prim_colour[2], Data::kBlinkBlue);
        return;
    }
    f.set(gfx, ObjGfx::prim_colour[2], uint8_t{255});
    if (counter >= Data::kBlinkCycle) f.set(w, Work::counter, 0.0f);
}

// ranking_board_state_fade_in(board): its children from clear to full.
GAME_FUNC(0x8058225C, 0xFC, ranking_board_state_fade_in) {
    Frame f(rdram, ctx);
    fade_step(f, [](uint32_t a) { return a; });
}

// ranking_board_state_fade_out(board): its children from full to clear.
GAME_FUNC(0x80582358, 0x104, ranking_board_state_fade_out) {
    Frame f(rdram, ctx);
    fade_step(f, [](uint32_t a) { return static_cast<uint32_t>(Data::kFullAlpha) - a; });
}

// ranking_board_work_alloc(board): r2 = its cleared work.
GAME_FUNC(0x8058245C, 0x3C, ranking_board_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// ranking_board_set_state(board, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x80582498, 0x40, ranking_board_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kBoardRoutines, Data::kBoardRoutineRow);
}

// ranking_board_score_digits(5-word buffer, value): the text codes of the
// five digits, ones in word 0; the leading zeros are blank, the ones digit
// always shown.
GAME_FUNC(0x805824D8, 0x21C, ranking_board_score_digits) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0);
    uint32_t v = f.arg_u32(1) % 100000;
    uint32_t digits[Data::kScoreDigits];
    for (uint32_t i = 0; i < Data::kScoreDigits; i++, v /= 10) digits[i] = v % 10;
    bool leading = true;
    for (uint32_t i = Data::kScoreDigits; i-- > 0;) {
        leading = leading && i > 0 && digits[i] == 0;
        f.wr<uint32_t>(buffer + 4 * i, leading ? 0u : digits[i] + Data::kDigitCode);
    }
}

// ranking_board_write_score(child, codes, x, y): the five digits, the
// highest first, in cells from x on.
GAME_FUNC(0x805826F4, 0x110, ranking_board_write_score) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0), codes = f.arg_u32(1);
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    for (uint32_t i = 0; i < Data::kScoreDigits; i++)
        write_cell(f, child, f.rd<uint32_t>(codes + 4 * (Data::kScoreDigits - 1 - i)), cell_x(x, i), y);
}

// ranking_board_write_name(child, six halfwords, x, y): the name's six
// letters in cells from x on.
GAME_FUNC(0x80582804, 0x13C, ranking_board_write_name) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0), name = f.arg_u32(1);
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    for (uint32_t i = 0; i < Data::kNameCells; i++) write_cell(f, child, f.rd<uint16_t>(name + 2 * i), cell_x(x, i), y);
}

// ranking_board_write_codes(child, halfword codes, n, x, y on the stack): n
// cells from x on.
GAME_FUNC(0x80582940, 0xA0, ranking_board_write_codes) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0), codes = f.arg_u32(1);
    const int32_t n = f.arg_s32(2), x = f.arg_s32(3), y = f.arg_s32(4);
    for (int32_t i = 0; i < n; i++)
        write_cell(f, child, f.rd<uint16_t>(codes + 2 * static_cast<uint32_t>(i)), cell_x(x, static_cast<uint32_t>(i)),
                   y);
}

// ranking_board_blank_cells(child, n, x, y): n cells from x on blanked.
GAME_FUNC(0x805829E0, 0x7C, ranking_board_blank_cells) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    const int32_t n = f.arg_s32(1), x = f.arg_s32(2), y = f.arg_s32(3);
    for (int32_t i = 0; i < n; i++) f.call<text_window_glyph_paint>(child, 0u, cell_x(x, static_cast<uint32_t>(i)), y);
}

// ranking_board_write_current_line(board): the current score; with a new
// rank also, on that rank's row, the label, the rank, the score and the
// name the new entry got.
GAME_FUNC(0x80582A5C, 0x258, ranking_board_write_current_line) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t line = child_of(f, o, Data::kLineTextKind);
    if (line == 0) return;
    ZadoveStackFrame locals(f.ctx, 0x30);
    const uint32_t codes = locals.addr(0), name = locals.addr(0x18);
    f.call<ranking_board_score_digits>(codes, static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::score)));
    const uint32_t layout =
        f.get(SaveArea::kAddress, SaveArea::option_word) >> SaveArea::kLayoutShift & SaveArea::kLayoutMask;
    const int32_t x = layout == 0 ? Data::kWideIndent : 0;
    f.call<ranking_board_write_score>(line, codes, x + Data::kScoreColumn, Data::kCurrentLineY);
    const uint32_t r = new_rank(f);
    if (r == 0) return;
    const int32_t y = rank_row_y(r);
    f.call<ranking_board_write_codes>(line, overlay_base() + Data::kRankLabel, Data::kLabelCells, x, y);
    write_cell(f, line, r + Data::kDigitCode, x + 4 * Data::kCellWidth, y);
    f.call<ranking_board_write_score>(line, codes, x + Data::kScoreColumn, y);
    f.call<ranking_name_load>(r - 1, name);
    f.call<ranking_board_write_name>(line, name, x + Data::kScoreColumn, y + Data::kLineGap);
}

// ranking_board_write_rows(board): the five rows' scores and names; a new
// entry's row is blanked for the current line to take.
GAME_FUNC(0x80582CB4, 0x134, ranking_board_write_rows) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t rows = child_of(f, o, Data::kRowsTextKind);
    if (rows == 0) return;
    ZadoveStackFrame locals(f.ctx, 0x30);
    const uint32_t codes = locals.addr(0), name = locals.addr(0x18);
    for (uint32_t i = 0; i < Data::kRankingRows; i++) {
        const int32_t y = Data::kTableTop + Data::kRowHeight * static_cast<int32_t>(i);
        f.call<ranking_board_score_digits>(
            codes, static_cast<uint32_t>(f.get(SaveArea::kAddress, SaveArea::ranking_scores[i])));
        f.call<ranking_board_write_score>(rows, codes, Data::kScoreColumn, y);
        f.call<ranking_name_load>(i, name);
        f.call<ranking_board_write_name>(rows, name, Data::kScoreColumn, y + Data::kLineGap);
    }
    const uint32_t r = new_rank(f);
    if (r == 0) return;
    f.call<ranking_board_blank_cells>(rows, Data::kLabelCells, Data::kScoreColumn, rank_row_y(r));
    f.call<ranking_board_blank_cells>(rows, Data::kNameCells, Data::kScoreColumn, rank_row_y(r) + Data::kLineGap);
}

// ranking_board_init(board): resting, clear, its text written.
GAME_FUNC(0x80582DE8, 0xB8, ranking_board_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kBoardGfxRecord);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, Data::kBoardSubResting);
    f.call<ranking_board_work_alloc>(o);
    game::screen_panels::place_panel(f, o, Data::kBoardPivotX, Data::kBoardPivotY, overlay_f32(f, Data::kBoardScaleX),
                                     overlay_f32(f, Data::kBoardScaleY));
    game::screen_panels::set_alpha(f, o, 0);
    f.set(o, GameObject::draw_group, uint8_t{1});
    f.call<ranking_board_write_current_line>(o);
    f.call<ranking_board_write_rows>(o);
}
