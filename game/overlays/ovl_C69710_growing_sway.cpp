// An object that grows from a small scale up to the target scale set for
// it, joining the contact lists once half-size, and then sways for ever
// through its keyframes of scale and angle, growing and swaying from a
// fixed base.
#define GAME_SECTION_ROM 0xC69710u
#define GAME_SECTION_RAM 0x805216C0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/growing_sway.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::GrowingSwayOverlay;
using game::ObjGfx;
using game::ObjStepBlock;
using game::SwayKeyframe;
using game::SwayPose;

GAME_OVERLAY_SECTION(GrowingSwayOverlay::kCodeSize);

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x805216C0, 0x10, growing_sway_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<growing_sway_init>());
}

// Init: shown, the display data, the starting scale, growing.
GAME_FUNC(0x805216D0, 0x4C, growing_sway_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + GrowingSwayOverlay::kGraphics);
    const float scale = f.rd<float>(overlay_base() + GrowingSwayOverlay::kStartScale);
    GameObject::local_scale.set(rdram, o, 0, scale);
    GameObject::local_scale.set(rdram, o, 1, scale);
    f.call<growing_sway_set_mode>(o, GrowingSwayOverlay::kGrowing);
    f.set(game::ObjectRun::change_flag, 1);
}

// growing_sway_state_grow: growing (mode 1): a step of growth; swaying from the next frame once the
// target is reached; into the contact lists once, at half size.
GAME_FUNC(0x8052171C, 0xC4, growing_sway_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s =
        GameObject::local_scale.get(rdram, o, 0) + f.rd<float>(overlay_base() + GrowingSwayOverlay::kGrowth);
    if (GameObject::base_scale.get(rdram, o, 0) <= s) f.call<growing_sway_set_mode>(o, GrowingSwayOverlay::kSwaying);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
    if (s >= GrowingSwayOverlay::kJoinScale && f.get(header, game::ProbeHeader::want_list1) == 0) {
        f.set(header, game::ProbeHeader::want_list1, int16_t{1});
        f.call<object_category_lists_register>(o);
    }
    GameObject::local_scale.set(rdram, o, 0, s);
    GameObject::local_scale.set(rdram, o, 1, s);
    GameObject::local_pos.set(rdram, o, 1, -10.0f - 10.0f * s);
}

// growing_sway_state_sway: swaying (mode 2): the keyframe, the base kept where it is.
GAME_FUNC(0x805217E0, 0x38, growing_sway_state_sway) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<growing_sway_keyframe_step>(o);
    GameObject::local_pos.set(rdram, o, 1, GameObject::local_scale.get(rdram, o, 1) * -20.0f);
}

// Keyframe step: the current keyframe's scale and angle, then its hold
// counted; past it the next keyframe, round to the first after the last.
GAME_FUNC(0x80521818, 0xC0, growing_sway_keyframe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool short_list = f.get(o, GameObject::kind_code) == GrowingSwayOverlay::kShortKind;
    const uint32_t list =
        overlay_base() + (short_list ? GrowingSwayOverlay::kShortList : GrowingSwayOverlay::kLongList);
    const int32_t count = short_list ? GrowingSwayOverlay::kShortCount : GrowingSwayOverlay::kLongCount;
    const uint32_t block = GameObject::step_block.at(o);
    const int32_t n = f.get(block, ObjStepBlock::step);
    const uint32_t key = list + SwayKeyframe::kSize * static_cast<uint32_t>(n);
    const uint32_t pose = overlay_base() + GrowingSwayOverlay::kPoses +
                          SwayPose::kSize * static_cast<uint32_t>(f.get(key, SwayKeyframe::pose));
    GameObject::local_scale.set(rdram, o, 0, f.get(pose, SwayPose::scale_x));
    GameObject::local_scale.set(rdram, o, 1, f.get(pose, SwayPose::scale_y));
    GameObject::local_rot.set(rdram, o, 2, f.get(pose, SwayPose::angle));
    const uint32_t held = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, held);
    if (held < f.get(key, SwayKeyframe::frames)) return;
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, n + 1 == count ? 0 : n + 1);
}

// Mode change: r5 = mode; its routine, the frame counter cleared.
GAME_FUNC(0x805218D8, 0x28, growing_sway_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + GrowingSwayOverlay::kStateTable);
}
