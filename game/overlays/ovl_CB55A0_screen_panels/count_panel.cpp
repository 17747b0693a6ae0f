// The counter panel (kind 0x40F4): a camera-pinned panel that shows the
// three-digit count of the stage controller's current choice in its
// number child (kind 0x4023). It fades in over five frames while writing
// the number, holds while the controller's show flag stands, fades out
// when it clears and then hides the child and goes.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include "game/records/game_globals.h"
#include "game/records/stage_controller.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::StageCtlWork;
using game::screen_panels::Data;
using Work = game::PanelWork;

namespace {

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<count_panel_set_state>(o, Data::kMode, sub); }

uint32_t number_child(const Frame& f, uint32_t o) {
    return U32(f.call<panel_child_of_kind>(o, static_cast<uint32_t>(Data::kNumberKind)));
}

}  // namespace

// count_panel_choice(panel): r2 = the controller's current choice; 0
// without a controller.
GAME_FUNC(0x805815A4, 0x2C, count_panel_choice) {
    Frame f(rdram, ctx);
    const uint32_t w = game::screen_panels::parent_work(f, f.arg_u32(0));
    f.ret(w == 0 ? 0u : f.get(w, StageCtlWork::sub_slot_copy));
}

// count_panel_digits(3-word buffer, value): the text codes of the ones,
// tens and hundreds, in that order; no digit is blanked.
GAME_FUNC(0x805815D0, 0x90, count_panel_digits) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), value = f.arg_u32(1);
    f.wr<uint32_t>(buffer + 8, value % 1000 / 100 + Data::kDigitCode);
    f.wr<uint32_t>(buffer + 4, value % 100 / 10 + Data::kDigitCode);
    f.wr<uint32_t>(buffer, value % 10 + Data::kDigitCode);
}

// count_panel_write_digits(panel, codes, column, row): hundreds, tens and
// ones into the number child's cells from the column on, each cell blanked
// first; nothing without the child.
GAME_FUNC(0x80581660, 0xD4, count_panel_write_digits) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), codes = f.arg_u32(1), row = f.arg_u32(3);
    const int32_t column = f.arg_s32(2);
    const uint32_t child = number_child(f, o);
    if (child == 0) return;
    for (uint32_t k = 0; k < 3; k++) {
        const auto at = static_cast<uint32_t>(column + static_cast<int32_t>(Data::kCounterColumnStep * k));
        f.call<text_window_glyph_paint>(child, 0u, at, row);
        f.call<text_window_glyph_paint>(child, f.rd<uint32_t>(codes + 4 * (2 - k)) & 0xFFFF, at, row);
    }
}

// count_panel_fade(panel): the alpha of the counter's point in the fade to
// the panel and its number child.
GAME_FUNC(0x80581734, 0x58, count_panel_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t alpha =
        U32(f.call<panel_fade_alpha>(f.get(work_of(f, o), Work::counter), Data::kPanelFadeFrames)) & 0xFF;
    game::screen_panels::set_alpha(f, o, alpha);
    const uint32_t child = number_child(f, o);
    if (child != 0) game::screen_panels::set_alpha(f, child, alpha);
}

// count_panel_show_count(panel): the count of the current choice written.
GAME_FUNC(0x8058178C, 0xC8, count_panel_show_count) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t choice = U32(f.call<count_panel_choice>(o));
    const uint32_t value = f.get(game::GameGlobals::kAddress, game::GameGlobals::stage_counts[choice]);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t codes = locals.addr(0);
    f.call<count_panel_digits>(codes, value);
    f.call<count_panel_write_digits>(o, codes, Data::kCounterColumn, 0u);
}

// count_panel_show_flag(panel): r2 = the controller's show flag; 0
// without a controller.
GAME_FUNC(0x80581854, 0x2C, count_panel_show_flag) {
    Frame f(rdram, ctx);
    const uint32_t w = game::screen_panels::parent_work(f, f.arg_u32(0));
    f.ret(w == 0 ? 0 : f.get(w, StageCtlWork::display_flag_b));
}

// count_panel_test_shown(panel): the flag gone, it fades out from full.
GAME_FUNC(0x80581880, 0x44, count_panel_test_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<count_panel_show_flag>(o) != 0) return;
    f.set(work_of(f, o), Work::counter, Data::kPanelFadeFrames);
    set_state(f, o, Data::kPanelSubFadeOut);
}

// count_panel_state_shown(panel): alpha and digits stay as the fade in
// left them.
GAME_FUNC(0x805818C4, 0x28, count_panel_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<count_panel_test_shown>(o);
}

// count_panel_test_fade_in(panel): a step of the fade in while the flag
// stands, shown at its end; the flag gone, it fades out from where it is.
GAME_FUNC(0x805818EC, 0x7C, count_panel_test_fade_in) {
    Frame f(rdram, ctx);
    game::screen_panels::test_fade_in<count_panel_show_flag, count_panel_set_state>(f);
}

// count_panel_state_fade_in(panel): pinned, faded a step, the count
// written, then its test.
GAME_FUNC(0x80581968, 0x38, count_panel_state_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<count_panel_fade>(o);
    f.call<count_panel_show_count>(o);
    f.call<count_panel_test_fade_in>(o);
}

// count_panel_test_fade_out(panel): the flag back, it fades in again; else
// a step of the fade out, and at its end the number is hidden and the
// panel goes.
GAME_FUNC(0x805819A0, 0x98, count_panel_test_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<count_panel_show_flag>(o) != 0) return set_state(f, o, Data::kPanelSubFadeIn);
    const float counter = f.get(w, Work::counter) - 1.0f;
    f.set(w, Work::counter, counter);
    if (counter > 0.0f) return;
    const uint32_t child = number_child(f, o);
    if (child != 0) f.call<text_window_display_drop>(child);
    f.call<object_tree_release>(o);
}

// count_panel_state_fade_out(panel): pinned, faded a step, then its test.
GAME_FUNC(0x80581A38, 0x30, count_panel_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<count_panel_fade>(o);
    f.call<count_panel_test_fade_out>(o);
}

// count_panel_work_alloc(panel): r2 = its cleared work.
GAME_FUNC(0x80581A68, 0x3C, count_panel_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// count_panel_set_state(panel, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x80581AA4, 0x40, count_panel_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kCounterRoutines, Data::kCounterRoutineRow);
}

// count_panel_init(panel): fading in from clear.
GAME_FUNC(0x80581AE4, 0xA0, count_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    game::screen_panels::init_panel_fields(f, o, overlay_base() + Data::kCounterGfxRecord);
    set_state(f, o, Data::kPanelSubFadeIn);
    f.call<count_panel_work_alloc>(o);
    game::screen_panels::place_panel(f, o, Data::kPanelPivotX, Data::kCounterPivotY, Data::kPanelScaleX,
                                     Data::kPanelScaleY);
    f.set(o, GameObject::draw_group, uint8_t{1});
}
