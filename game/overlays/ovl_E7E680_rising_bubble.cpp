// The rising bubbles: made in the overlay's own pool through the rising
// particle hook, each starts with a random rise, size and sway, rises
// swaying and pulsing while it stays in the water tiles, and goes after
// 80 frames or as soon as it leaves them.
#define GAME_SECTION_ROM 0xE7E680u
#define GAME_SECTION_RAM 0x80777410u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/rising_bubble.h"
#include "game/records/tile_grid.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = RisingBubbleOverlay;
using W = RisingBubbleWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// r * the overlay's factor, r a fresh random 0-255.
float random_times(const Frame& f, uint32_t factor) {
    return static_cast<float>(static_cast<uint32_t>(f.call<random_next>()) & 0xFF) * overlay_f32(f, factor);
}

}  // namespace

// Entry: for the bubbles, the hook that makes them and their pool (once a
// load of the overlay); the one init.
GAME_FUNC(0x80777410, 0x78, rising_bubble_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) == D::kKind) {
        f.set(GameGlobals::kAddress, GameGlobals::rising_particle_hook, address_of<rising_bubble_make>());
        const uint32_t ready = overlay_base() + D::kPoolReady;
        if (f.rd<uint32_t>(ready) == 0) {
            f.call<pool_init>(overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, D::kPoolElements);
            f.wr<uint32_t>(ready, 1u);
        }
    }
    f.ret(address_of<rising_bubble_init>());
}

// (position): a bubble there, listed; r2 = it, 0 when the pool is full.
GAME_FUNC(0x80777488, 0x80, rising_bubble_make) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const uint32_t o = U32(f.call<pool_object_create>(overlay_base() + D::kPool, D::kId, f.rd<uint32_t>(at),
                                                      f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_pending_add>(o);
    f.ret(o);
}

GAME_FUNC(0x80777508, 0xC, rising_bubble_set_facing) {
    Frame f(rdram, ctx);
    kinds::set_facing_pose(f);
}

GAME_FUNC(0x80777514, 0x8, rising_bubble_first_pose) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::frame_id, uint16_t{0});
}

// Rising: gone once 80 frames old or out of the water; else it sways and
// pulses.
GAME_FUNC(0x8077751C, 0x14C, rising_bubble_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto tile = static_cast<uint16_t>(
        f.call<tile_map_read_point>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1])));
    const int32_t age = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, age);
    const uint32_t medium = tile >> 8;
    if (age >= D::kLife || tile == TileCode::kNone || medium < D::kFirstMedium || medium > D::kLastMedium) {
        f.call<object_tree_release>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    float sway = f.get(w, W::sway_phase) + D::kSwayStep;
    if (sway > D::kWrap) sway -= D::kWrap;
    f.set(w, W::sway_phase, sway);
    f.set(o, GameObject::velocity[0], D::kSwaySpeed * f.call_f<angle_sine>(sway));
    float pulse = f.get(w, W::scale_phase) + D::kScalePhaseStep;
    if (pulse > D::kWrap) pulse -= D::kWrap;
    f.set(w, W::scale_phase, pulse);
    const float s = f.call_f<angle_sine>(pulse);
    f.set(o, GameObject::local_scale[0],
          (1.0f + overlay_f32(f, D::kWobbleX) * s) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1],
          (1.0f - overlay_f32(f, D::kWobbleY) * s) * f.get(o, GameObject::base_scale[1]));
}

// Set-up: full, shown, its display data, the default motion, its work;
// r2 = 0 when it went for want of work memory.
GAME_FUNC(0x80777668, 0x90, rising_bubble_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    kinds::init_table_kind(f, o, overlay_base() + D::kGraphics);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = kinds::kept_or_made_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, W::spare, uint16_t{0});
    f.ret(1);
}

// Init: a random rise, size, sway and pulse, and a place a little about
// where it was made.
GAME_FUNC(0x807776F8, 0x16C, rising_bubble_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rising_bubble_set_up>(o) == 0) return;
    f.call<rising_bubble_set_state>(o, uint32_t{D::kMode}, 0u, 0u);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], D::kRise - random_times(f, D::kRiseRange));
    const float size = random_times(f, D::kScaleRange) + overlay_f32(f, D::kScaleBase);
    f.set(o, GameObject::base_scale[1], size);
    f.set(o, GameObject::base_scale[0], size);
    const uint32_t w = work_of(f, o);
    f.set(w, W::sway_phase, random_times(f, D::kSwayRange));
    f.set(w, W::scale_phase, random_times(f, D::kScalePhaseRange));
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) - D::kSpreadBack + random_times(f, D::kSpreadX));
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) - D::kSpreadBack + random_times(f, D::kSpreadY));
}

// (object, mode, sub-state, facing): two routine words a mode, the facing
// and the first pose.
GAME_FUNC(0x80777864, 0x5C, rising_bubble_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(3);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
    f.call<rising_bubble_set_facing>(o, facing);
    f.call<rising_bubble_first_pose>(o);
}
