// What the object-kind overlays share: each carries its own copies of the
// kind set-up steps, the table-driven state setter and the draw routine's
// frame around its commands, so their bodies live here once.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "gfx/display_list.h"

namespace game::kinds {

// The fields every kind's init clears first.
inline void clear_kind_fields(const Frame& f, uint32_t o) {
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
}

// Mode and sub-state (the low bytes of the arguments 1 and 2) and the
// per-frame routine of the state table at `table` (in the loaded image), entry
// mode + sub-state.
inline void set_table_state(const Frame& f, uint32_t table) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(table + 4u * (mode + sub)));
}

// A draw routine's frame: the context's list pointer in a console word for
// `body` (given its address) to append through, then G_RDPPIPESYNC and the
// pointer stored back into the context.
template <class Body>
void draw_with_pipe_sync(const Frame& f, Body&& body) {
    const uint32_t context = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    body(holder);
    gfx::DisplayList l(f.rdram, holder);
    l.pipe_sync();
    f.set(context, GfxBuffer::cursor, l.here());
}

}  // namespace game::kinds
