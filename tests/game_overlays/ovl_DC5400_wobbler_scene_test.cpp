// Tile-bound wobblers in a scene on the real object core, pool, probes and
// sine table, at the overlay's link address and elsewhere: the kind's set-up
// puts the spawner in its slot, wobblers made through it sway about their
// place while they rise through a band of class-0x10 tiles, and go back to
// the pool when they leave the band or their life ends; the pool's thirty
// are all there is.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/wobbler.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::WobblerOverlay;

constexpr uint32_t kRom = 0xDC5400, kLink = 0x806A2860;
constexpr uint16_t kBand = 0x1000;  // kind byte 0x10, no shape
constexpr int kBandTop = 2, kBandBottom = 8;

class WobblerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WobblerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t v = 0; v < 2; v++)
            for (uint32_t i = 0; i < 4; i++)
                mem().write<float>(base + Data::kStartScales + Data::kScaleRow * v + 4 * i, 1.0f);
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + Data::kTargetSpeeds + 4 * i, 1.0f);
            mem().write<int32_t>(base + Data::kExtraLife + 4 * i, 1000);
            mem().write<float>(base + Data::kStartPhases + 4 * i, 0.0f);
        }
        for (const uint32_t step : {Data::kRisingStep, Data::kFallingStep, Data::kStartStep})
            mem().write<float>(base + step, 0.25f);
        mem().write<float>(base + Data::kPulseX, 0.5f);
        mem().write<float>(base + Data::kPulseY, 0.5f);
        set_probe_points(Data::kKind, {{0, 0, 0}});
        add_overlay_kind(Data::kKind, kRom);
        for (int r = kBandTop; r <= kBandBottom; r++) grid().row(r, 8, 20, kBand);
    }
    uint32_t spawner() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
    }
    uint32_t spawn(float x, float y, float speed, uint32_t requester) {
        return static_cast<uint32_t>(
            caller.call_addr(spawner(), x, y, 0u, std::bit_cast<uint32_t>(speed), 0u, requester));
    }
    int16_t pooled() const { return get(base + Data::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(WobblerScene, SwaysUpThroughItsTilesAndGoesBackToThePoolAtTheirEdge) {
    ASSERT_EQ(spawner(), game::address_of<wobbler_spawn>()) << "the kind's set-up offered the spawner";
    const uint32_t o = spawn(200.0f, 80.0f, 0.0f, player);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{28})) << "asked for by the player";
    EXPECT_EQ(pooled(), 1);
    float left = 200.0f, right = 200.0f, highest = 80.0f, lowest = 80.0f;
    int frames = 0;
    while (live(o) && frames < 300) {
        step();
        frames++;
        left = std::min(left, x(o));
        right = std::max(right, x(o));
        highest = std::max(highest, y(o));
        lowest = std::min(lowest, y(o));
    }
    EXPECT_FALSE(live(o)) << "it left the band";
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 200) << "long before its life ran out";
    // A sine speed of 1 at 8 degrees a frame swings it about 14 across and back.
    EXPECT_GT(right - left, 12.0f);
    EXPECT_LT(right - left, 16.0f);
    EXPECT_GE(left, 199.0f) << "from its start to one side and back";
    EXPECT_GT(highest - lowest, 20.0f) << "moving on vertically at its target speed";
    step(3);
    EXPECT_EQ(pooled(), 0) << "its element back in the pool";
    EXPECT_TRUE(listed().size() >= 1u) << "the player stays";
}

TEST_P(WobblerScene, EndsWithItsLifeWhereItStaysInItsTiles) {
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<float>(base + Data::kTargetSpeeds + 4 * i, 0.0f);
        mem().write<int32_t>(base + Data::kExtraLife + 4 * i, 0);
    }
    const uint32_t o = spawn(200.0f, 80.0f, 0.0f, 0u);
    ASSERT_NE(o, 0u);
    EXPECT_TRUE(one_shots().empty()) << "nobody's request is silent";
    step(Data::kLeastLife);
    EXPECT_TRUE(live(o));
    step(3);
    EXPECT_FALSE(live(o));
    step(3);
    EXPECT_EQ(pooled(), 0);
}

TEST_P(WobblerScene, OutsideItsTilesItGoesAtOnceAndThePoolHoldsThirty) {
    const uint32_t outside = spawn(40.0f, 80.0f, 0.0f, 0u);
    ASSERT_NE(outside, 0u);
    step(2);
    EXPECT_FALSE(live(outside));
    step(3);
    std::vector<uint32_t> made;
    for (int i = 0; i < 31; i++) made.push_back(spawn(200.0f, 80.0f, 0.0f, 0u));
    EXPECT_EQ(std::count(made.begin(), made.end(), 0u), 1);
    EXPECT_EQ(made.back(), 0u) << "the thirty-first finds the pool full";
    EXPECT_EQ(pooled(), 30);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WobblerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
