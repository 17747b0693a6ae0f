// The startler in a scene on the real object core, step chains and sound
// requests, at its link address and elsewhere: watching ahead, it jumps up
// with its alarm when the player comes within reach in front of it, and
// with nobody there it moves on to the sub-mode its decision table picks,
// with its look sound.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/startler.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StartlerFrame;
using Data = game::StartlerOverlay;

constexpr uint32_t kRom = 0xBCC6B0, kLink = 0x8046C450;
constexpr uint16_t kKind = 0x4350;
constexpr uint8_t kWatchAhead = 1, kChoiceA = 2, kJump = 9, kJumpFall = 10;
constexpr int32_t kAlarmSound = 75, kLookSound = 76;
constexpr float kX = 200.0f, kY = 144.0f;

class StartlerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StartlerScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        setup.player_x = 900.0f;
        setup.player_y = kY;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const std::pair<uint8_t, uint32_t> states[] = {{kWatchAhead, game::address_of<startler_state_watch_ahead>()},
                                                       {kChoiceA, game::address_of<startler_state_decide>()},
                                                       {kJump, game::address_of<startler_state_alarm_jump>()},
                                                       {kJumpFall, game::address_of<startler_state_alarm_jump>()}};
        for (const auto& [sub, routine] : states) image_word(Data::kStateTable + 4 * (Data::kSubModes + sub), routine);
        for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(base + Data::kDecisions + i, kChoiceA);
        // Every sub-mode falls at a quarter a frame up to 4, on step entry 0.
        const uint32_t motions = scene_memory(2 * game::CompactMotion::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            put(motions + game::CompactMotion::kSize * face, game::CompactMotion::limit_y, 4.0f);
            put(motions + game::CompactMotion::kSize * face, game::CompactMotion::step_y, 0.25f);
        }
        for (uint32_t sub = 0; sub < Data::kSubModes; sub++) image_word(Data::kMotions + 4 * sub, motions);
        const uint32_t entry = base + Data::kStepEntries, poses = scene_memory(16),
                       frames = scene_memory(2 * StartlerFrame::kSize);
        put(entry, game::StepChain::step_count, 2u);
        put(entry, game::StepChain::ticks_per_step, 4u);
        put(entry, game::ObjStateEntry::start_routine, game::function_address<object_steps_start_forward>);
        put(entry, game::ObjStateEntry::frame_ids, poses);
        for (uint32_t k = 0; k < 2; k++) {
            put(frames + StartlerFrame::kSize * k, StartlerFrame::scale_x, 1.0f);
            put(frames + StartlerFrame::kSize * k, StartlerFrame::scale_y, 1.0f);
        }
        image_word(Data::kFrameTables, frames);
        add_overlay_kind(kKind, kRom);
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(StartlerScene, JumpsWithItsAlarmWhenThePlayerComesInFront) {
    const uint32_t s = place(kKind, kX, kY);
    step(5);
    ASSERT_TRUE(live(s));
    EXPECT_EQ(get(s, GameObject::sub_state), kWatchAhead);
    EXPECT_TRUE(one_shots().empty());

    // Facing 0 it looks toward negative x: 40 that way is within reach.
    put(player, GameObject::local_pos[0], kX - 40.0f);
    step();
    EXPECT_EQ(get(s, GameObject::sub_state), kJump);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kAlarmSound});
    const float top = y(s);
    step(4);
    EXPECT_LT(y(s), top) << "rising";
    int frames = 0;
    for (; frames < 40 && get(s, GameObject::sub_state) == kJump; frames++) step();
    EXPECT_EQ(get(s, GameObject::sub_state), kJumpFall) << "falling once the rise is spent";
    EXPECT_GE(get(s, GameObject::velocity[1]), 0.0f);
}

TEST_P(StartlerScene, WithNobodyInFrontMovesOnAsItsTableSays) {
    const uint32_t s = place(kKind, kX, kY);
    step();
    // Behind it is not in front of it.
    put(player, GameObject::local_pos[0], kX + 40.0f);
    step(29);
    EXPECT_EQ(get(s, GameObject::sub_state), kWatchAhead);
    step();
    EXPECT_EQ(get(s, GameObject::sub_state), kChoiceA);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kLookSound});
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StartlerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
