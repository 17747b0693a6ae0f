// The elastic strand in a scene on the real object core, creation, attach,
// lists and the kind lookup, at its link address and elsewhere: a placed
// strand hangs its end enemy from its free end; the player coming within
// reach makes the end reach for it, the strand lengthening and its end
// swinging toward the player until the push runs out; the end released by
// other code takes the strand with it.
#include <vector>

#include "game/records/elastic_strand.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::ElasticStrandOverlay;
using S = game::StrandWork;

constexpr uint32_t kRom = 0xD9BC00, kLink = 0x806756C0;

class ElasticStrandScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ElasticStrandScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        base = load_overlay(kRom, GetParam());
        // The image's data: the strand's one state, the end's states 0-7,
        // and the constants of the swing and the spring.
        word(D::kStrandStates + 4 * D::kMode, game::address_of<elastic_strand_state_hang>());
        const uint32_t end_states[8] = {
            game::address_of<strand_end_state_lurk>(),  game::address_of<strand_end_state_wait>(),
            game::address_of<strand_end_state_swing>(), game::address_of<strand_end_state_play>(),
            game::address_of<strand_end_state_rest>(),  game::address_of<strand_end_state_watch>(),
            game::address_of<strand_end_state_rest>(),  game::address_of<strand_end_state_lengthen>()};
        for (uint32_t s = 0; s < 8; s++) word(D::kEndStates + D::kEndStateRow * D::kMode + 4 * s, end_states[s]);
        const std::pair<uint32_t, float> values[] = {
            {D::kCoupling, 0.1f},      {D::kRestPull, 0.01f},      {D::kDamping, 0.9f},
            {D::kDampingStep, 0.001f}, {D::kCurvatureShare, 0.1f}, {D::kSpringStiffness, 0.2f},
            {D::kSpringDamping, 0.8f}, {D::kEndScaleX, 0.01f},     {D::kEndScaleY, 0.02f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        set_probe_points(D::kEndKind, {{0, 8, 0}});
        for (const uint16_t kind : {D::kStrandKind, D::kEndKind}) add_overlay_kind(kind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(ElasticStrandScene, TheEndReachesForThePlayerAndGoingTakesTheStrand) {
    const int16_t records_before = records_in_use();
    const uint32_t strand = place(D::kStrandKind, 200.0f, 0.0f);
    step();
    ASSERT_TRUE(live(strand));
    EXPECT_EQ(y(strand), D::kRaise);
    const std::vector<uint32_t> kids = children(strand);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t end = kids[0];
    EXPECT_EQ(get(end, GameObject::kind_code), D::kEndKind);
    const uint32_t w = get(strand, GameObject::work);
    EXPECT_EQ(get(w, S::child), end);

    // The player 136 to the left: within reach at once.
    std::vector<int> subs;
    float lowest = 0.0f;
    for (int frame = 0; frame < 60; frame++) {
        step();
        const int sub = get(end, GameObject::sub_state);
        if (subs.empty() || subs.back() != sub) subs.push_back(sub);
        lowest = std::min(lowest, get(w, S::p[30]));
    }
    ASSERT_GE(subs.size(), 2u);
    EXPECT_EQ(subs[0], 2) << "reaching";
    EXPECT_EQ(subs[1], 4) << "the push ran out";
    EXPECT_EQ(get(w, S::target_length), D::kFullLength);
    EXPECT_GT(get(w, S::length), 1.5f) << "lengthening";
    EXPECT_LT(lowest, -1.0f) << "the free end swung toward the player";
    EXPECT_EQ(get(w, S::p[0]), 0.0f) << "the anchor stays";

    caller.call(object_tree_release, end);
    step(6);
    EXPECT_FALSE(live(end));
    EXPECT_FALSE(live(strand));
    EXPECT_EQ(records_in_use(), records_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ElasticStrandScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
