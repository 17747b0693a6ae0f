// The round results: the screen at the end of a round lists the six round
// scores, tallies the round just played digit by digit under rolling
// digits, adds it into the total the same way, ranks the total against the
// best table, waits for a button, then fades out, stores the results and
// the save and asks for the next game state.
#define GAME_SECTION_ROM 0xE18480u
#define GAME_SECTION_RAM 0x8070F3F0u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/round_results.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = RoundResultsOverlay;
using W = RoundResultsWork;

GAME_OVERLAY_SECTION(RoundResultsOverlay::kCodeSize);

namespace {

constexpr uint32_t kG = GameGlobals::kAddress;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t bits(float v) { return zadove_float_to_bits(v); }

// The hold word of a display (word +0 of its work record): up while this
// code writes characters into it.
void set_hold(const Frame& f, uint32_t display, uint32_t on) {
    if (display == 0) return;
    const uint32_t w = work_of(f, display);
    if (w != 0) f.set(w, TextWindowWork::three_layer, on);
}

// A display that could not be made is left out.
void put_char(const Frame& f, uint32_t display, uint32_t key, int32_t x, int32_t y) {
    if (display != 0) f.call<text_window_glyph_paint>(display, key, x, y);
}

void set_mode(const Frame& f, uint32_t o, uint8_t mode) { f.call<round_results_set_mode>(o, uint32_t{mode}); }

// The mode's frame timer one on; its new value.
int32_t tick(const Frame& f, uint32_t o) {
    const int32_t t = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, t);
    return t;
}

int32_t counter(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_timer); }
void count_on(const Frame& f, uint32_t o) { f.set(o, GameObject::kind_timer, counter(f, o) + 1); }

// The words the other results tally names: the score of the round just
// played is the word it leaves its total in (best_score), the current
// round 0-5 and its 2-bit value are the stage slot and sub-slot.
int32_t round_score(const Frame& f) { return f.get(kG, GameGlobals::best_score); }
uint32_t round_of(const Frame& f) { return f.get(kG, GameGlobals::stage_slot); }
uint32_t round_value(const Frame& f) { return f.get(kG, GameGlobals::stage_sub_slot); }
int32_t row_y(uint32_t row) { return D::kRowFirstY + D::kRowStep * static_cast<int32_t>(row); }

// The current round's slot as stored; a round past the six has none.
bool round_beats_slot(const Frame& f) {
    const uint32_t round = round_of(f);
    if (round >= D::kRounds) return false;
    return static_cast<int32_t>(f.get(kG, GameGlobals::stage_counts[round])) < round_score(f);
}

uint32_t fade_gfx(const Frame& f, uint32_t w) {
    const uint32_t fade = f.get(w, W::fade);
    return fade == 0 ? 0 : f.get(fade, GameObject::gfx);
}

// The rolling display of the total beside a row's tally.
void roll_total(const Frame& f, uint32_t w) { f.call<round_results_roll_five>(f.get(w, W::total_display), 0u, 0u); }

// The current row's highlight, its counter one on.
void highlight(const Frame& f, uint32_t o, uint32_t w, uint32_t row) {
    const int32_t frames = f.get(w, W::highlight_frames) + 1;
    f.set(w, W::highlight_frames, frames);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    const uint32_t buffer = f.get(gfx, ObjGfx::buffers[f.get(gfx, ObjGfx::buffer_select) & 1u]);
    if (buffer != 0) f.call<round_results_highlight_row>(buffer + D::kRowSize * row, frames);
}

uint32_t rank(const Frame& f) { return f.get(kG, GameGlobals::new_rank); }

// The blink counter one on; its bit 4 picks the colour (index 0 or 2).
uint32_t blink_index(const Frame& f, uint32_t w) {
    const int32_t frames = f.get(w, W::blink_frames) + 1;
    f.set(w, W::blink_frames, frames);
    return static_cast<uint32_t>(frames & 0x10) >> 3;
}

// What modes 11 and 12 blink: the total with a rank, the best too for rank 1.
void blink_ranked(const Frame& f, uint32_t w) {
    const uint32_t index = blink_index(f, w);
    if (rank(f) == 0) return;
    f.call<round_results_blink_total>(w, index);
    if (rank(f) == 1) f.call<round_results_blink_best>(w, index);
}

void blink(const Frame& f, uint32_t display, uint32_t table, uint32_t index) {
    if (display == 0) return;
    f.set(f.get(display, GameObject::gfx), ObjGfx::prim_colour[2], f.rd<uint8_t>(data(table) + index));
}

void attach(const Frame& f, uint32_t o, uint32_t child) {
    if (child != 0) f.call<object_child_attach>(o, child);
}

uint8_t bits_at(uint8_t byte, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << shift;
    return static_cast<uint8_t>((byte & ~mask) | (value << shift & mask));
}

uint32_t progress_byte(uint32_t i) { return SaveArea::progress_bytes.at(SaveArea::kAddress, i); }

}  // namespace

// Entry: the one set-up, whatever the kind.
GAME_FUNC(0x8070F3F0, 0x10, round_results_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<round_results_init>());
}

// round_results_release_displays(work): the three displays' hold words down.
GAME_FUNC(0x8070F400, 0x28, round_results_release_displays) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (const auto display : {W::rows, W::total_display, W::best_display}) set_hold(f, f.get(w, display), 0);
}

// round_results_hold_displays(work): the three displays' hold words up.
GAME_FUNC(0x8070F428, 0x2C, round_results_hold_displays) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (const auto display : {W::rows, W::total_display, W::best_display}) set_hold(f, f.get(w, display), 1);
}

// round_results_make_companions(object): the stage's object of slot 43,
// the three number displays, the fade over the screen; then the round
// scores as they stand. What could not be made is left out.
GAME_FUNC(0x8070F454, 0x1A0, round_results_make_companions) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The slot's routine belongs to the stage; while none is there the
    // screen goes without that object.
    const uint32_t supplied = kinds::call_service(f, D::kServiceSlot, o);
    if (supplied != 0) {
        f.set(supplied, GameObject::local_pos[2], f.rd<float>(data(D::kServiceDepth)));
        f.call<object_child_attach>(o, supplied);
    }
    struct Display {
        uint16_t kind;
        uint32_t key;
        float x, y;
        uint32_t word;
        Field<uint32_t> field;
    };
    const Display displays[] = {
        {D::kRowsKind, D::kRowsKey, D::kRowsX, D::kRowsY, D::kRowsWord, W::rows},
        {D::kTotalKind, D::kNumbersKey, D::kNumbersX, D::kTotalY, D::kTotalWord, W::total_display},
        {D::kBestKind, D::kNumbersKey, D::kNumbersX, D::kBestY, D::kBestWord, W::best_display},
    };
    for (const Display& d : displays) {
        const auto display = static_cast<uint32_t>(f.call<text_window_create>(
            uint32_t{d.kind}, d.key, bits(d.x), bits(d.y), f.rd<uint32_t>(data(d.word)), 1u));
        f.set(w, d.field, display);
        attach(f, o, display);
    }
    const auto fade =
        static_cast<uint32_t>(f.call<object_create>(D::kFadeId, bits(D::kFadeX), bits(D::kFadeY), D::kFadeDepthBits));
    f.set(w, W::fade, fade);
    if (fade != 0) {
        f.call<object_child_attach>(o, fade);
        f.set(fade, GameObject::attach_mode, GameObject::kAttachFree);
        f.set(f.get(fade, GameObject::gfx), ObjGfx::prim_colour[3], static_cast<uint8_t>(D::kFadeFull));
    }
    f.set(w, W::highlight_frames, 0);
    f.set(w, W::blink_frames, 0);
    for (uint32_t k = 0; k < D::kRounds; k++)
        f.set(w, W::scores[k], static_cast<int32_t>(f.get(kG, GameGlobals::stage_counts[k])));
    f.call<round_results_release_displays>(w);
}

// Set-up: undrawn until the scores are written; without its work record it
// cannot run and is destroyed.
GAME_FUNC(0x8070F5F4, 0x74, round_results_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    if (static_cast<uint32_t>(f.call<object_work_alloc>(o, W::kSize)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<round_results_make_companions>(o);
    set_mode(f, o, D::kModeShow);
    f.set(o, GameObject::kind_timer, 0);
    f.set(ObjectRun::change_flag, 1);
}

// round_results_write_number(display, digits, x, y, value): the value's
// digits from the highest down, its leading zeros blank; at x = 0 all five
// from x = 0, else the four low ones from x + 9. A value of 0 writes nothing.
GAME_FUNC(0x8070F668, 0xD8, round_results_write_number) {
    Frame f(rdram, ctx);
    const uint32_t display = f.arg_u32(0), digits = f.arg_u32(1);
    const int32_t x0 = f.arg_s32(2), y = f.arg_s32(3), value = f.arg_s32(4);
    if (value == 0 || display == 0) return;
    f.call<round_results_split_digits>(digits, value);
    set_hold(f, display, 1);
    const uint32_t count = x0 == 0 ? D::kDigits : D::kRowDigits;
    int32_t x = x0 == 0 ? 0 : x0 + D::kRowDigitsX;
    bool leading = true;
    for (uint32_t i = count; i-- > 0;) {
        const int32_t d = f.rd<int32_t>(digits + 4 * i);
        leading = leading && d == 0;
        put_char(f, display, leading ? D::kBlankKey : static_cast<uint32_t>(d) + D::kDigitKey, x, y);
        x += D::kDigitStep;
    }
    set_hold(f, display, 0);
}

// round_results_split_digits(five words, value): units first.
GAME_FUNC(0x8070F740, 0xF4, round_results_split_digits) {
    Frame f(rdram, ctx);
    const uint32_t digits = f.arg_u32(0);
    const int32_t v = f.arg_s32(1);
    const int32_t rest = v % 10000;
    const int32_t d[D::kDigits] = {rest % 10, rest % 100 / 10, rest % 1000 / 100, rest / 1000, v / 10000};
    for (uint32_t i = 0; i < D::kDigits; i++) f.wr<int32_t>(digits + 4 * i, d[i]);
}

// Mode 1: the round scores in their rows, the total, and the better of the
// total and the best table's first; the round's score split for its tally
// when it beats its slot.
GAME_FUNC(0x8070F834, 0x228, round_results_state_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t digits = W::digits.at(w);
    for (uint32_t k = 0; k < D::kRounds; k++)
        f.call<round_results_write_number>(f.get(w, W::rows), digits, D::kRowX, row_y(k), f.get(w, W::scores[k]));
    const int32_t total = f.get(kG, GameGlobals::score);
    f.call<round_results_write_number>(f.get(w, W::total_display), digits, 0, 0, total);
    const int32_t best = f.get(SaveArea::kAddress, SaveArea::ranking_scores[0]);
    f.call<round_results_write_number>(f.get(w, W::best_display), digits, 0, 0, total > best ? total : best);
    if (round_beats_slot(f)) f.call<round_results_split_digits>(digits, round_score(f));
    f.set(o, GameObject::hidden, uint8_t{0});
    set_mode(f, o, D::kModeFadeIn);
}

// Mode 2: the fade lifts; then the tally when the round beat its slot, or
// straight to the wait.
GAME_FUNC(0x8070FA5C, 0xA8, round_results_state_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t gfx = fade_gfx(f, w);
    if (gfx != 0) {
        const int32_t a = f.get(gfx, ObjGfx::prim_colour[3]);
        if (a >= D::kFadeInStep) {
            f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(a - D::kFadeInStep));
            return;
        }
        f.set(gfx, ObjGfx::prim_colour[3], uint8_t{0});
    }
    if (round_beats_slot(f)) {
        f.call<round_results_split_digits>(W::digits.at(w), round_score(f));
        set_mode(f, o, D::kModeWait);
    } else {
        set_mode(f, o, D::kModeDone);
    }
}

// Mode 3: a pause, then the table sound that runs under the tally.
GAME_FUNC(0x8070FB04, 0x44, round_results_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (tick(f, o) < D::kWaitFrames) return;
    f.call<sound_request_table_start>(D::kTallyRow, D::kTallyColumn, 0u);
    set_mode(f, o, D::kModeRollRow);
}

// round_results_store_round(work): the round's score into its slot, the
// slots summed into the total, and the total split for its tally.
GAME_FUNC(0x8070FB48, 0xE8, round_results_store_round) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t round = round_of(f);
    if (round < D::kRounds) f.set(kG, GameGlobals::stage_counts[round], round_score(f));
    int32_t total = 0;
    for (uint32_t k = 0; k < D::kRounds; k++) total += static_cast<int32_t>(f.get(kG, GameGlobals::stage_counts[k]));
    f.set(w, W::total, total);
    f.set(kG, GameGlobals::score, total);
    f.call<round_results_split_digits>(W::digits.at(w), total);
}

// round_results_roll_four(display, from, y) and round_results_roll_five
// (display, from, y): the display's roll timer on; the rolling character
// at the places from `from` on (ones first).
namespace {
template <int32_t OnesX, uint32_t Places>
void roll(const Frame& f) {
    const uint32_t display = f.arg_u32(0), from = f.arg_u32(1);
    const int32_t y = f.arg_s32(2);
    int32_t t = f.get(display, GameObject::kind_word) + 1;
    uint32_t key = D::kDigitKey;
    if (t < D::kRollFrames) {
        key += static_cast<uint32_t>(t / 2);
    } else {
        t = 0;
    }
    f.set(display, GameObject::kind_word, t);
    if (from >= Places) return;
    set_hold(f, display, 1);
    for (uint32_t p = from; p < Places; p++)
        put_char(f, display, key, OnesX - D::kDigitStep * static_cast<int32_t>(p), y);
    set_hold(f, display, 0);
}
}  // namespace

GAME_FUNC(0x8070FC30, 0xCC, round_results_roll_four) {
    Frame f(rdram, ctx);
    if (f.arg_u32(0) != 0) roll<D::kRowOnesX, D::kRowDigits>(f);
}

GAME_FUNC(0x8070FCFC, 0xE0, round_results_roll_five) {
    Frame f(rdram, ctx);
    if (f.arg_u32(0) != 0) roll<D::kTotalOnesX, D::kDigits>(f);
}

// round_results_highlight_row(row block, counter): the row's sprite
// scaled by one of the two highlight values, by bit 3 of the counter.
GAME_FUNC(0x8070FDDC, 0x44, round_results_highlight_row) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0);
    const uint32_t which = (f.arg_u32(1) & 8) == 0 ? D::kHighlight : D::kHighlightSet;
    const auto v = static_cast<uint16_t>(f.call<sprite_scale_value>(f.rd<float>(data(which))));
    f.wr<uint16_t>(block + D::kRowHighlightA, v);
    f.wr<uint16_t>(block + D::kRowHighlightB, v);
}

// Mode 4: the round's row rolls in all four places under its highlight;
// after a second the first digit is due.
GAME_FUNC(0x8070FE20, 0xD0, round_results_state_roll_row) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t round = round_of(f);
    f.call<round_results_roll_four>(f.get(w, W::rows), 0u, row_y(round));
    highlight(f, o, w, round);
    roll_total(f, w);
    if (tick(f, o) < D::kRowFirstFrames) return;
    count_on(f, o);
    set_mode(f, o, D::kModeSettleRow);
}

// Mode 5: the row rolls from the next place to settle; after its frames
// that digit is due.
GAME_FUNC(0x8070FEF0, 0xD0, round_results_state_roll_row_from) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<round_results_roll_four>(f.get(w, W::rows), static_cast<uint32_t>(counter(f, o)), row_y(round_of(f)));
    roll_total(f, w);
    if (tick(f, o) < D::kDigitFrames) return;
    count_on(f, o);
    set_mode(f, o, D::kModeSettleRow);
}

// round_results_highlight_off(display record, row): the row's sprite at
// its own size in both buffers.
GAME_FUNC(0x8070FFC0, 0x60, round_results_highlight_off) {
    Frame f(rdram, ctx);
    const uint32_t gfx = f.arg_u32(0), row = f.arg_u32(1);
    const auto v = static_cast<uint16_t>(f.call<sprite_scale_value>(1.0f));
    for (uint32_t b = 0; b < 2; b++) {
        const uint32_t buffer = f.get(gfx, ObjGfx::buffers[b]);
        if (buffer == 0) continue;
        f.wr<uint16_t>(buffer + D::kRowSize * row + D::kRowHighlightA, v);
        f.wr<uint16_t>(buffer + D::kRowSize * row + D::kRowHighlightB, v);
    }
}

// round_results_rank(work): r2 = the place 1-5 the new total takes in the
// best table, 0 for none; a tie takes no place. The table holds 16-bit
// totals: a larger total counts as the largest they hold, not by its low
// half (which would rank 70000 as 4464).
GAME_FUNC(0x80710020, 0x9C, round_results_rank) {
    Frame f(rdram, ctx);
    const int32_t total = f.get(f.arg_u32(0), W::total);
    const uint32_t v = total > 0xFFFF ? 0xFFFFu : static_cast<uint32_t>(total) & 0xFFFFu;
    for (uint32_t k = 0; k < D::kRanks; k++) {
        if (f.get(SaveArea::kAddress, SaveArea::ranking_scores[k]) < v) return f.ret(k + 1);
    }
    f.ret(0);
}

// round_results_end_test(object, display, x base, y, row): r2 = 1 once
// the digits from the counter on are all 0: they are blanked, the row's
// highlight goes, the round is stored and the next mode set.
GAME_FUNC(0x807100BC, 0x17C, round_results_end_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), display = f.arg_u32(1);
    const int32_t x_base = f.arg_s32(2), y = f.arg_s32(3);
    const uint32_t row = f.arg_u32(4);
    const uint32_t w = work_of(f, o);
    const int32_t d = counter(f, o);
    if (d < static_cast<int32_t>(D::kDigits)) {
        for (uint32_t i = static_cast<uint32_t>(d); i < D::kDigits; i++) {
            if (f.get(w, W::digits[i]) != 0) return f.ret(0);
        }
    }
    f.call<round_results_highlight_off>(f.get(o, GameObject::gfx), row);
    set_hold(f, display, 1);
    const int32_t places = y != 0 ? static_cast<int32_t>(D::kRowDigits) : static_cast<int32_t>(D::kDigits);
    for (int32_t p = d; p < places; p++)
        put_char(f, display, D::kBlankKey, x_base + D::kTotalOnesX - D::kDigitStep * p, y);
    set_hold(f, display, 0);
    f.call<round_results_store_round>(w);
    if (f.get(o, GameObject::mode) == D::kModeRanked) {
        const auto r = static_cast<uint32_t>(f.call<round_results_rank>(w));
        f.set(kG, GameGlobals::new_rank, r);
        set_mode(f, o, r != 0 ? D::kModeRanked : D::kModeDone);
    } else {
        f.set(o, GameObject::kind_timer, 0);
        set_mode(f, o, D::kModeRollTotal);
    }
    f.ret(1);
}

// Mode 6: the row's next digit settles with a click; the rest roll on, or
// the row is done and the total's tally follows.
GAME_FUNC(0x80710238, 0x178, round_results_state_settle_row) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t rows = f.get(w, W::rows), round = round_of(f);
    const int32_t c = counter(f, o);
    f.call<round_results_roll_four>(rows, static_cast<uint32_t>(c), row_y(round));
    roll_total(f, w);
    const uint32_t settled = static_cast<uint32_t>(c - 1);
    if (settled < D::kDigits) {
        set_hold(f, rows, 1);
        put_char(f, rows, static_cast<uint32_t>(f.get(w, W::digits[settled])) + D::kDigitKey,
                 D::kRowOnesX - D::kDigitStep * static_cast<int32_t>(settled), row_y(round));
        set_hold(f, rows, 0);
    }
    f.call<sound_request_effect>(D::kDigitSound, 0u);
    if (f.call<round_results_end_test>(o, rows, D::kRowEndBase, row_y(round), round) == 1) {
        f.call<sound_request_effect>(D::kNumberSound, 0u);
        return;
    }
    if (c < static_cast<int32_t>(D::kDigits)) {
        set_mode(f, o, D::kModeRollRowFrom);
        return;
    }
    f.call<round_results_highlight_off>(f.get(o, GameObject::gfx), round);
    f.call<round_results_store_round>(w);
    set_mode(f, o, D::kModeRollTotalFrom);
}

// Mode 7: the total rolls in all five places under the total row's
// highlight.
GAME_FUNC(0x807103B0, 0x98, round_results_state_roll_total) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    roll_total(f, w);
    highlight(f, o, w, D::kTotalRow);
    if (tick(f, o) < D::kTotalFirstFrames) return;
    set_mode(f, o, D::kModeRollTotalFrom);
}

// Mode 8: the total rolls from the next place to settle.
GAME_FUNC(0x80710448, 0xA4, round_results_state_roll_total_from) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<round_results_roll_five>(f.get(w, W::total_display), static_cast<uint32_t>(counter(f, o)), 0u);
    if (tick(f, o) < D::kDigitFrames) return;
    count_on(f, o);
    set_mode(f, o, D::kModeSettleTotal);
}

// Mode 9: the total's next digit settles; once complete the total is
// ranked and the tally's sound stops.
GAME_FUNC(0x807104EC, 0x1DC, round_results_state_settle_total) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t display = f.get(w, W::total_display);
    const int32_t c = counter(f, o);
    const uint32_t settled = static_cast<uint32_t>(c - 1);
    if (settled < D::kDigits) {
        set_hold(f, display, 1);
        put_char(f, display, static_cast<uint32_t>(f.get(w, W::digits[settled])) + D::kDigitKey,
                 D::kTotalOnesX - D::kDigitStep * static_cast<int32_t>(settled), 0);
        set_hold(f, display, 0);
    }
    f.call<sound_request_effect>(D::kDigitSound, 0u);
    const bool complete = f.call<round_results_end_test>(o, display, 0, 0, D::kTotalRow) == 1;
    if (!complete && c <= static_cast<int32_t>(D::kDigits)) {
        set_mode(f, o, D::kModeRollTotalFrom);
        return;
    }
    f.call<round_results_highlight_off>(f.get(o, GameObject::gfx), D::kTotalRow);
    const auto r = static_cast<uint32_t>(f.call<round_results_rank>(w));
    f.set(kG, GameGlobals::new_rank, r);
    set_mode(f, o, r != 0 ? D::kModeRanked : D::kModeDone);
    f.call<sound_request_table_stop>(D::kTallyRow, D::kTallyColumn);
    f.call<sound_request_effect>(D::kNumberSound, 0u);
}

// round_results_blink_total(work, index 0 or 2) and _best: the display's
// blue from its blink table.
GAME_FUNC(0x807106C8, 0x1C, round_results_blink_total) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    blink(f, f.get(w, W::total_display), D::kTotalBlink, f.arg_u32(1));
}

GAME_FUNC(0x807106E4, 0x1C, round_results_blink_best) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    blink(f, f.get(w, W::best_display), D::kBestBlink, f.arg_u32(1));
}

// Mode 10: the ranked total blinks; after a second a first place becomes
// the best shown.
GAME_FUNC(0x80710700, 0xB0, round_results_state_ranked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<round_results_blink_total>(w, blink_index(f, w));
    if (tick(f, o) < D::kRankedFrames) return;
    if (rank(f) == 1) {
        f.call<round_results_write_number>(f.get(w, W::best_display), W::digits.at(w), 0, 0, f.get(w, W::total));
        f.call<sound_request_effect>(D::kBestSound, 0u);
    }
    set_mode(f, o, D::kModeDone);
}

// Mode 11: blinking what was ranked until a button.
GAME_FUNC(0x807107B0, 0xB0, round_results_state_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    blink_ranked(f, w);
    const uint32_t pad = f.get(kG, GameGlobals::pad_state);
    if (pad == 0 || (f.get(pad, PadState::pressed) & D::kButtons) == 0) return;
    set_mode(f, o, D::kModeFadeOut);
}

// round_results_pack_progress(round): the round scores and the flags into
// the progress record, the round to go on at, and the round's 2-bit value
// into its field (rounds 0-4).
GAME_FUNC(0x80710860, 0x204, round_results_pack_progress) {
    Frame f(rdram, ctx);
    const uint32_t round = f.arg_u32(0);
    for (uint32_t k = 0; k < D::kRanks; k++)
        f.set(SaveArea::kAddress, SaveArea::stage_param_counts[k],
              static_cast<uint16_t>(f.get(kG, GameGlobals::stage_counts[k])));
    const uint32_t flags = f.get(kG, GameGlobals::stage_flags);
    // Flag bit i goes to the bit of the record's flag byte given here.
    constexpr uint8_t kFlagBits[8] = {0x04, 0x10, 0x20, 0x02, 0x01, 0x08, 0x40, 0x80};
    uint8_t packed = 0;
    for (uint32_t i = 0; i < 8; i++)
        if ((flags >> i & 1) != 0) packed |= kFlagBits[i];
    f.wr<uint8_t>(progress_byte(0), packed);
    f.wr<uint8_t>(progress_byte(2), bits_at(f.rd<uint8_t>(progress_byte(2)), 5, 3, flags >> 14 & 7));
    uint8_t choices = f.rd<uint8_t>(progress_byte(1));
    choices = bits_at(choices, 6, 2, static_cast<uint32_t>(f.get(kG, GameGlobals::drop_kind)));
    choices = bits_at(choices, 4, 2, static_cast<uint32_t>(f.get(kG, GameGlobals::packed_choice)) & 3);
    f.wr<uint8_t>(progress_byte(1), choices);
    f.wr<uint8_t>(progress_byte(3), bits_at(f.rd<uint8_t>(progress_byte(3)), 0, 3, (round + 1) & 7));
    const uint32_t v = round_value(f) & 3u;
    switch (round) {
        case 0:
            f.wr<uint8_t>(progress_byte(2), bits_at(f.rd<uint8_t>(progress_byte(2)), 3, 2, v));
            break;
        case 1:
            f.wr<uint8_t>(progress_byte(2), bits_at(f.rd<uint8_t>(progress_byte(2)), 1, 2, v));
            break;
        case 2: {
            const uint16_t wide = f.get(SaveArea::kAddress, SaveArea::second_flags_high);
            const auto mask = static_cast<uint16_t>(3u << 7);
            f.set(SaveArea::kAddress, SaveArea::second_flags_high,
                  static_cast<uint16_t>((wide & ~mask) | (v << 7 & mask)));
            break;
        }
        case 3:
            f.wr<uint8_t>(progress_byte(3), bits_at(f.rd<uint8_t>(progress_byte(3)), 5, 2, v));
            break;
        case 4:
            f.wr<uint8_t>(progress_byte(3), bits_at(f.rd<uint8_t>(progress_byte(3)), 3, 2, v));
            break;
        default:
            break;
    }
}

// round_results_reset_progress: the scores 0, the flag byte's low six bits
// set, and every field the packer fills cleared.
GAME_FUNC(0x80710A64, 0xC0, round_results_reset_progress) {
    Frame f(rdram, ctx);
    for (uint32_t k = 0; k < D::kRanks; k++) f.set(SaveArea::kAddress, SaveArea::stage_param_counts[k], uint16_t{0});
    f.wr<uint8_t>(progress_byte(0), static_cast<uint8_t>(f.rd<uint8_t>(progress_byte(0)) | 0x3F));
    f.wr<uint8_t>(progress_byte(1), static_cast<uint8_t>(f.rd<uint8_t>(progress_byte(1)) & 0x0F));
    f.wr<uint8_t>(progress_byte(2), uint8_t{0});
    f.wr<uint8_t>(progress_byte(3), static_cast<uint8_t>(f.rd<uint8_t>(progress_byte(3)) & 0x80));
}

// Mode 12: the fade closes; once full the results are stored, the save
// written and the next state asked for, again each frame until the state
// changes.
GAME_FUNC(0x80710B24, 0x12C, round_results_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    blink_ranked(f, w);
    const uint32_t gfx = fade_gfx(f, w);
    if (gfx != 0) {
        const int32_t a = f.get(gfx, ObjGfx::prim_colour[3]) + D::kFadeOutStep;
        f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(a > 254 ? D::kFadeFull : a));
        if (a <= 254) return;
    }
    const uint32_t round = round_of(f);
    if (static_cast<int32_t>(round) > D::kLastPackedRound) {
        f.call<game_state_change_request>(0u, 0u, D::kStateRunEnd);
        f.call<round_results_reset_progress>();
    } else {
        f.call<game_state_change_request>(0u, 0u, D::kStateNextRound);
        f.set(kG, GameGlobals::stage_mode, 1);
        f.call<round_results_pack_progress>(round);
    }
    const uint32_t bit = 4 * round + round_value(f);
    if (bit < 32)
        f.set(SaveArea::kAddress, SaveArea::progress_flags,
              f.get(SaveArea::kAddress, SaveArea::progress_flags) | 1u << bit);
    f.call<save_data_write>();
}

// round_results_set_mode(object, mode): its routine, its frame timer from
// 0; the wait for a button holds the displays.
GAME_FUNC(0x80710C50, 0x50, round_results_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    kinds::restart_mode_routine(f, o, mode, data(D::kStateTable));
    if (mode == D::kModeDone) f.call<round_results_hold_displays>(work_of(f, o));
}
