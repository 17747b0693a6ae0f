// Platforms that carry what stands on them. Kind 0x41E2 stays where it is
// and holds the view in a fixed setting while the player rides it; kinds
// 0x41E3 and 0x41E4 spring toward a height of their own, 160 below their
// placement or 100 above it, taking their riders along.
#define GAME_SECTION_ROM 0xC777D0u
#define GAME_SECTION_RAM 0x80530920u
#include "game/function.h"
#include "game/records/carrying_platform.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = CarryingPlatformOverlay;
using Work = CarryingPlatformWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// What both inits begin with: not full, shown, the display record, state 1.0.
void init_common(const Frame& f, uint32_t o) {
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<carrying_platform_set_state>(o, uint32_t{Data::kState}, uint32_t{Data::kSubState});
}

}  // namespace

// carrying_platform_entry: the view holder's init for kind 0x41E2, the
// springing init for every other kind.
GAME_FUNC(0x80530920, 0x4C, carrying_platform_entry) {
    Frame f(rdram, ctx);
    const bool holder = f.rd<uint16_t>(f.arg_u32(0)) == Data::kViewHolder;
    f.ret(holder ? address_of<carrying_platform_init_view_hold>() : address_of<carrying_platform_init_spring>());
}

// carrying_platform_place_riders: what stands on it set on its surface.
GAME_FUNC(0x8053096C, 0x2C, carrying_platform_place_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, 2.0f * f.get(o, GameObject::base_scale[1]));
}

// carrying_platform_player_rides: r2 = 1 when the player stands on it among
// its first 20 rider slots.
GAME_FUNC(0x80530998, 0x74, carrying_platform_player_rides) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::child_count);
    for (int32_t i = 0; i < count && i < GameObject::kMaxChildren; i++) {
        const uint32_t c = f.get(o, GameObject::children[static_cast<uint32_t>(i)]);
        if (c == 0) continue;
        const uint32_t probes = f.get(c, GameObject::probe_set);
        if (probes == 0 || f.get(probes, ObjProbeSet::carrier) != o) continue;
        if (f.get(c, GameObject::kind_code) == ObjId::kPlayerKind) return f.ret(1);
    }
    f.ret(0);
}

// carrying_platform_state_spring: the vertical speed pulled toward the
// target height, undamped, so the platform swings about it.
GAME_FUNC(0x80530A0C, 0x50, carrying_platform_state_spring) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float y = f.get(o, GameObject::local_pos[1]);
    const float vy = f.get(o, GameObject::velocity[1]) -
                     (y - f.get(work_of(f, o), Work::target_y)) * overlay_f32(f, Data::kSpringGain);
    f.set(o, GameObject::velocity[1], vy);
    f.set(o, GameObject::local_pos[1], y + vy);
    f.call<carrying_platform_place_riders>(o);
}

// carrying_platform_state_view_hold: carries its riders; the view is held
// once as the player boards and let go once as the player leaves.
GAME_FUNC(0x80530A5C, 0xA0, carrying_platform_state_view_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<carrying_platform_place_riders>(o);
    const bool riding = f.call<carrying_platform_player_rides>(o) != 0;
    const uint16_t flags = f.get(w, Work::flags);
    const bool held = (flags & Work::kViewHeld) != 0;
    if (riding && !held) {
        f.call<view_lock_set>(1u);
        f.call<view_zoom_start>(Data::kHeldZoom, Data::kViewMode);
        f.call<view_zoom_speed_set>(Data::kHeldZoomSpeed, Data::kViewMode);
        f.set(w, Work::flags, static_cast<uint16_t>(flags | Work::kViewHeld));
    } else if (!riding && held) {
        f.set(w, Work::flags, static_cast<uint16_t>(flags & ~Work::kViewHeld));
        f.call<view_lock_set>(0u);
    }
}

// carrying_platform_init_spring: the target height by kind (none for an
// unnamed kind, whose work keeps 0), still, no motion.
GAME_FUNC(0x80530AFC, 0xD8, carrying_platform_init_spring) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    const float y = f.get(o, GameObject::local_pos[1]);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kSinking) f.set(w, Work::target_y, y - Data::kSinkDepth);
    if (kind == Data::kRising) f.set(w, Work::target_y, y + Data::kRiseHeight);
    f.set(w, Work::flags, uint16_t{0});
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
    f.set(o, GameObject::offscreen_routine, 0u);
}

// carrying_platform_init_view_hold: still, the view not held yet; its own
// per-frame routine in place of the table's.
GAME_FUNC(0x80530BD4, 0x78, carrying_platform_init_view_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, Work::flags, uint16_t{0});
    f.set(o, GameObject::state_routine, address_of<carrying_platform_state_view_hold>());
}

// carrying_platform_set_state(object, state, sub-state): the routine of the
// table and the sub-state's entry.
GAME_FUNC(0x80530C4C, 0x50, carrying_platform_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<carrying_platform_start_entry>(f.arg_u32(0));
}

// carrying_platform_start_entry: the entry the index names in the
// sub-state's list, and its start routine when it has one.
GAME_FUNC(0x80530C9C, 0x84, carrying_platform_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry(f, overlay_base() + Data::kEntries);
}
