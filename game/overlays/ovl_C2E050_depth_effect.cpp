// Two pooled kinds of coloured effects (a splash among them) made through a
// service slot at the player's depth: each plays its step entry and goes
// when the entry ends or it leaves the screen.
#define GAME_SECTION_ROM 0xC2E050u
#define GAME_SECTION_RAM 0x804D6300u
#include "game/function.h"
#include "game/records/depth_effect.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::DepthEffectOverlay;
using game::GameObject;
using game::ObjGfx;

GAME_OVERLAY_SECTION(DepthEffectOverlay::kCodeSize);

namespace {

// Both kinds' set-up; they differ in their sub-kind only.
void set_up(const game::Frame& f, uint8_t sub_kind) {
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + DepthEffectOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<depth_effect_set_state>(o, DepthEffectOverlay::kModeRunning, sub_kind, 0);
}

}  // namespace

// Entry: the pool the first time only (a second kind's load keeps the
// effects in it), the service unless the slot is taken, the common init.
GAME_FUNC(0x804D6300, 0x78, depth_effect_entry) {
    Frame f(rdram, ctx);
    const uint32_t ready = overlay_base() + DepthEffectOverlay::kPoolReady;
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(overlay_base() + DepthEffectOverlay::kPool, overlay_base() + DepthEffectOverlay::kPoolStorage,
                          DepthEffectOverlay::kPoolElements);
        f.wr<uint32_t>(ready, 1u);
    }
    game::kinds::offer_service(f, DepthEffectOverlay::kServiceSlot, game::address_of<depth_effect_service_make>());
    f.ret(game::address_of<depth_effect_init>());
}

// Init: the set-up of the kind; another kind code is left as it is.
GAME_FUNC(0x804D6378, 0x50, depth_effect_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == DepthEffectOverlay::kKindA) {
        f.call<depth_effect_kind_4008_set_up>(o);
    } else if (kind == DepthEffectOverlay::kKindB) {
        f.call<depth_effect_kind_400f_set_up>(o);
    }
}

GAME_FUNC(0x804D63C8, 0x54, depth_effect_kind_4008_set_up) {
    Frame f(rdram, ctx);
    set_up(f, DepthEffectOverlay::kSubKindA);
}

GAME_FUNC(0x804D641C, 0x54, depth_effect_kind_400f_set_up) {
    Frame f(rdram, ctx);
    set_up(f, DepthEffectOverlay::kSubKindB);
}

// depth_effect_set_motion: (object, n): motion descriptor n of the sub-kind.
GAME_FUNC(0x804D6470, 0x5C, depth_effect_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + DepthEffectOverlay::kMotions);
}

// depth_effect_start_entry: the step entry the descriptor names.
GAME_FUNC(0x804D64CC, 0x78, depth_effect_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + DepthEffectOverlay::kEntries);
}

// Step runner: r2 = the step routine's answer, 0 without one.
GAME_FUNC(0x804D6544, 0x5C, depth_effect_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// depth_effect_keep_on_screen: r2 = 1 while on screen; off screen it is released.
GAME_FUNC(0x804D65A0, 0x3C, depth_effect_keep_on_screen) {
    Frame f(rdram, ctx);
    game::kinds::keep_on_screen(f);
}

// depth_effect_state_play: Per-frame (mode 1, both kinds).
GAME_FUNC(0x804D65DC, 0x44, depth_effect_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<depth_effect_keep_on_screen>(o) == 0) return;
    if (static_cast<int32_t>(f.call<depth_effect_run_step>(o)) == DepthEffectOverlay::kEnded)
        f.call<object_tree_release>(o);
}

// Set mode: r5 = mode, r6 = sub-kind, r7 = motion descriptor.
GAME_FUNC(0x804D6620, 0x6C, depth_effect_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<depth_effect_set_motion, depth_effect_start_entry>(
        f, overlay_base() + DepthEffectOverlay::kStateTable, DepthEffectOverlay::kStateRow);
}

// depth_effect_service_make: service (slot 5): r4 = kind code, r5 = position (x, y), r6 = 8 colour
// bytes or 0 for the stage's; r2 = the new effect, or 0 (also when there
// is no player to take the depth from).
GAME_FUNC(0x804D668C, 0x184, depth_effect_service_make) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t position = f.arg_u32(1), colours = f.arg_u32(2);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return f.ret(0);
    // Above the callees' argument words, which the pool creation's fifth
    // argument takes.
    ZadoveStackFrame locals(f.ctx, 0x30);
    const uint32_t at = locals.addr(0x18), place = locals.addr(0x24);
    f.call<object_world_position>(at, player);
    f.wr<uint32_t>(place, f.rd<uint32_t>(position));
    f.wr<uint32_t>(place + 4, f.rd<uint32_t>(position + 4));
    f.wr<float>(place + 8, f.rd<float>(at + 8) - f.rd<float>(overlay_base() + DepthEffectOverlay::kDepthOffset));
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + DepthEffectOverlay::kPool, kind,
                                                DepthEffectOverlay::kIdLow, place);
    if (o == 0) return f.ret(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    if (colours != 0) {
        game::kinds::set_gfx_colours(f, gfx, colours);
    } else {
        // The stage's entry gives the colours but not their fourth bytes.
        const uint32_t entry = overlay_base() + DepthEffectOverlay::kColourTable +
                               DepthEffectOverlay::kColourEntrySize * game::kinds::stage_colour_selector(f);
        for (uint32_t i = 0; i < 3; i++) {
            f.set(gfx, ObjGfx::prim_colour[i], f.rd<uint8_t>(entry + i));
            f.set(gfx, ObjGfx::env_colour[i], f.rd<uint8_t>(entry + 4 + i));
        }
    }
    f.call<object_pending_add>(o);
    f.ret(o);
}
