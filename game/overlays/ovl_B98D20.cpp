// The screen particle backdrop: its state setter with the descriptor and
// state entry, the step block, the frame counter and the colour commands of
// its particle groups.
#define GAME_SECTION_ROM 0xB98D20u
#define GAME_SECTION_RAM 0x80438AC0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/screen_backdrop.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ScreenBackdropWork;
using Data = game::ScreenBackdropOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// (cursor holder, red, green, blue, alpha): a pipe sync, then `opcode` with
// the colour.
void colour(const Frame& f, uint32_t opcode) {
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.pipe_sync();
    l.put(opcode, f.arg_u32(1) << 24 | f.arg_u32(2) << 16 | f.arg_u32(3) << 8 | f.arg_u32(4));
    l.store();
}

}  // namespace

// func_80438AE8(backdrop): the state entry, its routine and pose.
GAME_FUNC(0x80438AE8, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// func_80438B60(backdrop, descriptor): the descriptor of the sub-state.
GAME_FUNC(0x80438B60, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// func_80438BBC(backdrop): the step routine, then the pose it reached.
GAME_FUNC(0x80438BBC, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

GAME_FUNC(0x80438C18, 0x64) {
    Frame f(rdram, ctx);
    colour(f, gbi::kSetPrimColor);
}

GAME_FUNC(0x80438C7C, 0x64) {
    Frame f(rdram, ctx);
    colour(f, gbi::kSetEnvColor);
}

// func_80438E24(backdrop): each layer's level fades in by its step, up to
// its ceiling.
GAME_FUNC(0x80438E24, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    for (uint32_t i = 0; i < ScreenBackdropWork::kLayers; i++) {
        const float level = f.get(w, ScreenBackdropWork::layer_level[i]), ceiling = ScreenBackdropWork::kLayerCeiling[i];
        if (level >= ceiling) continue;
        f.set(w, ScreenBackdropWork::layer_level[i], std::fmin(level + ScreenBackdropWork::kLayerStep[i], ceiling));
    }
}

// func_80438EC0(backdrop): the frame counter, 0..49.
GAME_FUNC(0x80438EC0, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const int32_t next = f.get(w, ScreenBackdropWork::counter) + 1;
    f.set(w, ScreenBackdropWork::counter, next == ScreenBackdropWork::kCounterPeriod ? 0 : next);
}

// func_80439E24(list cursor record, backdrop): the back list, then the
// particle list last completed.
GAME_FUNC(0x80439E24, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(1), GameObject::work);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0) + game::GfxBuffer::cursor.offset);
    l.call(overlay_base() + Data::kBackList);
    l.call(w + ScreenBackdropWork::kListBuffers +
           ScreenBackdropWork::kListBufferSize * static_cast<uint32_t>(f.get(w, ScreenBackdropWork::shown_list)));
    l.store();
}

// func_8043A27C(backdrop, mode, sub-state, descriptor): the routine of the
// table, the counter of the state cleared, the descriptor and the entry.
GAME_FUNC(0x8043A27C, 0x104) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::kind_word, 0);
    game::kinds::set_table_state<func_80438B60, func_80438AE8>(f, overlay_base() + Data::kRoutines, Data::kRoutineRow);
}
