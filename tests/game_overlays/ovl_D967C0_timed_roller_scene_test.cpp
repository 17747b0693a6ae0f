// The timed rolling object in a scene on the real object core, category
// lists and sounds, at its link address and elsewhere: it waits with its
// rolling sound, becomes touchable after its delay, rolls away once
// launched, and after its 500 frames ends with its sound and the effect,
// its rolling sound stopped by its removal.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/timed_roller.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::TimedRollerWork;
using Data = game::TimedRollerOverlay;

constexpr uint32_t kRom = 0xD967C0, kLink = 0x80670280;
constexpr uint16_t kKind = 0x45A0;  // the stage's kind table names this overlay for it

class TimedRollerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TimedRollerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
        set_box(kKind, 8, 8);
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow, game::address_of<timed_roller_state_wait>());
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4, game::address_of<timed_roller_state_roll>());
        const uint32_t motions = scene_memory(2 * game::MotionDescriptor::kSize);
        mem().write<int32_t>(motions + game::MotionDescriptor::kSize + 4, 1);
        for (uint32_t s = 0; s < 2; s++) mem().write<uint32_t>(base + Data::kMotions + 4 * s, motions);
        effect = &routine("effect");
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4 * game::ServiceRegistry::kEffectSlot, effect->addr());
    }
    bool rolling_sound() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(Data::kSoundRow); });
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* effect = nullptr;
};

TEST_P(TimedRollerScene, ItWaitsRollsAndEndsAfterItsTime) {
    set_probe_points(kKind, {{0, 0, 0}, {0, 8, 0}});
    const uint32_t o = place(kKind, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_TRUE(rolling_sound());
    const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
    EXPECT_EQ(get(header, ProbeHeader::want_list1), 0) << "untouchable while its delay runs";
    step(60);
    EXPECT_EQ(get(header, ProbeHeader::want_list1), 1);
    EXPECT_EQ(x(o), 300.0f) << "waiting where it was put";

    put(get(o, GameObject::work), TimedRollerWork::launch, 1);
    step(2);
    EXPECT_EQ(get(o, GameObject::sub_state), 1);
    EXPECT_LT(x(o), 300.0f) << "launched toward negative x";
    step(497);
    EXPECT_TRUE(live(o));
    step(4);
    EXPECT_FALSE(live(o));
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kEndSound)), 1);
    EXPECT_EQ(effect->call_count(), 1u);
    EXPECT_FALSE(rolling_sound()) << "its removal stopped the rolling sound";
}

// A kind whose probe header has no slope probe rolls on without one.
TEST_P(TimedRollerScene, WithoutASlopeProbeItStillRolls) {
    const uint32_t o = place(kKind, 300.0f, 100.0f);
    step();
    put(get(o, GameObject::work), TimedRollerWork::launch, 1);
    step(10);
    EXPECT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedRollerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
