// The icon row (kind 0x40F3): a camera-pinned panel with four icon
// children, one per choice of the stage controller (its parent). It fades
// in over five frames with the current choice's icon undimmed, and fades
// out and goes when the controller's show flag clears.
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

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<icon_row_set_state>(o, Data::kMode, sub); }

// Icons 0..3 marked: the chosen one undimmed, all at the alpha.
void mark_icons(const Frame& f, uint32_t o, uint32_t choice, uint32_t alpha) {
    for (uint32_t i = 0; i < Data::kIcons; i++) {
        const uint16_t kind = f.rd<uint16_t>(overlay_base() + Data::kIconKinds + 2 * i);
        const uint32_t icon = U32(f.call<panel_child_of_kind>(o, static_cast<uint32_t>(kind)));
        if (icon == 0) continue;
        f.set(icon, GameObject::hidden, static_cast<uint8_t>(i == choice ? 0 : 1));
        game::screen_panels::set_alpha(f, icon, alpha);
    }
}

// The page index of a 1-based page number, when it names one of the pages.
bool page_of(const Frame& f, int32_t number, uint32_t& page) {
    const auto index = static_cast<int32_t>(f.call<panel_page_index>(number));
    if (index < 0 || index >= static_cast<int32_t>(Data::kPages)) return false;
    page = static_cast<uint32_t>(index);
    return true;
}

}  // namespace

// icon_row_choice(row): r2 = the controller's current choice; 0 without a
// controller.
GAME_FUNC(0x80581040, 0x2C, icon_row_choice) {
    Frame f(rdram, ctx);
    const uint32_t w = game::screen_panels::parent_work(f, f.arg_u32(0));
    f.ret(w == 0 ? 0u : f.get(w, StageCtlWork::sub_slot_copy));
}

// icon_row_mark_choice(row, u8 alpha): the icons marked by the current
// choice.
GAME_FUNC(0x8058106C, 0xB0, icon_row_mark_choice) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    mark_icons(f, o, U32(f.call<icon_row_choice>(o)), f.arg_u32(1) & 0xFF);
}

// icon_row_mark_page_choice(row, u8 alpha): the icons marked by the choice
// stored for the current page, else the previous page, else page 0.
GAME_FUNC(0x8058111C, 0x100, icon_row_mark_page_choice) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::screen_panels::parent_work(f, o);
    uint32_t page = 0;
    if (w != 0 && !page_of(f, f.get(w, StageCtlWork::current_lane), page))
        page_of(f, f.get(w, StageCtlWork::previous_lane), page);
    const uint32_t choice = f.get(game::GameGlobals::kAddress, game::GameGlobals::stage_results[page]);
    mark_icons(f, o, choice, f.arg_u32(1) & 0xFF);
}

// icon_row_fade(row): the alpha of the counter's point in the fade to the
// row and, under a controller, to its icons.
GAME_FUNC(0x8058121C, 0x80, icon_row_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t alpha =
        U32(f.call<panel_fade_alpha>(f.get(work_of(f, o), Work::counter), Data::kPanelFadeFrames)) & 0xFF;
    game::screen_panels::set_alpha(f, o, alpha);
    const uint32_t w = game::screen_panels::parent_work(f, o);
    if (w == 0) return;
    if (f.get(w, StageCtlWork::results_entered) == 0) {
        f.call<icon_row_mark_choice>(o, alpha);
    } else {
        f.call<icon_row_mark_page_choice>(o, alpha);
    }
}

// icon_row_show_flag(row): r2 = the controller's show flag; 0 without a
// controller.
GAME_FUNC(0x8058129C, 0x2C, icon_row_show_flag) {
    Frame f(rdram, ctx);
    const uint32_t w = game::screen_panels::parent_work(f, f.arg_u32(0));
    f.ret(w == 0 ? 0 : f.get(w, StageCtlWork::display_flag_a));
}

// icon_row_test_shown(row): the flag gone, it fades out from clear.
GAME_FUNC(0x805812C8, 0x40, icon_row_test_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<icon_row_show_flag>(o) != 0) return;
    f.set(work_of(f, o), Work::counter, 0.0f);
    set_state(f, o, Data::kPanelSubFadeOut);
}

// icon_row_state_shown(row): pinned, at full alpha, watching the flag.
GAME_FUNC(0x80581308, 0x30, icon_row_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<icon_row_fade>(o);
    f.call<icon_row_test_shown>(o);
}

// icon_row_test_fade_in(row): a step of the fade in while the flag stands,
// shown at its end; the flag gone, it fades out from where it is.
GAME_FUNC(0x80581338, 0x7C, icon_row_test_fade_in) {
    Frame f(rdram, ctx);
    game::screen_panels::test_fade_in<icon_row_show_flag, icon_row_set_state>(f);
}

// icon_row_state_fade_in(row): pinned, faded a step, then its test.
GAME_FUNC(0x805813B4, 0x30, icon_row_state_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<icon_row_fade>(o);
    f.call<icon_row_test_fade_in>(o);
}

// icon_row_test_fade_out(row): the flag back, it fades in again; else a
// step of the fade out, and at its end the row goes.
GAME_FUNC(0x805813E4, 0x74, icon_row_test_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<icon_row_show_flag>(o) != 0) return set_state(f, o, Data::kPanelSubFadeIn);
    const float counter = f.get(w, Work::counter) - 1.0f;
    f.set(w, Work::counter, counter);
    if (counter <= 0.0f) f.call<object_tree_release>(o);
}

// icon_row_state_fade_out(row): pinned, faded a step, then its test.
GAME_FUNC(0x80581458, 0x30, icon_row_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    f.call<icon_row_fade>(o);
    f.call<icon_row_test_fade_out>(o);
}

// icon_row_work_alloc(row): r2 = its cleared work.
GAME_FUNC(0x80581488, 0x3C, icon_row_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// icon_row_set_state(row, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x805814C4, 0x40, icon_row_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kIconRoutines, Data::kIconRoutineRow);
}

// icon_row_init(row): fading in from clear.
GAME_FUNC(0x80581504, 0xA0, icon_row_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    game::screen_panels::init_panel_fields(f, o, overlay_base() + Data::kIconGfxRecord);
    set_state(f, o, Data::kPanelSubFadeIn);
    f.call<icon_row_work_alloc>(o);
    game::screen_panels::place_panel(f, o, Data::kPanelPivotX, Data::kIconPivotY, Data::kPanelScaleX,
                                     Data::kPanelScaleY);
    f.set(o, GameObject::draw_group, uint8_t{1});
}
