// A behaviour object in a scene on the game's object run, collision and
// tile map: dropped above a pool of water tiles on the floor, its speed
// approaches its fall speed, the standard motion moves it, the object
// step's probes find the water and then the floor, the surface phase makes
// the landing effect and its sounds on entering the water, and it comes to
// stand on the floor with its standing contacts; walking into a wall, it
// stops there.
#include <algorithm>
#include <cmath>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kWalker = 0x4100, kEffect = 0x4101;
// Water: kind class 0x10, solid for no walk.
constexpr uint16_t kWater = 0x1001;
constexpr int kWaterTop = 8, kFloorRow = 10;  // water at y 128..159, the floor at 160..175
constexpr int16_t kEffectHeight = 12;
constexpr float kFallSpeed = 4.0f, kFallStep = 0.5f;
constexpr uint32_t kLandingEffectSlot = 39;
constexpr int32_t kEnterWaterSound = 45, kLandingInAirSound = 44;

class ObjectStepScene : public zadove::test::SceneTest {
protected:
    ObjectStepScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = kFloorRow;
        start_scene(setup);
        for (int r = kWaterTop; r < kFloorRow; r++) grid().row(r, 0, grid().columns() - 1, kWater);

        // Probe points of a 16-wide object with its feet 8 below its
        // position: 0 centre, 1-2 head, 3-5 feet, 6-8 front, 9-11 back.
        set_probe_points(kWalker, {{0, 0, 0},
                                   {-3, -8, 0},
                                   {3, -8, 0},
                                   {-4, 8, 0},
                                   {0, 8, 0},
                                   {4, 8, 0},
                                   {8, -4, 0},
                                   {8, 0, 0},
                                   {8, 4, 0},
                                   {-8, -4, 0},
                                   {-8, 0, 0},
                                   {-8, 4, 0}});
        // Game data of the collision and the object step: every push of a
        // pixel or more moves the object; the side groups' probes.
        put(game::ContactData::upper_low, -0.5f);
        put(game::ContactData::upper_high, -0.25f);
        put(game::ContactData::lower_low, -0.5f);
        put(game::ContactData::lower_high, -0.25f);
        for (uint32_t i = 0; i < 3; i++) {
            put(game::ObjectStepData::front_probes[i], 6 + i);
            put(game::ObjectStepData::back_probes[i], 9 + i);
        }
        const uint8_t winners[] = {3, 4, 5, 3};
        for (uint32_t i = 0; i < 4; i++) put(game::ContactData::winner_codes[i], winners[i]);
        // The standard motion at its plain scale, at most 8 a frame, flat
        // ground pressed on by 4 a frame.
        put(game::MotionRoutineData::x_scale, 1.0f);
        put(game::MotionRoutineData::y_scale, 1.0f);
        put(game::MotionRoutineData::dead_high, 0.01f);
        put(game::MotionRoutineData::dead_low, -0.01f);
        put(game::MotionRoutineData::flat_high, 1.5f);
        put(game::MotionRoutineData::flat_low, -1.5f);
        for (uint32_t i = 0; i < 3; i++) put(game::MotionRoutineData::limits[i], 8.0f);

        // The walker's frame as its per-frame routines run it: the speed
        // toward the target, then the object step.
        FakeFunction& frame = routine("walker frame").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            game::call<speed_approach>(rdram, ctx, o);
            game::call<behaviour_step_full>(rdram, ctx, o);
        });
        FakeFunction& init = routine("walker init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            const uint32_t w = static_cast<uint32_t>(game::call<func_80045A34>(rdram, ctx, o, kPlayerWorkSize));
            EXPECT_NE(w, 0u) << "no work record";
            GameObject::state_routine.set(rdram, o, frame_at);
            GameObject::motion_routine.set(rdram, o, game::function_address<motion_standard>);
            GameObject::mode.set(rdram, o, 1);
            if (w == 0) return;
            ObjWork::surface_override.set(rdram, w, ObjWork::kNoSurfaceOverride);
            ObjWork::form_factor.set(rdram, w, 1.0f);
        });
        add_kind_with_init(kWalker, init.addr());
        add_kind_with_init(kEffect, routine("effect").addr());

        // The landing effect the stage registers: an object of its own
        // kind where it is asked for.
        landing_effect = &routine("landing effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            const uint32_t id = static_cast<uint32_t>(kEffect) << 16 |
                                static_cast<uint32_t>(game::call<func_80047090>(rdram, ctx, kEffect));
            const uint32_t e = static_cast<uint32_t>(game::call<func_8004613C>(
                rdram, ctx, id, zadove::test::rd<uint32_t>(rdram, at), zadove::test::rd<uint32_t>(rdram, at + 4),
                zadove::test::rd<uint32_t>(rdram, at + 8)));
            if (e != 0) GameObject::height.set(rdram, e, kEffectHeight);
            effects.push_back(e);
            game::ret(ctx, e);
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        put(slots + 4 * kLandingEffectSlot, landing_effect->addr());
    }
    uint32_t work(uint32_t o) const { return get(o, GameObject::work); }
    uint32_t contact_all(uint32_t o) const { return get(work(o), ObjWork::contact_all); }
    uint32_t set_of(uint32_t o) const { return get(o, GameObject::probe_set); }

    FakeFunction* landing_effect = nullptr;
    std::vector<uint32_t> effects;
};

TEST_F(ObjectStepScene, AFallThroughWaterSplashesOnceAndStandsOnTheFloor) {
    const uint32_t o = place(kWalker, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    ASSERT_NE(work(o), 0u);
    ASSERT_NE(set_of(o), 0u);
    put(o, GameObject::target_velocity[1], kFallSpeed);
    put(o, GameObject::velocity_step[1], kFallStep);

    std::vector<float> speeds;
    int entered = -1, stood = -1;
    for (int frame = 0; frame < 60 && stood < 0; frame++) {
        step();
        speeds.push_back(get(o, GameObject::velocity[1]));
        if (entered < 0 && get(set_of(o), ObjProbeSet::in_medium) != 0) entered = frame;
        if (contact_all(o) & ObjWork::kStanding) stood = frame;
    }
    ASSERT_GE(entered, 0) << "never in the water";
    ASSERT_GE(stood, 0) << "never on the floor";
    EXPECT_LT(entered, stood);
    // The speed grows by its step to the fall speed and stays there.
    for (size_t i = 0; i < speeds.size() && i < 8; i++)
        EXPECT_EQ(speeds[i], std::min(kFallStep * static_cast<float>(i + 1), kFallSpeed)) << i;

    // Entering the water: the collision's own splash sound and hook, then
    // the landing's effect with its lower edge at the object's position
    // and the sound of a landing from the air.
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kEnterWaterSound, kLandingInAirSound}));
    ASSERT_EQ(effects.size(), 2u);
    const uint32_t effect = effects[1];
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(get(effect, GameObject::local_pos[0]), x(o));
    const float feet_at_entry = get(effect, GameObject::local_pos[1]) + 0.5f * kEffectHeight;
    EXPECT_GE(feet_at_entry, 8.0f * 16.0f - 8.0f - kFallSpeed);
    EXPECT_LE(feet_at_entry, 8.0f * 16.0f - 8.0f + kFallSpeed);

    // On the floor: the feet on its top row, still in the water, no more
    // sounds; standing keeps it there.
    step(10);
    EXPECT_TRUE(contact_all(o) & ObjWork::kStanding);
    EXPECT_NE(get(set_of(o), ObjProbeSet::in_medium), 0);
    const float rest = y(o);
    EXPECT_GE(rest + 8.0f, 16.0f * kFloorRow - 2.0f);
    EXPECT_LE(rest + 8.0f, 16.0f * kFloorRow + 1.0f);
    step(10);
    EXPECT_EQ(y(o), rest);
    EXPECT_EQ(one_shots().size(), 2u);
    EXPECT_EQ(effects.size(), 2u);
    EXPECT_EQ(get(set_of(o), ObjProbeSet::contact) & 0xF00u, 0xF00u) << "the blocking mask says standing";
}

TEST_F(ObjectStepScene, WalkingIntoAWallStopsAtItAndBlocksThatSide) {
    for (int r = 0; r < kFloorRow; r++) grid().set(12, r, kFloor);  // a wall at x 192..207
    const uint32_t o = place(kWalker, 140.0f, 150.0f);
    step();
    put(o, GameObject::pose, 1);  // facing +x
    put(o, GameObject::target_velocity[1], kFallSpeed);
    put(o, GameObject::velocity_step[1], kFallStep);
    step(10);
    ASSERT_TRUE(contact_all(o) & ObjWork::kStanding);
    put(o, GameObject::target_velocity[0], 2.0f);
    put(o, GameObject::velocity_step[0], 0.5f);
    float last = x(o);
    int frames = 0;
    for (; frames < 60; frames++) {
        step();
        if (x(o) == last && (contact_all(o) & 0x000F0000u)) break;
        last = x(o);
    }
    ASSERT_LT(frames, 60) << "never stopped";
    // The front probes (8 ahead) at the wall's face.
    EXPECT_GE(x(o) + 8.0f, 192.0f - 2.0f);
    EXPECT_LE(x(o) + 8.0f, 192.0f + 1.0f);
    step(5);
    EXPECT_EQ(x(o), last) << "held at the wall";
    EXPECT_EQ(get(set_of(o), ObjProbeSet::contact) & 0xF000000Fu, 0xF000000Fu) << "the faced side blocked";
    EXPECT_TRUE(contact_all(o) & ObjWork::kStanding);
}

}  // namespace
