// Settings the stage controller hands its companion children by kind
// code, the creators that make a missing one, and two number helpers of
// the lanes.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_routines.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kPanelKind = 0x40F5, kCueHolderKind = 0x40F0, kMarkHolderKind = 0x40F6, kBadgeHolderKind = 0x40F7,
                   kTallyHolderKind = 0x40F8, kTextHolderKind = 0x40F4, kCompanionKind = 0x4505, kCursorKind = 0x40EE;

// A result of 0 means no child of that kind was found; the callers below test for it before
// touching the record.
uint32_t child(const Frame& f, uint32_t object, uint16_t kind) {
    return static_cast<uint32_t>(f.call<func_80444408>(object, kind));
}

// Takes the object and the variant from the calling routine's own first two arguments. Without the
// child nothing is written, and only the low byte of the variant is kept: 0x102 stores 2.
void set_variant(const Frame& f, uint16_t kind) {
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1);
    if (const uint32_t c = child(f, object, kind); c != 0) f.set(c, GameObject::sub_state, n & 0xFF);
}

// The creator gets the object alone, and an existing child is left as it is, so calling this again
// makes no second one.
template <auto Creator>
void create_missing(const Frame& f, uint16_t kind) {
    const uint32_t object = f.arg_u32(0);
    if (child(f, object, kind) == 0) f.call<Creator>(object);
}

}  // namespace

// Maps 1..6 to 0..5; anything outside falls back to 0, so 0, 1 and 7 all give 0.
GAME_FUNC(0x8044FE40, 0x24) {
    Frame f(rdram, ctx);
    const int32_t n = f.arg_s32(0);
    f.ret(n >= 1 && n <= 6 ? n - 1 : 0);
}

// The panel's variant and number; the number is 6 higher without the
// option field.
GAME_FUNC(0x8044FE64, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1), m = f.arg_u32(2);
    const uint32_t c = child(f, object, kPanelKind);
    if (c == 0) return;
    f.set(c, GameObject::sub_state, n & 0xFF);
    // The shift binds before the mask, so this tests bits 26 and 27 of the word. With both clear,
    // m = 2 is stored as 8.
    const bool alt = (f.get(SaveArea::kAddress, SaveArea::option_word) >> 26 & 3) != 0;
    f.set(c, GameObject::frame_id, alt ? m : m + 6);
}
GAME_FUNC(0x8044FEC4, 0x30) { set_variant(Frame(rdram, ctx), kPanelKind); }
GAME_FUNC(0x8044FEF4, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const float value = f.arg_word_f(1);
    if (const uint32_t c = child(f, object, kPanelKind); c != 0) f.set(c, GameObject::pivot[1], value);
    // Set even when there is no panel, so the delay restarts at 50 on every call.
    f.set(f.get(object, GameObject::work), StageCtlWork::delay_counter, 50.0f);
}

GAME_FUNC(0x804500B8, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (f.call<func_8044448C>(object, kTextHolderKind) != 0) return;
    f.call<func_80444F4C>(object, -107.0f, -75.0f, -1.45f);
}

// The companion's word +0x5C; 0 without the companion or its work record.
GAME_FUNC(0x804500F8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t c = child(f, f.arg_u32(0), kCompanionKind);
    const uint32_t work = c != 0 ? f.get(c, GameObject::work) : 0;
    f.ret(work != 0 ? f.get(work, StageCompanionWork::word_5c) : 0u);
}

// Either sets the variant or makes the holder, not both: on the creating call n is not passed on.
GAME_FUNC(0x8045030C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), n = f.arg_u32(1);
    if (const uint32_t c = child(f, object, kMarkHolderKind); c != 0) {
        f.set(c, GameObject::sub_state, n & 0xFF);
    } else {
        f.call<func_80445148>(object);
    }
}
GAME_FUNC(0x80450350, 0x34) { create_missing<func_804452AC>(Frame(rdram, ctx), kTallyHolderKind); }
GAME_FUNC(0x804503B4, 0x44) { create_missing<func_804455B0>(Frame(rdram, ctx), kBadgeHolderKind); }

// The menu cursor at the position of the entry under choice.
GAME_FUNC(0x80450A74, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    // Looked up by kind alone, not among the object's children.
    const uint32_t cursor = static_cast<uint32_t>(f.call<func_80046E88>(kCursorKind));
    if (cursor == 0) return;
    // Indexes rows of 12 bytes with no range check here, so entry 2 reads 24 bytes into the table.
    const int32_t entry = f.get(f.get(object, GameObject::work), StageCtlWork::menu_entry);
    f.call<func_80065490>(GameObject::local_pos.at(cursor),
                          overlay_base() + StageCtlOverlay::cursor_positions + 12 * static_cast<uint32_t>(entry));
}
// The cursor is placed from the menu_entry that stands after the first call, and is skipped if no
// cursor exists by then.
GAME_FUNC(0x80450AD0, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_80444A40>(object, 0u, 0u, 0u);
    f.call<func_80450A74>(object);
    f.call<func_80457164>(object, 1u, 7u);
}
// The opening scenes call this as they end, with 3 for A to C and 2 for D.
GAME_FUNC(0x80450B18, 0x30) { set_variant(Frame(rdram, ctx), kCueHolderKind); }
