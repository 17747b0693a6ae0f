// The stage results tally: one controller that makes its text displays (a
// title, six score lines, the total and, in record mode, the best score),
// works out the lines from the game's counters, then reveals them digit by
// digit while the hidden digits spin, compares the total with the stage's
// best scores, waits for a button and fades into the next game state.
#define GAME_SECTION_ROM 0xD97070u
#define GAME_SECTION_RAM 0x80670B30u
#include <utility>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/image_resources.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/results_tally.h"
#include "game/records/s2dex.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using game::TextWindowWork;
using Data = game::ResultsTallyOverlay;
using Work = game::ResultsTallyWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kG = GameGlobals::kAddress;

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
uint32_t f32_word(const game::Frame& f, uint32_t offset) { return f.rd<uint32_t>(at(offset)); }
uint32_t bits(float v) { return zadove_float_to_bits(v); }

bool record_mode(const game::Frame& f) { return f.get(kG, GameGlobals::record_mode) != 0; }
uint32_t layout(const game::Frame& f) {
    return f.get(SaveArea::kAddress, SaveArea::option_word) >> SaveArea::kLayoutShift & SaveArea::kLayoutMask;
}
uint32_t world(const game::Frame& f) { return f.get(kG, GameGlobals::stage_slot); }

// The u16 score of rank `rank` (0 best) in the current stage's table.
uint32_t stage_best(const game::Frame& f, uint32_t rank) {
    const uint32_t row = 4 * world(f) + f.get(kG, GameGlobals::stage_sub_slot);
    return f.rd<uint16_t>(SaveArea::kAddress + SaveArea::stage_best_score(row, rank));
}

int32_t limited(int32_t v) { return v > Data::kMaxValue ? Data::kMaxValue : v; }

// Four decimal digits, ones first. Only values up to 9999 are given here:
// a larger one would give a thousands digit past the glyphs.
void split(const game::Frame& f, uint32_t digits, int32_t v) {
    const int32_t d[Data::kDigits] = {v % 10, v % 100 / 10, v % 1000 / 100, v / 1000};
    for (uint32_t i = 0; i < Data::kDigits; i++) f.wr<int32_t>(digits + 4 * i, d[i]);
}

uint32_t line_digits(uint32_t w, uint32_t line) { return Work::line_digits.at(w, Data::kDigits * (line - 1)); }
int32_t line_row(uint32_t line) { return Data::kLineRowStep * static_cast<int32_t>(line); }

// A display's painting flag (word +0 of its work record): set while the
// tally writes glyphs into it, and as the tally leaves it at the end.
void set_painting(const game::Frame& f, uint32_t display, uint32_t on) {
    const uint32_t w = game::work_of(f, display);
    if (w != 0) f.set(w, TextWindowWork::three_layer, on);
}

// `paint` with the display's painting flag raised; a display that could
// not be made is left out.
template <class Paint>
void paint_into(const game::Frame& f, uint32_t display, Paint&& paint) {
    if (display == 0) return;
    set_painting(f, display, 1);
    paint();
    set_painting(f, display, 0);
}

void key_at(const game::Frame& f, uint32_t display, uint32_t key, int32_t x, int32_t row) {
    f.call<text_window_glyph_paint>(display, key, x, row);
}

int32_t digit_x(int32_t ones_x, uint32_t i) { return ones_x - Data::kDigitStep * static_cast<int32_t>(i); }

// The display's spin counter one on, 0 after 19.
void advance_spin(const game::Frame& f, uint32_t display) {
    if (display == 0) return;
    const int32_t c = f.get(display, GameObject::kind_word) + 1;
    f.set(display, GameObject::kind_word, c >= Data::kSpinFrames ? 0 : c);
}

// (display, from, row): the spinning key at the digit places from `from`
// up to the thousands.
template <int32_t OnesX>
void spin_digits(const game::Frame& f) {
    const uint32_t display = f.arg_u32(0), from = f.arg_u32(1);
    const int32_t row = f.arg_s32(2);
    if (from >= Data::kDigits) return;
    paint_into(f, display, [&] {
        const auto key = static_cast<uint32_t>(f.get(display, GameObject::kind_word) / 2) + Data::kDigitKey;
        for (uint32_t i = from; i < Data::kDigits; i++) key_at(f, display, key, digit_x(OnesX, i), row);
    });
}

// (display, digits, i, row): digit i shown; when every digit above it is 0
// they are blanked and r2 = 1, else r2 = 0.
template <int32_t OnesX>
void reveal_digit(const game::Frame& f) {
    const uint32_t display = f.arg_u32(0), digits = f.arg_u32(1), i = f.arg_u32(2);
    const int32_t row = f.arg_s32(3);
    f.ret(0);
    if (i >= Data::kDigits) return;
    paint_into(f, display, [&] {
        key_at(f, display, static_cast<uint32_t>(f.rd<int32_t>(digits + 4 * i)) + Data::kDigitKey, digit_x(OnesX, i),
               row);
        int32_t above = 0;
        for (uint32_t j = i + 1; j < Data::kDigits; j++) above += f.rd<int32_t>(digits + 4 * j);
        if (above != 0) return;
        for (uint32_t j = i + 1; j < Data::kDigits; j++) key_at(f, display, Data::kBlankKey, digit_x(OnesX, j), row);
        f.ret(1);
    });
}

// The first eight tiles of each of the tally's two tile tables moved; a
// table the display record lacks is skipped.
void lower_tiles(const game::Frame& f, uint32_t o) {
    const uint32_t gfx = f.get(o, GameObject::gfx);
    for (uint32_t t = 0; t < 2; t++) {
        const uint32_t table = f.get(gfx, ObjGfx::tile_tables[t]);
        if (table == 0) continue;
        for (uint32_t i = 0; i < Data::kLoweredTiles; i++) {
            const uint32_t y = table + game::SpriteTile::kSize * i + game::SpriteTile::kSprite;
            f.set(y, game::UObjSprite::y, static_cast<int16_t>(f.get(y, game::UObjSprite::y) - Data::kTileLowering));
        }
    }
}

// A display of the kind made by the text-window spawner at (x, y) and the
// depth at `depth`, its painting flag down, attached to the tally; 0 when
// none could be made (nothing attached).
uint32_t make_display(const game::Frame& f, uint32_t o, uint16_t kind, uint32_t resource, uint32_t x, float y,
                      uint32_t depth) {
    const uint32_t d = U32(f.call<text_window_create>(uint32_t{kind}, resource, x, bits(y), f32_word(f, depth), 1u));
    if (d == 0) return 0;
    set_painting(f, d, 0);
    f.call<object_child_attach>(o, d);
    return d;
}

void set_scale(const game::Frame& f, uint32_t o, uint32_t x, uint32_t y) {
    if (o == 0) return;
    f.set(o, GameObject::local_scale[0], overlay_f32(f, x));
    f.set(o, GameObject::local_scale[1], overlay_f32(f, y));
}

// Outside record mode the stage's flag word is settled where the best
// score would stand: a counted flag raises the count in bits 14-16, the
// two bonus flags each add one to line 6.
void settle_stage_flags(const game::Frame& f, uint32_t n) {
    uint32_t flags = f.get(kG, GameGlobals::stage_flags);
    if (flags & Data::kFlagCounted) {
        const uint32_t count = n + 1 < Data::kFlagCountMax ? n + 1 : Data::kFlagCountMax;
        flags = (flags & ~(Data::kFlagCounted | Data::kFlagCountMask << Data::kFlagCountShift)) |
                Data::kFlagCountedDone | count << Data::kFlagCountShift;
    }
    const std::pair<uint32_t, uint32_t> bonuses[] = {{Data::kFlagBonusA, Data::kFlagBonusADone},
                                                     {Data::kFlagBonusB, Data::kFlagBonusBDone}};
    for (const auto& [flag, done] : bonuses) {
        if ((flags & flag) == 0) continue;
        flags = (flags & ~flag) | done;
        const auto line = game::CompanionData::results[Data::kBonusLine];
        f.set(line, f.get(line) + 1);
    }
    f.set(kG, GameGlobals::stage_flags, flags);
}

// Every display the tally made (those it could) left with its flag up.
void release_displays(const game::Frame& f, uint32_t w) {
    for (const auto field : {Work::title, Work::lines, Work::total_display, Work::best_display}) {
        const uint32_t d = f.get(w, field);
        if (d != 0) set_painting(f, d, 1);
    }
}

void set_mode(const game::Frame& f, uint32_t o, uint8_t mode) { f.call<results_tally_set_mode>(o, uint32_t{mode}); }

// The mode's frame counter one on; r = its new value.
int32_t tick(const game::Frame& f, uint32_t o) {
    const int32_t t = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, t);
    return t;
}

// A pause before line `Line` (7: the total): the spin, then after its
// frames one line fewer hidden and the next mode.
template <uint32_t Line>
void pause_before(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if constexpr (Line > Data::kLines) {
        const uint32_t total = f.get(w, Work::total_display);
        advance_spin(f, total);
        f.call<results_tally_spin_total>(total, 0u, 0u);
    } else {
        f.call<results_tally_spin_hidden>(w);
    }
    const int32_t frames = Line == 1 ? Data::kFirstPauseFrames : Data::kPauseFrames;
    if (tick(f, o) < frames) return;
    f.set(w, Work::hidden_lines, f.get(w, Work::hidden_lines) - 1);
    f.set(w, Work::digit, 0);
    set_mode(f, o, static_cast<uint8_t>(Data::kModeFirstPause + 2 * (Line - 1) + 1));
}

// The reveal of line `Line`: one digit a frame, ones first, until the rest
// are leading zeros; its digits above the one reached keep spinning.
template <uint32_t Line>
void reveal_line(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<results_tally_spin_hidden>(w);
    const uint32_t lines = f.get(w, Work::lines);
    if (tick(f, o) > 0) {
        f.set(o, GameObject::kind_word, 0);
        const uint32_t i = static_cast<uint32_t>(f.get(w, Work::digit));
        if (f.call<results_tally_reveal_line_digit>(lines, line_digits(w, Line), i, line_row(Line)) == 1)
            f.set(w, Work::digit, static_cast<int32_t>(Data::kDigits));
        f.set(w, Work::digit, f.get(w, Work::digit) + 1);
    }
    const int32_t i = f.get(w, Work::digit);
    if (i < static_cast<int32_t>(Data::kDigits)) {
        f.call<results_tally_spin_line>(lines, static_cast<uint32_t>(i), line_row(Line));
        return;
    }
    set_mode(f, o, static_cast<uint8_t>(Data::kModeFirstPause + 2 * Line));
    f.call<sound_request_effect>(Data::kLineSound, 0u);
}

void blink_both(const game::Frame& f, uint32_t w) {
    f.call<results_tally_blink_total>(w);
    f.call<results_tally_blink_best>(w);
}

void blink(const game::Frame& f, uint32_t w, uint32_t display, uint32_t bytes) {
    if (display == 0) return;
    const uint32_t second = (f.get(w, Work::blink_phase) & 0x10) != 0 ? Data::kBlinkSecond : 0;
    f.set(f.get(display, GameObject::gfx), ObjGfx::prim_colour[2], f.rd<uint8_t>(at(bytes + second)));
}

void request_state(const game::Frame& f, uint32_t state) { f.call<game_state_change_request>(0u, 0u, state); }

}  // namespace

// Entry: the one set-up, whatever the kind.
GAME_FUNC(0x80670B30, 0x10, results_tally_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<results_tally_init>());
}

// The displays: outside record mode the title (and the tally's tiles and
// the other displays lowered), the child the service slot supplies, the
// lines and the total; in record mode the best score and the lines'
// labels. A display that cannot be made is left out.
GAME_FUNC(0x80670B40, 0x49C, results_tally_spawn_displays) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t n = f.get(kG, GameGlobals::stage_flags) >> Data::kFlagCountShift & Data::kFlagCountMask;
    float base = 0.0f;
    f.set(w, Work::title, 0u);
    f.set(w, Work::best_display, 0u);
    const bool records = record_mode(f);
    if (!records) {
        lower_tiles(f, o);
        base = Data::kLowered;
        const uint32_t k = world(f);
        uint32_t title = 0;
        if (f.get(kG, GameGlobals::last_menu_entry) == Data::kWorldTypeSpecial) {
            title = make_display(f, o, Data::kTitleKind, Data::kTitleSpecialResource, bits(0.0f), Data::kTitleY,
                                 Data::kTitleDepthSpecial);
        } else if (layout(f) == 0) {
            title = make_display(f, o, Data::kTitleKind, Data::kTitleResource + k,
                                 f32_word(f, Data::kTitleXLayout0 + 4 * k), Data::kTitleY, Data::kTitleDepthLayout0);
        } else {
            title = make_display(f, o, Data::kTitleKind, Data::kTitleResource + k,
                                 f32_word(f, Data::kTitleXOther + 4 * k), Data::kTitleY, Data::kTitleDepthOther);
        }
        f.set(w, Work::title, title);
        set_scale(f, title, Data::kTitleScaleX, Data::kTitleScaleY);
    }
    // The slot's routine belongs to another overlay; without it there is
    // no such child.
    const uint32_t supplied = game::kinds::call_service(f, Data::kServiceSlot);
    if (supplied != 0) {
        f.set(supplied, GameObject::local_pos[2], overlay_f32(f, Data::kServiceObjectZ));
        f.call<object_child_attach>(o, supplied);
    }
    const uint32_t lines =
        make_display(f, o, Data::kLinesKind, Data::kLinesResource, bits(Data::kLinesX), base, Data::kLinesDepth);
    f.set(w, Work::lines, lines);
    set_scale(f, lines, Data::kLinesScale, Data::kLinesScale);
    const uint32_t total = make_display(f, o, Data::kTotalKind, Data::kNumbersResource, bits(Data::kNumbersX),
                                        base + Data::kTotalBelowLines, Data::kTotalDepth);
    f.set(w, Work::total_display, total);
    set_scale(f, total, Data::kTotalScale, Data::kTotalScale);
    if (!records) {
        settle_stage_flags(f, n);
    } else {
        const uint32_t best = make_display(f, o, Data::kBestKind, Data::kNumbersResource, bits(Data::kNumbersX),
                                           Data::kBestY, Data::kBestDepth);
        f.set(w, Work::best_display, best);
        set_scale(f, best, Data::kBestScaleX, Data::kBestScaleY);
        const uint32_t labels = at(layout(f) == 1 ? Data::kLabelsLayout1 : Data::kLabelsOther);
        paint_into(f, lines,
                   [&] { f.call<text_window_string_paint>(lines, labels, Data::kLabelsX, Data::kLabelsRow); });
    }
    f.set(w, Work::hidden_lines, static_cast<int32_t>(Data::kLines));
    f.set(w, Work::blink_phase, 0);
    f.set(w, Work::new_record, 0);
}

// Set-up: left undrawn until its displays are shown; without its work
// record it cannot run and is destroyed.
GAME_FUNC(0x80670FDC, 0x84, results_tally_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(Data::kGraphics));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, Work::unused, 0);
    f.call<results_tally_spawn_displays>(o);
    set_mode(f, o, Data::kModeCompute);
    f.set(kG, GameGlobals::freeze_level, uint8_t{0});
    f.set(kG, GameGlobals::freeze_flag, uint8_t{0});
    f.set(game::ObjectRun::change_flag, 1);
    f.call<stage_progress_reset>(o);
}

// Mode 1: the six lines (the last three counts worth 100 each) and their
// total, each at most 9999, split into digits; in record mode the stage's
// best score as it stands.
GAME_FUNC(0x80671060, 0x6D8, results_tally_state_compute) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    int32_t total = 0;
    for (uint32_t k = 0; k < Data::kLines; k++) {
        const int32_t raw = f.get(game::CompanionData::results[k]);
        if (k == 3) f.set(kG, GameGlobals::open_menu_entries, static_cast<uint8_t>(raw));
        const int32_t v = limited(k < 3 ? raw : raw * Data::kCountWorth);
        split(f, line_digits(w, k + 1), v);
        total += v;
    }
    total = limited(total);
    f.set(w, Work::total, total);
    split(f, Work::total_digits.at(w), total);
    if (record_mode(f)) {
        const auto best = static_cast<int32_t>(stage_best(f, 0));
        f.set(kG, GameGlobals::best_score, best);
        f.set(w, Work::best, best);
        // A stored best past 9999 is shown as 9999: its thousands would
        // name no glyph.
        split(f, Work::best_digits.at(w), limited(best));
    }
    set_mode(f, o, Data::kModeShow);
}

// (work): the best score into its display, thousands first, its leading
// zeros blank (a best of 0 shows nothing).
GAME_FUNC(0x80671738, 0xB8, results_tally_write_best) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), display = f.get(w, Work::best_display);
    paint_into(f, display, [&] {
        bool leading = true;
        for (uint32_t i = Data::kDigits; i-- > 0;) {
            const int32_t d = f.get(w, Work::best_digits[i]);
            leading = leading && d == 0;
            key_at(f, display, leading ? Data::kBlankKey : static_cast<uint32_t>(d) + Data::kDigitKey,
                   digit_x(Data::kNumbersOnesX, i), 0);
        }
    });
}

GAME_FUNC(0x806717F0, 0x164, results_tally_reveal_total_digit) {
    Frame f(rdram, ctx);
    reveal_digit<Data::kNumbersOnesX>(f);
}

GAME_FUNC(0x80671954, 0x164, results_tally_reveal_line_digit) {
    Frame f(rdram, ctx);
    reveal_digit<Data::kLinesOnesX>(f);
}

// Mode 2: the best score written (record mode) or the kind's image put in
// the tally's tiles (outside it); then the tally and its children shown.
GAME_FUNC(0x80671AB8, 0xD0, results_tally_state_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (record_mode(f)) {
        if (f.get(kG, GameGlobals::best_score) != 0) f.call<results_tally_write_best>(w);
    } else {
        const uint32_t gfx = f.get(o, GameObject::gfx);
        const uint32_t image = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images);
        for (uint32_t t = 0; t < 2; t++) {
            const uint32_t table = f.get(gfx, ObjGfx::tile_tables[t]);
            if (table != 0) f.call<sprite_tile_image_set>(table, Data::kShownTile, image);
        }
    }
    const int32_t count = f.get(o, GameObject::child_count);
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == game::ObjList::kEmpty) continue;
        seen++;
        if (child != game::ObjList::kVacated) f.set(child, GameObject::hidden, uint8_t{0});
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    set_mode(f, o, Data::kModeStartSound);
    f.set(game::ObjectRun::change_flag, 1);
}

// Mode 3: once the game lets the displays pop in, the counting sound.
GAME_FUNC(0x80671B88, 0x5C, results_tally_state_start_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(kG, GameGlobals::pop_blocked) != 0) return;
    if (tick(f, o) <= 0) return;
    set_mode(f, o, Data::kModeFirstPause);
    f.call<sound_request_table_start>(Data::kCountingRow, Data::kCountingColumn, 0u);
}

GAME_FUNC(0x80671BE4, 0xB4, results_tally_spin_total) {
    Frame f(rdram, ctx);
    spin_digits<Data::kNumbersOnesX>(f);
}

GAME_FUNC(0x80671C98, 0xB4, results_tally_spin_line) {
    Frame f(rdram, ctx);
    spin_digits<Data::kLinesOnesX>(f);
}

// (work): the lines still hidden (the last ones) and the total spin.
GAME_FUNC(0x80671D4C, 0xCC, results_tally_spin_hidden) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t lines = f.get(w, Work::lines), total = f.get(w, Work::total_display);
    const int32_t n = f.get(w, Work::hidden_lines);
    advance_spin(f, lines);
    for (int32_t row = line_row(Data::kLines + 1) - Data::kLineRowStep * n; row <= line_row(Data::kLines);
         row += Data::kLineRowStep)
        f.call<results_tally_spin_line>(lines, 0u, row);
    advance_spin(f, total);
    f.call<results_tally_spin_total>(total, 0u, 0u);
}

GAME_FUNC(0x80671E18, 0x68, results_tally_state_pause_1) {
    Frame f(rdram, ctx);
    pause_before<1>(f);
}
GAME_FUNC(0x80671E80, 0xB8, results_tally_state_reveal_1) {
    Frame f(rdram, ctx);
    reveal_line<1>(f);
}
GAME_FUNC(0x80671F38, 0x68, results_tally_state_pause_2) {
    Frame f(rdram, ctx);
    pause_before<2>(f);
}
GAME_FUNC(0x80671FA0, 0xB8, results_tally_state_reveal_2) {
    Frame f(rdram, ctx);
    reveal_line<2>(f);
}
GAME_FUNC(0x80672058, 0x68, results_tally_state_pause_3) {
    Frame f(rdram, ctx);
    pause_before<3>(f);
}
GAME_FUNC(0x806720C0, 0xB8, results_tally_state_reveal_3) {
    Frame f(rdram, ctx);
    reveal_line<3>(f);
}
GAME_FUNC(0x80672178, 0x68, results_tally_state_pause_4) {
    Frame f(rdram, ctx);
    pause_before<4>(f);
}
GAME_FUNC(0x806721E0, 0xB8, results_tally_state_reveal_4) {
    Frame f(rdram, ctx);
    reveal_line<4>(f);
}
GAME_FUNC(0x80672298, 0x68, results_tally_state_pause_5) {
    Frame f(rdram, ctx);
    pause_before<5>(f);
}
GAME_FUNC(0x80672300, 0xB8, results_tally_state_reveal_5) {
    Frame f(rdram, ctx);
    reveal_line<5>(f);
}
GAME_FUNC(0x806723B8, 0x68, results_tally_state_pause_6) {
    Frame f(rdram, ctx);
    pause_before<6>(f);
}
GAME_FUNC(0x80672420, 0xB8, results_tally_state_reveal_6) {
    Frame f(rdram, ctx);
    reveal_line<6>(f);
}
GAME_FUNC(0x806724D8, 0x9C, results_tally_state_pause_total) {
    Frame f(rdram, ctx);
    pause_before<Data::kLines + 1>(f);
}

// Mode 17: the total revealed as a line is; then the counting sound stops
// and the total is weighed against the best score in record mode.
GAME_FUNC(0x80672574, 0x1DC, results_tally_state_reveal_total) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t total_display = f.get(w, Work::total_display);
    if (tick(f, o) > 0) {
        f.set(o, GameObject::kind_word, 0);
        const uint32_t i = static_cast<uint32_t>(f.get(w, Work::digit));
        if (f.call<results_tally_reveal_total_digit>(total_display, Work::total_digits.at(w), i, 0u) == 1)
            f.set(w, Work::digit, static_cast<int32_t>(Data::kDigits));
        f.set(w, Work::digit, f.get(w, Work::digit) + 1);
    }
    const int32_t i = f.get(w, Work::digit);
    if (i < static_cast<int32_t>(Data::kDigits)) {
        advance_spin(f, total_display);
        f.call<results_tally_spin_total>(total_display, static_cast<uint32_t>(i), 0u);
        return;
    }
    f.call<sound_request_table_stop>(Data::kCountingRow, Data::kCountingColumn);
    f.call<sound_request_effect>(Data::kTotalSound, 0u);
    const int32_t total = f.get(w, Work::total);
    if (record_mode(f) && f.get(w, Work::best) < total) {
        f.set(w, Work::best, total);
        f.set(w, Work::new_record, 1);
        set_mode(f, o, Data::kModeRecord);
        return;
    }
    if (!record_mode(f)) f.set(w, Work::best, total);
    set_mode(f, o, Data::kModeWait);
    release_displays(f, w);
}

// (work): the phase on, and the total's colour by it.
GAME_FUNC(0x80672750, 0x30, results_tally_blink_total) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, Work::blink_phase, f.get(w, Work::blink_phase) + 1);
    blink(f, w, f.get(w, Work::total_display), Data::kTotalBlink);
}

// Mode 18: a new record; after a second the total becomes the best shown.
GAME_FUNC(0x80672780, 0x174, results_tally_state_new_record) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<results_tally_blink_total>(w);
    if (tick(f, o) != Data::kRecordFrames) return;
    split(f, Work::best_digits.at(w), limited(f.get(w, Work::best)));
    f.call<results_tally_write_best>(w);
    set_mode(f, o, Data::kModeRecordBlink);
    f.call<sound_request_effect>(Data::kRecordSound, 0u);
    release_displays(f, w);
}

// (work): the best score's colour by the phase as it stands.
GAME_FUNC(0x806728F4, 0x28, results_tally_blink_best) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    blink(f, w, f.get(w, Work::best_display), Data::kBestBlink);
}

GAME_FUNC(0x8067291C, 0x58, results_tally_state_record_blink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    blink_both(f, w);
    if (tick(f, o) == Data::kRecordFrames) set_mode(f, o, Data::kModeWait);
}

// Mode 20: a button makes the closing child and starts the fade; until
// that child exists (no record was free) the tally keeps waiting.
GAME_FUNC(0x80672974, 0xC0, results_tally_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(w, Work::new_record) != 0) blink_both(f, w);
    const uint32_t pad = f.get(kG, GameGlobals::pad_state);
    if ((f.get(pad, game::PadState::pressed) & Data::kWaitButtons) == 0) return;
    const uint32_t closing =
        U32(f.call<object_create>(Data::kClosingId, 0u, 0u, f.rd<uint32_t>(GameObject::local_pos.at(o, 2))));
    if (closing == 0) return;
    f.set(w, Work::closing, closing);
    f.call<object_child_attach>(o, closing);
    f.set(closing, GameObject::attach_mode, GameObject::kAttachFree);
    set_mode(f, o, Data::kModeFade);
}

// (work): the rank 1-5 the total takes in the stage's table, 0 for none;
// an equal score does not take a rank.
GAME_FUNC(0x80672A34, 0xB8, results_tally_rank) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t v = static_cast<uint32_t>(f.get(w, Work::total)) & 0xFFFF;
    for (uint32_t r = 0; r < Data::kRanks; r++) {
        if (stage_best(f, r) < v) return f.ret(r + 1);
    }
    f.ret(0);
}

// Mode 21: the closing child fades in; once full the next game state is
// asked for, every frame until the scene ends.
GAME_FUNC(0x80672AEC, 0x194, results_tally_state_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t gfx = f.get(f.get(w, Work::closing), GameObject::gfx);
    int32_t a = f.get(gfx, ObjGfx::prim_colour[3]);
    if (f.get(w, Work::new_record) != 0) blink_both(f, w);
    a += Data::kFadeStep;
    if (a >= Data::kFadeFull) {
        a = Data::kFadeFull;
        const int32_t total = f.get(w, Work::total);
        if (record_mode(f)) {
            const uint32_t rank = U32(f.call<results_tally_rank>(w));
            f.set(kG, GameGlobals::new_rank, rank);
            if (rank == 0) {
                request_state(f, layout(f) == 1 ? Data::kStateNextLayout1 : Data::kStateNextOther);
            } else {
                f.set(kG, GameGlobals::best_score, total);
                request_state(f, Data::kStateRanked);
            }
        } else if (f.get(kG, GameGlobals::last_menu_entry) == Data::kWorldTypeSpecial) {
            request_state(f, Data::kStateSpecial);
            f.set(kG, GameGlobals::stage_mode, Data::kSpecialStageMode);
        } else {
            f.set(kG, GameGlobals::best_score, total);
            const uint32_t k = world(f);
            request_state(f, k == Data::kWorldEndA || k == Data::kWorldEndB ? Data::kStateWorldEnd : Data::kStateNext);
        }
    }
    f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(a));
}

// Set mode: r5 = mode; its routine, its frame counter from 0.
GAME_FUNC(0x80672C80, 0x30, results_tally_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::restart_mode_routine(f, o, f.arg_u32(1), at(Data::kStateTable));
}
