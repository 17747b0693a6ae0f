// The growing puff: made through the hook its entry fills, it drifts at a
// fixed speed, swells a little every frame and goes after its lifetime; its
// colour is the stage's.
#define GAME_SECTION_ROM 0xEB9A50u
#define GAME_SECTION_RAM 0x807C2CE0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/growing_puff.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"

using namespace game;
using D = GrowingPuffOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the creation hook in its word, and the one init.
GAME_FUNC(0x807C2CE0, 0x20, growing_puff_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::position_hook, address_of<growing_puff_create>());
    f.ret(address_of<growing_puff_init>());
}

// Every frame: swell while the lifetime lasts, then go.
GAME_FUNC(0x807C2D00, 0x50, growing_puff_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left == 0) return (void)f.call<object_tree_release>(o);
    f.set(o, GameObject::kind_word, left - 1);
    const float size = f.get(o, GameObject::local_scale[0]) + f.rd<float>(overlay_base() + D::kGrowth);
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
}

// Init: shown with its display data, drifting by the default motion, the
// second colour from the tables by the stage's colour bits.
GAME_FUNC(0x807C2D50, 0xB4, growing_puff_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<growing_puff_step>());
    f.set(o, GameObject::velocity[0], f.rd<float>(overlay_base() + D::kStartSpeedX));
    f.set(o, GameObject::velocity[1], f.rd<float>(overlay_base() + D::kStartSpeedY));
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::kind_word, D::kLifetime);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const uint32_t v = f.get(stage, StageDesc::flags) >> D::kColourShift;
    for (uint32_t i = 0; i < 3; i++)
        f.set(gfx, ObjGfx::env_colour[i], f.rd<uint8_t>(overlay_base() + D::kColourTables + 4 * i + v));
    f.set(ObjectRun::change_flag, 1);
}

// growing_puff_create(three words): the creation hook; a puff with the words as its
// creation arguments, queued. None when every instance number is taken.
GAME_FUNC(0x807C2E04, 0x5C, growing_puff_create) {
    Frame f(rdram, ctx);
    const uint32_t words = f.arg_u32(0);
    const uint32_t w0 = f.rd<uint32_t>(words), w1 = f.rd<uint32_t>(words + 4), w2 = f.rd<uint32_t>(words + 8);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    // 1023 is the search's "none free": the console made the puff under it anyway.
    if (instance == ObjId::kNoInstance) return;
    const uint32_t id = uint32_t{D::kKind} << 16 | D::kIdClass | instance;
    const uint32_t o = U32(f.call<object_create>(id, w0, w1, w2));
    if (o != 0) f.call<object_pending_add>(o);
}
