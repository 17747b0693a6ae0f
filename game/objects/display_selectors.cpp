// An object's display record: its making, rebuilding and teardown by draw
// type, the palette selector (the kinds pick one of the palettes behind
// their kind's image data, and the display code reloads it when the record
// says it changed) and the change of its draw type.
#include "game/function.h"
#include "game/records/draw_records.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/obj_gfx.h"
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

// Draw types whose records come from a pool of the draw code; type 7 is
// drawn by the object's own routine and has none.
constexpr uint8_t kLayerType = 5, kOwnRoutineType = 7;
bool pooled(uint32_t type) { return type < static_cast<uint32_t>(DrawTypePool::kTypes); }

}  // namespace

// object_display_teardown(object): gives the draw record's slot back and
// frees the display record; a layer's goes with its canvas and requests.
GAME_FUNC(0x80045414, 0x10C, object_display_teardown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    if (g == 0) return;
    const uint8_t type = f.get(o, GameObject::draw_type);
    if (pooled(type) && f.get(g, ObjGfx::slot) != -1) f.call<draw_pool_slot_release>(o);
    if (type == kLayerType) {
        f.call<layer_record_release>(g);
    } else {
        f.call<heap_release>(g);
    }
    f.set(o, GameObject::gfx, 0u);
}

// object_display_rebuild(object): a record whose slot was given back
// (slot -1) takes the first free one of its draw type's pool; 0 when the
// pool has none left.
GAME_FUNC(0x80045520, 0x210, object_display_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    if (g == 0) return f.ret(0);
    const uint8_t type = f.get(o, GameObject::draw_type);
    if (!pooled(type) || f.get(g, ObjGfx::slot) != -1) return f.ret(1);
    const uint32_t pool = DrawTypePool::kPools + DrawTypePool::kSize * type;
    const uint32_t in_use = f.get(pool, DrawTypePool::in_use);
    const int32_t slots = f.get(pool, DrawTypePool::slots);
    for (int32_t i = 0; i < slots; i++) {
        if (f.rd<uint8_t>(in_use + static_cast<uint32_t>(i)) != 0) continue;
        f.wr<uint8_t>(in_use + static_cast<uint32_t>(i), 1);
        f.set(g, ObjGfx::slot, i);
        return f.ret(1);
    }
    f.ret(0);
}

// object_display_create(object): the display record of the object's draw
// type, cleared, with the kind's own palette and no slot yet; a layer's is
// built with its canvas. Type 7 needs none.
GAME_FUNC(0x80045730, 0x70, object_display_create) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t type = f.get(o, GameObject::draw_type);
    if (type == kOwnRoutineType) return f.ret(1);
    uint32_t g = 0;
    if (type == kLayerType) {
        g = U32(f.call<layer_record_alloc>());
    } else {
        g = U32(f.call<heap_alloc_back>(ObjGfx::kSize));
        if (g == 0) return f.ret(0);
        fill_words(rdram, g, 0, ObjGfx::kSize / 4);
    }
    f.set(o, GameObject::gfx, g);
    f.set(g, ObjGfx::slot, -1);
    f.set(g, ObjGfx::palette, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    f.ret(type == kLayerType ? f.call<layer_build>(o) : f.call<object_display_rebuild>(o));
}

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
    if (f.call<object_display_rebuild>(o) == 0) stop(f, DisplaySelectorStops::kNotConvertible);
}
