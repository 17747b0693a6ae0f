// Lanes 7 and 8 give their music cues once per zone of their ladders as the
// frame timer passes the marks, with the stage-controller overlay at its
// link address and moved.
#include <initializer_list>
#include <vector>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace stage_music_cues_test {
namespace {

using namespace game;

constexpr uint32_t kObject = 0x80180000, kWork = 0x80200000;

// A zone of lane 7's ladders, from the bottom up: the timer and the flag it
// newly sets (99: none).
struct LaneSevenZone {
    float t;
    uint32_t flag;
};

class MusicCueTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MusicCueTest() : base(GetParam()) {
        EXPECT_TRUE(zadove::test::load_game_overlay(StageCtlOverlay::kRom, base));
        put(kObject, GameObject::work, kWork);
        // Marks T0-T8, and the four of lane 7's first ladder.
        const float marks[9] = {700.0f, 640.0f, 630.0f, 620.0f, 500.0f, 700.0f, 640.0f, 500.0f, 420.0f};
        for (uint32_t i = 0; i < 9; i++) mem().write<float>(base + StageCtlOverlay::music_cue_marks + 4 * i, marks[i]);
        const float first_marks[4] = {590.0f, 570.0f, 550.0f, 530.0f};
        for (uint32_t i = 0; i < 4; i++)
            mem().write<float>(base + StageCtlOverlay::lane7_first_marks + 4 * i, first_marks[i]);
        cue = &replace<stage_controller_sound_numbered_cue>("cue sound");
        sound552 = &replace<stage_controller_sound_top_cue>("sound 552");
        sound551 = &replace<stage_controller_sound_zone_cue>("sound 551");
    }
    void option(uint32_t bits) {
        put(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::option_word, bits << 26);
    }
    void timer(float t) { put(kWork, StageCtlWork::frame_timer, t); }
    // Runs lane 7's handler twice in each zone: the flags set so far, and
    // one sound for each zone.
    void run_lane_seven(uint32_t bits, std::initializer_list<LaneSevenZone> zones) {
        option(bits);
        const uint32_t flags = StageCtlWork::lane7_cue_flags.at(kWork);
        std::vector<int32_t> expected(8, 0);
        for (auto z : zones) {
            timer(z.t);
            for (int pass = 0; pass < 2; pass++)
                EXPECT_EQ(caller.call(stage_controller_lane_7_cues, 0, 0, 2, 20, kObject), 1);
            if (z.flag != 99) expected[z.flag] = 1;
            for (uint32_t n = 0; n < 8; n++) {
                EXPECT_EQ(mem().read<int32_t>(flags + 4 * n), expected[n]) << "t = " << z.t << ", flag " << n;
            }
        }
        EXPECT_EQ(sound551->calls().size(), 6u);
        EXPECT_EQ(sound552->calls().size(), 1u);
    }

    const uint32_t base;
    zadove::test::FakeFunction *cue = nullptr, *sound552 = nullptr, *sound551 = nullptr;
};

TEST_P(MusicCueTest, LaneEightFirstLadderGivesEachZonesCueOnce) {
    option(0);
    const uint32_t flags = StageCtlWork::lane8_cue_flags.at(kWork);
    timer(80.0f);
    caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject);
    EXPECT_EQ(cue->calls().size(), 0u);
    EXPECT_EQ(mem().read<int32_t>(flags + 24), 0);
    timer(100.0f);  // the low zone: flag 6 set, no cue
    caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject);
    EXPECT_EQ(cue->calls().size(), 0u);
    EXPECT_EQ(mem().read<int32_t>(flags + 24), 1);
    const struct {
        float t;
        uint32_t flag, cue;
    } zones[] = {{500.0f, 0, 1}, {600.0f, 3, 2}, {640.0f, 5, 3}, {660.0f, 2, 4}, {700.0f, 4, 5}, {720.0f, 1, 6}};
    for (auto z : zones) {
        timer(z.t);
        for (int pass = 0; pass < 2; pass++) caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject);
        EXPECT_EQ(mem().read<int32_t>(flags + 4 * z.flag), 1) << "t = " << z.t;
        EXPECT_EQ(cue->last_call().arg(0), z.cue) << "t = " << z.t;
    }
    EXPECT_EQ(cue->calls().size(), 6u);             // once per zone
    EXPECT_EQ(mem().read<int32_t>(flags + 24), 0);  // cue 6 ends the wobble mode
}

TEST_P(MusicCueTest, LaneEightWobbleAnglesTurnOnlyInTheWobbleMode) {
    option(1);
    timer(100.0f);  // the second ladder's low zone sets the mode
    put(kWork, StageCtlWork::lane8_wobble_angles[0], 354.0f);
    put(kWork, StageCtlWork::lane8_wobble_angles[1], 30.0f);
    EXPECT_EQ(caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject), 1);
    EXPECT_EQ(get(kWork, StageCtlWork::lane8_wobble_angles[0]), 0.0f);  // 360 wraps to 0
    EXPECT_EQ(get(kWork, StageCtlWork::lane8_wobble_angles[1]), 42.0f);
    put(kWork, StageCtlWork::lane8_wobble_mode, 0);
    timer(80.0f);
    caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::lane8_wobble_angles[1]), 0.0f);
    timer(450.0f);
    caller.call(stage_controller_lane_8_cues_and_wobble, 0, 0, 2, 20, kObject);
    EXPECT_EQ(cue->last_call().arg(0), 6u);
}

TEST_P(MusicCueTest, LaneSevenFirstLadderWithoutTheSoundOption) {
    // 480 and 600 themselves belong to the zones below them.
    run_lane_seven(0, {{480.0f, 99},
                       {490.0f, 6},
                       {520.0f, 3},
                       {540.0f, 1},
                       {560.0f, 2},
                       {580.0f, 4},
                       {595.0f, 5},
                       {600.0f, 99},
                       {601.0f, 0}});
}

TEST_P(MusicCueTest, LaneSevenSecondLadderWithTheSoundOption) {
    run_lane_seven(
        2, {{500.0f, 99}, {550.0f, 6}, {610.0f, 3}, {625.0f, 1}, {635.0f, 2}, {660.0f, 4}, {680.0f, 5}, {701.0f, 0}});
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MusicCueTest, ::testing::Values(StageCtlOverlay::kLink, 0x80600000u));

}  // namespace
}  // namespace stage_music_cues_test
