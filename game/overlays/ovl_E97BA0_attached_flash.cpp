// A flash hung on an object for nine frames: other code makes it through the
// hook this overlay installs; its colour follows the stage.
#define GAME_SECTION_ROM 0xE97BA0u
#define GAME_SECTION_RAM 0x80798950u
#include "game/function.h"
#include "game/records/attached_flash.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using D = game::AttachedFlashOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: installs the hook; the one init, whatever the kind code.
GAME_FUNC(0x80798950, 0x20, attached_flash_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::trail_effect_hook, game::address_of<attached_flash_spawn>());
    f.ret(game::address_of<attached_flash_init>());
}

// Per-frame: counts down, and goes in the frame that finds the count out.
GAME_FUNC(0x80798970, 0x34, attached_flash_state_count_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left != 0) return f.set(o, GameObject::kind_word, left - 1);
    f.call<object_tree_release>(o);
}

// Init: shown in the stage's colours, counting down in mode 1.
GAME_FUNC(0x807989A4, 0x90, attached_flash_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx), base = overlay_base();
    const uint32_t set = game::kinds::stage_colour_selector(f);
    f.set(o, GameObject::fullness, 255);
    f.set(g, ObjGfx::frame_flags, base + D::kGraphics);
    f.set(g, ObjGfx::env_colour[0], f.rd<uint8_t>(base + D::kReds + set));
    f.set(g, ObjGfx::env_colour[1], f.rd<uint8_t>(base + D::kGreens + set));
    f.set(g, ObjGfx::env_colour[2], f.rd<uint8_t>(base + D::kBlues + set));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<attached_flash_state_count_down>());
    f.set(o, GameObject::kind_word, D::kFrames);
    f.set(game::ObjectRun::change_flag, 1);
}

// Hook (position, receiver): a flash facing as the receiver does, hung on
// it at the position; 0 when none could be made. With every instance number
// taken there is none to give it, so none is made.
GAME_FUNC(0x80798A34, 0x7C, attached_flash_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), receiver = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0u);
    const uint32_t id = uint32_t{D::kKind} << 16 | D::kIdLow | instance;
    const auto child = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, 0u));
    if (child != 0) {
        f.set(child, GameObject::pose, f.get(receiver, GameObject::pose));
        f.call<object_child_attach>(receiver, child);
        f.call<vector_copy_3>(GameObject::local_pos.at(child), at);
    }
    f.ret(child);
}
