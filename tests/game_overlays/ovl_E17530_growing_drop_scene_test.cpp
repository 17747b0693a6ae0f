// Growing drops in a scene on the real object core, pool, lists, motion and
// probes, at the overlay's link address and elsewhere: a spawner placed by
// the stage makes a drop on its first frame, which grows, hangs, falls into
// the water below, sinks and drifts on; the next drop comes 440 to 500
// frames later. With no splash or bubble service in their slots the drop
// carries on without them.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/growing_drop.h"
#include "game/records/object_kinds.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjPool;
using D = game::GrowingDropOverlay;

constexpr uint32_t kRom = 0xE17530, kLink = 0x8070C690;
constexpr uint8_t kOpenShape = 2;
constexpr uint16_t kWater = 0x1000 | kOpenShape;  // kind 0x10, nothing solid
constexpr int kWaterTop = 8;                      // y 128 on
constexpr float kFallSpeed = 3.0f;

class GrowingDropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrowingDropScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kSpawnerStates + 4, game::address_of<growing_drop_spawner_state_wait>());
        const uint32_t states[6] = {
            game::address_of<growing_drop_state_sprout>(), game::address_of<growing_drop_state_grow>(),
            game::address_of<growing_drop_state_hang>(),   game::address_of<growing_drop_state_fall>(),
            game::address_of<growing_drop_state_sink>(),   game::address_of<growing_drop_state_drift>()};
        // Still until it falls at up to 3; in the water it slows to 0.25.
        const float targets[6] = {0.0f, 0.0f, 0.0f, kFallSpeed, 0.25f, 0.25f};
        const float steps[6] = {0.0f, 0.0f, 0.0f, 0.25f, -0.25f, 0.0f};
        const uint32_t motions = scene_memory(6 * MotionDescriptor::kSize);
        for (uint32_t sub = 0; sub < 6; sub++) {
            mem().write<uint32_t>(base + D::kDropStates + D::kDropStateRow + 4 * sub, states[sub]);
            const uint32_t m = motions + MotionDescriptor::kSize * sub;
            mem().write<float>(m + 12, targets[sub]);
            mem().write<float>(m + 24, steps[sub]);
            mem().write<uint32_t>(base + D::kMotions + 4 * sub, m);
        }
        const std::pair<uint32_t, float> floats[] = {
            {D::kMaxGrowth, 0.05f},   {D::kGrowthStep, 0.01f},       {D::kTouchableScale, 0.5f},
            {D::kFallSpinStep, 0.1f}, {D::kSplashSpeedFactor, 0.5f}, {D::kDragDown, 0.1f},
            {D::kDragUp, 0.1f},       {D::kSinkSpinStep, 0.5f},      {D::kSinkEndSpeed, 0.5f},
            {D::kDriftSpin, 1.0f},    {D::kDriftSpinDown, 0.25f},    {D::kDriftSpinUp, 0.25f},
            {D::kStartScale, 0.1f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        add_overlay_kind(D::kDropKind, kRom);
        add_overlay_kind(D::kSpawnerKind, kRom);
        set_probe_points(D::kDropKind, {{0, 8, 0}});
        shape(kOpenShape, [](int, int) { return false; });
        for (int r = kWaterTop; r < 10; r++) grid().row(r, 0, 40, kWater);
        // At its link address the overlay lies in the scene's own area: the
        // scene's records must stay below it.
        EXPECT_TRUE(base < kSceneArea || scene_memory(0) <= base) << "the scene's records reach the overlay";
    }
    int16_t pooled() const { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(GrowingDropScene, DropGrowsFallsIntoTheWaterAndDriftsAndTheNextComesLater) {
    const uint32_t spawner = place(D::kSpawnerKind, 200.0f, 40.0f);
    step(2);
    ASSERT_EQ(pooled(), 1) << "a drop on the spawner's first frame";
    const std::vector<uint32_t> drops = objects_of_kind(D::kDropKind);
    ASSERT_EQ(drops.size(), 1u);
    const uint32_t drop = drops[0];
    std::vector<uint8_t> subs;
    float fastest = 0.0f;
    for (int frame = 0; frame < 200; frame++) {
        step();
        const uint8_t sub = get(drop, GameObject::sub_state);
        if (subs.empty() || subs.back() != sub) subs.push_back(sub);
        if (sub == D::kFalling) fastest = std::max(fastest, get(drop, GameObject::velocity[1]));
    }
    EXPECT_EQ(subs, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5})) << "every stage in turn";
    EXPECT_EQ(fastest, kFallSpeed);
    EXPECT_GT(y(drop) + 8.0f, kWaterTop * 16.0f) << "its probe under the water's top";
    EXPECT_TRUE(live(drop)) << "drops stay";
    EXPECT_TRUE(live(spawner));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{558, 577, 45}));
    step(D::kFirstWait - 200);
    EXPECT_EQ(pooled(), 1);
    step(D::kLastWait - D::kFirstWait + 2);
    EXPECT_EQ(pooled(), 2) << "the second drop within 440-500 frames";
}

TEST_P(GrowingDropScene, TheEntrySetsThePoolUpOnceAndItHoldsTwelve) {
    const uint32_t code = scene_memory(4);
    mem().write<uint16_t>(code, D::kDropKind);
    std::vector<uint32_t> spawners;
    for (int i = 0; i < 13; i++) spawners.push_back(place(D::kSpawnerKind, 40.0f + 16.0f * i, 40.0f));
    step(2);
    EXPECT_EQ(pooled(), 12) << "the thirteenth spawner found the pool full";
    caller.call_addr(base, code);
    EXPECT_EQ(pooled(), 12) << "a later entry call keeps the drops";
    step(3);
    EXPECT_EQ(objects_of_kind(D::kDropKind).size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingDropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
