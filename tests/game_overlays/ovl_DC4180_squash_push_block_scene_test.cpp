// The squash-and-push block in a scene on the real object core, pools, the
// service registry and table sounds, with the drifting puff's overlay loaded
// beside it, at its link address and elsewhere: it grows, then squashes with
// its looping sound, sending real drifting puffs off through their service
// every eighth frame and pushing the player only then; the vanishing kind
// goes for 64 frames and comes back; removed, its sound stops.
#include <utility>
#include <vector>

#include "game/overlay_functions/ovl_DC4D20.h"
#include "game/records/drifting_puff.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/squash_push_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SquashPushBlockOverlay;
using Puff = game::DriftingPuffOverlay;

// This overlay's load address varies with the parameter, while the puff's stays at kPuffAt, clear
// of both.
constexpr uint32_t kRom = 0xDC4180, kLink = 0x8069E3D0;
constexpr uint32_t kPuffRom = 0xDC4D20, kPuffAt = 0x80660000;

// Nothing of the overlay is faked here: objects are placed by kind and stepped, so the init, the
// state table, the service and the sounds have to work together.
class SquashPushBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SquashPushBlockScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        const uint32_t puffs = load_overlay(kPuffRom, kPuffAt);
        mem().write<float>(puffs + Puff::kHalfTurn, 3.14159265f);
        mem().write<float>(puffs + Puff::kSourceScale, 1.0f);
        mem().write<float>(puffs + Puff::kSourceScale + 4, 1.0f);
        add_overlay_kind(Puff::kId >> 16, kPuffRom);  // its entry offers the spawner

        base = load_overlay(kRom, GetParam());
        // The scene runs the block through its state table, so the table must hold the real
        // routines at their present addresses, in sub-state order: grow, squash, gone.
        const uint32_t states[3] = {game::address_of<squash_push_block_state_grow>(),
                                    game::address_of<squash_push_block_state_squash>(),
                                    game::address_of<squash_push_block_state_gone>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + Data::kStateTable + 4 * i, states[i]);
        // Kind index 0 cycles, 1 vanishes; both variant 0 (A = x, B = y).
        mem().write<int32_t>(base + Data::kModes + 4, 1);
        mem().write<int32_t>(base + Data::kAxisB, 1);
        // At a full rate a squash from 1.0 to 0.5 by 0.025 takes about twenty frames, long enough
        // for the puffs of the 8th and the 16th.
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<float>(base + Data::kGrowA + 4 * i, 0.1f);
            mem().write<float>(base + Data::kGrowB + 4 * i, 0.1f);
            mem().write<float>(base + Data::kSmallestA + 4 * i, 0.5f);
            mem().write<float>(base + Data::kSmallestB + 4 * i, 0.5f);
            mem().write<float>(base + Data::kSquashA + 4 * i, 0.025f);
            mem().write<float>(base + Data::kSquashB + 4 * i, 0.025f);
        }
        mem().write<float>(base + Data::kStrengths, 2.0f);
        mem().write<float>(base + Data::kWobble + 4, 1.0f);
        // All four speeds are equal, so the random pick between them can't change the outcome.
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kSpeeds + 4 * i, 1.0f);
        mem().write<float>(base + Data::kReappearScale, 0.5f);
        mem().write<float>(base + Data::kGrowSlowing, 2.0f);     // never slows growing
        mem().write<float>(base + Data::kSquashSlowing, -1.0f);  // nor squashing
        for (uint16_t k = Data::kFirstKind; k < Data::kFirstKind + 2; k++) add_overlay_kind(k, kRom);
        place_math_constants();
    }
    // Looks for the row alone, because the column is whichever one was free when the sound
    // started.
    bool sound_playing() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Data::kSoundRow)) return true;
        return false;
    }
    // Calls the contact routine through the block's own probe header, which also proves the init
    // put it there. The displacement is cleared first, so what is returned is this push alone.
    float push_on_player(uint32_t o) {
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        // Room for two points of three floats: P at 0 and Q at 12, which puts their y values at 4
        // and 16.
        const uint32_t pq = scene_memory(24);
        mem().write<float>(pq + 4, 0.0f);   // P: the centre
        mem().write<float>(pq + 16, 8.0f);  // Q
        put(player, GameObject::displacement[1], 0.0f);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine_a), o, player, pq, pq + 12);
        return get(player, GameObject::displacement[1]);
    }
    uint32_t base = 0;
};

TEST_P(SquashPushBlockScene, GrowsThenSquashesSendingPuffsAndPushing) {
    const uint32_t o = place(Data::kFirstKind, 160.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    ASSERT_NE(get(o, GameObject::work), 0u);
    EXPECT_EQ(push_on_player(o), 0.0f) << "not pushing while it grows";
    int frames = 0;
    // The frame limit makes a block that never finishes growing fail the check below instead of
    // hanging the test.
    while (get(o, GameObject::sub_state) == Data::kGrowing && frames < 30) {
        step();
        frames++;
    }
    ASSERT_EQ(get(o, GameObject::sub_state), Data::kSquashing);
    // Growing ends at exactly full size; the last step's excess is not kept.
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 1.0f);
    // Nine frames lie past the first puff's and well before the 16th, so there must be exactly
    // one.
    step(9);
    EXPECT_TRUE(sound_playing());
    EXPECT_EQ(objects_of_kind(Puff::kId >> 16).size(), 1u) << "one puff by its eighth squashing frame";
    EXPECT_GT(push_on_player(o), 0.0f);
    // frames still holds the growing frames, so the limit of 100 covers both phases.
    while (get(o, GameObject::sub_state) == Data::kSquashing && frames < 100) {
        step();
        frames++;
    }
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kGrowing) << "the cycling kind grows again";
    EXPECT_FALSE(sound_playing());
    EXPECT_GE(objects_of_kind(Puff::kId >> 16).size(), 2u);
}

TEST_P(SquashPushBlockScene, TheVanishingKindGoesAndComesBack) {
    const uint32_t o = place(Data::kFirstKind + 1, 160.0f, 80.0f);
    step();
    int frames = 0;
    while (get(o, GameObject::sub_state) != Data::kGone && frames < 100) {
        step();
        frames++;
    }
    ASSERT_EQ(get(o, GameObject::sub_state), Data::kGone);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_FALSE(sound_playing());
    // One frame short of the 64, to show that the block isn't back early; the single step after it
    // brings it back.
    step(63);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kGrowing);
    const std::vector<int32_t> shots = one_shots();
    // The vanishing sound plays once for the whole absence, and the return sound is the latest one
    // heard.
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kVanishSound)), 1);
    EXPECT_EQ(shots.back(), static_cast<int32_t>(Data::kReturnSound));

    while (get(o, GameObject::sub_state) != Data::kSquashing && frames < 200) {
        step();
        frames++;
    }
    // Waits until the looping sound is on, since removing a silent block would prove nothing about
    // stopping it.
    step(2);
    EXPECT_TRUE(sound_playing());
    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(sound_playing()) << "its removal stopped the sound";
}

// Only the block's overlay moves between the two runs.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashPushBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
