// A heavy landing's burst and shake, and the sweep it starts in a scene on the game's object lists,
// creation and release: what is of the destroyed-on-screen class and on
// screen or just beside it is told, replaced by a dropped object with its
// puff and a sound where it stood, and released with what it holds; what
// is further out, or of another class, stays.
#include <algorithm>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kSwept = 0x4110, kDrop = 0x4111, kCarried = 0x4112, kLander = 0x4113;
constexpr uint32_t kClassDestroyed = 10;
constexpr uint32_t kEffectSlot = 4, kBigEffectSlot = 10;
constexpr uint8_t kHeavyLanding = 15;
constexpr uint32_t kHeavyBurst = 3;
constexpr int32_t kSweepSound = 618;
constexpr float kDropDepth = 5.0f;

class LandingSweepScene : public zadove::test::SceneTest {
protected:
    LandingSweepScene() {
        start_scene();
        for (uint16_t kind : {kSwept, kDrop, kCarried}) add_kind_with_init(kind, routine("init").addr());
        put(G, GameGlobals::drop_kind, 1);
        mem().write<uint16_t>(game::EffectData::kDropKinds + 2, kDrop);
        put(game::EffectData::drop_depth, kDropDepth);
        effect = &routine("puff").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t a = game::arg_u32(rdram, ctx, 0);
            puffs.push_back({EffectArgs::x.get(rdram, a), EffectArgs::y.get(rdram, a), EffectArgs::z.get(rdram, a)});
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * kEffectSlot, effect->addr());
        told = &routine("message");
    }
    // An object of the kind with the class in its id, queued as a stage
    // places it.
    uint32_t place_of_class(uint16_t kind, uint32_t cls, float x, float y) {
        const uint32_t o = create(new_id(kind) | cls << 10, x, y);
        EXPECT_NE(o, 0u);
        caller.call(object_tree_projection_update, o);
        caller.call(object_pending_add, o);
        return o;
    }
    struct Point {
        float x, y, z;
    };
    FakeFunction *effect = nullptr, *told = nullptr;
    std::vector<Point> puffs;
};

TEST_F(LandingSweepScene, DestroysWhatIsOnScreenAndLeavesADropWhereEachStood) {
    // On screen; beside its left edge; beyond its right edge; of another
    // class on screen.
    const uint32_t a = place_of_class(kSwept, kClassDestroyed, 100.0f, 100.0f);
    const uint32_t b = place_of_class(kSwept, kClassDestroyed, -40.0f, 120.0f);
    const uint32_t c = place_of_class(kSwept, kClassDestroyed, 380.0f, 100.0f);
    const uint32_t d = place_of_class(kSwept, 3, 200.0f, 100.0f);
    step();
    for (uint32_t o : {a, b, c, d}) ASSERT_TRUE(live(o));
    put(a, GameObject::message_routine, told->addr());
    // What a holds goes with it.
    const uint32_t held = create(new_id(kCarried), 0.0f, 0.0f);
    ASSERT_NE(held, 0u);
    caller.call(object_child_attach, a, held);
    ASSERT_EQ(children(a), std::vector<uint32_t>{held});
    const int16_t records_before = records_in_use();
    const uint32_t heap_before = heap_free();

    caller.call(landing_sweep_all);
    ASSERT_EQ(told->call_count(), 1u);
    EXPECT_EQ(told->last_call().arg(0), a);
    EXPECT_EQ(told->last_call().arg(1), 255u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSweepSound, kSweepSound}));
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_EQ(puffs[0].x, 100.0f);
    EXPECT_EQ(puffs[0].y, 100.0f);
    EXPECT_EQ(puffs[0].z, -kDropDepth);
    EXPECT_EQ(puffs[1].x, -40.0f);
    EXPECT_EQ(puffs[1].y, 120.0f);

    step(3);
    EXPECT_FALSE(live(a));
    EXPECT_FALSE(live(held)) << "released with the object that held it";
    EXPECT_FALSE(live(b));
    EXPECT_TRUE(live(c)) << "too far right";
    EXPECT_TRUE(live(d)) << "not of the class";
    const std::vector<uint32_t> drops = objects_of_kind(kDrop);
    ASSERT_EQ(drops.size(), 2u);
    std::vector<std::pair<float, float>> at;
    for (uint32_t o : drops) {
        EXPECT_EQ(get(o, GameObject::kind_word), 2);
        EXPECT_EQ((get(o, GameObject::id_low) >> 10) & 0xF, 6) << "dropped objects are of class 6";
        at.push_back({x(o), y(o)});
    }
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<float, float>>{{-40.0f, 120.0f}, {100.0f, 100.0f}}));
    // Three records gone, two made.
    EXPECT_EQ(records_in_use(), records_before - 1);
    EXPECT_GE(heap_free(), heap_before) << "the released objects gave back their blocks";
}

}  // namespace

namespace {

// A heavy landing: the big burst from its tables at the lander's feet,
// mirrored by its facing, the camera's shake requested, and while the
// sweep's flag is up, the sweep; without it the screen is left alone.
TEST_F(LandingSweepScene, AHeavyLandingBurstsShakesTheCameraAndSweepsWhileTheFlagIsUp) {
    // The lander's feet are 8 below its position.
    set_probe_points(kLander, {{0, 0, 0}, {0, -8, 0}, {0, -8, 0}, {0, 8, 0}});
    add_kind_with_init(kLander, routine("lander").addr());
    // The burst of a heavy landing: two pieces either side of the feet,
    // flying apart and up.
    const uint32_t tables = scene_memory(5 * 8);
    const float columns[5][2] = {{-4.0f, 4.0f}, {0.0f, 0.0f}, {-1.0f, 1.0f}, {-2.0f, -2.0f}, {1.0f, 0.5f}};
    const uint32_t starts[5] = {game::EffectData::kBurstX, game::EffectData::kBurstY, game::EffectData::kBurstVelX,
                                game::EffectData::kBurstVelY, game::EffectData::kBurstSizes};
    for (uint32_t t = 0; t < 5; t++) {
        mem().write<uint32_t>(starts[t] + 4 * kHeavyBurst, tables + 8 * t);
        for (uint32_t i = 0; i < 2; i++) mem().write<float>(tables + 8 * t + 4 * i, columns[t][i]);
    }
    mem().write<uint32_t>(game::EffectData::kBurstCounts + 4 * kHeavyBurst, 2u);
    put(game::EffectData::burst_size, 1.0f);
    put(game::EffectData::burst_depth, 2.0f);
    struct Big {
        float x, y, z, scale, vel_x, vel_y;
    };
    std::vector<Big> bigs;
    FakeFunction& big = routine("big effect").does([&bigs](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t a = game::arg_u32(rdram, ctx, 0);
        bigs.push_back({EffectArgs::x.get(rdram, a), EffectArgs::y.get(rdram, a), EffectArgs::z.get(rdram, a),
                        EffectArgs::scale_x.get(rdram, a), EffectArgs::vel_x.get(rdram, a),
                        EffectArgs::vel_y.get(rdram, a)});
    });
    const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
    mem().write<uint32_t>(slots + 4 * kBigEffectSlot, big.addr());

    const uint32_t lander = place_of_class(kLander, 0, 150.0f, 100.0f);
    const uint32_t swept = place_of_class(kSwept, kClassDestroyed, 60.0f, 100.0f);
    step();
    ASSERT_NE(get(lander, GameObject::probe_set), 0u);
    ASSERT_NE(caller.call(object_work_alloc, lander, kPlayerWorkSize), 0u);
    put(lander, GameObject::sub_state, kHeavyLanding);
    put(lander, GameObject::saved_velocity[1], 4.5f);
    put(lander, GameObject::pose, 1);  // mirrored
    const uint32_t cam = camera();

    // The flag down: the burst and the shake only.
    put(G, GameGlobals::boost_timer, 0);
    caller.call(effect_landing_impact, lander);
    ASSERT_EQ(bigs.size(), 2u);
    EXPECT_EQ(bigs[0].x, 154.0f) << "mirrored";
    EXPECT_EQ(bigs[1].x, 146.0f);
    for (const Big& b : bigs) {
        EXPECT_EQ(b.y, 108.0f) << "at the feet";
        EXPECT_EQ(b.z, -2.0f);
        EXPECT_EQ(b.vel_y, -2.0f);
    }
    EXPECT_EQ(bigs[0].scale, 4.0f);
    EXPECT_EQ(bigs[1].scale, 2.0f);
    EXPECT_EQ(bigs[0].vel_x, 1.0f);
    EXPECT_EQ(get(cam, game::CameraRecord::shake_left) & 0xF8, 0x20);
    EXPECT_EQ(get(cam, game::CameraRecord::landed_next), 1);
    EXPECT_EQ(get(get(lander, GameObject::work), game::ObjWork::landing_timer), 32);
    step(3);
    EXPECT_TRUE(live(swept));
    EXPECT_TRUE(objects_of_kind(kDrop).empty());

    // The flag up: the same, and the sweep. (The object pass keeps the
    // landing value as the frame's speed: it is given again.)
    put(G, GameGlobals::boost_timer, 1);
    put(lander, GameObject::saved_velocity[1], 4.5f);
    caller.call(effect_landing_impact, lander);
    EXPECT_EQ(bigs.size(), 4u);
    step(3);
    EXPECT_FALSE(live(swept));
    EXPECT_EQ(objects_of_kind(kDrop).size(), 1u);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kSweepSound});
    EXPECT_TRUE(live(lander)) << "not of the class";

    // A lighter landing makes nothing.
    put(lander, GameObject::saved_velocity[1], 4.25f);
    caller.call(effect_landing_impact, lander);
    EXPECT_EQ(bigs.size(), 4u);
}

}  // namespace
