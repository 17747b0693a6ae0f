// An object's display record: the palette selector (the kinds pick one of
// the palettes behind their kind's image data, and the display code reloads
// it when the record says it changed) and the change of its draw type.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_core_routines.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_stops.h"
#include "game/records/os.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace {

// Draw types whose records come from the shared pools and so can take the
// place of one another; type 3 has one record a frame, type 5 a layer record
// of its own, type 7 none.
bool convertible(uint32_t type) { return type == 0 || type == 1 || type == 2 || type == 4 || type == 6; }

// A display record the selector may be written to: in the cached segment's
// 16 MB.
bool valid_record(uint32_t g) { return (g & 0xFF000000u) == ConsoleMemory::kCached; }

}  // namespace

// object_palette_reset: back to the kind's own palette, unchanged.
GAME_FUNC(0x800458EC, 0x20, object_palette_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    if (!valid_record(g)) return;
    f.set(g, ObjGfx::palette, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    f.set(g, ObjGfx::palette_changed, 0);
}

// object_palette_select: selects a palette; the record is marked changed only when it
// differs, and a record outside the cached segment stops the game.
GAME_FUNC(0x8004590C, 0x60, object_palette_select) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const uint32_t g = f.get(o, GameObject::gfx);
    if (!valid_record(g)) stop(f, DisplaySelectorStops::kSelectorRecord);
    if (f.get(g, ObjGfx::palette) == value) return;
    f.set(g, ObjGfx::palette, value);
    f.set(g, ObjGfx::palette_changed, 1);
}

// object_draw_type_change(object, draw type): the object's display record moves to
// the pool of the new type: the old slot is given back, the type stored,
// and the record rebuilt with a slot of the new pool.
GAME_FUNC(0x800457A0, 0x14C, object_draw_type_change) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), type = f.arg_u32(1);
    const uint32_t g = f.get(o, GameObject::gfx);
    const uint8_t old = f.get(o, GameObject::draw_type);
    if (!convertible(type) || g == 0 || !(convertible(old) || old == 3)) stop(f, DisplaySelectorStops::kNotConvertible);
    if (old == type) return;
    if (f.get(g, ObjGfx::slot) != -1) f.call<draw_pool_slot_release>(o);
    f.set(o, GameObject::draw_type, static_cast<uint8_t>(type));
    if (f.call_addr(ObjectCoreRoutines::kGfxRebuild, o) == 0) stop(f, DisplaySelectorStops::kNotConvertible);
}
