// The utilities over the real view, on-screen, player and probe routines
// they call (no fakes in between).
#include "projection_fixture.h"

namespace objutil_test {
namespace {

constexpr uint32_t kPlayer = 0x80305000;
constexpr uint32_t kPlayerProbes = 0x80306000;

class NeighbourTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        setf(kView + 0x04, 2.0f);
        setf(kView + 0x10, 0.0f);
        setf(kView + 0x14, 3.0f);
        setf(kView + 0x18, 4.0f);
        setf(0x800B0B90, 1.5f);
        setf(kCamera + 0x9C, 320.0f);
        setf(kCamera + 0xA0, 240.0f);
        // The current list with the player in its player slot.
        constexpr uint32_t kList = 0x80307000, kSlots = 0x80307100;
        mem().write<uint32_t>(0x800F8810, kList);
        mem().write<uint32_t>(kList + 0x10, kSlots);
        mem().write<uint32_t>(kSlots + 4 * 5, kPlayer);
        mem().write<uint32_t>(kPlayer + o::kProbeSet, kPlayerProbes);
    }
};

TEST_F(NeighbourTest, ProjectionWithTheViewMargins) {
    setf(kObj + o::kWorldZ, 10.7f);
    caller.call_addr(0x80047128, kObj);
    // E = (60 + 10) * 2 = 140: horizontal (140 * 1.5 * 2 - 320) / 2 - 3, vertical (280 - 240) / 2 - 4.
    EXPECT_EQ(f(kObj + o::kMarginX), 47.0f);
    EXPECT_EQ(f(kObj + o::kMarginY), 16.0f);
    EXPECT_FLOAT_EQ(f(kObj + o::kProjScale), 60.0f / 70.0f);
    // At the depth origin the scale is 1 and the vertical margin the view's offset.
    setf(kObj + o::kWorldZ, 0.0f);
    caller.call_addr(0x80047128, kObj);
    EXPECT_EQ(f(kObj + o::kProjScale), 1.0f);
    EXPECT_EQ(f(kObj + o::kMarginY), -4.0f);
}

TEST_F(NeighbourTest, OffScreenRemovalUsesStrictScreenBounds) {
    FakeFunction& routine = fake(0x80400000, "removal");
    mem().write<int16_t>(kObj + o::kViewHalfW, 16);
    mem().write<int16_t>(kObj + o::kViewHalfH, 8);
    mem().write<int32_t>(kObj + o::kScreenY, 100);
    struct Step {
        int32_t x;
        uint8_t seen;
        size_t removals;
    };
    // x = -16 and 336 touch the edge from outside: off screen.
    for (Step s : {Step{-16, 0, 0}, Step{-15, 1, 0}, Step{335, 1, 0}, Step{336, 1, 1}}) {
        mem().write<int32_t>(kObj + o::kScreenX, s.x);
        caller.call_addr(0x80048D74, kObj, 0x80400000u);
        EXPECT_EQ(mem().read<uint8_t>(kObj + o::kSeenOnScreen), s.seen) << s.x;
        EXPECT_EQ(routine.call_count(), s.removals) << s.x;
    }
    // Once the player stands on it, it stays.
    mem().write<uint32_t>(kPlayerProbes + 4, kObj);
    caller.call_addr(0x80048D74, kObj, 0x80400000u);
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
    mem().write<uint32_t>(kObj + o::kState, 0x80400200);
    caller.call_addr(0x80048A30, kObj);  // no probe set
    mem().write<uint32_t>(kObj + o::kProbeSet, kProbes);
    mem().write<uint32_t>(kProbes, kHeader);
    caller.call_addr(0x80048A30, kObj);  // no handler in the header
    mem().write<uint32_t>(kHeader + 0x44, 0x80400100);
    caller.call_addr(0x80048A30, kObj);
    EXPECT_EQ(order, (std::vector<std::string>{"state", "state", "handler", "state"}));
    EXPECT_EQ(handler.call_count(), 1u);
}

TEST_F(NeighbourTest, SpawnRecordMarkedInUse) {
    constexpr uint32_t kRecord = 0x80309000;
    mem().write<uint32_t>(kRecord, 0x30020001);
    caller.call_addr(0x80048E9C, kObj, kRecord);
    EXPECT_EQ(mem().read<uint32_t>(kRecord), 0xFFFFFFFFu);
    caller.call_addr(0x80048CA4, kObj);  // the object's end frees the record again
    EXPECT_EQ(mem().read<uint32_t>(kRecord), 0x30020001u);
}

}  // namespace
}  // namespace objutil_test
