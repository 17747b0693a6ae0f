// The crawler in a scene on the real object core, step chains and probe
// collision, at its link address and elsewhere: dropped, it falls onto the
// floor and stays on it; walking by its animation frames, it turns about
// where its ledge probe finds no more floor; removed, it gives back what it
// held.
#include "game/records/crawler.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CrawlerFrame;
using game::CrawlerWork;
using game::GameObject;
using Data = game::CrawlerOverlay;

constexpr uint32_t kRom = 0xBD33F0, kLink = 0x80473190;
constexpr uint16_t kKind = 0x4340;
constexpr int kFloorRow = 10;  // y 160..175
constexpr float kFloorTop = 160.0f, kReach = 12.0f, kFall = 4.0f;
constexpr int kLedgeColumn = 5;  // no floor left of x 96
constexpr int32_t kPace = -2;
constexpr uint8_t kWalking = 0, kTurnStart = 1, kTurnEnd = 2;

class CrawlerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CrawlerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        setup.floor_row = kFloorRow;
        start_scene(setup);
        for (int c = 0; c <= kLedgeColumn; c++) grid().set(c, kFloorRow, 0);
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {game::address_of<crawler_state_walk>(), game::address_of<crawler_state_turn>(),
                                   game::address_of<crawler_state_turn>(), game::address_of<crawler_state_airborne>(),
                                   game::address_of<crawler_state_action>()};
        for (uint32_t sub = 0; sub < 5; sub++) image_word(Data::kStateTable + Data::kStateRow + 4 * sub, states[sub]);
        const uint32_t handlers[] = {game::address_of<crawler_probe_side>(), game::address_of<crawler_probe_side>(),
                                     game::address_of<crawler_probe_top>(), game::address_of<crawler_probe_bottom>()};
        for (uint32_t i = 0; i < Data::kHandledProbes; i++) image_word(Data::kProbeHandlers + 4 * i, handlers[i]);
        // Both facings fall at 0.5 a frame up to 4, and stand still sideways.
        const uint32_t motions = scene_memory(2 * game::CompactMotion::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            put(motions + game::CompactMotion::kSize * face, game::CompactMotion::limit_y, kFall);
            put(motions + game::CompactMotion::kSize * face, game::CompactMotion::step_y, 0.5f);
        }
        // Step entry 0 walks, 2 a frame; entry 1 turns on the spot, in
        // three frames.
        for (uint32_t sub = 0; sub < 5; sub++) {
            image_word(Data::kMotions + 4 * sub, motions);
            image_word(Data::kStepIndexes + 4 * sub, sub == kTurnStart || sub == kTurnEnd ? 1u : 0u);
        }
        const uint32_t poses = scene_memory(16);
        const struct {
            uint32_t steps;
            int32_t dx;
        } entries[] = {{4, kPace}, {3, 0}};
        for (uint32_t e = 0; e < 2; e++) {
            const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize * e;
            put(entry, game::StepChain::step_count, entries[e].steps);
            put(entry, game::StepChain::ticks_per_step, 1u);
            put(entry, game::ObjStateEntry::start_routine, game::function_address<object_steps_start_forward>);
            put(entry, game::ObjStateEntry::frame_ids, poses);
            const uint32_t frames = scene_memory(CrawlerFrame::kSize * entries[e].steps);
            for (uint32_t k = 0; k < entries[e].steps; k++) {
                const uint32_t fr = frames + CrawlerFrame::kSize * k;
                put(fr, CrawlerFrame::dx, entries[e].dx);
                put(fr, CrawlerFrame::scale_x, 1.0f);
                put(fr, CrawlerFrame::scale_y, 1.0f);
            }
            image_word(Data::kFrameTables + 4 * e, frames);
        }
        add_overlay_kind(kKind, kRom);
        // The two sides, the top, the bottom, and the ledge probe ahead
        // below the walk's side.
        set_probe_points(kKind, {{-12, 0, 0}, {12, 0, 0}, {0, -12, 0}, {0, 12, 0}, {-14, 14, 0}});
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Its bottom on the floor's top, or into it by at most the frame's fall
    // that the motion step adds after the bottom probe has pushed it out.
    bool on_floor(uint32_t o) const { return y(o) + kReach >= kFloorTop - 0.5f && y(o) + kReach <= kFloorTop + kFall; }
    uint32_t base = 0;
};

TEST_P(CrawlerScene, FallsOntoTheFloorWalksAndTurnsAtTheLedge) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t crawler = place(kKind, 240.0f, 120.0f);
    step();
    ASSERT_TRUE(live(crawler));
    ASSERT_NE(get(crawler, GameObject::work), 0u);

    // It walks at its pace while it falls, then along the floor.
    int frames = 0;
    for (; frames < 40 && !on_floor(crawler); frames++) step();
    step(3);
    EXPECT_TRUE(on_floor(crawler)) << y(crawler);
    EXPECT_EQ(get(crawler, GameObject::sub_state), kWalking);
    float last_x = x(crawler);
    step();
    EXPECT_EQ(x(crawler), last_x + kPace);

    // On to the ledge: it stops walking there and turns.
    bool turned = false;
    for (frames = 0; frames < 120 && !turned; frames++) {
        last_x = x(crawler);
        step();
        turned = get(crawler, GameObject::sub_state) == kTurnStart;
        EXPECT_TRUE(on_floor(crawler)) << frames << ": " << y(crawler);
    }
    ASSERT_TRUE(turned) << "no turn at the ledge";
    // Where the ledge probe has left the floor: the probes see the position
    // of the frame before, so up to two paces past the edge.
    EXPECT_LT(x(crawler) - 14.0f, 16.0f * (kLedgeColumn + 1));
    EXPECT_GE(x(crawler) - 14.0f, 16.0f * (kLedgeColumn + 1) + 2 * kPace);
    EXPECT_EQ(get(crawler, GameObject::pose), 0);
    step(3);
    EXPECT_EQ(get(crawler, GameObject::sub_state), kTurnEnd);
    EXPECT_EQ(get(crawler, GameObject::pose), 1) << "facing the other way";

    caller.call(object_destroy, crawler);
    step(3);
    EXPECT_FALSE(live(crawler));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CrawlerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
