// The sliding block in a scene on the real object core, work memory,
// category lists, probes on a tile floor, colour toggle and sound
// requests, at its link address and elsewhere: it slides at rest,
// untouchable; the camera's trigger launches it with its sound, it falls
// onto the floor, bounces, lands, waits and runs away from the player with
// its sound every frame; the colour toggle turns it and makes it hop.
#include <algorithm>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/sliding_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::address_of;
using game::CameraRecord;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::SlidingBlockOverlay;
using Work = game::SlidingBlockWork;

// kRom picks the overlay image; kLink is one of the two load addresses used at the bottom.
constexpr uint32_t kRom = 0xD76020, kLink = 0x8064DCD0;
constexpr uint16_t kDownKind = Data::kFirstKind;  // slides down, launched upward

// Builds a whole scene and then the block's own tables, so a test only places the object and steps
// frames. The state changes come from the block's code, driven by the floor, the camera record and
// the player.
class SlidingBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SlidingBlockScene() {
        // The scene has to exist before the overlay is loaded into it, and base has to be known
        // before any table is written.
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Indexed by sub-state, so the order must match the numbers the tests compare with, such
        // as Data::kFly. Slot 0 holds no routine.
        const uint32_t states[6] = {0,
                                    address_of<sliding_block_state_rest>(),
                                    address_of<sliding_block_state_fly>(),
                                    address_of<sliding_block_state_turn_upright>(),
                                    address_of<sliding_block_state_landed>(),
                                    address_of<sliding_block_state_run>()};
        for (uint32_t s = 0; s < 6; s++) word(Data::kStates + Data::kStateRow + 4 * s, states[s]);
        // The slide at rest is a loop of six steps: wait, start out, slide out, then the same
        // three going back. The wait routine appears twice.
        const uint32_t steps[6] = {
            address_of<sliding_block_step_wait>(),       address_of<sliding_block_step_start_out>(),
            address_of<sliding_block_step_slide_out>(),  address_of<sliding_block_step_wait>(),
            address_of<sliding_block_step_start_back>(), address_of<sliding_block_step_slide_back>()};
        for (uint32_t s = 0; s < 6; s++) word(Data::kSlideSteps + 4 * s, steps[s]);
        for (uint32_t i = 0; i < Data::kRunDelayCount; i++) word(Data::kRunDelays + 4 * i, 4 - i);
        const std::pair<uint32_t, float> values[] = {{Data::kToggleStepY, 0.25f}, {Data::kSlideRise, 0.5f},
                                                     {Data::kSlideFall, 0.5f},    {Data::kLaunchZ, 0.0f},
                                                     {Data::kLaunchStepX, 0.1f},  {Data::kLaunchStepY, 0.25f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        const uint32_t kind = add_overlay_kind(kDownKind, kRom);
        // The kind needs image data to point at, so it gets a block of scene memory.
        put(kind, game::ObjKindDesc::image_data, scene_memory(2048));
        // Probe 0 above, 1 below (it meets the floor), then the two sides.
        set_probe_points(kDownKind, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}}, ProbeHeader::kFloorStop);
        place_standard_probe_handler();
        set_box(kDownKind, 8, 8);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    int sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    // Follows the object to its probe set and then to the header, and reads whether it is in the
    // second contact list at this moment, not whether it has asked to be.
    bool targeted(uint32_t o) const {
        return get(get(get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::in_list[1]) != 0;
    }
    // Checks before it steps, so it returns 0 if the block is already in the wanted sub-state, and
    // otherwise the number of frames stepped. -1 means the limit passed without reaching it, hence
    // the ASSERT_GE against 0 in the test.
    int run_to(uint32_t o, int to, int limit) {
        for (int n = 0; n <= limit; n++) {
            if (sub(o) == to) return n;
            step();
        }
        return -1;
    }
    // Counts all requests for this sound so far, so later checks compare with a count taken
    // earlier.
    uint32_t count(int32_t id) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<uint32_t>(std::count(s.begin(), s.end(), id));
    }
    uint32_t base = 0;
};

TEST_P(SlidingBlockScene, SlidesIsLaunchedLandsAndRunsAway) {
    const uint32_t o = place(kDownKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    // 200 is 11001000 in binary, and shifted right by four its low two bits are 00, which gives
    // variant 1.
    EXPECT_EQ(get(o, GameObject::variant), 1) << "x 200 has bits 4-5 clear";
    EXPECT_FALSE(targeted(o)) << "untouchable at rest";
    step(20);
    EXPECT_EQ(x(o), 200.0f);
    EXPECT_GT(y(o), 100.0f) << "sliding down its angle";
    EXPECT_LE(y(o), 116.0f);

    // Set for a single frame and cleared again, so the trigger is seen once.
    put(camera(), CameraRecord::shake_left, uint8_t{1});
    step();
    put(camera(), CameraRecord::shake_left, uint8_t{0});
    ASSERT_EQ(sub(o), Data::kFly);
    EXPECT_EQ(count(Data::kLaunchSound), 1u);
    EXPECT_TRUE(targeted(o)) << "touchable once launched";
    const float launched_y = y(o);
    step(3);
    // Smaller y is higher.
    EXPECT_LT(y(o), launched_y) << "thrown upward, against its angle";

    ASSERT_GE(run_to(o, Data::kTurn, 200), 0) << "bounced on the floor";
    ASSERT_GE(run_to(o, Data::kLanded, 200), 0) << "landed upright";
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 0.0f);
    const int waited = run_to(o, Data::kRun, 100);
    // The wait after landing is accepted as 40 or 41 frames.
    EXPECT_GE(waited, 40);
    EXPECT_LE(waited, 41);
    EXPECT_EQ(get(o, GameObject::pose), 1) << "the player is to its left";
    const float ran_from = x(o);
    const uint32_t runs = count(Data::kRunSound);
    step(30);
    EXPECT_GT(x(o), ran_from + 20.0f) << "running right, away from the player";
    EXPECT_EQ(count(Data::kRunSound), runs + 30) << "its sound every frame";

    // The colour toggle turns it (0 -> 3 -> 1 ...) and makes it hop.
    const uint32_t turns = count(618);
    // Both camera flags are raised for one frame only, so the block turns once; the variant goes
    // to 2 and its sideways speed to 0.
    put(camera(), CameraRecord::landed, uint8_t{1});
    put(camera(), CameraRecord::landed_next, uint8_t{1});
    step();
    put(camera(), CameraRecord::landed, uint8_t{0});
    put(camera(), CameraRecord::landed_next, uint8_t{0});
    EXPECT_EQ(sub(o), Data::kTurn);
    EXPECT_EQ(get(o, GameObject::variant), 2);
    EXPECT_EQ(count(618), turns + 1);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);
    ASSERT_GE(run_to(o, Data::kLanded, 200), 0) << "down again after its hop";
    // The hop from the colour toggle does not count as a launch: the only one recorded is the
    // camera's.
    EXPECT_EQ(get(w, Work::launches), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SlidingBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
