// The palette selector of an object's display record: the kinds pick one
// of the palettes behind their kind's image data, and the display code
// reloads it when the record says it changed.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"

using namespace game;

namespace {

// A display record the selector may be written to: in the cached segment's
// 16 MB.
bool valid_record(uint32_t g) { return (g & 0xFF000000u) == 0x80000000u; }

}  // namespace

// Back to the kind's own palette, unchanged.
GAME_FUNC(0x800458EC, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    if (!valid_record(g)) return;
    f.set(g, ObjGfx::palette, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    f.set(g, ObjGfx::palette_changed, 0);
}

// Selects a palette; the record is marked changed only when it differs.
GAME_FUNC(0x8004590C, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const uint32_t g = f.get(o, GameObject::gfx);
    // The console stops here for a record outside the cached segment; the
    // file record of that stop is not known, so nothing is written instead.
    if (!valid_record(g)) return;
    if (f.get(g, ObjGfx::palette) == value) return;
    f.set(g, ObjGfx::palette, value);
    f.set(g, ObjGfx::palette_changed, 1);
}
