// The hazard jet in a scene on the real object core, lists, table sounds and
// the shared states, at its link address and elsewhere: placed, its looping
// sound plays and follows it; it stays out of the contact lists until it
// arms, a touch before then does nothing, after it the player is hurt;
// removed, its sound stops and its record goes back.
#include <algorithm>
#include <utility>

#include "game/records/game_object.h"
#include "game/records/hazard_jet.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ProbeHeader;
using Data = game::HazardJetOverlay;

constexpr uint32_t kRom = 0xDC2550, kLink = 0x8069C7A0;
constexpr uint16_t kKind = 0x4591;

class HazardJetScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HazardJetScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<hazard_jet_state_jet>());
        for (uint32_t i = 0; i < 6; i++) mem().write<int32_t>(base + Data::kPoseDurations + 4 * i, 3);
        mem().write<float>(base + Data::kArmDepth, 1.0f);
        add_overlay_kind(kKind, kRom);
        set_box(kKind, 8, 8);
        place_math_constants();
    }
    bool sound_playing() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Data::kSoundRow)) return true;
        return false;
    }
    void touch(uint32_t o) {
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        const uint32_t side = scene_memory(4);
        mem().write<float>(side, 1.0f);
        caller.call_addr(get(header, ProbeHeader::contact_routine), o, player, side);
    }
    int32_t player_priority() const { return get(get(player, GameObject::work), game::ObjWork::shared_state_priority); }
    uint32_t base = 0;
};

TEST_P(HazardJetScene, HarmlessUntilArmedThenHurtsWithItsSoundFollowing) {
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 120.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_TRUE(sound_playing());
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    step(10);
    EXPECT_EQ(get(header, ProbeHeader::in_list[1]), 0) << "out of the lists";
    touch(o);
    EXPECT_EQ(player_priority(), 0) << "harmless for now";
    step(20);
    EXPECT_EQ(get(header, ProbeHeader::in_list[1]), 1) << "armed";
    touch(o);
    EXPECT_EQ(player_priority(), 2) << "the player hurt";
    EXPECT_TRUE(sound_playing());

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(sound_playing());
    EXPECT_EQ(records_in_use(), records_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HazardJetScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
