// The bobbing chaser in a scene on the real object core, work memory,
// default motion, motion descriptors, step routines and sound requests, at
// its link address and elsewhere: it bobs about its height; a moving player
// on its side is looked at for three cycles, charged (the hit's service
// slot is empty here and skipped) and chased within the speed limits; once
// the player stands still it slows down to rest.
#include <algorithm>
#include <vector>

#include "game/records/bobbing_chaser.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using Data = game::BobbingChaserOverlay;

constexpr uint32_t kRom = 0xDFEA80, kLink = 0x806EA7D0;
constexpr uint16_t kKind = 0x45D6;

class BobbingChaserScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BobbingChaserScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[Data::kSubStates] = {
            game::address_of<bobbing_chaser_state_watch>(),         game::address_of<bobbing_chaser_state_slow_down>(),
            game::address_of<bobbing_chaser_state_turn>(),          game::address_of<bobbing_chaser_state_turn_back>(),
            game::address_of<bobbing_chaser_state_charge>(),        game::address_of<bobbing_chaser_state_pause>(),
            game::address_of<bobbing_chaser_state_settle>(),        game::address_of<bobbing_chaser_state_turn_about>(),
            game::address_of<bobbing_chaser_state_chase>(),         game::address_of<bobbing_chaser_state_chase_turn>(),
            game::address_of<bobbing_chaser_state_chase_turn_end>()};
        // Every sub-state: descriptors of entry 0 with no targets, and an
        // entry of two poses a frame each, its lap ending every second frame.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t d = 0; d < 2; d++) put(motions + MotionDescriptor::kSize * d, MotionDescriptor::pose, d);
        const uint32_t entry = forward_entry({1, 2}, 1);
        for (uint32_t s = 0; s < Data::kSubStates; s++) {
            word(Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s, routines[s]);
            word(Data::kMotions + 4 * s, motions);
            word(Data::kEntries + 4 * s, entry);
        }
        const std::pair<uint32_t, float> constants[] = {{Data::kSpring, 0.0625f},    {Data::kSlowX, 0.5f},
                                                        {Data::kSlowY, 0.5f},        {Data::kRestSpeed, 0.01f},
                                                        {Data::kClimbDown, 0.125f},  {Data::kClimbUp, 0.125f},
                                                        {Data::kChaseMinusX, 0.25f}, {Data::kChasePlusX, 0.25f}};
        for (const auto& [at, v] : constants) mem().write<float>(base + at, v);
        add_overlay_kind(kKind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void player_moving(bool yes) {
        put(get(player, GameObject::work), game::ObjWork::camera_flag, uint8_t{yes ? uint8_t{1} : uint8_t{0}});
    }
    uint8_t sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    uint32_t base = 0;
};

TEST_P(BobbingChaserScene, ChargesAMovingPlayerOnItsSideChasesAndSlowsDownWhenItStops) {
    player_moving(false);
    const uint32_t o = place(kKind, 240.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::work_is_inline), 1);
    float low = y(o), high = y(o);
    for (int i = 0; i < 60; i++) {
        step();
        low = std::min(low, y(o));
        high = std::max(high, y(o));
        ASSERT_EQ(sub(o), Data::kWatch);
    }
    EXPECT_GT(high, 102.0f) << "bobbing about its height";
    EXPECT_LT(low, 100.0f);

    player_moving(true);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 40 && sub(o) != Data::kChase; i++) {
        step();
        if (seen.empty() || seen.back() != sub(o)) seen.push_back(sub(o));
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{Data::kPause, Data::kCharge, Data::kChase}));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kChargeSound),
                                                 static_cast<int32_t>(Data::kChaseSound)}));
    const float start = x(o);
    step(20);
    EXPECT_EQ(get(o, GameObject::velocity[0]), -3.0f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 1.0f) << "toward the player's height";
    EXPECT_LT(x(o), start - 30.0f);

    player_moving(false);
    for (int i = 0; i < 20 && sub(o) == Data::kChase; i++) step();
    EXPECT_EQ(sub(o), Data::kSlowDown);
    for (int i = 0; i < 20 && sub(o) == Data::kSlowDown; i++) step();
    EXPECT_EQ(sub(o), Data::kPause);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);
    EXPECT_NEAR(get(get(o, GameObject::work), game::BobbingChaserWork::home_x), world_x(o), 0.5f) << "at rest is home";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BobbingChaserScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
