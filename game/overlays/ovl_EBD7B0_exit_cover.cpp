// The exit cover: it rides on the camera's centre with a screen fader hung
// on it, hidden; once the exit is armed the camera stops, the fader fades
// in, and when it is dark the game moves on.
#define GAME_SECTION_ROM 0xEBD7B0u
#define GAME_SECTION_RAM 0x807C6A40u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/exit_cover.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = ExitCoverOverlay;
using W = ExitCoverWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

// On the camera's centre.
void follow_camera(const Frame& f, uint32_t o) {
    const uint32_t c = f.get(G, GameGlobals::camera);
    f.set(o, GameObject::local_pos[0], f.get(c, CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(c, CameraRecord::centre[1]));
}

uint32_t fader(const Frame& f, uint32_t o) { return f.get(work_of(f, o), W::fader); }

}  // namespace

// Entry: the one init.
GAME_FUNC(0x807C6A40, 0x10, exit_cover_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<exit_cover_init>());
}

// Init: its work and its fader, hung on it in front of the view, clear and
// hidden; then waiting. Without work or fader the cover goes.
GAME_FUNC(0x807C6A50, 0xB0, exit_cover_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t fade = U32(f.call<object_create>(D::kFaderId, 0u, 0u, zadove_float_to_bits(D::kFaderZ)));
    f.set(w, W::fader, fade);
    if (fade == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_child_attach>(o, fade);
    f.set(fade, GameObject::attach_mode, uint8_t{1});
    f.set(fade, GameObject::draw_group, uint8_t{1});
    f.set(f.get(fade, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{0});
    f.set(fade, GameObject::hidden, uint8_t{1});
    f.call<exit_cover_set_mode>(o, uint32_t{D::kWaitMode});
    f.set(o, GameObject::draw_group, uint8_t{1});
    f.set(ObjectRun::change_flag, 1);
}

// Waiting on the camera with the fader hidden; armed (a player, and the
// exit bit of the slot flags), the camera stops and the fade begins.
GAME_FUNC(0x807C6B00, 0x100, exit_cover_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), fade = fader(f, o);
    f.set(fade, GameObject::hidden, uint8_t{1});
    follow_camera(f, o);
    if (player(f) == 0 || (f.get(G, GameGlobals::stage_flags) & D::kArmedBit) == 0) return;
    f.set(fade, GameObject::hidden, uint8_t{0});
    f.set(f.get(fade, GameObject::gfx), ObjGfx::prim_colour[3], D::kArmedLevel);
    const uint32_t c = f.get(G, GameGlobals::camera);
    f.set(c, CameraRecord::speed[1], 0.0f);
    f.set(c, CameraRecord::speed[0], f.get(c, CameraRecord::speed[1]));
    f.call<exit_cover_set_mode>(o, uint32_t{D::kFadeMode});
    f.set(ObjectRun::change_flag, 1);
}

// Fading in 8 a frame on the camera; dark, the next game state.
GAME_FUNC(0x807C6C00, 0x84, exit_cover_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    follow_camera(f, o);
    const uint32_t gfx = f.get(fader(f, o), GameObject::gfx);
    const uint32_t level = f.get(gfx, ObjGfx::prim_colour[3]);
    if (level + D::kFadeStep <= D::kFadeTop) {
        f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(level + D::kFadeStep));
        return;
    }
    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
    f.set(G, GameGlobals::stage_mode, D::kStageMode);
    f.call<game_state_change_request>(0u, 0u, D::kNextState);
}

// Mode setter (cover, mode): the mode's routine from the state table.
GAME_FUNC(0x807C6C84, 0x24, exit_cover_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + D::kStateTable + 4 * mode));
}
