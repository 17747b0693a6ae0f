// The counter ring in a scene on the game's object run, pools, hierarchy
// and screen placement: the meter grows one mark a frame from the mark
// pool until the ring shows the counter, each hung under the meter at its
// place on the ring; when the counter drops to zero the marks leave in
// turn, fall and fade, and go back to their pool, and the meter empties.
#include <vector>

#include "game/records/counter_ring.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CounterRing;
using game::GameGlobals;
using game::GameObject;
using game::RingMeterWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kMarkKind = 0x4011;
constexpr uint8_t kStateEmpty = 0, kStateEmptying = 1, kStateSome = 2;

class CounterRingScene : public zadove::test::SceneTest {
protected:
    CounterRingScene() {
        start_scene();
        const uint32_t meter_states[5] = {
            game::function_address<ring_meter_state_empty>, game::function_address<ring_meter_state_emptying>,
            game::function_address<ring_meter_state_some>, game::function_address<ring_meter_state_full>,
            game::function_address<ring_meter_state_over>};
        const uint32_t mark_states[5] = {
            game::function_address<ring_mark_state_on_ring>, game::function_address<ring_mark_state_grow>,
            game::function_address<ring_mark_state_shrink>, game::function_address<ring_mark_state_leave_wait>,
            game::function_address<ring_mark_state_fall>};
        for (uint32_t i = 0; i < 5; i++) {
            put(CounterRing::meter_states[i], meter_states[i]);
            put(CounterRing::mark_states[i], mark_states[i]);
        }
        // One mark per unit of the counter; blinks that hold the marks.
        for (uint32_t c = 0; c <= 8; c++)
            mem().write<int32_t>(CounterRing::kWantedMarks + 4 * c, static_cast<int32_t>(c));
        for (uint32_t p = 0; p < 2; p++) {
            put(CounterRing::blink_states[p], static_cast<uint8_t>(0));
            put(CounterRing::blink_frames[p], 30);
            put(CounterRing::mark_step[p], 0.25f);
            put(CounterRing::grow_limit[p], 1.5f);
            put(CounterRing::shrink_limit[p], 0.5f);
        }
        put(CounterRing::facings[1], 1);
        put(CounterRing::mark_depth_step, 1.0f);
        put(CounterRing::mark_fall, 0.5f);
        put(CounterRing::meter_scale_step, 0.1f);
        put(G, GameGlobals::current_slot, 0);

        const uint32_t meter_kind =
            add_main_kind(CounterRing::kMeterKind, game::function_address<ring_meter_kind_entry>);
        put(meter_kind, game::ObjKindDesc::image_data, scene_memory(16));
        add_main_kind(kMarkKind, game::function_address<ring_mark_kind_entry>);
    }
    void counter(int32_t c) { put(G, GameGlobals::slot_counters[0], c); }
    int16_t marks_in_use() const { return get(CounterRing::kMarkPool, game::ObjPool::in_use); }
    uint32_t work(uint32_t o) const { return get(o, GameObject::work); }
    uint8_t alpha(uint32_t o) const { return get(get(o, GameObject::gfx), game::ObjGfx::prim_colour[3]); }
};

TEST_F(CounterRingScene, TheRingGrowsToTheCounterAndItsMarksFallAwayWhenItEmpties) {
    counter(3);
    const uint32_t meter = place(CounterRing::kMeterKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(meter));
    EXPECT_EQ(get(meter, GameObject::sub_state), kStateSome);
    const uint32_t mw = work(meter);
    ASSERT_NE(mw, 0u);

    // One mark a frame, each from the pool, under the meter, at its place
    // on the ring: 45 degrees further on, odd ones a depth step further.
    std::vector<int32_t> counts;
    for (int i = 0; i < 4; i++) {
        step();
        counts.push_back(get(mw, RingMeterWork::mark_count));
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(marks_in_use(), 3);
    const std::vector<uint32_t> marks = children(meter);
    ASSERT_EQ(marks.size(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t m = mem().read<uint32_t>(RingMeterWork::marks.at(mw, i));
        EXPECT_EQ(marks[i], m) << i;
        EXPECT_NE(get(m, GameObject::owner), GameObject::kOwnerMain) << "from the pool";
        EXPECT_EQ(get(m, GameObject::kind_word), static_cast<int32_t>(i));
        EXPECT_EQ(get(m, GameObject::local_rot[2]), -45.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(get(m, GameObject::parent), meter);
        EXPECT_EQ(alpha(m), 255);
    }
    EXPECT_EQ(get(marks[1], GameObject::local_pos[2]) - get(marks[0], GameObject::local_pos[2]), 1.0f);

    // Empty: the marks leave the ring last first, 16 frames apart, each
    // falls while it fades and goes back to the pool once transparent.
    counter(0);
    step();
    EXPECT_EQ(get(meter, GameObject::sub_state), kStateEmptying);
    EXPECT_EQ(get(mw, RingMeterWork::mark_count), 0);
    EXPECT_EQ(get(mw, RingMeterWork::emptying), 48);
    std::vector<int> left_at(3, -1), gone_at(3, -1);
    for (int frame = 1; frame <= 160; frame++) {
        step();
        for (uint32_t i = 0; i < 3; i++) {
            if (left_at[i] < 0 && get(marks[i], GameObject::parent) == 0) left_at[i] = frame;
            if (gone_at[i] < 0 && !live(marks[i])) gone_at[i] = frame;
        }
    }
    EXPECT_EQ(left_at[1] - left_at[2], 16);
    EXPECT_EQ(left_at[0] - left_at[1], 16);
    for (uint32_t i = 0; i < 3; i++) {
        ASSERT_GT(gone_at[i], 0) << "mark " << i << " never went";
        // 255 down by 4 a frame to 0, and released a frame later.
        EXPECT_GE(gone_at[i] - left_at[i], 64) << i;
        EXPECT_LE(gone_at[i] - left_at[i], 66) << i;
    }
    EXPECT_EQ(marks_in_use(), 0);
    EXPECT_TRUE(children(meter).empty());
    EXPECT_EQ(get(meter, GameObject::sub_state), kStateEmpty);
    EXPECT_TRUE(objects_of_kind(kMarkKind).empty());
}

}  // namespace
