// A number selector on the current controller: up and down step the number
// (with auto-repeat, wrapping at both ends), a read-out object shows it, and
// A or START asks for a game-state change that carries it.
#define GAME_SECTION_ROM 0xC284A0u
#define GAME_SECTION_RAM 0x804CC130u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/number_selector.h"
#include "game/records/pad.h"
#include "game/records/stage.h"

using game::GameGlobals;
using game::GameObject;
using game::NumberSelector;
using game::NumberSelectorWork;
using game::PadButton;
using game::PadState;
using game::StageDescSet;

GAME_OVERLAY_SECTION(NumberSelector::kCodeSize);

namespace {

uint32_t pad(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::pad_state); }

uint32_t start_number_at() {
    return StageDescSet::request_values.at(GameGlobals::stage_descs.at(GameGlobals::kAddress),
                                           NumberSelector::kRequestCode);
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x804CC130, 0x10, number_selector_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<number_selector_init>());
}

// Init: the read-out object at the selector's place, the work record.
GAME_FUNC(0x804CC140, 0x78, number_selector_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto display = static_cast<uint32_t>(
        f.call<object_create>(NumberSelector::kDisplayId, f.rd<uint32_t>(GameObject::local_pos.at(o, 0)),
                              f.rd<uint32_t>(GameObject::local_pos.at(o, 1)), NumberSelector::kDisplayDepth));
    if (display != 0) f.call<object_pending_add>(display);
    f.call<object_work_alloc>(o, NumberSelectorWork::kSize);
    f.call<number_selector_work_set_up>(o, display);
    f.set(o, GameObject::state_routine, game::address_of<number_selector_state_input>());
}

// Up and down: a step on the press, again after 33 frames held, then every
// third frame; the number wraps from 80 to 11 and from 11 to 80.
GAME_FUNC(0x804CC1B8, 0xF4, number_selector_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t p = pad(f);
    const uint16_t held = f.get(p, PadState::buttons), pressed = f.get(p, PadState::pressed);
    if ((held & (PadButton::kDUp | PadButton::kDDown)) == 0) return;
    const int32_t timer = f.get(o, GameObject::kind_word) - 1;
    f.set(o, GameObject::kind_word, timer);
    uint8_t number = f.get(w, NumberSelectorWork::number);  // a byte: 255 + 1 is 0
    if (pressed & PadButton::kDUp) {
        number++;
        f.set(o, GameObject::kind_word, NumberSelector::kFirstRepeat);
    } else if (pressed & PadButton::kDDown) {
        number--;
        f.set(o, GameObject::kind_word, NumberSelector::kFirstRepeat);
    } else if (timer == 0) {
        number = static_cast<uint8_t>((held & PadButton::kDUp) ? number + 1 : number - 1);
        f.set(o, GameObject::kind_word, NumberSelector::kRepeat);
    }
    if (number > NumberSelector::kHighest)
        number = NumberSelector::kLowest;
    else if (number < NumberSelector::kLowest)
        number = NumberSelector::kHighest;
    f.set(w, NumberSelectorWork::number, number);
}

// Confirm: the number goes with the play mode's own code in modes 5, 7 and
// 8, else with code 7 (code 0 for the highest number).
GAME_FUNC(0x804CC2AC, 0x94, number_selector_confirm) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.get(pad(f), PadState::pressed) & NumberSelector::kConfirm) == 0) return;
    const uint8_t mode = f.get(GameGlobals::kAddress, GameGlobals::game_mode);
    const uint8_t number = f.get(f.get(o, GameObject::work), NumberSelectorWork::number);
    uint32_t code = mode;
    if (mode != 5 && mode != 7 && mode != 8) {
        code = number == NumberSelector::kHighest ? NumberSelector::kLastNumberCode : NumberSelector::kRequestCode;
    }
    f.call<game_state_change_request>(0, code, number);
}

// Per-frame: input counts or resets the idle frames and steps and
// confirms; the read-out every frame.
GAME_FUNC(0x804CC340, 0x9C, number_selector_state_input) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const uint32_t p = pad(f);
    const int8_t x = f.get(p, PadState::stick_x), y = f.get(p, PadState::stick_y);
    const bool still = f.get(p, PadState::buttons) == 0 && x >= -NumberSelector::kStickDeadZone &&
                       x <= NumberSelector::kStickDeadZone && y >= -NumberSelector::kStickDeadZone &&
                       y <= NumberSelector::kStickDeadZone;
    if (still) {
        f.set(w, NumberSelectorWork::idle_frames, static_cast<int16_t>(f.get(w, NumberSelectorWork::idle_frames) + 1));
    } else {
        f.set(w, NumberSelectorWork::idle_frames, int16_t{0});
        f.call<number_selector_step>(o, w);
        f.call<number_selector_confirm>(o);
    }
    const uint32_t display = f.get(w, NumberSelectorWork::display);
    if (display != 0) f.call<readout_draw_number>(display, f.get(w, NumberSelectorWork::number));
}

// Work set-up: r5 = the read-out object or 0; a stored start number of 10
// or less is raised to 11 where it is stored.
GAME_FUNC(0x804CC3DC, 0x44, number_selector_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), display = f.arg_u32(1);
    const uint32_t w = f.get(o, GameObject::work);
    f.set(w, NumberSelectorWork::flag, uint8_t{0});
    if (f.rd<uint8_t>(start_number_at()) < NumberSelector::kLowest)
        f.wr<uint8_t>(start_number_at(), NumberSelector::kLowest);
    f.set(w, NumberSelectorWork::number, f.rd<uint8_t>(start_number_at()));
    f.set(w, NumberSelectorWork::timeout, NumberSelectorWork::kStartTimeout);
    f.set(w, NumberSelectorWork::display, display);
    f.set(w, NumberSelectorWork::idle_frames, int16_t{0});
}
