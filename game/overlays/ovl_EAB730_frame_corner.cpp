// Up to four pieces at the corners or edges of a parent, made through
// service slot 42 from the overlay's pool; they keep their places and size
// as the parent is scaled.
#define GAME_SECTION_ROM 0xEAB730u
#define GAME_SECTION_RAM 0x807B3A90u
#include "game/function.h"
#include "game/records/frame_corner.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using D = game::FrameCornerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

float piece_value(const Frame& f, uint32_t table, uint32_t piece) {
    return f.rd<float>(overlay_base() + table + 4 * piece);
}

uint32_t piece_of(const Frame& f, uint32_t o) {
    return (f.get(o, GameObject::id) & ObjId::kInstanceMask) - D::kFirstPiece;
}

// The piece's size and place by its parent's scale, its width from the
// parent's width or, for the upright pieces when `upright_by_height`, from
// its height. A piece not yet hung on a parent keeps the place it has.
void place_by_parent(const Frame& f, uint32_t o, bool upright_by_height) {
    const uint32_t p = f.get(o, GameObject::parent);
    if (p == 0) return;
    const uint32_t i = piece_of(f, o);
    const float sx = f.get(p, GameObject::local_scale[0]), sy = f.get(p, GameObject::local_scale[1]);
    const float across = upright_by_height && i >= D::kFirstUpright ? sy : sx;
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::base_scale[0]) * across);
    f.set(o, GameObject::local_scale[1], sy);
    f.set(o, GameObject::local_pos[0], sx * piece_value(f, D::kOffsetsX, i));
    f.set(o, GameObject::local_pos[1], sy * piece_value(f, D::kOffsetsY, i));
}

}  // namespace

// Entry: the pool (once it is registered it stays) and the service (unless
// the slot is taken); the init for every kind code.
GAME_FUNC(0x807B3A90, 0x50, frame_corner_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, D::kPoolElements, D::kServiceSlot,
        game::address_of<frame_corner_spawn>(), game::address_of<frame_corner_init>());
}

// Init: shown, no motion, sized and placed by its parent, in mode 1.
GAME_FUNC(0x807B3AE0, 0xA8, frame_corner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    place_by_parent(f, o, false);
    f.call<frame_corner_set_mode>(o, uint32_t{D::kMode});
    f.set(game::ObjectRun::change_flag, 1);
}

// Follow: placed as at the init, the upright pieces as wide as the parent
// is high.
GAME_FUNC(0x807B3B88, 0x80, frame_corner_follow_parent) {
    Frame f(rdram, ctx);
    place_by_parent(f, f.arg_u32(0), true);
}

// (object, mode): the mode byte and its routine.
GAME_FUNC(0x807B3C08, 0x24, frame_corner_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + D::kModeTable);
}

// Service 42 (piece): piece 0-3 from the pool at its place, with its size
// and angle; 0 when the pool is used up.
GAME_FUNC(0x807B3C2C, 0xB4, frame_corner_spawn) {
    Frame f(rdram, ctx);
    const uint32_t i = f.arg_u32(0), base = overlay_base();
    const uint32_t id = uint32_t{D::kKind} << 16 | (D::kFirstPiece + i);
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        base + D::kPool, id, f.rd<uint32_t>(base + D::kOffsetsX + 4 * i), f.rd<uint32_t>(base + D::kOffsetsY + 4 * i),
        f.rd<uint32_t>(base + D::kDepths + 4 * i)));
    if (o != 0) {
        const float size = piece_value(f, D::kSizes, i);
        f.set(o, GameObject::local_scale[0], size);
        f.set(o, GameObject::base_scale[0], size);
        f.set(o, GameObject::local_rot[2], piece_value(f, D::kAngles, i));
    }
    f.ret(o);
}
