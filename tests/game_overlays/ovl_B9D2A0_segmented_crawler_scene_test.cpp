// The segmented crawler in a scene on the real object core, probes and
// floor, at its link address and elsewhere: made, the head grows its chain
// of four segments, each a child of the one before and in the contact
// lists; it drops onto the floor, stays on it and sets off toward the
// player; removed, the whole chain gives back what it held.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/segmented_crawler.h"
#include "zadove_test/scene_fixture.h"

namespace {

using Data = game::SegmentedCrawlerOverlay;
using game::GameObject;
using game::SegmentWork;

constexpr uint32_t kRom = 0xB9D2A0, kLink = 0x8043D040;
constexpr float kStartX = 240.0f, kStartY = 100.0f;
constexpr float kFloorTop = 160.0f, kFall = 5.0f;  // the floor row's top; the fall's cap
constexpr int16_t kReach = 12;                     // its bottom probe

class SegmentedCrawlerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SegmentedCrawlerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        words(Data::kFacings, {0, 1});
        floats(Data::kFacingSigns, {-1.0f, 1.0f});
        floats(Data::kWalkSpeeds, {-0.5f, 0.5f});
        floats(Data::kChaseAccel, {0.1f, 0.05f});
        floats(Data::kChaseLimit, {2.0f, 1.0f});
        floats(Data::kWalkStepX, {0.1f, 0.5f, 0.5f});  // and the walking and standing fall steps
        floats(Data::kMovingAbove, {0.05f, -0.05f, 1.0f, 0.1f, 40.0f, 1.5f, 0.5f, 0.1f});
        floats(Data::kSegmentStepY, {0.5f, -0.01f});
        // The head: state 0 falls to the floor standing, state 1 walks.
        words(Data::kHeadRoutines, {game::address_of<segmented_crawler_head_state_fall>(),
                                    game::address_of<segmented_crawler_head_state_walk>(),
                                    game::address_of<segmented_crawler_head_state_pose_cycle>(),
                                    game::address_of<segmented_crawler_head_state_turn>()});
        words(Data::kHeadStarts, {game::address_of<segmented_crawler_standing_targets>(),
                                  game::address_of<segmented_crawler_walking_targets>(), 0, 0});
        const uint32_t none = entry(0), walking = entry(game::address_of<segmented_crawler_install_walk_cycle>());
        const uint32_t turning = entry(game::address_of<segmented_crawler_install_turn>());
        words(Data::kHeadEntries, {none, walking, turning, turning});
        // The segments: state 0 follows in formation, state 1 turns.
        words(Data::kSegmentRoutines, {game::address_of<segmented_crawler_body_state_follow>(),
                                       game::address_of<segmented_crawler_body_state_step_end>(),
                                       game::address_of<segmented_crawler_body_state_fall>(),
                                       game::address_of<segmented_crawler_body_state_land>()});
        words(Data::kSegmentEntries, {walking, turning, none, none});
        // Probe 0 above, 1 below, then the two sides. The head's kind bits
        // pick the handler the game's handler table holds for it: the
        // standard probe-and-step, placed here as that table is game data.
        for (uint16_t kind : {Data::kHead, Data::kSegment}) {
            add_overlay_kind(kind, kRom);
            set_probe_points(kind, {{0, -12, 0}, {0, kReach, 0}, {-10, 0, 0}, {10, 0, 0}});
        }
        place_standard_probe_handler();
    }
    // A state entry of 256 accumulator units a pose step.
    uint32_t entry(uint32_t start) {
        const uint32_t e = scene_memory(game::ObjStateEntry::kSize), poses = scene_memory(32);
        put(e, game::ObjStateEntry::step_length, 256u);
        put(e, game::ObjStateEntry::start_routine, start);
        put(e, game::ObjStateEntry::frame_ids, poses);
        return e;
    }
    void words(uint32_t off, std::initializer_list<uint32_t> v) {
        uint32_t i = 0;
        for (uint32_t x : v) mem().write<uint32_t>(base + off + 4 * i++, x);
    }
    void floats(uint32_t off, std::initializer_list<float> v) {
        uint32_t i = 0;
        for (float x : v) mem().write<float>(base + off + 4 * i++, x);
    }
    // Its bottom on the floor's top (the push-out rests it a pixel above), or
    // into it by at most a frame's fall.
    bool on_floor(uint32_t o) const { return y(o) + kReach >= kFloorTop - 1.5f && y(o) + kReach <= kFloorTop + kFall; }
    uint32_t base = 0;
};

TEST_P(SegmentedCrawlerScene, GrowsItsChainLandsSetsOffAndGivesAllBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t head = place(Data::kHead, kStartX, kStartY);
    step();
    ASSERT_TRUE(live(head));
    EXPECT_EQ(get(head, GameObject::pose), 0) << "the player is to the left";
    std::vector<uint32_t> chain{head};
    for (uint32_t k = 0; k < Data::kSegments; k++) {
        const std::vector<uint32_t> next = children(chain.back());
        ASSERT_EQ(next.size(), 1u) << k;
        EXPECT_EQ(get(next[0], GameObject::kind_code), Data::kSegment) << k;
        ASSERT_NE(get(next[0], GameObject::work), 0u) << k;
        if (k > 0) {
            EXPECT_EQ(get(get(chain.back(), GameObject::work), SegmentWork::next), next[0]) << k;
        }
        chain.push_back(next[0]);
    }
    EXPECT_TRUE(children(chain.back()).empty()) << "four and no more";
    EXPECT_EQ(records_in_use(), records_before + 5);

    // It drops onto the floor, stays on it and sets off toward the player.
    for (int i = 0; i < 60 && get(head, GameObject::sub_state) == 0; i++) step();
    EXPECT_NE(get(head, GameObject::sub_state), 0) << "landed";
    EXPECT_TRUE(on_floor(head)) << y(head);
    for (int i = 0; i < 40; i++) {
        step();
        EXPECT_TRUE(on_floor(head)) << i << ": " << y(head);
    }
    EXPECT_LT(x(head), kStartX) << "it set off toward the player";

    caller.call(object_destroy, head);
    step(3);
    for (uint32_t o : chain) EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the segments' works, display records and probe sets given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SegmentedCrawlerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
