// Staged step sequences played in a scene on the game's object run, its
// step chains, counted runs and sound requests: a speed-gated sequence runs
// its lead-in, then holds its last step until the object's speed comes into
// the window, and only then runs on; a repeat-counted sequence repeats its
// middle part as often as the work record counts, sounding each repeat, and
// then runs back to its first step; a stick-paced run goes at the pace the
// processed stick of the game's input update sets.
#include <algorithm>
#include <vector>

#include "game/records/animation_slot.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/step_block.h"
#include "game/records/stream.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::StepChain;
using game::StreamPage;
using zadove::test::FakeFunction;

constexpr uint16_t kStaged = 0x4103;
constexpr uint32_t kSteps = 24;
constexpr int32_t kSpeedGateSound = 0x1B, kSecondRepeatSound = 0x0E;
constexpr float kSpeedLow = 1.0f, kSpeedHigh = 2.0f;

class StagedSequenceScene : public zadove::test::SceneTest {
protected:
    StagedSequenceScene() {
        start_scene();
        // Every step shows its own pose; the pages' ROM reads stand in.
        pages = scene_memory(kSteps * StreamPage::kSize);
        for (uint32_t p = 0; p < kSteps; p++) put(pages + StreamPage::kSize * p, StreamPage::block, 0x00200000u);
        poses = scene_memory(2 * kSteps);
        for (uint32_t i = 0; i < kSteps; i++) mem().write<uint16_t>(poses + 2 * i, static_cast<uint16_t>(i));
        replace<rom_read_segmented>("ROM read");
        put(game::SequenceData::speed_low, kSpeedLow);
        put(game::SequenceData::speed_high, kSpeedHigh);

        // The kind's frame as the shared states run a staged sequence: the
        // chain's step routine, once a frame.
        FakeFunction& frame = routine("staged frame").does([](uint8_t* rdram, zadove_context* ctx) {
            game::call<step_chain_run>(rdram, ctx, game::arg_u32(rdram, ctx, 0));
        });
        FakeFunction& init =
            routine("staged init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
                const uint32_t o = game::arg_u32(rdram, ctx, 0);
                EXPECT_NE(game::call<object_work_alloc>(rdram, ctx, o, kPlayerWorkSize), 0) << "no work record";
                game::ObjGfx::draw_a.set(rdram, GameObject::gfx.get(rdram, o),
                                         static_cast<uint32_t>(game::call<stream_record_create>(rdram, ctx)));
                GameObject::state_routine.set(rdram, o, frame_at);
            });
        const uint32_t desc = add_kind_with_init(kStaged, init.addr());
        const uint32_t data = scene_memory(0x40);
        put(data, game::KindDescriptor::animation_bank, 0x00220000u);
        put(desc, game::ObjKindDesc::descriptor, data);
        put(desc, game::ObjKindDesc::animation, pages);
    }

    // A chain of every step, entered by `entry`, and an object playing it
    // as both chains of its pair.
    uint32_t start(uint32_t entry, uint32_t ticks) {
        const uint32_t o = place(kStaged, 120.0f, 100.0f);
        step();
        EXPECT_TRUE(live(o));
        const uint32_t chain = scene_memory(StepChain::kSize);
        record<StepChain>(chain)
            .set(StepChain::step_count, kSteps)
            .set(StepChain::ticks_per_step, ticks)
            .set(StepChain::entry_routine, entry)
            .set(StepChain::pose_numbers, poses);
        chains.push_back(chain);
        caller.call(step_chain_pair_start, o, chain, chain);
        return o;
    }
    uint16_t pose(uint32_t o) const { return get(o, GameObject::frame_id); }
    // The game's input update installed, with angles in degrees.
    void with_stick() {
        place_math_constants();
        put(game::StickData::test_degrees, 3.14159265f);
        put(game::StickData::angle_degrees, 3.14159265f);
        caller.call(stick_input_install);
    }
    // Frames of play with the raw stick held: the input hook, then the
    // object run; the pose of each.
    std::vector<uint16_t> stick_frames(uint32_t o, int n, int8_t raw_x, int8_t raw_y) {
        std::vector<uint16_t> shown;
        for (int i = 0; i < n; i++) {
            put(pad(), game::PadState::stick_x, raw_x);
            put(pad(), game::PadState::stick_y, raw_y);
            caller.call_addr(get(game::GameGlobals::kAddress, game::GameGlobals::input_hook));
            step();
            shown.push_back(pose(o));
        }
        return shown;
    }
    std::vector<uint16_t> poses_over(uint32_t o, int frames) {
        std::vector<uint16_t> shown;
        for (int i = 0; i < frames; i++) {
            step();
            shown.push_back(pose(o));
        }
        return shown;
    }

    uint32_t pages = 0, poses = 0;
    std::vector<uint32_t> chains;
};

TEST_F(StagedSequenceScene, TheSpeedGateHoldsTheLastStepUntilTheSpeedIsInTheWindow) {
    const uint32_t o = start(game::function_address<step_speed_gate_enter>, 1);
    // The entry sounds at the object and paces the pair at two frames a step.
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSpeedGateSound}));
    EXPECT_EQ(get(chains[0], StepChain::ticks_per_step), 2u);
    put(o, GameObject::velocity[0], 5.0f);

    // Four counts: three advances, then the gate.
    EXPECT_EQ(poses_over(o, 8), (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 3}));
    // Too fast (and then too slow): the last step holds.
    EXPECT_EQ(poses_over(o, 6), (std::vector<uint16_t>(6, 3)));
    put(o, GameObject::velocity[0], 0.5f);
    EXPECT_EQ(poses_over(o, 4), (std::vector<uint16_t>(4, 3)));
    // In the window: one more counted run of three counts from where it stood.
    put(o, GameObject::velocity[0], 1.5f);
    EXPECT_EQ(poses_over(o, 1), (std::vector<uint16_t>{3}));
    EXPECT_EQ(poses_over(o, 8), (std::vector<uint16_t>{3, 4, 4, 5, 5, 5, 5, 5}));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSpeedGateSound}));
}

TEST_F(StagedSequenceScene, TheSecondRepeatRunsItsPartAsOftenAsCountedAndThenRunsBack) {
    const uint32_t o = start(game::function_address<step_second_repeat_enter>, 1);
    put(get(o, GameObject::work), ObjWork::second_repeats_left, 2);
    EXPECT_TRUE(one_shots().empty());

    std::vector<uint16_t> expected = {1, 2, 3, 4, 5, 6, 7};  // the lead-in into the part
    for (uint16_t s = 8; s <= 15; s++) expected.push_back(s);
    expected.push_back(7);  // the count allows one repeat
    for (uint16_t s = 8; s <= 15; s++) expected.push_back(s);
    for (int s = 6; s >= 0; s--) expected.push_back(static_cast<uint16_t>(s));  // run back
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(poses_over(o, static_cast<int>(expected.size())), expected);
    // The part's start sounds each time, the run back does not.
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSecondRepeatSound, kSecondRepeatSound}));
    EXPECT_EQ(get(get(o, GameObject::work), ObjWork::second_repeats_left), 0);
}

// A count already spent closes the part after its first run.
TEST_F(StagedSequenceScene, ASpentSecondCountClosesAfterOneRun) {
    const uint32_t o = start(game::function_address<step_second_repeat_enter>, 1);
    put(get(o, GameObject::work), ObjWork::second_repeats_left, 0);
    std::vector<uint16_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 5, 4, 3, 2, 1, 0, 0};
    EXPECT_EQ(poses_over(o, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSecondRepeatSound}));
}

// The stick run: at rest it takes a step every two frames; the stick
// pushed up a little slows it to one every ten, and the run ends back at
// its first step to wait for the next direction.
TEST_F(StagedSequenceScene, TheStickRunGoesAtThePaceOfTheProcessedStick) {
    with_stick();
    const uint32_t o = start(game::function_address<step_vertical_run_enter>, 100);
    auto frames = [&](int n, int8_t raw_y) { return stick_frames(o, n, 0, raw_y); };
    // No direction yet: it waits on its first step.
    EXPECT_EQ(frames(3, 0), (std::vector<uint16_t>(3, 0)));
    put(get(o, GameObject::work), ObjWork::lift_mode, static_cast<uint8_t>(1));
    EXPECT_EQ(frames(9, 0), (std::vector<uint16_t>{0, 0, 0, 1, 1, 2, 2, 3, 3}));
    // Pushed a little, past the dead zone.
    std::vector<uint16_t> slow(10, 4);
    slow.push_back(5);
    EXPECT_EQ(frames(11, 30), slow);
    EXPECT_GT(get(game::GameGlobals::stick.at(game::GameGlobals::kAddress), game::StickInput::y), 0);
    // At rest again: the remaining steps to the last, then the wait.
    put(get(o, GameObject::work), ObjWork::lift_mode, static_cast<uint8_t>(0));
    const std::vector<uint16_t> rest = frames(30, 0);
    EXPECT_EQ(*std::max_element(rest.begin(), rest.end()), 14);
    EXPECT_EQ(rest.back(), 0);
    EXPECT_EQ(get(GameObject::step_block.at(o), game::ObjStepBlock::routine),
              game::function_address<step_vertical_run_wait>);
}

// The lean: a step a frame toward the lean the processed stick asks, on
// the scale of the side it points to.
TEST_F(StagedSequenceScene, TheLeanFollowsTheStickAStepAFrame) {
    const int32_t offsets[] = {0, 10, 20, 30};  // facing 0: toward -x, toward +x; facing 1 likewise
    for (uint32_t i = 0; i < 4; i++) put(game::StepData::lean_offsets[i], offsets[i]);
    with_stick();
    const uint32_t o = start(game::function_address<step_stick_lean_enter>, 1);
    EXPECT_EQ(pose(o), 0);
    // Fully right (the rim snap gives the full lean of 9 at once): up the
    // +x scale a step a frame.
    EXPECT_EQ(stick_frames(o, 11, 80, 0), (std::vector<uint16_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19}));
    // Fully left: the same lean on the other scale at once.
    EXPECT_EQ(stick_frames(o, 1, -80, 0), (std::vector<uint16_t>{9}));
    // Let go: the smoothed stick still asks a little lean for a frame; the
    // lean comes back a step a frame.
    EXPECT_EQ(stick_frames(o, 10, 0, 0), (std::vector<uint16_t>{8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
}

}  // namespace
