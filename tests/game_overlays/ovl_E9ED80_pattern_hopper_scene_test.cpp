// The pattern hopper in a scene on the real object core, motion and probe
// collision, at its link address and elsewhere: it rises from its start,
// falls onto the floor and lands with its sound, and goes through its
// pattern of a jump in place, a travelling jump and a high jump, each with
// its sound; with the player behind it, it turns to him before jumping.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pattern_hopper.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using D = game::PatternHopperOverlay;
using W = game::PatternHopperWork;

constexpr uint32_t kRom = 0xE9ED80, kLink = 0x807A0F40;
constexpr uint16_t kKind = 0x403B;
constexpr float kFloorTop = 160.0f;

class PatternHopperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PatternHopperScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 64.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t states[9] = {
            game::address_of<pattern_hopper_start>(), game::address_of<pattern_hopper_crouch>(),
            game::address_of<pattern_hopper_rise>(),  game::address_of<pattern_hopper_apex>(),
            game::address_of<pattern_hopper_fall>(),  game::address_of<pattern_hopper_decide>(),
            game::address_of<pattern_hopper_turn>(),  game::address_of<pattern_hopper_turn_end>(),
            game::address_of<pattern_hopper_pause>()};
        // Every sub-state falls at up to 3 in steps of a quarter and shows two
        // frames (poses 0 and 1).
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            const uint32_t d = motions + MotionDescriptor::kSize * face;
            mem().write<float>(d + 12, 3.0f);
            mem().write<float>(d + 24, 0.25f);
        }
        const uint32_t frames = scene_memory(4);
        mem().write<uint8_t>(frames + 1, 1);
        for (uint32_t s = 0; s < 9; s++) {
            mem().write<uint32_t>(base + D::kStateTable + 4 * s, states[s]);
            mem().write<uint32_t>(base + D::kMotions + 4 * s, motions);
            mem().write<uint32_t>(base + D::kFrameLists + 4 * s, frames);
            mem().write<uint8_t>(base + D::kFrameCounts + s, 2);
        }
        for (uint32_t p = 0; p < 2; p++) {
            mem().write<float>(base + D::kScaleX + 4 * p, 1.0f);
            mem().write<float>(base + D::kScaleY + 4 * p, 1.0f);
        }
        // Its pattern: in place, travelling, high.
        const uint8_t pattern[3] = {0x00, 0x10, 0x01};
        for (uint32_t j = 0; j < 3; j++) mem().write<uint8_t>(base + D::kPatterns + j, pattern[j]);
        mem().write<float>(base + D::kLandingSlide, 0.5f);
        mem().write<float>(base + D::kHighJumpSpeed, -4.0f);
        add_overlay_kind(kKind, kRom);
        // Probe 0 at the centre, 1 at the feet, 2 at the front.
        set_probe_points(kKind, {{0, 0, 0}, {0, 12, 0}, {-10, 0, 0}},
                         game::ProbeHeader::kFloorStop | game::ProbeHeader::kWallStop);
        place_standard_probe_handler();
    }
    // Steps until the hopper enters `sub`, at most `limit` frames; the frames taken.
    int step_until(uint32_t o, uint8_t sub, int limit = 200) {
        for (int i = 1; i <= limit; i++) {
            step();
            if (get(o, GameObject::sub_state) == sub) return i;
        }
        return -1;
    }
    uint32_t base = 0;
};

TEST_P(PatternHopperScene, LandsAndJumpsItsPatternWithItsSounds) {
    const uint32_t hopper = place(kKind, 200.0f, 140.0f);
    step();
    ASSERT_TRUE(live(hopper));
    step();
    EXPECT_EQ(get(hopper, GameObject::sub_state), D::kRise);
    EXPECT_EQ(get(hopper, GameObject::motion_index), 0) << "the player is to the left";
    ASSERT_GT(step_until(hopper, D::kFall), 0);
    ASSERT_GT(step_until(hopper, D::kPause), 0);
    EXPECT_NEAR(y(hopper) + 12.0f, kFloorTop, 2.0f) << "on the floor";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kLandingSound}));

    // Three jumps: in place, travelling left, high; each lands again.
    std::vector<float> xs, tops;
    for (int jump = 0; jump < 3; jump++) {
        SCOPED_TRACE(jump);
        const float x0 = x(hopper);
        ASSERT_GT(step_until(hopper, D::kCrouch), 0);
        float top = y(hopper);
        for (int i = 0; i < 200 && get(hopper, GameObject::sub_state) != D::kPause; i++) {
            step();
            top = std::min(top, y(hopper));
        }
        ASSERT_EQ(get(hopper, GameObject::sub_state), D::kPause);
        xs.push_back(x(hopper) - x0);
        tops.push_back(top);
    }
    EXPECT_EQ(xs[0], 0.0f);
    EXPECT_LT(xs[1], 0.0f) << "travelling the way it faces";
    EXPECT_EQ(xs[2], 0.0f);
    EXPECT_LT(tops[2], tops[0]) << "the high jump";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kLandingSound, D::kJumpSound, D::kLandingSound, D::kJumpSound,
                                                 D::kLandingSound, D::kJumpSound, D::kLandingSound}));
    EXPECT_EQ(get(get(hopper, GameObject::work), W::jump), 0) << "round to the first jump";
}

TEST_P(PatternHopperScene, TurnsToThePlayerBehindItWithoutASound) {
    const uint32_t hopper = place(kKind, 200.0f, 140.0f);
    step(2);
    ASSERT_GT(step_until(hopper, D::kPause), 0);
    put(player, GameObject::local_pos[0], 300.0f);
    ASSERT_GT(step_until(hopper, D::kTurn), 0);
    const size_t sounds_at_turn = one_shots().size();
    ASSERT_GT(step_until(hopper, D::kTurnEnd), 0);
    EXPECT_EQ(get(hopper, GameObject::motion_index), 1) << "now toward the player";
    ASSERT_GT(step_until(hopper, D::kCrouch), 0);
    EXPECT_EQ(one_shots().size(), sounds_at_turn + 1);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(D::kJumpSound));
    EXPECT_EQ(get(get(hopper, GameObject::work), W::jump), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatternHopperScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
