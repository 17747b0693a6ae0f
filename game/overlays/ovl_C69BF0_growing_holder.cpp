// A holder that moves with the default motion, eases its vertical speed,
// and always keeps one growing child attached: whenever it has none it
// makes a new one.
#define GAME_SECTION_ROM 0xC69BF0u
#define GAME_SECTION_RAM 0x80521BA0u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/growing_holder.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::GrowingHolderOverlay;
using game::ObjGfx;

GAME_OVERLAY_SECTION(GrowingHolderOverlay::kCodeSize);

namespace {

// A new child of `kind` at the child's place (attached by the caller);
// r2 = it, or 0.
void make_child(const game::Frame& f, uint16_t kind) {
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind));
    f.ret(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | instance,
                                std::bit_cast<uint32_t>(GrowingHolderOverlay::kChildX),
                                std::bit_cast<uint32_t>(GrowingHolderOverlay::kChildY),
                                std::bit_cast<uint32_t>(GrowingHolderOverlay::kChildZ)));
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x80521BA0, 0x10, growing_holder_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<growing_holder_init>());
}

// Init: shown, the display data, the default motion, mode 1.
GAME_FUNC(0x80521BB0, 0x50, growing_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + GrowingHolderOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<growing_holder_set_mode>(o, GrowingHolderOverlay::kMode);
    f.set(game::ObjectRun::change_flag, 1);
}

// growing_holder_make_short_child: A child of the short-list kind.
GAME_FUNC(0x80521C00, 0x50, growing_holder_make_short_child) {
    Frame f(rdram, ctx);
    make_child(f, GrowingHolderOverlay::kShortChild);
}

// growing_holder_make_long_child: A child of the long-list kind.
GAME_FUNC(0x80521C50, 0x50, growing_holder_make_long_child) {
    Frame f(rdram, ctx);
    make_child(f, GrowingHolderOverlay::kLongChild);
}

// Per-frame: the vertical speed eased; with no child (and the counter at 0)
// a new one made and attached, tried again next frame when none could be.
GAME_FUNC(0x80521CA0, 0x8C, growing_holder_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.get(o, GameObject::child_count) != 0 || f.get(o, GameObject::kind_word) != 0) return;
    const auto child = static_cast<uint32_t>(f.get(o, GameObject::kind_code) == GrowingHolderOverlay::kShortHolder
                                                 ? f.call<growing_holder_make_short_child>()
                                                 : f.call<growing_holder_make_long_child>());
    if (child != 0) f.call<object_child_attach>(o, child);
}

// Mode change: r5 = mode; its routine, the counter cleared, the descriptor.
GAME_FUNC(0x80521D2C, 0x54, growing_holder_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::restart_mode_routine(f, o, f.arg_u32(1), overlay_base() + GrowingHolderOverlay::kStateTable);
    f.set(o, GameObject::motion_index, 0);
    f.call<object_motion_params_load>(o, overlay_base() + GrowingHolderOverlay::kMotion);
}
