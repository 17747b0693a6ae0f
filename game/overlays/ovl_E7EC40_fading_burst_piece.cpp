// Pooled pieces that the supply countdown makes in bursts: each takes the
// stage's colour, fades a step every frame and goes after 64 frames.
#define GAME_SECTION_ROM 0xE7EC40u
#define GAME_SECTION_RAM 0x8077DDE0u
#include <bit>

#include "game/function.h"
#include "game/records/fading_burst_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::FadingBurstPieceOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the pool, the creation hook for the countdown, the one init.
GAME_FUNC(0x8077DDE0, 0x48, fading_burst_piece_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements);
    f.set(GameGlobals::kAddress, GameGlobals::effect_hook, game::address_of<fading_burst_piece_make>());
    f.ret(game::address_of<fading_burst_piece_init>());
}

// Fade: the first colour's alpha a step lower, 0 at the least.
GAME_FUNC(0x8077DE28, 0x24, fading_burst_piece_fade) {
    Frame f(rdram, ctx);
    const uint32_t g = f.get(f.arg_u32(0), GameObject::gfx);
    const int32_t value = int32_t{f.get(g, ObjGfx::prim_colour[3])} - Data::kFadeStep;
    f.set(g, ObjGfx::prim_colour[3], static_cast<uint8_t>(value < 0 ? 0 : value));
}

// Per-frame: fade; released (with anything below it) when its life ends.
GAME_FUNC(0x8077DE4C, 0x3C, fading_burst_piece_state_live) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<fading_burst_piece_fade>(o);
    const int32_t left = f.get(o, GameObject::kind_word) - 1;
    f.set(o, GameObject::kind_word, left);
    if (left == 0) f.call<object_tree_release>(o);
}

// Init: shown at full strength in the stage's colour, its lifetime, live.
GAME_FUNC(0x8077DE88, 0x94, fading_burst_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), g = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<fading_burst_piece_state_live>());
    f.set(o, GameObject::kind_word, Data::kLifetime);
    f.set(g, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(g, ObjGfx::prim_colour[3], Data::kFull);
    const uint32_t selector = game::kinds::stage_colour_selector(f);
    for (uint32_t i = 0; i < 3; i++)
        f.set(g, ObjGfx::env_colour[i], f.rd<uint8_t>(overlay_base() + Data::kColourTables[i] + selector));
    f.set(game::ObjectRun::change_flag, 1);
}

// Creation hook (x in f12, y in f14, z's bits in a2): r2 = 1 with a piece
// on the new list, 0 when the pool had none to give.
GAME_FUNC(0x8077DF1C, 0x54, fading_burst_piece_make) {
    Frame f(rdram, ctx);
    const uint32_t x = std::bit_cast<uint32_t>(f.arg_f(0)), y = std::bit_cast<uint32_t>(f.arg_f(1));
    const uint32_t z = f.arg_u32(2);
    const uint32_t o =
        static_cast<uint32_t>(f.call<pool_object_create>(overlay_base() + Data::kPool, Data::kId, x, y, z));
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.ret(1);
}
