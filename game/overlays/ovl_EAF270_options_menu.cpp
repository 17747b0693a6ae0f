// The options menu. The screen fades in on its top page; the stick moves a
// highlight over the entries of a page, A confirms and B goes back. Its
// pages set the sound output and the screen layout kept in the save block,
// and reset the stage progress, the ranking names, the record table or the
// whole block after a confirmation. Each page change fades the panels out,
// builds the next page's panels and fades them in. Leaving fades the
// screen out, writes the save when the block changed and hands back to the
// stage controller.
#define GAME_SECTION_ROM 0xEAF270u
#define GAME_SECTION_RAM 0x807B8270u
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/options_menu.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = OptionsMenuOverlay;
using W = OptionsMenuWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t kSave = SaveArea::kAddress;

void enter(const Frame& f, uint32_t menu, uint8_t sub, uint8_t row) {
    f.call<options_menu_set_state>(menu, uint32_t{D::kMode}, uint32_t{sub}, uint32_t{row});
}

uint32_t layout_bits(const Frame& f) {
    return (f.get(kSave, SaveArea::option_word) >> SaveArea::kLayoutShift) & SaveArea::kLayoutMask;
}

// The layout bits of the option byte: 0 or 1.
void store_layout_bits(const Frame& f, uint8_t value) {
    const uint8_t b = f.get(kSave, SaveArea::sound_option);
    f.set(kSave, SaveArea::sound_option, static_cast<uint8_t>((b & ~D::kLayoutBits) | value));
}

void rumble(const Frame& f, const uint8_t (&bytes)[3]) {
    f.set(Rumble::strength[0], bytes[0]);
    f.set(Rumble::hold[0], bytes[1]);
    f.set(Rumble::decay[0], bytes[2]);
}

void press_sound(const Frame& f, uint32_t sound) {
    f.call<sound_request_effect>(sound, 0u);
    rumble(f, D::kPressRumble);
}

uint16_t pressed(const Frame& f) {
    return f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::pressed);
}

// One panel of the page: the set's next kind code with `graphic` at (x, y),
// kept and counted when it was made.
void add_panel(const Frame& f, uint32_t menu, uint32_t graphic, float x, float y) {
    const uint32_t w = work_of(f, menu);
    const auto count = static_cast<uint32_t>(f.get(w, W::panel_count));
    if (count >= W::kPanels) return;
    const uint32_t set = static_cast<uint32_t>(f.get(w, W::panel_set));
    const uint16_t kind = f.rd<uint16_t>(overlay_base() + D::kPanelKinds + D::kPanelSetSize * set + 2 * count);
    const uint32_t panel = U32(f.call<text_window_create>(uint32_t{kind}, graphic, zadove_float_to_bits(x),
                                                          zadove_float_to_bits(y), zadove_float_to_bits(0.0f), 1u));
    f.set(w, W::panels[count], panel);
    f.call<options_menu_count_panel>(menu);
}

// A page of two panels: the title `graphic` and the entry panel at `entry_y`.
void build_entry_page(const Frame& f, uint32_t graphic, float entry_y) {
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_release_page>(menu);
    add_panel(f, menu, graphic, D::kTitleX, 0.0f);
    add_panel(f, menu, D::kEntryGraphic, D::kEntryX, entry_y);
    f.call<options_menu_attach_panels>(menu);
}

// (choice word, count, direction): a step by `back` or `on`; within range
// with the move sound, at an end held there without it.
void step_choice(const Frame& f, int32_t back, int32_t on) {
    const uint32_t at = f.arg_u32(0);
    const int32_t count = f.arg_s32(1), direction = f.arg_s32(2);
    int32_t v = f.rd<int32_t>(at);
    if (direction == back) {
        v--;
        if (v < 0) return f.wr<int32_t>(at, 0);
    } else if (direction == on) {
        v++;
        if (v >= count) return f.wr<int32_t>(at, count - 1);
    } else {
        return;
    }
    f.wr<int32_t>(at, v);
    f.call<sound_request_effect>(D::kMoveSound, 0u);
}

// A page's confirm or cancel, each with its own steps before the way back
// to the top page.
template <class Confirm, class Cancel>
void confirm_or_cancel(const Frame& f, Confirm&& confirm, Cancel&& cancel) {
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_cursor_step>(menu);
    const uint16_t buttons = pressed(f);
    if ((buttons & PadButton::kA) != 0) {
        press_sound(f, D::kConfirmSound);
        confirm(menu);
        enter(f, menu, D::kPageOut, D::kTopPage);
    } else if ((buttons & PadButton::kB) != 0) {
        cancel(menu);
        press_sound(f, D::kCancelSound);
        enter(f, menu, D::kPageOut, D::kTopPage);
    }
}

void leave(const Frame& f) {
    f.call<game_state_change_request>(0u, 0u, static_cast<uint32_t>(D::kLeaveState));
    f.set(GameGlobals::kAddress, GameGlobals::stage_mode, D::kLeaveStageMode);
}

}  // namespace

// Entry: the menu's init for its kind, 0 for any other.
GAME_FUNC(0x807B8270, 0x28, options_menu_entry) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint16_t>(f.arg_u32(0)) == D::kKind ? address_of<options_menu_init>() : 0u);
}

// options_menu_release_page(menu): every panel of the page undrawn and
// released with its subtree; none left.
GAME_FUNC(0x807B8298, 0x7C, options_menu_release_page) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t count = f.get(w, W::panel_count);
    for (uint32_t i = 0; i < W::kPanels && static_cast<int32_t>(i) < count; i++) {
        const uint32_t panel = f.get(w, W::panels[i]);
        if (panel == 0) continue;
        f.call<text_window_display_drop>(panel);
        f.call<object_tree_release>(panel);
        f.set(w, W::panels[i], 0u);
    }
    f.set(w, W::panel_count, 0);
}

// options_menu_count_panel(menu): the panel just stored counts when it was made.
GAME_FUNC(0x807B8314, 0x2C, options_menu_count_panel) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t count = f.get(w, W::panel_count);
    if (count < 0 || count >= static_cast<int32_t>(W::kPanels)) return;  // a full page counts no more
    if (f.get(w, W::panels[static_cast<uint32_t>(count)]) != 0) f.set(w, W::panel_count, count + 1);
}

// options_menu_attach_panels(menu): every panel hung on the menu and shown,
// at the panel scale but for the entry panel of the current layout; a
// layout of 2 or 3 scales none.
GAME_FUNC(0x807B8340, 0x11C, options_menu_attach_panels) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    const uint32_t layout = layout_bits(f);
    const uint32_t unscaled = D::kEntryGraphic + (layout == 1 ? D::kAltGraphics : 0);
    for (uint32_t i = 0; i < W::kPanels; i++) {
        const uint32_t panel = f.get(w, W::panels[i]);
        if (panel == 0) continue;
        f.call<object_child_attach>(menu, panel);
        f.set(panel, GameObject::hidden, uint8_t{0});
        if (layout >= 2 || f.get(work_of(f, panel), TextWindowWork::text_id) == unscaled) continue;
        f.set(panel, GameObject::local_scale[0], overlay_f32(f, D::kPanelScale));
    }
}

// options_menu_build_top_page(menu): the title with the current sound and
// layout texts written into it, and the two entry panels.
GAME_FUNC(0x807B845C, 0x224, options_menu_build_top_page) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.call<options_menu_release_page>(menu);
    add_panel(f, menu, D::kTopGraphic, D::kTitleX, 0.0f);
    for (float y : D::kTopEntryY) add_panel(f, menu, D::kEntryGraphic, D::kEntryX, y);
    const uint32_t title = f.get(w, W::panels[0]);
    if (title != 0) {
        const uint32_t sound = overlay_base() + D::kSoundTexts +
                               2 * D::kSoundTextLength * static_cast<uint32_t>(f.get(w, W::sound_choice));
        for (uint32_t i = 0; i < D::kSoundTextLength; i++)
            f.call<text_window_glyph_paint>(title, uint32_t{f.rd<uint16_t>(sound + 2 * i)},
                                            D::kSoundTextX + D::kGlyphStep * static_cast<int32_t>(i), D::kSoundTextRow);
        const uint32_t layout = overlay_base() + D::kLayoutTexts +
                                2 * D::kLayoutTextLength * static_cast<uint32_t>(f.get(w, W::layout_choice));
        for (uint32_t i = 0; i < D::kLayoutTextLength; i++)
            f.call<text_window_glyph_paint>(title, uint32_t{f.rd<uint16_t>(layout + 2 * i)},
                                            D::kLayoutTextX + D::kGlyphStep * static_cast<int32_t>(i),
                                            D::kLayoutTextRow);
    }
    f.call<options_menu_attach_panels>(menu);
}

// The pages of two panels: the sound page, the layout page and the third.
GAME_FUNC(0x807B8680, 0xFC, options_menu_build_sound_page) {
    Frame f(rdram, ctx);
    build_entry_page(f, D::kPageGraphics[0], D::kPageEntryY[0]);
}
GAME_FUNC(0x807B877C, 0xFC, options_menu_build_layout_page) {
    Frame f(rdram, ctx);
    build_entry_page(f, D::kPageGraphics[1], D::kPageEntryY[1]);
}
GAME_FUNC(0x807B8878, 0xFC, options_menu_build_third_page) {
    Frame f(rdram, ctx);
    build_entry_page(f, D::kPageGraphics[2], D::kPageEntryY[2]);
}

// options_menu_build_reset_page(menu): the title, the graphic of the
// chosen reset and the entry panel.
GAME_FUNC(0x807B8974, 0x170, options_menu_build_reset_page) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.call<options_menu_release_page>(menu);
    add_panel(f, menu, D::kResetTitleGraphic, D::kTitleX, 0.0f);
    const uint32_t choice = static_cast<uint32_t>(f.get(w, W::reset_choice));
    add_panel(f, menu, f.rd<uint32_t>(overlay_base() + D::kResetGraphics + 4 * choice), D::kTitleX, D::kResetChoiceY);
    add_panel(f, menu, D::kEntryGraphic, D::kEntryX, D::kResetEntryY);
    f.call<options_menu_attach_panels>(menu);
}

// options_menu_stick_direction(menu): r2 = the stick's direction when it
// differs from the last one read, else 0; inside the dead zone it is none.
GAME_FUNC(0x807B8AE4, 0x8C, options_menu_stick_direction) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const int8_t x = f.get(pad, PadState::stick_x), y = f.get(pad, PadState::stick_y);
    int32_t d = 0;
    if (x > D::kStickDeadZone) {
        d = D::kRight;
    } else if (x < -D::kStickDeadZone) {
        d = D::kLeft;
    } else if (y > D::kStickDeadZone) {
        d = D::kUp;
    } else if (y < -D::kStickDeadZone) {
        d = D::kDown;
    }
    const int32_t last = f.get(w, W::stick);
    f.set(w, W::stick, d);
    f.ret(d != last ? d : 0);
}

// (choice word, count, direction): up and down.
GAME_FUNC(0x807B8B70, 0x84, options_menu_step_vertical) {
    Frame f(rdram, ctx);
    step_choice(f, D::kUp, D::kDown);
}

// (choice word, count, direction): left and right.
GAME_FUNC(0x807B8BF4, 0x84, options_menu_step_horizontal) {
    Frame f(rdram, ctx);
    step_choice(f, D::kLeft, D::kRight);
}

// options_menu_row_input(menu): the stick moves the choice of the page shown.
GAME_FUNC(0x807B8C78, 0xB8, options_menu_row_input) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    const auto d = static_cast<uint32_t>(f.call<options_menu_stick_direction>(menu));
    const uint8_t sub = f.get(menu, GameObject::sub_state);
    if (sub < D::kTopPage || sub > D::kConfirmPage) return;
    const uint32_t page = sub - D::kTopPage;
    const uint32_t at = w + W::kChoices[page].offset;
    const auto count = static_cast<uint32_t>(W::kChoiceCounts[page]);
    if (sub == D::kConfirmPage) {
        f.call<options_menu_step_horizontal>(at, count, d);
    } else {
        f.call<options_menu_step_vertical>(at, count, d);
    }
}

// options_menu_cursor_step(menu): the input, then the highlight at the
// page's position for its choice, shown only on pages 5-9.
GAME_FUNC(0x807B8D30, 0x1B8, options_menu_cursor_step) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_row_input>(menu);
    const uint32_t w = work_of(f, menu);
    const uint32_t highlight = f.get(w, W::highlight);
    const uint8_t sub = f.get(menu, GameObject::sub_state);
    if (sub < D::kTopPage || sub > D::kConfirmPage) {
        f.set(highlight, GameObject::hidden, uint8_t{1});
        return;
    }
    const uint32_t page = sub - D::kTopPage;
    const uint32_t at =
        overlay_base() + D::kHighlightPositions[page] + 8 * static_cast<uint32_t>(f.get(w, W::kChoices[page]));
    f.set(highlight, GameObject::local_pos[0], f.rd<float>(at));
    f.set(highlight, GameObject::local_pos[1], f.rd<float>(at + 4));
    f.set(highlight, GameObject::hidden, uint8_t{0});
}

// options_menu_create_highlight(menu): r2 = the highlight object, or 0.
GAME_FUNC(0x807B8EE8, 0x84, options_menu_create_highlight) {
    Frame f(rdram, ctx);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kHighlightKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o =
        U32(f.call<object_create>(uint32_t{D::kHighlightKind} << 16 | D::kIdClass | instance, 0u, 0u, 0u));
    if (o != 0)
        f.set(o, GameObject::id_low,
              static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | instance));
    f.ret(o);
}

// options_menu_sound_default(menu): sound output 0, applied and chosen.
GAME_FUNC(0x807B8F6C, 0x30, options_menu_sound_default) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<sound_option_apply>(0u);
    f.set(work_of(f, menu), W::sound_choice, 0);
}

// options_menu_apply_sound(menu): the chosen sound output.
GAME_FUNC(0x807B8F9C, 0x24, options_menu_apply_sound) {
    Frame f(rdram, ctx);
    f.call<sound_option_apply>(static_cast<uint32_t>(f.get(work_of(f, f.arg_u32(0)), W::sound_choice)));
}

// options_menu_read_sound(menu): the choice from the option byte; its
// unused value 3 leaves the choice.
GAME_FUNC(0x807B8FC0, 0x54, options_menu_read_sound) {
    Frame f(rdram, ctx);
    const uint32_t v = f.get(kSave, SaveArea::option_word) >> 30;
    if (v < 3) f.set(work_of(f, f.arg_u32(0)), W::sound_choice, static_cast<int32_t>(v));
}

// options_menu_layout_default(menu): layout 0, stored and chosen.
GAME_FUNC(0x807B9014, 0x20, options_menu_layout_default) {
    Frame f(rdram, ctx);
    store_layout_bits(f, 0);
    f.set(work_of(f, f.arg_u32(0)), W::layout_choice, 0);
}

// options_menu_store_layout(menu): the chosen layout into the option byte.
GAME_FUNC(0x807B9034, 0x58, options_menu_store_layout) {
    Frame f(rdram, ctx);
    const int32_t choice = f.get(work_of(f, f.arg_u32(0)), W::layout_choice);
    if (choice == 0) store_layout_bits(f, 0);
    if (choice == 1) store_layout_bits(f, D::kLayoutOne);
}

// options_menu_read_layout(menu): the choice from the layout bits, which
// are written back clean; 2 and 3 are left alone.
GAME_FUNC(0x807B908C, 0x5C, options_menu_read_layout) {
    Frame f(rdram, ctx);
    const uint32_t v = layout_bits(f);
    if (v > 1) return;
    store_layout_bits(f, v == 1 ? D::kLayoutOne : uint8_t{0});
    f.set(work_of(f, f.arg_u32(0)), W::layout_choice, static_cast<int32_t>(v));
}

// options_menu_snapshot(menu): the save block as it stands.
GAME_FUNC(0x807B90E8, 0x30, options_menu_snapshot) {
    Frame f(rdram, ctx);
    f.call<memory_copy_bytes>(work_of(f, f.arg_u32(0)) + W::kSnapshot, kSave, SaveArea::kSize);
}

// options_menu_changed(menu): r2 = 1 when the save block differs from the snapshot.
GAME_FUNC(0x807B9118, 0x34, options_menu_changed) {
    Frame f(rdram, ctx);
    const uint32_t snapshot = work_of(f, f.arg_u32(0)) + W::kSnapshot;
    f.ret(f.call<_bcmp>(kSave, snapshot, SaveArea::kSize) != 0 ? 1 : 0);
}

// The resets: the stage progress, the ranking, the record table, all.
GAME_FUNC(0x807B914C, 0x2C, options_menu_clear_progress) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(SaveArea::stage_param_counts.at(kSave), D::kStageParamsSize, 0u);
}
GAME_FUNC(0x807B9178, 0x68, options_menu_reset_ranking) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < D::kRankingEntries; i++) {
        f.set(kSave, SaveArea::ranking_scores[i], uint16_t{0});
        f.call<ranking_name_store>(i, overlay_base() + D::kRankingName);
    }
}
GAME_FUNC(0x807B91E0, 0x9C, options_menu_reset_records) {
    Frame f(rdram, ctx);
    for (uint32_t row = 0; row < D::kTableRows; row++) {
        for (uint32_t col = 0; col < D::kTableColumns; col++) {
            f.wr<uint16_t>(kSave + SaveArea::stage_best_score(row, col), 0u);
            f.call<save_table_name_store>(row, col, overlay_base() + D::kTableName);
        }
    }
}
GAME_FUNC(0x807B927C, 0x2C, options_menu_erase_save) {
    Frame f(rdram, ctx);
    f.call<memory_fill_bytes>(kSave, SaveArea::kSize, 0u);
}

// options_menu_reset(menu): the reset chosen, then its sound and rumble.
GAME_FUNC(0x807B92A8, 0xE8, options_menu_reset) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    switch (f.get(work_of(f, menu), W::reset_choice)) {
        case 0:
            f.call<options_menu_clear_progress>(menu);
            break;
        case 1:
            f.call<options_menu_reset_ranking>(menu);
            break;
        case 2:
            f.call<options_menu_reset_records>();
            break;
        case 3:
            f.call<options_menu_erase_save>(menu);
            f.call<options_menu_sound_default>(menu);
            f.call<options_menu_layout_default>(menu);
            f.call<options_menu_write_if_changed>(menu);
            f.call<options_menu_snapshot>(menu);
            break;
        default:
            break;
    }
    kinds::panned_sound(f, menu, D::kResetSound);
    rumble(f, D::kResetRumble);
}

// options_menu_write_if_changed(menu): the save written when the block
// differs from the snapshot.
GAME_FUNC(0x807B9390, 0x30, options_menu_write_if_changed) {
    Frame f(rdram, ctx);
    if (f.call<options_menu_changed>(f.arg_u32(0)) != 0) f.call<save_data_write>();
}

// options_menu_fade_panels(menu, level): the level on every panel drawn.
GAME_FUNC(0x807B93C0, 0x58, options_menu_fade_panels) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const auto level = static_cast<uint8_t>(f.arg_u32(1));
    for (uint32_t i = 0; i < W::kPanels; i++) {
        const uint32_t panel = f.get(w, W::panels[i]);
        if (panel == 0) continue;
        const uint32_t gfx = f.get(panel, GameObject::gfx);
        if (gfx != 0) f.set(gfx, ObjGfx::prim_colour[3], level);
    }
}

// Opening (sub-state 0): the cover fades away, then the top page.
GAME_FUNC(0x807B9418, 0x6C, options_menu_opening) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_cursor_step>(menu);
    const uint32_t gfx = f.get(f.get(work_of(f, menu), W::fader), GameObject::gfx);
    const int32_t level = f.get(gfx, ObjGfx::prim_colour[3]) - D::kFaderStep;
    if (level >= 0) return f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(level));
    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{0});
    enter(f, menu, D::kTopPage, D::kTopPage);
}

// Closing (sub-state 1): the cover fades in; once opaque the save is
// written when changed and the stage controller takes over. The block is
// taken again after the write, so the frames until the hand-over is done
// write nothing more (the console wrote the save again each frame).
GAME_FUNC(0x807B9484, 0x80, options_menu_closing) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_cursor_step>(menu);
    const uint32_t gfx = f.get(f.get(work_of(f, menu), W::fader), GameObject::gfx);
    const int32_t level = f.get(gfx, ObjGfx::prim_colour[3]) + D::kFaderStep;
    if (level < 256) return f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(level));
    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
    f.call<options_menu_write_if_changed>(menu);
    f.call<options_menu_snapshot>(menu);
    leave(f);
}

// Page out (sub-state 2): the panels fade out; after a pause the next
// page is built and the new panels start their fade in.
GAME_FUNC(0x807B9504, 0xD8, options_menu_page_out) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.set(f.get(w, W::highlight), GameObject::hidden, uint8_t{1});
    const int32_t level = f.get(w, W::panel_fade) - D::kPanelFadeStep;
    if (level >= 0) {
        f.set(w, W::panel_fade, level);
        f.call<options_menu_fade_panels>(menu, static_cast<uint32_t>(level));
        f.set(menu, GameObject::kind_word, D::kPageWait);
        return;
    }
    const int32_t wait = f.get(menu, GameObject::kind_word);
    if (wait >= 1) return f.set(menu, GameObject::kind_word, wait - 1);
    const uint8_t row = f.get(w, W::row);
    const uint32_t builder = f.rd<uint32_t>(overlay_base() + D::kPageBuilders + 4u * row);
    if (builder != 0) {
        f.call_addr(builder, menu);
        f.set(w, W::panel_set, f.get(w, W::panel_set) ^ 1);
    }
    f.set(w, W::panel_fade, 0);
    f.call<options_menu_fade_panels>(menu, 0u);
    enter(f, menu, D::kPageIn, row);
    f.set(menu, GameObject::kind_word, D::kPageWait);
}

// Page in (sub-state 3): the new panels fade in, then their page.
GAME_FUNC(0x807B95DC, 0x90, options_menu_page_in) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.set(f.get(w, W::highlight), GameObject::hidden, uint8_t{1});
    const int32_t wait = f.get(menu, GameObject::kind_word);
    if (wait > 0) f.set(menu, GameObject::kind_word, wait - 1);
    const int32_t level = f.get(w, W::panel_fade) + D::kPanelFadeStep;
    if (level < 256) {
        f.set(w, W::panel_fade, level);
        f.call<options_menu_fade_panels>(menu, static_cast<uint32_t>(level));
        return;
    }
    f.set(w, W::panel_fade, 255);
    f.call<options_menu_fade_panels>(menu, 255u);
    const uint8_t row = f.get(w, W::row);
    enter(f, menu, row, row);
}

// Wait (sub-state 4): after a reset, a pause before the page change.
GAME_FUNC(0x807B966C, 0x4C, options_menu_wait) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.set(f.get(w, W::highlight), GameObject::hidden, uint8_t{1});
    const int32_t wait = f.get(menu, GameObject::kind_word);
    if (wait > 0) return f.set(menu, GameObject::kind_word, wait - 1);
    enter(f, menu, D::kPageOut, f.get(w, W::row));
}

// Top page (5): A opens the entry's page, B closes the menu.
GAME_FUNC(0x807B96B8, 0xF4, options_menu_top_page) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.call<options_menu_cursor_step>(menu);
    const uint16_t buttons = pressed(f);
    if ((buttons & PadButton::kA) != 0) {
        press_sound(f, D::kConfirmSound);
        f.set(w, W::reset_choice, 0);
        const uint32_t entry = static_cast<uint32_t>(f.get(w, W::top_choice));
        enter(f, menu, D::kPageOut, f.rd<uint8_t>(overlay_base() + D::kTopPages + entry));
    } else if ((buttons & PadButton::kB) != 0) {
        press_sound(f, D::kCancelSound);
        enter(f, menu, D::kClosing, D::kClosing);
    }
}

// Sound page (6): A applies the choice, B takes the stored one back.
GAME_FUNC(0x807B97AC, 0xF0, options_menu_sound_page) {
    Frame f(rdram, ctx);
    confirm_or_cancel(
        f, [&](uint32_t menu) { f.call<options_menu_apply_sound>(menu); },
        [&](uint32_t menu) { f.call<options_menu_read_sound>(menu); });
}

// Layout page (7): A stores the choice, B takes the stored one back.
GAME_FUNC(0x807B989C, 0xF0, options_menu_layout_page) {
    Frame f(rdram, ctx);
    confirm_or_cancel(
        f, [&](uint32_t menu) { f.call<options_menu_store_layout>(menu); },
        [&](uint32_t menu) { f.call<options_menu_read_layout>(menu); });
}

// Reset page (8): A asks for the confirmation, its cursor on "no"; B goes back.
GAME_FUNC(0x807B998C, 0xE0, options_menu_reset_page) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_cursor_step>(menu);
    const uint16_t buttons = pressed(f);
    if ((buttons & PadButton::kA) != 0) {
        press_sound(f, D::kConfirmSound);
        f.set(work_of(f, menu), W::confirm_choice, 1);
        enter(f, menu, D::kPageOut, D::kConfirmPage);
    } else if ((buttons & PadButton::kB) != 0) {
        press_sound(f, D::kCancelSound);
        enter(f, menu, D::kPageOut, D::kTopPage);
    }
}

// Confirmation page (9): A on "yes" resets and waits before the top page;
// A on "no" and B go back to the reset page.
GAME_FUNC(0x807B9A6C, 0x118, options_menu_confirm_page) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.call<options_menu_cursor_step>(menu);
    const uint16_t buttons = pressed(f);
    if ((buttons & PadButton::kA) != 0 && f.get(work_of(f, menu), W::confirm_choice) == 0) {
        f.call<options_menu_reset>(menu);
        f.set(menu, GameObject::kind_word, D::kResetWait);
        enter(f, menu, D::kWait, D::kTopPage);
    } else if ((buttons & (PadButton::kA | PadButton::kB)) != 0) {
        press_sound(f, D::kCancelSound);
        enter(f, menu, D::kPageOut, D::kResetPage);
    }
}

// options_menu_work_reset(menu): no page, every choice, object and count
// cleared, and the save block's snapshot.
GAME_FUNC(0x807B9B84, 0x80, options_menu_work_reset) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.set(w, W::row, uint8_t{0});
    for (uint32_t at = W::kClearedFirst; at < W::kClearedEnd; at += 4) f.wr<uint32_t>(w + at, 0u);
    f.call<options_menu_snapshot>(menu);
}

// options_menu_make_work(menu): r2 = 1 with the work record, 0 without.
GAME_FUNC(0x807B9C04, 0x44, options_menu_make_work) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    f.ret(kinds::make_work<options_menu_work_reset>(f, menu, W::kSize) != 0 ? 1 : 0);
}

// options_menu_make_companions(menu): the backdrop from the registry's
// maker, the highlight and the screen's cover (made opaque), the first two
// hung on the menu; r2 = 1 when all three are had. A maker not offered
// (its overlay not loaded) gives no backdrop.
GAME_FUNC(0x807B9C48, 0xBC, options_menu_make_companions) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    const uint32_t item = kinds::service_slot_word(f, D::kBackdropSlot);
    const uint32_t maker =
        item == ObjList::kEmpty || item == ObjList::kVacated ? 0u : f.rd<uint32_t>(item + D::kBackdropMaker);
    const uint32_t backdrop =
        maker == ObjList::kEmpty || maker == ObjList::kVacated ? 0u : U32(f.call_addr(maker, menu));
    f.set(w, W::backdrop, backdrop);
    if (backdrop == 0) return f.ret(0);
    f.set(backdrop, GameObject::local_pos[2], overlay_f32(f, D::kBackdropDepth));
    f.call<object_child_attach>(menu, backdrop);
    const uint32_t highlight = U32(f.call<options_menu_create_highlight>(menu));
    f.set(w, W::highlight, highlight);
    if (highlight == 0) return f.ret(0);
    f.call<object_child_attach>(menu, highlight);
    const uint32_t fader = U32(f.call<object_find_by_kind>(uint32_t{D::kFaderKind}));
    f.set(w, W::fader, fader);
    if (fader == 0) return f.ret(0);
    f.set(f.get(fader, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{0xFF});
    f.ret(1);
}

// options_menu_read_options(menu): the top entry, the stored sound and
// layout, the first reset and "no" on the confirmation.
GAME_FUNC(0x807B9D04, 0x44, options_menu_read_options) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    const uint32_t w = work_of(f, menu);
    f.set(w, W::top_choice, 0);
    f.call<options_menu_read_sound>(menu);
    f.call<options_menu_read_layout>(menu);
    f.set(w, W::reset_choice, 0);
    f.set(w, W::confirm_choice, 1);
}

// options_menu_set_up(menu): work, companions, options and the top page;
// r2 = 0 when any could not be had.
GAME_FUNC(0x807B9D48, 0x74, options_menu_set_up) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    if (f.call<options_menu_make_work>(menu) == 0 || f.call<options_menu_make_companions>(menu) == 0) return f.ret(0);
    f.call<options_menu_read_options>(menu);
    f.call<options_menu_build_top_page>(menu);
    const uint32_t w = work_of(f, menu);
    f.set(w, W::panel_set, f.get(w, W::panel_set) ^ 1);
    f.ret(1);
}

// Init: the set-up, then the opening, hidden and still; a menu that could
// not be set up hands back to the stage controller at once.
GAME_FUNC(0x807B9DBC, 0x70, options_menu_init) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0);
    if (f.call<options_menu_set_up>(menu) == 0) return leave(f);
    f.set(menu, GameObject::motion_routine, 0u);
    f.set(menu, GameObject::kind_word, 0);
    f.set(menu, GameObject::pose, 0);
    f.set(menu, GameObject::frame_id, uint16_t{0});
    f.set(menu, GameObject::hidden, uint8_t{1});
    enter(f, menu, D::kOpening, 0);
}

// (menu, mode, sub-state, page): the three kept, the routine from rows of ten.
GAME_FUNC(0x807B9E2C, 0x54, options_menu_set_state) {
    Frame f(rdram, ctx);
    const uint32_t menu = f.arg_u32(0), row = f.arg_u32(3);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, D::kStateRow);
    f.set(work_of(f, menu), W::row, static_cast<uint8_t>(row));
}
