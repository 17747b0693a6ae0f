// The key in a scene on the real object core, the player's collecting and
// the sound requests, at its link address and elsewhere: a key made through
// the creation hook runs its init on its first frame and falls free; the
// player's touch takes it into the player's line (its event moves it from
// then on) with the taking sound; the reach knocks it up, out of the contact
// lists, until it comes down again.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/key_object.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ProbeHeader;
using Data = game::KeyObjectOverlay;

constexpr uint32_t kRom = 0xE0C420, kLink = 0x806F9580;
constexpr uint16_t kReachKind = Data::kKnockerKind;

class KeyObjectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    KeyObjectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[5] = {game::address_of<key_state_held>(), game::address_of<key_state_falling>(),
                                    game::address_of<key_state_resting>(), game::address_of<key_state_knocked>(),
                                    game::address_of<key_state_moving>()};
        for (uint32_t s = 0; s < 5; s++) mem().write<uint32_t>(base + Data::kStateTable + 4 * s, states[s]);
        for (uint32_t i = 0; i < Data::kKnockSpeedCount; i++)
            mem().write<float>(base + Data::kKnockSpeeds + 4 * i, 1.0f + i);
        mem().write<float>(base + Data::kBounce, 0.5f);
        mem().write<float>(base + Data::kFallStep, 0.5f);
        set_probe_points(Data::kKind, body_probes());
        add_overlay_kind(Data::kKind, kRom);
    }

    // A key made as the containers make one: the hook, then listed.
    uint32_t make_key(float x, float y) {
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, x);
        mem().write<float>(at + 4, y);
        const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::key_spawn_hook);
        EXPECT_EQ(hook, game::address_of<key_create>()) << "published by the entry";
        const auto key = static_cast<uint32_t>(caller.call_addr(hook, at));
        if (key != 0) caller.call(object_pending_add, key);
        return key;
    }
    uint8_t state_of(uint32_t key) const { return get(key, GameObject::sub_state); }
    uint32_t base = 0;
};

TEST_P(KeyObjectScene, MadeThroughTheHookItInitsOnItsFirstFrameAndFallsFree) {
    const uint32_t key = make_key(200.0f, 40.0f);
    ASSERT_NE(key, 0u);
    EXPECT_EQ(get(key, GameObject::kind_code), Data::kKind);
    EXPECT_EQ(get(key, GameObject::id_low) & 0xFC00, Data::kIdLow);
    EXPECT_EQ(get(key, GameObject::work), 0u) << "creation leaves the init to the first frame";
    step();
    ASSERT_TRUE(live(key));
    EXPECT_NE(get(key, GameObject::work), 0u);
    EXPECT_EQ(get(key, GameObject::message_routine), game::address_of<key_event>());
    step();
    EXPECT_EQ(state_of(key), Data::kFalling) << "no holder";
    const float y0 = y(key);
    step(4);
    EXPECT_GT(y(key), y0) << "falling";
}

TEST_P(KeyObjectScene, PlayersTouchTakesItWithTheTakingSound) {
    const uint32_t key = make_key(68.0f, 140.0f);
    step(2);
    ASSERT_EQ(state_of(key), Data::kFalling);
    caller.call(key_contact, key, player, 0u);
    EXPECT_EQ(state_of(key), Data::kMoving) << "the line's joining event";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kTakenSound)}));
    step(3);
    EXPECT_TRUE(live(key));
    EXPECT_EQ(state_of(key), Data::kMoving);
}

TEST_P(KeyObjectScene, ReachKnocksItUpUntilItComesDown) {
    const uint32_t key = make_key(200.0f, 100.0f);
    add_kind_with_init(kReachKind, routine("reach's own step").addr());
    const uint32_t reach = create(new_id(kReachKind), 220.0f, 100.0f);
    ASSERT_NE(reach, 0u);
    step(2);
    const uint32_t header = get(get(key, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call(key_contact, key, reach, 1u);
    EXPECT_EQ(state_of(key), Data::kKnocked);
    EXPECT_EQ(get(header, ProbeHeader::kind_bits), Data::kKnockedKindBits);
    // Twice its side's speed, to the side the reach is on: the reach's end
    // carries it along.
    EXPECT_EQ(get(key, GameObject::velocity[0]), 4.0f);
    std::vector<uint8_t> states{state_of(key)};
    for (int i = 0; i < 8; i++) {
        step();
        if (state_of(key) != states.back()) states.push_back(state_of(key));
    }
    EXPECT_EQ(states, (std::vector<uint8_t>{Data::kKnocked, Data::kFalling}));
    EXPECT_GT(x(key), 200.0f + 4.0f * 4);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, KeyObjectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
