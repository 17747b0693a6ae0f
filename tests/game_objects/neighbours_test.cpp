// The utilities over the real view, on-screen, player and probe routines
// they call (no fakes in between).
#include "projection_fixture.h"

#include "game/records/object_list_set.h"
#include "game/records/probes.h"

namespace object_utilities_test {
namespace {

constexpr uint32_t kPlayer = 0x80305000;
constexpr uint32_t kPlayerProbes = 0x80306000;

class NeighbourTest : public ObjectTest {
protected:
    void SetUp() override {
        put(kView, ViewRecord::tan_half_fov, 2.0f);
        put(kView, ViewRecord::eye[2], 0.0f);
        put(kView, ViewRecord::last_eye[0], 3.0f);
        put(kView, ViewRecord::last_eye[1], 4.0f);
        put(game::ViewTestData::width_factor, 1.5f);
        put(kCamera, CameraRecord::screen_width, 320.0f);
        put(kCamera, CameraRecord::screen_height, 240.0f);
        // The current list with the player in its player slot.
        constexpr uint32_t kList = 0x80307000, kSlots = 0x80307100;
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        mem().write<uint32_t>(kSlots + 4 * game::ObjListSet::kPlayerSlot, kPlayer);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
    }
};

TEST_F(NeighbourTest, ProjectionWithTheViewMargins) {
    put(kObj, GameObject::world_pos[2], 10.7f);
    caller.call(object_projection_update, kObj);
    // E = (60 + 10) * 2 = 140: horizontal (140 * 1.5 * 2 - 320) / 2 - 3, vertical (280 - 240) / 2 - 4.
    EXPECT_EQ(get(kObj, GameObject::margin[0]), 47.0f);
    EXPECT_EQ(get(kObj, GameObject::margin[1]), 16.0f);
    EXPECT_FLOAT_EQ(get(kObj, GameObject::proj_scale), 60.0f / 70.0f);
    // At the depth origin the scale is 1 and the vertical margin the view's offset.
    put(kObj, GameObject::world_pos[2], 0.0f);
    caller.call(object_projection_update, kObj);
    EXPECT_EQ(get(kObj, GameObject::proj_scale), 1.0f);
    EXPECT_EQ(get(kObj, GameObject::margin[1]), -4.0f);
}

TEST_F(NeighbourTest, OffScreenRemovalUsesStrictScreenBounds) {
    FakeFunction& routine = fake(0x80400000, "removal");
    put(kObj, GameObject::view_half_w, 16);
    put(kObj, GameObject::view_half_h, 8);
    put(kObj, GameObject::screen_y, 100);
    struct Step {
        int32_t x;
        uint8_t seen;
        size_t removals;
    };
    // x = -16 and 336 touch the edge from outside: off screen.
    for (Step s : {Step{-16, 0, 0}, Step{-15, 1, 0}, Step{335, 1, 0}, Step{336, 1, 1}}) {
        put(kObj, GameObject::screen_x, s.x);
        caller.call(object_offscreen_watch, kObj, 0x80400000u);
        EXPECT_EQ(get(kObj, GameObject::seen_on_screen), s.seen) << s.x;
        EXPECT_EQ(routine.call_count(), s.removals) << s.x;
    }
    // Once the player stands on it, it stays.
    put(kPlayerProbes, game::ObjProbeSet::carrier, kObj);
    caller.call(object_offscreen_watch, kObj, 0x80400000u);
    EXPECT_EQ(routine.call_count(), 1u);
}

TEST_F(NeighbourTest, StateStepRunsTheProbeHandlerFirst) {
    constexpr uint32_t kProbes = 0x80308000, kHeader = 0x80308100;
    std::vector<std::string> order;
    FakeFunction& handler = fake(0x80400100, "probe handler").does([&](uint8_t*, zadove_context* ctx) {
        order.push_back("handler");
        EXPECT_EQ(static_cast<uint32_t>(ctx->r4), kObj);
    });
    fake(0x80400200, "state").does([&](uint8_t*, zadove_context*) { order.push_back("state"); });
    put(kObj, GameObject::state_routine, 0x80400200);
    caller.call(object_state_step, kObj);  // no probe set
    put(kObj, GameObject::probe_set, kProbes);
    put(kProbes, game::ObjProbeSet::header, kHeader);
    caller.call(object_state_step, kObj);  // no handler in the header
    put(kHeader, game::ProbeHeader::primary, 0x80400100u);
    caller.call(object_state_step, kObj);
    EXPECT_EQ(order, (std::vector<std::string>{"state", "state", "handler", "state"}));
    EXPECT_EQ(handler.call_count(), 1u);
}

TEST_F(NeighbourTest, SpawnRecordMarkedInUse) {
    constexpr uint32_t kRecord = 0x80309000;
    mem().write<uint32_t>(kRecord, 0x30020001);
    caller.call(object_spawn_record_bind, kObj, kRecord);
    EXPECT_EQ(mem().read<uint32_t>(kRecord), 0xFFFFFFFFu);
    caller.call(object_holder_restore, kObj);  // the object's end frees the record again
    EXPECT_EQ(mem().read<uint32_t>(kRecord), 0x30020001u);
}

}  // namespace
}  // namespace object_utilities_test
