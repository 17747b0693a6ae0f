// Spawning from spawn points, the player-moved test, the spawn-area tests,
// the per-frame watch after the camera moved (every object's off-screen
// check, the player from the stage's placements), and the pop list of the
// object draw helpers.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/spawn_points.h"
#include "game/records/stage.h"
#include "game/records/view.h"

using namespace game;

namespace game::collision {
namespace {

constexpr uint32_t kMaxPopSlots = 256;  // a count that lies about its slots cannot run past this
constexpr float kDeepView = 500.0f;     // beyond it the area test takes the deep box

// (point, box): the box test with the four bounds given, unless the point
// is unset.
void area_test(uint8_t* rdram, zadove_context* ctx, const int32_t (&bounds)[4]) {
    Frame f(rdram, ctx);
    const uint32_t point = f.arg_u32(0), box = f.arg_u32(1);
    const int16_t lead = f.get(point, SpawnAreaPoint::lead);
    if (lead == SpawnPoint::kAlwaysInside) return f.ret(1);
    f.call<box_overlap_test>(f.get(point, SpawnAreaPoint::words[0]), f.get(point, SpawnAreaPoint::words[1]),
                             f.get(box, SpawnAreaBox::extent), lead, bounds[0], bounds[1], bounds[2], bounds[3]);
}

}  // namespace
}  // namespace game::collision

using namespace game::collision;

// spawn_point_spawn(spawn point): 1 when an object was created and started.
GAME_FUNC(0x80059FD4, 0x9C, spawn_point_spawn) {
    Frame f(rdram, ctx);
    const uint32_t sp = f.arg_u32(0);
    if (f.get(sp, SpawnPoint::kind) == SpawnPoint::kNoSpawn) return f.ret(0);
    const uint32_t o =
        U32(f.call<object_create>(f.get(sp, SpawnPoint::creator_words[0]), f.get(sp, SpawnPoint::creator_words[1]),
                                  f.get(sp, SpawnPoint::creator_words[2]), 0, 0));
    if (o == 0) return f.ret(0);
    if (f.get(o, GameObject::state_routine) == 0) f.hung_up(SpawnGlobals::kSourceFile, SpawnGlobals::kNoRoutineLine);
    f.call<object_spawn_record_bind>(o, sp);
    f.call<object_pending_add>(o);
    f.ret(1);
}

// spawn_player_if_absent(spawn point): the registered player, or a spawn.
GAME_FUNC(0x8005A070, 0x40, spawn_player_if_absent) {
    Frame f(rdram, ctx);
    const uint32_t sp = f.arg_u32(0);
    const uint32_t p = U32(f.call<player_get>());
    if (p != 0) return f.ret(p);
    f.call<spawn_point_spawn>(sp);
}

// player_moved_since_watch: 1 when the player moved since its position was watched.
GAME_FUNC(0x8005A0B0, 0xA0, player_moved_since_watch) {
    Frame f(rdram, ctx);
    const uint32_t p = U32(f.call<player_get>());
    bool moved = false;
    for (uint32_t i = 0; p != 0 && i < 3; i++)
        moved |= f.get(p, GameObject::prev_world_pos[i]) != f.get(p, GameObject::world_pos[i]);
    f.ret(moved ? 1 : 0);
}

// spawn_area_test_by_depth: spawn_area_test_by_depth / spawn_area_test_fixed(area point, area box): spawn-area tests.
GAME_FUNC(0x80059EBC, 0xA8, spawn_area_test_by_depth) {
    Frame f(rdram, ctx);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const bool deep = f.get(view, ViewRecord::zoom_target) - f.get(ViewTestData::depth_bias) > kDeepView;
    if (deep) {
        area_test(rdram, ctx, {160, 120, 300, 340});
    } else {
        area_test(rdram, ctx, {160, 120, 1, 240});
    }
}
GAME_FUNC(0x80059F64, 0x70, spawn_area_test_fixed) { area_test(rdram, ctx, {160, 120, 125, 165}); }

// object_list_offscreen_run(list): every listed object's off-screen routine, where it
// has one. All slots are looked at, so an object that leaves the list
// during the walk cannot make the walk miss another.
GAME_FUNC(0x8005A400, 0x84, object_list_offscreen_run) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.get(l, ObjList::slots);
    const int16_t n = f.get(l, ObjList::capacity);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * static_cast<uint32_t>(i));
        if (o == ObjList::kEmpty || o == ObjList::kVacated) continue;
        const uint32_t routine = f.get(o, GameObject::offscreen_routine);
        if (routine != 0) f.call_addr(routine, o);
    }
}

// placements_player_spawn(placement list): the player's placements give the player
// when none is registered.
GAME_FUNC(0x8005A36C, 0x68, placements_player_spawn) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t n = f.get(l, StagePlacementList::count);
    const uint32_t placements = f.get(l, StagePlacementList::placements);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t p = placements + StagePlacement::kSize * static_cast<uint32_t>(i);
        if (f.get(p, StagePlacement::kind) == ObjId::kPlayerKind) f.call<spawn_player_if_absent>(p);
    }
}

// camera_stage_player_spawn(camera): the placements of the stage the camera was set up
// for.
GAME_FUNC(0x8005A3D4, 0x2C, camera_stage_player_spawn) {
    Frame f(rdram, ctx);
    const uint32_t stage = f.get(f.arg_u32(0), CameraRecord::stage_desc);
    f.call<placements_player_spawn>(f.rd<uint32_t>(f.get(stage, StageDesc::lists)));
}

// camera_moved_watch(camera): the watch of the frame, once the camera moved.
GAME_FUNC(0x8005A484, 0x28, camera_moved_watch) {
    Frame f(rdram, ctx);
    const uint32_t camera = f.arg_u32(0);
    f.call<object_list_offscreen_run>(f.get(ObjListSet::kAddress, ObjListSet::current));
    f.call<camera_stage_player_spawn>(camera);
}

// pop_list_take(pop list): takes the first object of the list, or 0.
GAME_FUNC(0x8005D7F4, 0x48, pop_list_take) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t n = f.get(l, PopList::count);
    f.ret(0);
    if (n == 0) return;
    for (uint32_t i = 0; i < kMaxPopSlots; i++) {
        const uint32_t s = l + PopList::kSlots + 4 * i, v = f.rd<uint32_t>(s);
        if (v == 0) continue;
        f.wr<uint32_t>(s, 0);
        f.set(l, PopList::count, n - 1);
        return f.ret(v);
    }
}

// pop_list_pop_object(owner): pops one object; the player is remembered.
GAME_FUNC(0x8005D83C, 0x40, pop_list_pop_object) {
    Frame f(rdram, ctx);
    const uint32_t owner = f.arg_u32(0);
    const uint32_t o = U32(f.call<pop_list_take>(owner));
    if (o != 0 && f.get(o, GameObject::kind_code) == ObjId::kPlayerKind) f.set(owner, PopList::popped_player, o);
}

// pop_list_pop_if_allowed: pop_list_pop_if_allowed(owner, flag).
GAME_FUNC(0x8005D87C, 0x44, pop_list_pop_if_allowed) {
    Frame f(rdram, ctx);
    if (f.get(GameGlobals::kAddress, GameGlobals::pop_blocked) == 0 && f.arg_u32(1) != 0)
        f.call<pop_list_pop_object>(f.arg_u32(0));
}
