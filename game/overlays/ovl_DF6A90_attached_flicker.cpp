// The attached flicker: made through its service slot as a child of
// another object, it takes the parent's scale, sits at an offset that grows
// with it and cycles three poses.
#define GAME_SECTION_ROM 0xDF6A90u
#define GAME_SECTION_RAM 0x806DEE30u
#include "game/function.h"
#include "game/records/attached_flicker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::AttachedFlickerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

const auto kFrameCounter = ObjStepBlock::tick;

}  // namespace

// Entry: the service put in its slot at every load (the registry keeps a
// routine another kind put there), and the kind's init.
GAME_FUNC(0x806DEE30, 0x38, attached_flicker_entry) {
    Frame f(rdram, ctx);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), Data::kServiceSlot,
                             game::address_of<attached_flicker_service_make>());
    f.ret(game::address_of<attached_flicker_init>());
}

// Per frame: the next of the three poses every third frame.
GAME_FUNC(0x806DEE68, 0x3C, attached_flicker_state_cycle) {
    Frame f(rdram, ctx);
    const uint32_t block = GameObject::step_block.at(f.arg_u32(0));
    const int32_t frames = static_cast<int32_t>(f.get(block, kFrameCounter)) + 1;
    f.set(block, kFrameCounter, static_cast<uint32_t>(frames));
    if (frames < Data::kFramesPerPose) return;
    f.set(block, kFrameCounter, 0u);
    const auto pose = static_cast<int16_t>(f.get(f.arg_u32(0), GameObject::frame_id));
    f.set(f.arg_u32(0), GameObject::frame_id, static_cast<uint16_t>((pose + 1) % Data::kPoses));
}

GAME_FUNC(0x806DEEA4, 0x44, attached_flicker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, Data::kSubState);
    f.set(o, GameObject::state_routine, game::address_of<attached_flicker_state_cycle>());
    f.set(GameObject::step_block.at(o), kFrameCounter, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// Service: r4 = parent; r2 = the new flicker attached to it, or 0 when no
// instance number was free or it could not be made.
GAME_FUNC(0x806DEEE8, 0xB8, attached_flicker_service_make) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(Data::kKind));
    // Instance 1023 is "none": the flicker would share it with another.
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Data::kKind) << 16 | Data::kClassBits | instance;
    const uint32_t o = U32(f.call<object_create>(id, 0u, 0u, 0u));
    if (o == 0) return f.ret(0);
    f.call<object_child_attach>(parent, o);
    f.call<vector_copy_3>(GameObject::local_scale.at(o), GameObject::local_scale.at(parent));
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_scale[0]) * Data::kOffsetX);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_scale[1]) * Data::kOffsetY);
    f.set(o, GameObject::local_pos[2], overlay_f32(f, Data::kDepth));
    f.ret(o);
}
