/*
 * Checks routines that create child objects for a parent, and routines that park a parent or
 * linked objects and resume them. The neighbours are fakes, so a test reads the path from recorded
 * calls: a spawner asks for a child, fills in its fields, then attaches it or puts it on a list.
 * The create fake hands out the same child address until a test makes it return 0, which stands
 * for an exhausted pool. Parking swaps an object's state routine for a fixed one and takes it out
 * of its categories, and resuming puts back the state routine and joins categories again.
 */
#include "fixture.h"

namespace coll_w7_test {
namespace {

namespace N = M::neighbour;
constexpr uint32_t kParent = 0x80100000;
constexpr uint32_t kChild = 0x80110000;
constexpr uint32_t kWork = 0x80120000;
constexpr uint32_t kDrawState = 0x80121000;
constexpr uint32_t kStage = 0x80122000;
constexpr uint32_t kGfx = 0x80123000;

class ChildSpawnersTest : public MeshTest {
protected:
    void SetUp() override {
        MeshTest::SetUp();
        // 0x605 needs more than ten bits, so the test can see that the number is masked before it
        // goes into the child's id.
        instance = &fake(N::kFreeInstance, "free instance").returns(0x605);
        create = &fake(N::kCreate, "create").returns(static_cast<int32_t>(kChild));
        attach = &fake(N::kAttach, "attach");
        put_on_list = &fake(N::kPutOnList, "put on list");
        world_pos = &fake(N::kWorldPos, "world position");
        world_pos->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = static_cast<uint32_t>(ctx->r4);
            wr<float>(rdram, out, 1.0f);
            wr<float>(rdram, out + 4, 2.0f);
            wr<float>(rdram, out + 8, 3.0f);
        });
        draw_flag = &fake(N::kDrawFlag, "draw flag").returns(1);
        register_ = &fake(N::kRegisterCategories, "register categories");
        leave = &fake(N::kLeaveCategories, "leave categories");
        join013 = &fake(N::kJoinCategories013, "join 0 1 3");
        join2 = &fake(N::kJoinCategory2, "join 2");
        leave013 = &fake(N::kLeaveCategories013, "leave 0 1 3");
        // The child starts with values no spawner here should leave by accident: all ten instance
        // bits set, an attach mode of 7 and a marker in the work word. A field that was not
        // written therefore shows up.
        mem().write<uint16_t>(kChild + M::obj::kIdLow, 0x1C00 | 0x3FF);
        mem().write<uint8_t>(kChild + M::obj::kAttachMode, 7);
        mem().write<uint32_t>(kChild + M::obj::kWork, 0xDEAD0000);
    }
    // These point into fakes_, which owns the fakes for the length of the test.
    FakeFunction *instance, *create, *attach, *put_on_list, *world_pos, *draw_flag, *register_, *leave, *join013,
        *join2, *leave013;
};

TEST_F(ChildSpawnersTest, AttachedChildGetsInstanceNumberAndCategories) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_800576EC, kParent)), kChild);
    EXPECT_EQ(instance->last_call().arg(0), 0x404Eu);
    // The kind goes in the upper half of the first argument: 0x404E becomes 0x404E0000.
    EXPECT_EQ(create->last_call().arg(0), 0x404E0000u);
    EXPECT_EQ(create->last_call().arg(1), 0u);
    EXPECT_EQ(mem().read<uint16_t>(kChild + M::obj::kIdLow), 0x1C00 | 0x205);  // class bits kept, instance 0x605 & 0x3FF
    EXPECT_EQ(attach->last_call().arg(0), kParent);
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    EXPECT_EQ(mem().read<uint8_t>(kChild + M::obj::kAttachMode), 0);
    EXPECT_EQ(register_->last_call().arg(0), kChild);

    // With the pool exhausted these spawners must return 0 and touch no child, so attach and
    // register stay at one call.
    create->returns(0);
    for (zadove_func_ptr f : {func_800576CC, func_8005770C}) {
        EXPECT_EQ(caller.call(f, kParent), 0);
    }
    EXPECT_EQ(caller.call(func_80055370, kParent, 0x4444), 0);
    EXPECT_EQ(caller.call(func_80056458, kParent, 9), 0);
    EXPECT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(register_->call_count(), 1u);
    // The instance number is requested even when creation then fails, which is why calls 1 and 2
    // exist at all.
    EXPECT_EQ(instance->calls()[1].arg(0), 0x404Cu);
    EXPECT_EQ(instance->calls()[2].arg(0), 0x405Eu);
}

TEST_F(ChildSpawnersTest, OverlayChildNeedsTheDrawFlagAndKeepsOddModes) {
    // A clear draw flag ends the routine before anything is created.
    draw_flag->returns(0);
    EXPECT_EQ(caller.call(func_80057640, kParent, 2), 0);
    EXPECT_EQ(create->call_count(), 0u);
    draw_flag->returns(1);
    // Mode 4 still makes the child but leaves its work word alone, as the marker shows; mode 2 is
    // written there.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_80057640, kParent, 4)), kChild);
    EXPECT_EQ(create->last_call().arg(0), 0x405F0000u);
    EXPECT_EQ(mem().read<uint32_t>(kChild + M::obj::kWork), 0xDEAD0000u);
    caller.call(func_80057640, kParent, 2);
    EXPECT_EQ(mem().read<uint32_t>(kChild + M::obj::kWork), 2u);
}

TEST_F(ChildSpawnersTest, ChildrenMadeAtTheParentsPosition) {
    // The first constant is added to the parent's z and the second is subtracted: 3 + 0.5 = 3.5
    // and 3 - 0.25 = 2.75. Both come from console memory, so the test supplies them.
    mem().write<float>(0x800B0B50, 0.5f);
    mem().write<float>(0x800B0B4C, 0.25f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_80057978, kParent)), kChild);
    EXPECT_EQ(world_pos->last_call().arg(1), kParent);
    EXPECT_EQ(create->last_call().arg(0), 0x40070000u);
    EXPECT_EQ(create->last_call().arg(1), zadove_float_to_bits(1.0f));
    EXPECT_EQ(create->last_call().arg(2), zadove_float_to_bits(2.0f));
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(3.5f));
    EXPECT_EQ(mem().read<uint8_t>(kChild + M::obj::kAttachMode), 1);
    EXPECT_EQ(attach->call_count(), 1u);

    // This child goes on the list instead of being attached, so the attach count does not move.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_80053CD8, kParent)), kChild);
    EXPECT_EQ(create->last_call().arg(0), 0x40580000u);
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(2.75f));
    EXPECT_EQ(put_on_list->last_call().arg(0), kChild);
    EXPECT_EQ(attach->call_count(), 1u);

    // Here the position is copied from the parent's words at +0x84 without any arithmetic, so
    // plain integers are enough to follow it.
    mem().write_words(kParent + 0x84, {0x11, 0x22, 0x33});
    caller.call(func_800553F4, kParent, 0x4100);
    EXPECT_EQ(create->last_call().arg(1), 0x11u);
    EXPECT_EQ(create->last_call().arg(3), 0x33u);
    EXPECT_EQ(put_on_list->call_count(), 2u);
}

TEST_F(ChildSpawnersTest, LinkChildRecordsItsObject) {
    mem().write<uint8_t>(kParent + M::obj::kParked, 1);
    // The 16-bit value is sign-extended when stored as a word: 0xFFF0 becomes -16. The child also
    // keeps the parent's address in its work word.
    caller.call(func_800554AC, kParent, 0xFFF0);
    EXPECT_EQ(create->last_call().arg(0), 0x44E40000u);
    EXPECT_EQ(mem().read<uint32_t>(kChild + M::obj::kWork), kParent);
    EXPECT_EQ(mem().read<int32_t>(kChild + M::obj::kValue1E0), -16);
    EXPECT_EQ(mem().read<uint8_t>(kParent + M::obj::kParked), 1);

    // With no child to carry the value, it goes straight into the parent's frame, and the parent's
    // parked flag is cleared.
    create->returns(0);
    caller.call(func_800554AC, kParent, 0x0007);
    EXPECT_EQ(mem().read<int16_t>(kParent + M::obj::kFrame), 7);
    EXPECT_EQ(mem().read<uint8_t>(kParent + M::obj::kParked), 0);
    caller.call(func_8005546C, kParent, 0x4100);  // pool exhausted: nothing is written through 0
    EXPECT_EQ(put_on_list->call_count(), 0u);
}

TEST_F(ChildSpawnersTest, ParkingAndResumingRestoresTheParent) {
    // The pair of calls needs the child's link to its parent and its work memory, so both are set
    // first.
    mem().write<uint32_t>(kChild + M::obj::kParent, kParent);
    mem().write<uint32_t>(kChild + M::obj::kWork, kWork);
    mem().write<uint32_t>(kParent + M::obj::kStateRoutine, 0x80401234);
    mem().write<uint32_t>(kParent + M::obj::kMotionRoutine, 0x80405678);
    caller.call(func_800564D0, kChild);
    EXPECT_EQ(mem().read<uint32_t>(kParent + M::obj::kStateRoutine), 0x80056450u);
    EXPECT_EQ(mem().read<uint8_t>(kParent + M::obj::kParked), 1);
    EXPECT_EQ(mem().read<uint32_t>(kParent + M::obj::kMotionRoutine), 0u);
    EXPECT_EQ(leave->last_call().arg(0), kParent);
    // Only the state routine comes back as it was. The motion routine becomes the fixed
    // 0x800483B8, not the 0x80405678 it held before parking.
    caller.call(func_80056484, kChild);
    EXPECT_EQ(mem().read<uint32_t>(kParent + M::obj::kStateRoutine), 0x80401234u);
    EXPECT_EQ(mem().read<uint8_t>(kParent + M::obj::kParked), 0);
    EXPECT_EQ(mem().read<uint32_t>(kParent + M::obj::kMotionRoutine), 0x800483B8u);
    EXPECT_EQ(join013->last_call().arg(0), kParent);
    EXPECT_EQ(join2->last_call().arg(0), kParent);
}

TEST_F(ChildSpawnersTest, ParkingTwoLinks) {
    constexpr uint32_t kA = 0x80130000, kB = 0x80131000;
    mem().write<uint32_t>(kParent + M::obj::kWork, kWork);
    // The two links sit at +0xC and +0x10 of the work memory, and their state routines are saved
    // at +4 and +8 in the same order.
    mem().write_words(kWork + 0xC, {kA, kB});
    mem().write<uint32_t>(kA + M::obj::kStateRoutine, 0x80400010);
    mem().write<uint32_t>(kB + M::obj::kStateRoutine, 0x80400020);
    // Only the second object has probes, and it is the only one taken out of categories 0, 1 and
    // 3.
    mem().write<uint32_t>(kB + M::obj::kProbes, 0x80300000);
    caller.call(func_800554F4, kParent);
    EXPECT_EQ(mem().read<uint32_t>(kWork + 4), 0x80400010u);
    EXPECT_EQ(mem().read<uint32_t>(kWork + 8), 0x80400020u);
    EXPECT_EQ(mem().read<uint32_t>(kA + M::obj::kStateRoutine), 0x80055464u);
    EXPECT_EQ(mem().read<uint32_t>(kB + M::obj::kStateRoutine), 0x80055464u);
    EXPECT_EQ(mem().read<uint8_t>(kB + M::obj::kParked), 1);
    ASSERT_EQ(leave013->call_count(), 1u);
    EXPECT_EQ(leave013->last_call().arg(0), kB);

    // One object linked twice: parked once, its flag left as it was.
    mem().write_words(kWork + 0xC, {kB, kB});
    // Cleared by hand because the first half left it at 1; if the routine set the flag again, the
    // check below would see it.
    mem().write<uint8_t>(kB + M::obj::kParked, 0);
    caller.call(func_800554F4, kParent);
    EXPECT_EQ(mem().read<uint8_t>(kB + M::obj::kParked), 0);
    EXPECT_EQ(leave013->call_count(), 2u);
}

TEST_F(ChildSpawnersTest, WorkWordAndFadeColours) {
    mem().write<uint32_t>(kParent + M::obj::kWork, kWork);
    // The mode is still 0, so the value is dropped; with mode 1 it reaches +0x18 of the work
    // memory. A null object must be accepted as well.
    caller.call(func_8005772C, kParent, 0x1234);
    EXPECT_EQ(mem().read<uint32_t>(kWork + 0x18), 0u);
    mem().write<uint8_t>(kParent + M::obj::kMode, 1);
    caller.call(func_8005772C, kParent, 0x1234);
    EXPECT_EQ(mem().read<uint32_t>(kWork + 0x18), 0x1234u);
    caller.call(func_8005772C, 0, 0x1234);

    mem().write<uint32_t>(M::kDrawStateWord, kDrawState);
    mem().write<uint8_t>(kDrawState + M::kDrawStateFade, 0x70);
    mem().write<uint32_t>(0x800F843C, kStage);
    mem().write<uint32_t>(kParent + M::obj::kGfx, kGfx);
    mem().write_bytes(kGfx + 4, {0xA1, 0xA2, 0xA3});
    mem().write_bytes(kGfx + 0xD, {1, 2, 3, 4, 5, 6, 7, 8});
    caller.call(func_80057754, kParent);  // stage bits clear: unchanged
    EXPECT_EQ(mem().read_bytes(kGfx + 0xD, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Bit 0x10000000 of this stage word enables the change. Three bytes from +4 go to +0xD and the
    // fade byte fills the three at +0x11. The bytes at +0x10 and +0x14, 4 and 8, belong to neither
    // run and must stay.
    mem().write<uint32_t>(kStage + 0x10C, 0x10000000);
    caller.call(func_80057754, kParent);
    EXPECT_EQ(mem().read_bytes(kGfx + 0xD, 8), (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 4, 0x70, 0x70, 0x70, 8}));
}

}  // namespace
}  // namespace coll_w7_test
