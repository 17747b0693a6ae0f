// The textured launcher in a scene on the real object core, work memory,
// shared states and default motion, at its link address and elsewhere:
// the player's touch hands the player its launch once, with the rumble;
// falling, the piece eases toward its target speeds and is released after
// sixteen steps of two frames.
#include <bit>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/textured_launcher.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using Data = game::TexturedLauncherOverlay;
using Work = game::TexturedLauncherWork;

// The overlay's data offsets are added to whatever base it is loaded at, so this link address is
// one parameter of the suite and not a fixed assumption.
constexpr uint32_t kRom = 0xE433D0, kLink = 0x8073C160;
constexpr uint16_t kKind = 0x4650;

class TexturedLauncherScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TexturedLauncherScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The init chooses the table's second word, so the fall goes there. Without it the object
        // core would have no fall routine to run.
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<textured_launcher_state_fall>());
        // The first speed is for a player left of the piece and the second for one to its right.
        mem().write<float>(base + Data::kLaunchSpeedsX, -5.0f);
        mem().write<float>(base + Data::kLaunchSpeedsX + 4, 5.0f);
        mem().write<float>(base + Data::kLaunchSpeeds + 4, 9.0f);
        mem().write<float>(base + Data::kLaunchSpeeds + 8, 0.0f);
        add_overlay_kind(kKind, kRom);
    }
    // The contact is reached through the probe header, so the init must already have installed it
    // there: place the object and step once before calling this.
    void touch(uint32_t o, uint32_t other) {
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), o, other);
    }
    uint32_t base = 0;
};

TEST_P(TexturedLauncherScene, ThePlayersTouchLaunchesItOnce) {
    const uint32_t o = place(kKind, 120.0f, 144.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, Work::reference_y), 144.0f);
    game::Rumble::strength.set(rdram(), 0, 0);
    touch(o, player);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_EQ(get(pw, ObjWork::shared_state), game::address_of<knock_away>());
    EXPECT_EQ(get(pw, ObjWork::shared_state_args[0]), std::bit_cast<uint32_t>(-5.0f)) << "the player is left of it";
    EXPECT_EQ(get(pw, ObjWork::shared_state_args[1]), std::bit_cast<uint32_t>(9.0f));
    EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), Data::kRumbleStrength);
    EXPECT_EQ(get(w, Work::launched_player), player);

    // Clearing the request lets a repeated launch show itself, since it would write the field
    // again.
    put(pw, ObjWork::shared_state, 0u);
    touch(o, player);
    EXPECT_EQ(get(pw, ObjWork::shared_state), 0u) << "a launcher launches once";
}

TEST_P(TexturedLauncherScene, TheFallingPieceEasesItsSpeedAndGoesAfterSixteenSteps) {
    const uint32_t o = place(kKind, 300.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    put(o, GameObject::target_velocity[0], 3.0f);
    put(o, GameObject::velocity_step[0], 1.0f);
    // From rest, a step of 1 a frame gives 1, 2, then 3.
    step(3);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 3.0f);
    EXPECT_GT(x(o), 300.0f);
    // Steps are counted on the fall's calls 1, 3, 5 and so on, so the sixteenth comes on call 31.
    // Thirty frames after the first step the piece is still there, and three more take it past
    // that call.
    step(27);
    EXPECT_TRUE(live(o)) << "sixteen steps of two frames";
    step(3);
    EXPECT_FALSE(live(o));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TexturedLauncherScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
