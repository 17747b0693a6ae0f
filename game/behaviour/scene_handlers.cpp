// Handlers whose states end through timed chains rather than through the
// object's own motion: the fixed camera, the scene change handed to the
// game's state machine, and a two-step landing counted in the object's
// counter. None changes the mode byte or the slot's priority.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

// scene_fixed_camera(object): the fixed camera on the object.
GAME_FUNC(0x8002CCC4, 0x30, scene_fixed_camera) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::state_routine, function_address<shared_frame_own_only>);
    f.set(work_of(f, o), ObjWork::depth_setting, 0);
    f.call<player_camera_fixed_install>(o);
}

// scene_end(object): the scene end. The spawn hook at the object's place is
// installed by the scene's own code; a scene that installed none has
// nothing to make there.
GAME_FUNC(0x8002CCF4, 0x88, scene_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<freeze_objects_end>();
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 0);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::scene_end_spawn_hook);
    if (hook != 0) {
        ZadoveStackFrame frame(ctx, 12);
        f.wr<float>(frame.addr(0), f.get(o, GameObject::world_pos[0]));
        f.wr<float>(frame.addr(4), f.get(o, GameObject::world_pos[1]));
        f.wr<float>(frame.addr(8), f.get(EntryData::scene_hook_depth));
        f.call_addr(hook, o, frame.addr());
    }
    f.call<step_chain_pair_start>(o, HandlerChains::kScene, HandlerChains::kScene);
    f.set(o, GameObject::state_routine, function_address<exit_scene_end_wait>);
    f.set(o, GameObject::kind_word, 32);
}

// scene_fixed_camera_then_end(object): the fixed camera, then the scene end after 100
// frames of a settled view.
GAME_FUNC(0x8002CE5C, 0x40, scene_fixed_camera_then_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::state_routine, function_address<scene_end_await_view>);
    f.set(work_of(f, o), ObjWork::depth_setting, 0);
    f.call<player_camera_fixed_install>(o);
    f.set(o, GameObject::kind_word, 100);
}

// scene_landing_first(object): first step of the landing.
GAME_FUNC(0x8002CE9C, 0x50, scene_landing_first) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::state_routine, function_address<shared_frame_landing_fall>);
    f.call<step_chain_pair_start>(o, HandlerChains::kLandingFirst, HandlerChains::kLandingFirst);
    f.call<knock_work_reset>(w);
    f.set(w, ObjWork::created, 1);
}

// scene_landing_second(object): second step of the landing, once it stands.
GAME_FUNC(0x8002CEEC, 0x54, scene_landing_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::state_routine, function_address<shared_frame_landing_second>);
    f.call<step_chain_pair_start>(o, HandlerChains::kLandingSecond, HandlerChains::kLandingSecond);
    f.set(o, GameObject::kind_word, 20);
    f.call<shared_wind_down>(w, o);
}

// scene_change(object): the scene change. The stage flags keep only the
// bits every slot played so far allows; what is left picks the request.
GAME_FUNC(0x8002F5F4, 0x84, scene_change) {
    Frame f(rdram, ctx);
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    const uint32_t mask =
        EntryData::slot_masks.get(rdram, U32(slot)) & f.get(GameGlobals::kAddress, GameGlobals::stage_flags);
    f.set(GameGlobals::kAddress, GameGlobals::stage_flags, mask);
    f.call<game_state_change_request>(0u, 22u, (mask & 0xFF) != 0 ? 8u : 29u);
    f.call<player_camera_still_install>();
    f.call<sound_request_table_stop>(21u, 0u);
}
