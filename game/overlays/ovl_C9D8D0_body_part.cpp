// The parts of the five-part body: the body places, scales and turns them
// every frame; they only choose their pose. The part of kind 0x40A5 now and
// then plays a short animation; the others stay still.
#define GAME_SECTION_ROM 0xC9D8D0u
#define GAME_SECTION_RAM 0x80557930u
#include "game/function.h"
#include "game/records/body_part.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"

using game::BodyPartOverlay;
using game::GameObject;
using game::ObjStepBlock;
using game::StepChain;

GAME_OVERLAY_SECTION(BodyPartOverlay::kCodeSize);

namespace {

bool parent_holds_still(const Frame& f, uint32_t o) {
    const uint8_t sub = f.get(f.get(o, GameObject::parent), GameObject::sub_state);
    return sub == BodyPartOverlay::kParentStill || sub == BodyPartOverlay::kParentStillToo;
}

}  // namespace

// body_part_entry: the one init of every part kind.
GAME_FUNC(0x80557930, 0x10, body_part_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<body_part_init>());
}

// body_part_init: shown, the display data; the animated kind waits for its
// turn, the others stay idle.
GAME_FUNC(0x80557940, 0x5C, body_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + BodyPartOverlay::kGraphics);
    const bool animated = f.get(o, GameObject::kind_code) == BodyPartOverlay::kAnimatedKind;
    f.call<body_part_set_state>(o, animated ? BodyPartOverlay::kWaiting : BodyPartOverlay::kIdle);
    f.set(game::ObjectRun::change_flag, 1);
}

// body_part_state_idle: the state set again, which keeps its frame count at 0.
GAME_FUNC(0x8055799C, 0x20, body_part_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<body_part_set_state>(o, f.get(o, GameObject::mode));
}

// body_part_state_wait: one frame in 32 starts the animation, unless the body
// holds its parts still.
GAME_FUNC(0x805579BC, 0x54, body_part_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (parent_holds_still(f, o)) return;
    if ((static_cast<uint32_t>(f.call<random_next>()) & BodyPartOverlay::kStartMask) == BodyPartOverlay::kStartMask)
        f.call<body_part_set_state>(o, BodyPartOverlay::kAnimating);
}

// body_part_state_animate: one step of the animation and its pose, back to
// waiting at its end; a body holding still stops it at pose 0 at once. A
// part that was never given an animation has nothing to play (calling its
// empty step routine would end the program): it goes back to waiting.
GAME_FUNC(0x80557A10, 0x90, body_part_state_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (parent_holds_still(f, o)) {
        f.set(o, GameObject::frame_id, uint16_t{0});
        f.call<body_part_set_state>(o, BodyPartOverlay::kWaiting);
        return;
    }
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t step = f.get(block, ObjStepBlock::routine);
    if (step == 0) {
        f.call<body_part_set_state>(o, BodyPartOverlay::kWaiting);
        return;
    }
    if (static_cast<int32_t>(f.call_addr(step, o)) == 1) f.call<body_part_set_state>(o, BodyPartOverlay::kWaiting);
    const uint32_t poses = f.get(f.get(block, ObjStepBlock::chain), StepChain::pose_numbers);
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(poses + 2u * static_cast<uint32_t>(f.get(block, ObjStepBlock::step))));
}

// body_part_set_state: (part, state): its routine from the state table, its
// frame count from 0.
GAME_FUNC(0x80557AA0, 0x30, body_part_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto state = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + BodyPartOverlay::kStateTable + 4u * state));
}
