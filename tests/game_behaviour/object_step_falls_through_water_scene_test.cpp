// A behaviour object in a scene on the game's object run, collision, tile
// map, streaming and sound requests: dropped above a pool of water tiles on
// the floor, its speed approaches its fall speed, the standard motion moves
// it, the object step's probes find the water and then the floor, the
// surface phase makes the landing effect and its sounds on entering the
// water, and it comes to stand on the floor with its standing contacts;
// walking into a wall, it stops there; walking with its walking chain, the
// steps are paced by its speed and the footfalls sound at the cue steps.
#include <algorithm>
#include <cmath>

#include "game/records/animation_slot.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/stream.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kWalker = 0x4100, kEffect = 0x4101;
// Water: kind class 0x10 over a shape with no solid pixel.
constexpr uint8_t kOpenShape = 2;
constexpr uint16_t kWater = 0x1000 | kOpenShape;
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
        shape(kOpenShape, [](int, int) { return false; });
        for (int r = kWaterTop; r < kFloorRow; r++) grid().row(r, 0, grid().columns() - 1, kWater);

        // A 16-wide object with its feet 8 below its position, and the game
        // data of the collision and the object step for it.
        set_probe_points(kWalker, body_probes());
        place_object_step_data();

        // The walker's frame as the shared states' per-frame routines run
        // it: the speed toward the target, then the object step of their
        // variant (no ground decisions: those would start the walker's own
        // states).
        FakeFunction& frame = routine("walker frame").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            game::call<speed_approach>(rdram, ctx, o);
            game::call<behaviour_step_shared>(rdram, ctx, o);
            game::call<step_chain_run>(rdram, ctx, o);
            // Standing ends the fall's speed, not its pull, as the walker's
            // ground states do.
            const uint32_t w = GameObject::work.get(rdram, o);
            if (ObjWork::contact_all.get(rdram, w) & ObjWork::kStanding) GameObject::velocity.set(rdram, o, 1, 0.0f);
        });
        FakeFunction& init =
            routine("walker init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
                const uint32_t o = game::arg_u32(rdram, ctx, 0);
                const uint32_t w = static_cast<uint32_t>(game::call<object_work_alloc>(rdram, ctx, o, kPlayerWorkSize));
                EXPECT_NE(w, 0u) << "no work record";
                GameObject::state_routine.set(rdram, o, frame_at);
                GameObject::motion_routine.set(rdram, o, game::function_address<motion_standard>);
                GameObject::mode.set(rdram, o, 1);
                if (w == 0) return;
                ObjWork::surface_override.set(rdram, w, ObjWork::kNoSurfaceOverride);
                ObjWork::form_factor.set(rdram, w, 1.0f);
                // Its animation slot, for the poses of its chains.
                game::ObjGfx::draw_a.set(rdram, GameObject::gfx.get(rdram, o),
                                         static_cast<uint32_t>(game::call<stream_record_create>(rdram, ctx)));
            });
        const uint32_t walker_kind = add_kind_with_init(kWalker, init.addr());
        // One pose page; the ROM reads of its pages stand in.
        const uint32_t pages = scene_memory(game::StreamPage::kSize);
        put(pages, game::StreamPage::block, 0x00200000u);
        const uint32_t data = scene_memory(0x40);
        put(data, game::KindDescriptor::animation_bank, 0x00220000u);
        put(walker_kind, game::ObjKindDesc::descriptor, data);
        put(walker_kind, game::ObjKindDesc::animation, pages);
        replace<rom_read_segmented>("ROM read");
        add_kind_with_init(kEffect, routine("effect").addr());

        // The landing effect the stage registers: an object of its own
        // kind where it is asked for.
        landing_effect = &routine("landing effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            const uint32_t id = static_cast<uint32_t>(kEffect) << 16 |
                                static_cast<uint32_t>(game::call<kind_free_instance_number>(rdram, ctx, kEffect));
            const uint32_t e = static_cast<uint32_t>(game::call<object_create>(
                rdram, ctx, id, rd<uint32_t>(rdram, at), rd<uint32_t>(rdram, at + 4), rd<uint32_t>(rdram, at + 8)));
            if (e != 0) GameObject::height.set(rdram, e, kEffectHeight);
            effects.push_back(e);
            game::ret(ctx, e);
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * kLandingEffectSlot, landing_effect->addr());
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
    // Its lower edge where the object was when its base probe met the
    // water's top row.
    const float lower_edge = get(effect, GameObject::local_pos[1]) + 0.5f * kEffectHeight;
    EXPECT_GE(lower_edge, 16.0f * kWaterTop);
    EXPECT_LT(lower_edge, 16.0f * kWaterTop + kFallSpeed);

    // On the floor: the feet on its top row, still in the water, no more
    // sounds; standing keeps it there.
    step(10);
    EXPECT_TRUE(contact_all(o) & ObjWork::kStanding);
    EXPECT_NE(get(set_of(o), ObjProbeSet::in_medium), 0);
    // The feet within the ground step's 2-unit margin of the floor's top.
    const float rest = y(o);
    EXPECT_GE(rest + 8.0f, 16.0f * kFloorRow);
    EXPECT_LE(rest + 8.0f, 16.0f * kFloorRow + 2.0f);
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

namespace {

// Walking on the floor with the walking chain: the steps are paced by the
// speed on the ground, and the footfall sound comes at the two cue steps
// of each cycle.
TEST_F(ObjectStepScene, WalkingPacesItsStepsByItsSpeedWithFootfallsAtTheCueSteps) {
    constexpr uint32_t kSteps = 12, kPeriod = 400;  // pace units: 100 a unit of speed
    constexpr int32_t kFootfall = 3;
    const uint32_t poses = scene_memory(2 * kSteps);
    const uint32_t chain = scene_memory(game::StepChain::kSize);
    record<game::StepChain>(chain)
        .set(game::StepChain::step_count, kSteps)
        .set(game::StepChain::ticks_per_step, kPeriod)
        .set(game::StepChain::entry_routine, game::function_address<step_walk_enter>)
        .set(game::StepChain::pose_numbers, poses);

    const uint32_t o = place(kWalker, 100.0f, 150.0f);
    step();
    put(o, GameObject::pose, 1);
    put(o, GameObject::target_velocity[1], kFallSpeed);
    put(o, GameObject::velocity_step[1], kFallStep);
    step(10);
    ASSERT_TRUE(contact_all(o) & ObjWork::kStanding);
    caller.call(step_chain_pair_start, o, chain, chain);
    EXPECT_EQ(get(GameObject::step_block.at(o), game::ObjStepBlock::routine), game::function_address<step_walk>);

    // At 2 a frame: 200 pace units a frame, a step every second frame.
    put(o, GameObject::target_velocity[0], 2.0f);
    put(o, GameObject::velocity_step[0], 2.0f);
    std::vector<int32_t> steps;
    std::vector<int> footfalls;
    const size_t sounded = one_shots().size();  // the splash of the fall into the water
    for (int frame = 1; frame <= 30; frame++) {
        const size_t before = one_shots().size();
        step();
        steps.push_back(get(GameObject::step_block.at(o), game::ObjStepBlock::step));
        if (one_shots().size() > before) footfalls.push_back(frame);
    }
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[21], 11);
    EXPECT_EQ(steps[23], 0) << "the cycle wraps";
    EXPECT_EQ(footfalls, (std::vector<int>{6, 20, 30}));
    const std::vector<int32_t> sounds = one_shots();
    EXPECT_EQ(std::vector<int32_t>(sounds.begin() + static_cast<long>(sounded), sounds.end()),
              std::vector<int32_t>(3, kFootfall));
    EXPECT_GT(x(o), 100.0f + 2.0f * 25.0f);
}

}  // namespace
