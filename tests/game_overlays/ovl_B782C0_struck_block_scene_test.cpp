// A struck block in a scene on the real object core, at its link address
// and elsewhere: the player running up into it from below strikes it; it
// jumps, gives out its content at the top of the jump (a stage flag with
// its sound), comes back down to its rest height, squashes and is at rest
// again. Struck from the side, or by the player falling, nothing happens.
// Removed, it gives back its work.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/struck_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::StruckBlockOverlay;
using W = game::StruckBlockWork;

constexpr uint32_t kRom = 0xB782C0, kLink = 0x8040C600;
constexpr uint16_t kKind = 0x4087;  // the plain block: strike parameter 2, one content
constexpr uint32_t kResting = 1, kJump = 2, kSquash = 3, kRestore = 4;
constexpr float kRestY = 100.0f;

class StruckBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StruckBlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + D::kStateTable + D::kStateRow;
        const std::pair<uint32_t, uint32_t> states[] = {{kResting, game::address_of<struck_block_state_rest>()},
                                                        {kJump, game::address_of<struck_block_state_jump>()},
                                                        {kSquash, game::address_of<struck_block_state_squash>()},
                                                        {kRestore, game::address_of<struck_block_state_restore>()}};
        for (const auto& [sub, routine] : states) mem().write<uint32_t>(row + 4 * sub, routine);
        mem().write<uint32_t>(base + D::kStrikes + 4 * 2, game::address_of<struck_block_strike_jump>());
        mem().write<uint32_t>(base + D::kContents + 4 * 2, game::address_of<struck_block_content_flag_1>());
        mem().write<uint32_t>(base + D::kRockings, game::address_of<struck_block_rock_negative>());
        mem().write<uint32_t>(base + D::kRockings + 4, game::address_of<struck_block_rock_positive>());
        for (uint32_t i = 0; i < 3; i++) {
            mem().write<float>(base + D::kJumpScale + 4 * i, i == 1 ? 1.5f : 1.0f);
            mem().write<float>(base + D::kJumpScaleStep + 4 * i, 0.125f);
        }
        add_overlay_kind(kKind, kRom);
        set_probe_points(kKind, {{0, 16, 0}});
        offset = scene_memory(12);
        half = scene_memory(12);
        mem().write<float>(half, 16.0f);
        mem().write<float>(half + 4, 30.0f);
    }
    // A contact of the player as the contact pass reports it: the block's
    // offset from the player and the half-size of the two boxes.
    void touch(uint32_t block, float dx, float dy, float player_vy) {
        mem().write<float>(offset, dx);
        mem().write<float>(offset + 4, dy);
        put(player, GameObject::velocity[1], player_vy);
        const uint32_t header = get(get(block, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), block, player, offset, half);
    }

    uint32_t base = 0, offset = 0, half = 0;
};

TEST_P(StruckBlockScene, StruckFromBelowItJumpsGivesItsContentAndSettles) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t block = place(kKind, 200.0f, kRestY);
    step();
    ASSERT_TRUE(live(block));
    const uint32_t w = get(block, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(block, GameObject::sub_state), kResting);

    // From the side, and from below while falling: no strike.
    touch(block, 30.0f, -2.0f, -3.0f);
    touch(block, 0.0f, -20.0f, 2.0f);
    step();
    EXPECT_EQ(get(block, GameObject::sub_state), kResting);

    touch(block, 0.0f, -20.0f, -3.0f);
    EXPECT_EQ(get(block, GameObject::sub_state), kJump);
    float top = kRestY;
    int frames = 0;
    for (; frames < 60 && get(block, GameObject::sub_state) == kJump; frames++) {
        step();
        top = std::min(top, y(block));
    }
    EXPECT_LT(top, kRestY - 10.0f) << "it jumped";
    EXPECT_EQ(y(block), kRestY) << "back at its rest height";
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::content_flags[0]), 1u) << "its content given at the top";
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kFlagSound)});
    EXPECT_EQ(get(w, W::count), 0u);
    for (frames = 0; frames < 60 && get(block, GameObject::sub_state) != kResting; frames++) step();
    EXPECT_EQ(get(block, GameObject::sub_state), kResting) << "squashed, restored, at rest";
    EXPECT_EQ(y(block), kRestY);

    caller.call(object_destroy, block);
    step(3);
    EXPECT_FALSE(live(block));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StruckBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
