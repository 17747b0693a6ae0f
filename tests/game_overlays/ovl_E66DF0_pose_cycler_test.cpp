// The pose cycler and the holder of two objects at the overlay's link
// address and elsewhere: the holder's two objects and its failures, the
// cycler's display variant from where its carrier stands, its cycle of
// fourteen poses and its wait while the carrier rests.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/scrolling_mover.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using zadove::test::FakeFunction;
using Data = game::PoseCyclerOverlay;
using Work = game::PoseCyclerWork;

constexpr uint32_t kRom = 0xE66DF0, kLink = 0x8075FB80;
constexpr uint32_t kObject = 0x80300000, kParent = 0x80300400, kGrand = 0x80300800, kGfx = 0x80300C00;
constexpr uint32_t kDesc = 0x80300E00, kLeft = 0x80301000, kRight = 0x80301400, kParentWork = 0x80302000;
// The work block lies inside the object's own record.
constexpr uint32_t kWork = GameObject::inline_work.at(kObject);
constexpr uint32_t kBase = 0x80340000;  // the kind's display value
constexpr uint32_t kRoutine = 0x807E0000;

class PoseCyclerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table entry gets its own address, 0x10 apart, so the routine found in an object
        // later tells which entry was looked up: 0x20 on means entry 2, which is mode 1, sub-state
        // 0.
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // Row 0 holds 0 to 15 and row 1 holds 100 to 115 in the low half of each word. The mark in
        // the high half must not reach the object, whose frame number is 16 bits wide.
        for (uint32_t row = 0; row < 2; row++)
            for (uint32_t s = 0; s < 16; s++)
                wr<uint32_t>(rdram(), base + Data::kPoses + row * Data::kPoseRow + 4 * s, 0xABCD0000 | (row * 100 + s));
        fresh(Data::kCyclerKind);
        make<GameObject>(kParent).set(GameObject::work, kParentWork).set(GameObject::world_pos, 0, 20.0f);
        make<GameObject>(kGrand);
        // Both objects start with a facing of 9, so the 0 and 1 expected later can only have been
        // written by the holder.
        for (const uint32_t c : {kLeft, kRight}) make<GameObject>(c).set(GameObject::pose, 9);
        put(kDesc, ObjKindDesc::image_data, kBase);
        put(kParentWork, game::ScrollingMoverWork::at_rest, 0u);
        // As the real one: the block (or 0) as the object's work too.
        alloc = &replace<object_work_alloc>("work memory").does([this](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), work_given);
            ctx->r2 = work_given;
        });
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(5);
        // Hands out the left object first and the right one second. A creation marked in fail, or
        // a third one, answers 0, but still counts, so the next call moves on to the next object.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t made[2] = {kLeft, kRight};
            ctx->r2 = created < 2 && !fail[created] ? made[created] : 0;
            created++;
        });
        attach = &replace<object_child_attach>("attach");
        listed = &replace<object_category_lists_register>("register");
        select = &replace<object_palette_select>("display value");
    }
    // Resets the object before each case. A hidden value of 7 is neither of the values the inits
    // write, 1 for the holder and 0 for the cycler, and the facing of 1 is what a cycler turns
    // into its pose row. The count of creations restarts so that the next holder gets the left
    // object again.
    void fresh(uint16_t kind) {
        make<GameObject>(kObject)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::parent, kParent)
            .set(GameObject::hidden, 7)
            .set(GameObject::pose, 1);
        created = 0;
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // The overlay's first address is its entry, which answers the address of an init routine; that
    // routine is then called on the object. Both calls go through the address the overlay was
    // loaded at.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    uint32_t work_given = kWork;
    uint32_t base = 0, created = 0;
    bool fail[2] = {false, false};
    FakeFunction *alloc = nullptr, *destroy = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr,
                 *listed = nullptr, *select = nullptr;
};

// The id passed to the creation is the held kind in the high half and the instance number in the
// low half, 0x4645 and 5. The x offset travels as the bits of a float, the y offset is 0.
TEST_P(PoseCyclerTest, TheHolderMakesTwoObjectsEitherSideOfItWithOneInstanceNumber) {
    fresh(0x4646);
    init();
    EXPECT_EQ(instance->last_call().arg(0), Data::kHeldKind);
    ASSERT_EQ(create->call_count(), 2u);
    for (uint32_t side = 0; side < 2; side++) {
        SCOPED_TRACE(side);
        const uint32_t c = side == 0 ? kLeft : kRight;
        EXPECT_EQ(create->calls()[side].arg(0), 0x46450005u);
        EXPECT_EQ(create->calls()[side].arg(1), std::bit_cast<uint32_t>(side == 0 ? -46.0f : 46.0f));
        EXPECT_EQ(create->calls()[side].arg(2), 0u);
        EXPECT_EQ(attach->calls()[side].arg(0), kObject);
        EXPECT_EQ(attach->calls()[side].arg(1), c);
        EXPECT_EQ(listed->calls()[side].arg(0), c);
        EXPECT_EQ(get(c, GameObject::attach_mode), 2);
        EXPECT_EQ(get(c, GameObject::pose), static_cast<int32_t>(side));
        EXPECT_EQ(Work::held.get(rdram(), kWork, side), c);
    }
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    // Mode 1, sub-state 0 is entry 2 of the table.
    EXPECT_EQ(object().get(GameObject::state_routine), kRoutine + 0x20);
}

// The objects are made left to right and the first failure ends the work. A failed left object
// leaves its slot 0 and the right slot untouched; a failed right object leaves the left one
// recorded. In each case the holder destroys itself once and gets no state.
TEST_P(PoseCyclerTest, AHolderMissingAnObjectDestroysItself) {
    struct Case {
        bool fail_left, fail_right, no_instance;
        uint32_t left, right;
    };
    for (const Case c : {Case{true, false, false, 0, 0xEEEEEEEE}, Case{false, true, false, kLeft, 0},
                         Case{false, false, true, 0, 0xEEEEEEEE}}) {
        SCOPED_TRACE(testing::Message() << c.fail_left << c.fail_right << c.no_instance);
        fresh(0x4646);
        fail[0] = c.fail_left;
        fail[1] = c.fail_right;
        // 1023 is the answer for no free instance number.
        instance->returns(c.no_instance ? 1023 : 5);
        // The marks tell a slot that was set to 0 from one that was never reached.
        Work::held.set(rdram(), kWork, 0, 0xEEEEEEEEu);
        Work::held.set(rdram(), kWork, 1, 0xEEEEEEEEu);
        // The call counts run on from case to case, so the differences are compared.
        const size_t destroyed = destroy->call_count(), made = create->call_count();
        init();
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kObject);
        if (c.no_instance) {
            EXPECT_EQ(create->call_count(), made) << "no object without an instance number";
        }
        EXPECT_EQ(Work::held.get(rdram(), kWork, 0), c.left);
        EXPECT_EQ(Work::held.get(rdram(), kWork, 1), c.right);
        EXPECT_EQ(object().get(GameObject::state_routine), 0u);
    }
}

// The x is cut to a whole number first, then divided by 16 rounding down, and the low two bits of
// the result pick one of four variants, 512 apart. 40 gives 2 and so 1024, and 64 comes round to
// 0. The order matters below zero: -16.5 is cut to -16, which gives -1 and variant value 1536,
// while -17 gives -2 and 1024.
TEST_P(PoseCyclerTest, TheCyclersVariantComesFromWhereItsCarrierStands) {
    struct Case {
        float x;
        bool grandparent;
        uint32_t value;  // 0: left as it was
        int32_t code;
    };
    for (const Case c :
         {Case{0.0f, false, 0, 1}, Case{15.9f, false, 0, 1}, Case{16.0f, false, 512, 2}, Case{31.9f, false, 512, 2},
          Case{40.0f, true, 1024, 0}, Case{63.0f, false, 1536, 3}, Case{64.0f, false, 0, 1},
          Case{-1.5f, false, 1536, 3}, Case{-16.5f, true, 1536, 3}, Case{-17.0f, false, 1024, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << (c.grandparent ? " grandparent" : ""));
        fresh(Data::kCyclerKind);
        // With a grandparent its x counts and not the parent's. The parent's 100 would give 1024,
        // so the case at -16.5, which expects 1536, tells the two apart.
        put(kParent, GameObject::parent, c.grandparent ? kGrand : 0u);
        put(c.grandparent ? kGrand : kParent, GameObject::world_pos[0], c.x);
        if (c.grandparent) put(kParent, GameObject::world_pos[0], 100.0f);
        const size_t selected = select->call_count();
        init();
        // For the first quarter the display value is already right, and no selection is made.
        ASSERT_EQ(select->call_count() - selected, c.value != 0 ? 1u : 0u);
        if (c.value != 0) {
            EXPECT_EQ(select->last_call().arg(1), kBase + c.value);
        }
        EXPECT_EQ(object().get(GameObject::variant), c.code);
    }
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    // The init moves the facing into the work as the pose row and then clears it; from there on
    // the facing follows the cycle.
    EXPECT_EQ(get(kWork, Work::row), 1u) << "its facing when made";
    EXPECT_EQ(object().get(GameObject::pose), 0);
    EXPECT_EQ(object().get(GameObject::state_routine), kRoutine + 0x30);
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(PoseCyclerTest, ACyclerWithoutWorkIsDestroyed) {
    work_given = 0;
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::work), 0u);
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
}

// Thirty frames cover the whole round of 28 and the first pose again. The facing turns to 1 at
// step 5, frame 10, and back to 0 when the cycle starts over at frame 28. The last two entries of
// the sixteen in a row are never shown.
TEST_P(PoseCyclerTest, FourteenPosesOfTwoFramesFacingOneFromTheSixth) {
    init();
    put(kWork, Work::row, 1u);
    std::vector<int> poses, facings;
    for (int frame = 0; frame < 30; frame++) {
        caller.call(pose_cycler_step_with_carrier, kObject);
        poses.push_back(object().get(GameObject::frame_id));
        facings.push_back(object().get(GameObject::pose));
    }
    for (int frame = 0; frame < 30; frame++) {
        SCOPED_TRACE(frame);
        const int step = (frame / 2) % 14;  // a step on frames 0, 2, 4, ...
        EXPECT_EQ(poses[frame], 100 + step);
        EXPECT_EQ(facings[frame], step + 1 > 5 ? 1 : 0);
    }
}

// The first step shows pose 100 and sets the countdown to 2. Six resting steps leave both as they
// are, so after the rest one step brings the countdown to 1 and the next shows 101.
TEST_P(PoseCyclerTest, TheCycleWaitsWhileTheCarrierRests) {
    init();
    caller.call(pose_cycler_step_with_carrier, kObject);
    const uint16_t pose = object().get(GameObject::frame_id);
    put(kParentWork, game::ScrollingMoverWork::at_rest, 1u);
    for (int i = 0; i < 6; i++) caller.call(pose_cycler_step_with_carrier, kObject);
    EXPECT_EQ(object().get(GameObject::frame_id), pose);
    EXPECT_EQ(get(kWork, Work::countdown), 2);
    // A carrier without work leaves the pause as it stood.
    put(kParent, GameObject::work, 0u);
    caller.call(pose_cycler_step_with_carrier, kObject);
    EXPECT_EQ(get(kWork, Work::paused), 1u);
    put(kParent, GameObject::work, kParentWork);
    put(kParentWork, game::ScrollingMoverWork::at_rest, 0u);
    caller.call(pose_cycler_step_with_carrier, kObject);
    caller.call(pose_cycler_step_with_carrier, kObject);
    EXPECT_EQ(object().get(GameObject::frame_id), 101) << "the next pose two frames on";
}

// The table index is twice the mode plus the sub-state. The mode counts as a byte in both places:
// 0x101 is stored as 1 and looks up row 1.
TEST_P(PoseCyclerTest, ModeRowsHoldTwoSubStates) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    for (const Case c : {Case{0, 0, kRoutine}, Case{0, 1, kRoutine + 0x10}, Case{1, 0, kRoutine + 0x20},
                         Case{0x101, 1, kRoutine + 0x30}}) {
        caller.call(pose_cycler_set_state, kObject, c.mode, c.sub);
        EXPECT_EQ(object().get(GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(object().get(GameObject::sub_state), c.sub);
        EXPECT_EQ(object().get(GameObject::state_routine), c.routine);
    }
}

// Each test runs at the link address and at a second one, where an address not adjusted to the
// load would point outside the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PoseCyclerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
