// A swaying stalk in a scene on the real object core, creation, hierarchy,
// category lists, rider placement, shared states and sound requests, at its
// link address and elsewhere, with a stand-in for the mesh builder (its
// frame tables are ROM data): the stalk makes its platform at its tip,
// reads where the player stands on it to turn its tracks, knocks away a
// player who touches its line, and sways from loop to transition.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/swaying_stalk.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::SpriteMesh;
using game::StalkTrack;
using game::StalkWork;
using S = game::SwayingStalkOverlay;

constexpr uint32_t kRom = 0xC6CDB0, kLink = 0x80525F00;

class SwayingStalkScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwayingStalkScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + S::kTrackRoutines, game::address_of<swaying_stalk_track_up>());
        mem().write<uint32_t>(base + S::kTrackRoutines + 4, game::address_of<swaying_stalk_track_down>());
        mem().write<uint32_t>(base + S::kPlatformStates + 12, game::address_of<swaying_stalk_platform_state>());
        mem().write<uint32_t>(base + S::kStalkStates + 12, game::address_of<swaying_stalk_state>());
        for (uint32_t o = S::kFirstBend; o < 0x61B4; o += 4) mem().write<float>(base + o, 0.5f);
        replace<sprite_mesh_vertices_build>("mesh build");
        add_overlay_kind(S::kPlainKind, kRom);
        add_overlay_kind(S::kPlatformKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(SwayingStalkScene, CarriesThePlayerOnItsPlatformAndPushesItOffItsLine) {
    const uint32_t stalk = place(S::kPlainKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(stalk));
    EXPECT_EQ(y(stalk), 108.0f) << "raised";
    const uint32_t w = get(stalk, GameObject::work);
    const uint32_t platform = get(w, StalkWork::platform);
    ASSERT_NE(platform, 0u);
    EXPECT_EQ(children(stalk), std::vector<uint32_t>{platform});
    EXPECT_EQ(get(platform, GameObject::kind_code), S::kPlatformKind);
    EXPECT_EQ(get(platform, GameObject::state_routine), game::address_of<swaying_stalk_platform_state>());
    step();
    EXPECT_EQ(y(platform), 40.0f) << "at the tip";

    // The player stands on the platform, left of its middle.
    caller.call(object_child_adopt, platform, player);
    put(player, GameObject::local_pos[0], -40.0f);
    step(2);  // the platform reads it after the stalk's own step
    EXPECT_EQ(get(w, StalkWork::on_platform), 1);
    EXPECT_EQ(get(StalkWork::track_a.at(w), StalkTrack::mode), 0) << "turned toward the player's side";
    EXPECT_EQ(get(StalkWork::track_b.at(w), StalkTrack::mode), 1);

    // A touch on the line from the foot to the tip.
    put(w, StalkWork::tip_x, int16_t{0});
    put(w, StalkWork::tip_y, int16_t{80});
    const uint32_t vector = scene_memory(12);
    mem().write<float>(vector, 5.0f);
    mem().write<float>(vector + 4, 20.0f);
    const uint32_t header = get(get(stalk, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, game::ProbeHeader::contact_routine), stalk, player, vector);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_NE(get(pw, ObjWork::shared_state), 0u) << "knocked away";
    EXPECT_EQ(get(pw, ObjWork::shared_state_priority), 1);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(S::kPlayerSound)});

    // Loop 3's four rounds of three frames, then a transition with its sound.
    const uint32_t loop = get(w, StalkWork::sequence);
    for (int i = 0; i < 21 * 12 && get(w, StalkWork::sequence) == loop; i++) step();
    EXPECT_NE(get(w, StalkWork::sequence), loop);
    EXPECT_EQ(one_shots().size(), 2u);
    EXPECT_EQ(one_shots().back(), 154);
    EXPECT_TRUE(live(stalk));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwayingStalkScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
