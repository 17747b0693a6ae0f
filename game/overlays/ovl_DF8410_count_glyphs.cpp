// The count glyphs: a sign and one or two digits hung beside an object to
// show a count, made from the overlay's pool through the game's count hook.
// A display is built whole or not at all.
#define GAME_SECTION_ROM 0xDF8410u
#define GAME_SECTION_RAM 0x806E07B0u
#include "game/function.h"
#include "game/records/count_glyphs.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::CountGlyphsOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the pool (registered once, so that a later entry keeps the live
// glyphs), the count hook, and the glyph's init whatever the kind code.
GAME_FUNC(0x806E07B0, 0x48, count_glyphs_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements);
    f.set(GameGlobals::kAddress, GameGlobals::value_hook, game::address_of<count_glyphs_show>());
    f.ret(game::address_of<count_glyphs_init>());
}

// Per frame: the glyph fades with the object it labels.
GAME_FUNC(0x806E07F8, 0x20, count_glyphs_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    // A glyph is made attached; one left without a parent has nothing to follow.
    if (parent == 0) return;
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3],
          f.get(f.get(parent, GameObject::gfx), ObjGfx::prim_colour[3]));
}

GAME_FUNC(0x806E0818, 0x40, count_glyphs_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, Data::kSubState);
    f.set(o, GameObject::state_routine, game::address_of<count_glyphs_state_follow>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.ret(1);
}

namespace {

// Glyph `place` (0 the sign, then the digits) attached beside `parent`; 0
// when the pool is full.
uint32_t make_glyph(const game::Frame& f, uint32_t parent, uint32_t place) {
    const uint32_t g = U32(f.call<pool_object_create>(overlay_base() + Data::kPool, Data::kGlyphId, 0u, 0u, 0u));
    if (g == 0) return 0;
    f.call<object_child_attach>(parent, g);
    f.set(g, GameObject::attach_mode, Data::kAttachRotated);
    f.set(g, GameObject::offscreen_routine, 0u);
    f.set(g, GameObject::local_pos[0], Data::kFirstX + Data::kPlaceStep * static_cast<float>(place));
    f.set(g, GameObject::local_pos[1], Data::kY);
    f.set(g, GameObject::local_pos[2], overlay_f32(f, Data::kDepths + 4 * place));
    return g;
}

}  // namespace

// Count hook (object, count): the sign and the count's digits beside the
// object, the count at most 99.
GAME_FUNC(0x806E0858, 0x1F8, count_glyphs_show) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const int32_t n = std::min(f.arg_s32(1), Data::kLargest);
    const uint32_t sign = make_glyph(f, parent, 0);
    if (sign == 0) return;
    f.set(sign, GameObject::frame_id, Data::kSign);
    const uint32_t tens = make_glyph(f, parent, 1);
    if (tens == 0) {
        f.call<object_tree_release>(sign);
        return;
    }
    if (n <= 9) {
        f.set(tens, GameObject::frame_id, static_cast<uint16_t>(n));
        return;
    }
    const uint32_t ones = make_glyph(f, parent, 2);
    if (ones == 0) {
        f.call<object_tree_release>(sign);
        f.call<object_tree_release>(tens);
        return;
    }
    f.set(tens, GameObject::frame_id, static_cast<uint16_t>(n / 10));
    f.set(ones, GameObject::frame_id, static_cast<uint16_t>(n % 10));
}
