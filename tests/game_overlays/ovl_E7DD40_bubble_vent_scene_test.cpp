// The bubble vent in a scene on the real object core, sound requests and
// the real rising bubbles' overlay behind the particle hook, at two load
// addresses: the vent waits, starts with its sound, sends bubbles up into
// the water while it blows under its looping sound, closes (the loop
// stopped) and waits again; released, no sound is left playing.
#include <algorithm>
#include <vector>

#include "game/overlay_functions/ovl_E7E680.h"
#include "game/records/bubble_vent.h"
#include "game/records/game_object.h"
#include "game/records/rising_bubble.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using D = game::BubbleVentOverlay;
using Bubble = game::RisingBubbleOverlay;

constexpr uint32_t kRom = 0xE7DD40, kBubbleRom = 0xE7E680;
constexpr uint16_t kVentKind = 0x4650;
constexpr int32_t kSequenceFrames = 8;

class BubbleVentScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BubbleVentScene() {
        start_scene();
        place_math_constants();
        // Water above the floor.
        for (int row = 0; row < 10; row++) grid().row(row, 0, grid().columns() - 1, 0x1000);
        base = load_overlay(kRom, GetParam());
        bubbles = load_overlay(kBubbleRom, GetParam() + 0x10000);
        const uint32_t states[4] = {
            game::address_of<bubble_vent_state_wait>(), game::address_of<bubble_vent_state_start>(),
            game::address_of<bubble_vent_state_full>(), game::address_of<bubble_vent_state_close>()};
        // Each sub-state's pose record: a start that plays a sequence of eight frames.
        const uint32_t records = scene_memory(4 * 20 + 16);
        step_routine = &routine("sequence step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            const int32_t step = game::ObjStepBlock::step.get(rdram, block) + 1;
            game::ObjStepBlock::step.set(rdram, block, step % kSequenceFrames);
            ctx->r2 = step >= kSequenceFrames ? 1 : 0;
        });
        FakeFunction& start = routine("sequence start").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            game::ObjStepBlock::step.set(rdram, block, 0);
            game::ObjStepBlock::routine.set(rdram, block, step_routine->addr());
        });
        const uint32_t frames = records + 4 * 20;
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(base + D::kStateTable + 4 * sub, states[sub]);
            const uint32_t record = records + 20 * sub;
            mem().write<uint32_t>(base + D::kPoseRecords + 4 * sub, record);
            mem().write<uint32_t>(record + 8, start.addr());
            mem().write<uint32_t>(record + 12, frames);
        }
        mem().write<float>(base + D::kPushScale, 0.025f);
        mem().write<uint32_t>(bubbles + Bubble::kStateTable + 8, game::address_of<rising_bubble_state_rise>());
        mem().write<float>(bubbles + Bubble::kScaleBase, 1.0f);
        add_overlay_kind(kVentKind, kRom);
        add_overlay_kind(Bubble::kKind, kBubbleRom);
    }
    bool looping() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& s) { return s.first == static_cast<int32_t>(D::kLoopRow); });
    }
    uint32_t base = 0, bubbles = 0;
    FakeFunction* step_routine = nullptr;
};

TEST_P(BubbleVentScene, TheVentBlowsBubblesIntoTheWaterUnderItsSoundAndClosesAgain) {
    const uint32_t vent = place(kVentKind, 100.0f, 140.0f);
    step();
    ASSERT_TRUE(live(vent));
    const int32_t head_start = get(vent, GameObject::kind_word);
    EXPECT_GE(head_start, 0);
    EXPECT_LT(head_start, 64);
    // The wait lasts 120 frames less its random head start.
    step(119 - head_start);
    EXPECT_EQ(get(vent, GameObject::sub_state), 0u);
    EXPECT_TRUE(one_shots().empty());
    step();
    EXPECT_EQ(get(vent, GameObject::sub_state), 1u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(D::kStartSound)}));
    step(4);
    EXPECT_TRUE(looping());
    const std::vector<uint32_t> risen = objects_of_kind(Bubble::kKind);
    ASSERT_FALSE(risen.empty());
    for (uint32_t b : risen) EXPECT_LT(y(b), 140.0f) << "risen from the vent";

    // Full for 120 frames, then closing: the loop stops.
    step(kSequenceFrames - 4 + 120);
    EXPECT_EQ(get(vent, GameObject::sub_state), 3u);
    EXPECT_FALSE(looping());
    step(kSequenceFrames);
    EXPECT_EQ(get(vent, GameObject::sub_state), 0u);
    EXPECT_EQ(one_shots(),
              (std::vector<int32_t>{static_cast<int32_t>(D::kStartSound), static_cast<int32_t>(D::kCloseSound)}));

    // Released while blowing: the removal stops its sound.
    step(125);
    ASSERT_TRUE(looping());
    caller.call(object_tree_release, vent);
    step(4);
    EXPECT_FALSE(live(vent));
    EXPECT_FALSE(looping());
}

// The overlays link inside the scene's own record area, so they run at other addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BubbleVentScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
