// The display selector of an object's display record (which frame set or
// palette its draw type shows), marked changed so the draw code rebuilds.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"

using namespace game;

// Back to the kind's default selector.
GAME_FUNC(0x800458EC, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::palette, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    f.set(gfx, ObjGfx::selector_changed, 0);
}

GAME_FUNC(0x8004590C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    if (f.get(gfx, ObjGfx::palette) == value) return;
    f.set(gfx, ObjGfx::palette, value);
    f.set(gfx, ObjGfx::selector_changed, 1);
}
