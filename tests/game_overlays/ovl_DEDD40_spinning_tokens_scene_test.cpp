// The spinning tokens in a scene on the real object core, creation, attach,
// lists, camera and sound requests, at their link address and elsewhere:
// course tokens passed in turn by the player each chime and hop; let go,
// the token the run stopped at is collected, spins wide and hands out the
// reward for the passes while the others go with their layers. A row of
// tokens takes its place by the camera, and when its time is up the row
// bursts away, the first token ending the run.
#include <algorithm>
#include <vector>

#include "game/records/camera.h"
#include "game/records/flyer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/spinning_tokens.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CountRecord;
using game::GameGlobals;
using game::GameObject;
using zadove::test::SceneTest;
using zadove::test::SoundRequest;
using Data = game::SpinningTokensOverlay;
using Work = game::SpinningTokenWork;

constexpr uint32_t kRom = 0xDEDD40, kLink = 0x806D15C0;

// Each test runs twice, with the overlay at its link address and at 0x80600000, so a pointer that
// did not move with the code shows up as a failure.
class SpinningTokensScene : public SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinningTokensScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {0x45F6, 0x45F7, 0x45F8, 0x465E, 0x465F, 0x4660}) add_overlay_kind(kind, kRom);
        add_kind_with_init(Data::kLayerKind, routine("layer").addr());
        // The order here is the sub-state number: 0 to 4 are the course states, 5 to 8 the row
        // states. A token's sub-state picks its routine from this row, so a swapped pair would run
        // the wrong state.
        const uint32_t states[9] = {
            game::address_of<spinning_token_course_wait>(), game::address_of<spinning_token_course_hop>(),
            game::address_of<spinning_token_course_fade>(), game::address_of<spinning_token_course_collected>(),
            game::address_of<spinning_token_course_end>(),  game::address_of<spinning_token_row_count>(),
            game::address_of<spinning_token_row_wait>(),    game::address_of<spinning_token_row_turn>(),
            game::address_of<spinning_token_row_end>()};
        for (uint32_t i = 0; i < 9; i++)
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * i, states[i]);
        // These are values a float holds exactly, so repeated steps add up without rounding.
        // kRowOffset is the 50 taken off x in the row test below.
        for (const auto& [offset, value] : std::vector<std::pair<uint32_t, float>>{{Data::kCourseShrink, 0.25f},
                                                                                   {Data::kCourseGrow, 0.25f},
                                                                                   {Data::kCourseWidthGrowth, 0.5f},
                                                                                   {Data::kRowOffset, 50.0f},
                                                                                   {Data::kRowScale, 1.0f}})
            mem().write<float>(base + offset, value);
        // The tokens reach the run and the hook through pointers in the globals, so a test can
        // write the records directly and the next step sees the change.
        run = scene_memory(16);
        put(GameGlobals::kAddress, GameGlobals::count_record, run);
        hook = scene_memory(game::FlyerHook::kSize);
        put(GameGlobals::kAddress, GameGlobals::flyer_hook_block, hook);
    }
    void move_player(float x) {
        for (const auto field : {GameObject::local_pos, GameObject::world_pos}) put(player, field[0], x);
    }
    // Keeps the order of the requests and drops the other kinds, so comparing the whole vector
    // also proves that no further event was asked for.
    std::vector<int32_t> events() const {
        std::vector<int32_t> out;
        for (const SoundRequest& s : sounds())
            if (s.kind == SoundRequest::kEvent) out.push_back(s.id);
        return out;
    }
    int32_t count(int32_t id) const {
        const auto shots = one_shots();
        return static_cast<int32_t>(std::count(shots.begin(), shots.end(), id));
    }

    uint32_t base = 0, run = 0, hook = 0;
};

// The tokens stand at x 100, 140 and 180 with indices 0 to 2. Passes start at 1 and grow by one
// for each token the player's x has reached, so three tokens bring them to 4; the reward is one
// less, 3.
TEST_P(SpinningTokensScene, TheRunIsPassedInTurnAndTheLastTokenPassedGivesTheReward) {
    std::vector<int32_t> rewards;
    auto& reward = routine("reward").does(
        [&](uint8_t* rdram, zadove_context* ctx) { rewards.push_back(game::arg_s32(rdram, ctx, 1)); });
    put(hook, game::FlyerHook::routine, reward.addr());
    std::vector<uint32_t> tokens;
    for (uint16_t k = 0; k < 3; k++)
        tokens.push_back(place(static_cast<uint16_t>(0x45F6 + k), 100.0f + 40.0f * k, 100.0f));
    step();
    for (const uint32_t t : tokens) {
        ASSERT_TRUE(live(t));
        EXPECT_EQ(children(t).size(), 1u) << "its layer";
        EXPECT_EQ(get(t, GameObject::sub_state), Data::kCourseWait);
    }
    // A count of 0 leaves waiting tokens idle, so the run has to start at 1.
    put(run, CountRecord::passes, 1);
    put(get(player, GameObject::work), game::ObjWork::camera_flag, uint8_t{1});
    move_player(120.0f);
    // The second step must not count the first token again: it has left the wait state, and x 120
    // is still short of the next token at 140.
    step(2);
    EXPECT_EQ(get(run, CountRecord::passes), 2);
    EXPECT_EQ(get(tokens[0], GameObject::sub_state), Data::kCourseHop);
    EXPECT_EQ(get(tokens[1], GameObject::sub_state), Data::kCourseWait);
    move_player(200.0f);
    step(2);
    EXPECT_EQ(get(run, CountRecord::passes), 4);
    EXPECT_EQ(count(static_cast<int32_t>(Data::kPassSound)), 3);

    // Clearing the flag lets go of the run. The hop state collects the token whose index plus 2
    // equals the passes: 2 + 2 = 4 picks the third, while the first two are released.
    put(get(player, GameObject::work), game::ObjWork::camera_flag, uint8_t{0});
    step(2);
    EXPECT_FALSE(live(tokens[0]));
    EXPECT_FALSE(live(tokens[1]));
    ASSERT_TRUE(live(tokens[2]));
    EXPECT_EQ(get(tokens[2], GameObject::sub_state), Data::kCourseCollected);
    EXPECT_EQ(count(static_cast<int32_t>(Data::kCollectSound)), 1);
    EXPECT_TRUE(objects_of_kind(Data::kLayerKind).size() == 1u) << "the layers went with their tokens";

    step(200);
    EXPECT_FALSE(live(tokens[2]));
    EXPECT_TRUE(objects_of_kind(Data::kLayerKind).empty());
    EXPECT_EQ(rewards, (std::vector<int32_t>{3}));
    EXPECT_EQ(get(run, CountRecord::finish), CountRecord::kFinished);
    EXPECT_EQ(events(), (std::vector<int32_t>{static_cast<int32_t>(Data::kSmallRewardEvent)}));
}

TEST_P(SpinningTokensScene, TheRowStandsByTheCameraAndBurstsWhenTheTimeIsUp) {
    std::vector<uint32_t> row;
    for (uint16_t k = 0; k < 3; k++) row.push_back(place(static_cast<uint16_t>(0x465E + k), 0.0f, 0.0f));
    // One step goes to the init and 19 to counting, hence the 19 taken off the time below. The
    // steps also outlast the second token's fade delay of 15 frames only by a little, so its alpha
    // trails the first one's.
    step(20);
    const uint32_t cam = camera();
    const float cx = get(cam, game::CameraRecord::centre[0]), cy = get(cam, game::CameraRecord::centre[1]);
    for (uint32_t k = 0; k < 3; k++) {
        ASSERT_TRUE(live(row[k]));
        EXPECT_EQ(get(row[k], GameObject::hidden), 0u);
        EXPECT_EQ(x(row[k]), 18.0f * static_cast<float>(k) + cx - 50.0f);
        EXPECT_EQ(y(row[k]), cy - 70.0f);
        EXPECT_EQ(get(get(row[k], GameObject::work), Work::time_left), 2200 - 100 * static_cast<int32_t>(k) - 19);
    }
    EXPECT_GT(get(get(row[0], GameObject::work), Work::alpha), get(get(row[1], GameObject::work), Work::alpha))
        << "faded in one after another";
    // With one frame left the next count reaches zero, so the test need not run through some 2200
    // frames.
    for (const uint32_t t : row) put(get(t, GameObject::work), Work::time_left, 1);
    step(2);
    for (const uint32_t t : row) EXPECT_FALSE(live(t));
    EXPECT_TRUE(objects_of_kind(Data::kLayerKind).empty());
    EXPECT_EQ(count(static_cast<int32_t>(Data::kTimeUpSound)), 3);
    // All three burst with a sound, but the event and state 2 come from index 0 alone.
    EXPECT_EQ(events(), (std::vector<int32_t>{static_cast<int32_t>(Data::kRunEndEvent)}));
    EXPECT_EQ(get(run, CountRecord::state), 2);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningTokensScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
