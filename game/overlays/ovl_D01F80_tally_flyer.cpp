// The short flight of a collected item toward its tally, launched through a
// service slot from the overlay's pool of five: thrown up, it falls back
// on stepped speeds through its picture sequence and, ten frames after its
// fall has reached full speed, counts itself in its parent and in the
// game's pick-up counter and is gone.
#define GAME_SECTION_ROM 0xD01F80u
#define GAME_SECTION_RAM 0x805CEF10u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/tally_flyer.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::TallyFlyerOverlay;
using game::TallyFlyerParentWork;

GAME_OVERLAY_SECTION(TallyFlyerOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

// The vertical speed one step toward its target; true when it got there.
bool fall_step(const Frame& f, uint32_t o) {
    return f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u) != 0;
}

}  // namespace

// Entry: the pool and the launch service at every load, whatever the slot
// held.
GAME_FUNC(0x805CEF10, 0x50, tally_flyer_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, at(TallyFlyerOverlay::kPool), at(TallyFlyerOverlay::kPoolStorage), TallyFlyerOverlay::kPoolElements,
        TallyFlyerOverlay::kServiceSlot, game::address_of<tally_flyer_launch>(), game::address_of<tally_flyer_init>());
}

// Init: thrown up at 4 a frame, its speed stepped toward a fall of 4, its
// picture sequence started, with its launch sound.
GAME_FUNC(0x805CEF60, 0x108, tally_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(TallyFlyerOverlay::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], TallyFlyerOverlay::kStartSpeed);
    f.set(o, GameObject::target_velocity[1], TallyFlyerOverlay::kEndSpeed);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], 0u);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, TallyFlyerOverlay::kFallStep));
    f.call<tally_flyer_set_mode>(o, TallyFlyerOverlay::kFlight);
    game::kinds::start_entry_and_pose(f, o, at(TallyFlyerOverlay::kEntry));
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(TallyFlyerOverlay::kLaunchSound, args);
    f.set(ObjectRun::change_flag, 1);
}

// Picture step: the sequence's step routine and the picture it reached.
GAME_FUNC(0x805CF068, 0x48, tally_flyer_picture_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Mode 1, flight: until the fall reaches full speed.
GAME_FUNC(0x805CF0B0, 0x40, tally_flyer_state_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fall_step(f, o)) f.call<tally_flyer_set_mode>(o, TallyFlyerOverlay::kSettling);
    f.call<tally_flyer_picture_step>(o);
}

// Mode 2, settling: on its tenth frame it counts itself and is released.
// Without a parent work record there is nothing to count in there: the
// game's counter is still raised.
GAME_FUNC(0x805CF0F0, 0x90, tally_flyer_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint32_t parent_work = parent != 0 ? work_of(f, parent) : 0;
    fall_step(f, o);
    f.call<tally_flyer_picture_step>(o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < TallyFlyerOverlay::kSettleFrames) return;
    if (parent_work != 0)
        f.set(parent_work, TallyFlyerParentWork::tally, f.get(parent_work, TallyFlyerParentWork::tally) + 1);
    const auto pickups = GameGlobals::tallies[GameGlobals::kTallyPickups];
    f.set(GameGlobals::kAddress, pickups, f.get(GameGlobals::kAddress, pickups) + 1);
    f.call<object_release>(o);
    f.set(ObjectRun::change_flag, 1);
}

// Set mode: r5 = mode; its frame count starts again.
GAME_FUNC(0x805CF180, 0x28, tally_flyer_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1), at(TallyFlyerOverlay::kModes));
}

// Launch (slot 18): (position, id low half) a flyer from the pool; r2 = it,
// or 0 when the pool is full. The caller attaches it to its parent.
GAME_FUNC(0x805CF1A8, 0x78, tally_flyer_launch) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0);
    f.ret(f.call<pool_object_create>(at(TallyFlyerOverlay::kPool), TallyFlyerOverlay::kIdHigh | (f.arg_u32(1) & 0xFFFF),
                                     f.rd<uint32_t>(position), f.rd<uint32_t>(position + 4),
                                     f.rd<uint32_t>(position + 8)));
}
