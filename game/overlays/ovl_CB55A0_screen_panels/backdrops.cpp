// The camera-pinned backdrop (kind 0x40F0), which fades in or out with its
// text window child (kind 0x4024) or waits for that child on command; the
// relay (kind 0x40F6), which only starts its child; and the static panel
// (kind 0x40F7).
// Their commands arrive in the sub-state byte, written by another object.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include "game/records/text_windows.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::ObjGfx;
using game::screen_panels::Data;
using Work = game::PanelWork;

namespace {

uint32_t fading_child(const Frame& f, uint32_t o) {
    return U32(f.call<panel_child_of_kind>(o, static_cast<uint32_t>(Data::kFadingChildKind)));
}

void set_backdrop_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<panel_backdrop_set_state>(o, Data::kMode, sub);
}

// One frame of a fade with the child: 14 frames of the ramp (turned by
// `alpha_of`), then idle. Without the child it waits as it is.
template <class Alpha>
void fade_step(const Frame& f, Alpha&& alpha_of) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<panel_pin_to_camera>(o);
    const uint32_t child = fading_child(f, o);
    if (child == 0) return;
    const float counter = f.get(w, Work::counter);
    if (counter >= Data::kBackdropFadeFrames) return set_backdrop_state(f, o, Data::kBackdropSubIdle);
    f.set(w, Work::counter, counter + 1.0f);
    const uint32_t alpha = alpha_of(U32(f.call<panel_fade_alpha>(counter + 1.0f, Data::kBackdropFadeFrames)));
    game::screen_panels::set_alpha(f, o, alpha);
    game::screen_panels::set_alpha(f, child, alpha);
}

}  // namespace

// panel_backdrop_state_idle(backdrop): a command starts its state with the
// counter at 0.
GAME_FUNC(0x80580D0C, 0x48, panel_backdrop_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    const uint8_t command = f.get(o, GameObject::sub_state);
    if (command == 0) return;
    f.set(work_of(f, o), Work::counter, 0.0f);
    set_backdrop_state(f, o, command);
}

// panel_backdrop_state_fade_in(backdrop): it and its child from clear to
// full.
GAME_FUNC(0x80580D54, 0xA4, panel_backdrop_state_fade_in) {
    Frame f(rdram, ctx);
    fade_step(f, [](uint32_t a) { return a; });
}

// panel_backdrop_state_fade_out(backdrop): it and its child from full to
// clear.
GAME_FUNC(0x80580DF8, 0xAC, panel_backdrop_state_fade_out) {
    Frame f(rdram, ctx);
    fade_step(f, [](uint32_t a) { return static_cast<uint32_t>(Data::kFullAlpha) - a; });
}

// panel_backdrop_state_wait(backdrop): once its text window child is ready
// (in its mode 2, counting, its text not at its end), the child goes on to
// mode 3 and the backdrop is idle. A child without work is not ready.
GAME_FUNC(0x80580EA4, 0x8C, panel_backdrop_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<panel_pin_to_camera>(o);
    const uint32_t child = fading_child(f, o);
    if (child == 0 || f.get(child, GameObject::mode) != Data::kChildReadyMode ||
        f.get(child, GameObject::kind_word) == 0)
        return;
    const uint32_t cw = work_of(f, child);
    if (cw == 0) return;
    using Text = game::TextWindowWork;
    const uint32_t next = f.get(cw, Text::text) + 2 * static_cast<uint32_t>(f.get(cw, Text::index));
    if (f.rd<uint16_t>(next) == game::TextWindows::kTextEnd) return;
    f.set(child, GameObject::mode, Data::kChildGoMode);
    set_backdrop_state(f, o, Data::kBackdropSubIdle);
}

// panel_backdrop_work_alloc(backdrop): r2 = its cleared work.
GAME_FUNC(0x80580F30, 0x3C, panel_backdrop_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// panel_backdrop_set_state(backdrop, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x80580F6C, 0x38, panel_backdrop_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kBackdropRoutines, Data::kBackdropRoutineRow);
}

// panel_backdrop_init(backdrop): idle, a wide strip beside the camera.
GAME_FUNC(0x80580FA4, 0x9C, panel_backdrop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    game::screen_panels::init_panel_fields(f, o, overlay_base() + Data::kBackdropGfxRecord);
    set_backdrop_state(f, o, Data::kBackdropSubIdle);
    f.call<panel_backdrop_work_alloc>(o);
    game::screen_panels::place_panel(f, o, Data::kBackdropPivotX, Data::kBackdropPivotY, Data::kBackdropScaleX,
                                     Data::kBackdropScaleY);
    f.set(o, GameObject::draw_group, uint8_t{1});
}

// panel_relay_state(relay): while a command stands and the child is there,
// its state follows the command and the child is put in mode 3, again each
// frame.
GAME_FUNC(0x80582040, 0x50, panel_relay_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t child = fading_child(f, o);
    const uint8_t command = f.get(o, GameObject::sub_state);
    if (child == 0 || command == 0) return;
    f.call<panel_relay_set_state>(o, Data::kMode, command);
    f.set(child, GameObject::mode, Data::kChildGoMode);
}

// panel_relay_state_commanded: the same routine for the commanded state.
GAME_FUNC_SAME(0x80582090, 0x50, panel_relay_state_commanded, panel_relay_state);

// panel_relay_set_state(relay, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x805820E0, 0x38, panel_relay_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kRelayRoutines, Data::kRelayRoutineRow);
}

// panel_relay_init(relay): waiting for a command.
GAME_FUNC(0x80582118, 0x2C, panel_relay_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::kind_word, 0);
    f.call<panel_relay_set_state>(o, Data::kMode, 0u);
}

// static_panel_state(panel): pinned to the camera.
GAME_FUNC(0x80582EA0, 0x20, static_panel_state) {
    Frame f(rdram, ctx);
    f.call<panel_pin_to_camera>(f.arg_u32(0));
}

// static_panel_set_state(panel, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x80582EC0, 0x38, static_panel_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStaticRoutines);
}

// static_panel_init(panel): shown at its fixed alpha from the first frame.
GAME_FUNC(0x80582EF8, 0xA8, static_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    game::screen_panels::init_panel_fields(f, o, overlay_base() + Data::kStaticGfxRecord);
    f.call<static_panel_set_state>(o, Data::kMode, 0u);
    game::screen_panels::place_panel(f, o, Data::kStaticPivotX, Data::kStaticPivotY, Data::kStaticScaleX,
                                     overlay_f32(f, Data::kStaticScaleY));
    game::screen_panels::set_alpha(f, o, Data::kStaticAlpha);
    f.set(o, GameObject::draw_group, uint8_t{1});
}
