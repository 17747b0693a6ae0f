// The still pose prop at its link address and elsewhere: one init for
// every kind code, the pose from the number in its rotation, work had once
// (and its want destroying the prop), and its showing exactly once.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/still_pose_prop.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::StillPosePropWork;
using zadove::test::FakeFunction;
using Data = game::StillPosePropOverlay;

// Calls the prop's init and show routine directly on records at fixed addresses, with the work
// allocator and the destroy call replaced by fakes. The fixture loads the overlay and builds one
// prop; init() puts a pose number in the rotation and runs the init, and the tests read the
// records back. The show test needs init first, because the shown flag lives in the work that init
// obtained.
constexpr uint32_t kRom = 0xDEF5D0, kLink = 0x806D2E50;
constexpr uint32_t kProp = 0x80300000, kGfx = 0x80310000, kState = 0x807E0000;

class StillPosePropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // A marker address that these tests never call; init has to copy it from this table entry
        // into state_routine.
        mem().write<uint32_t>(base + Data::kStates + 4 * Data::kMode, kState);
        // The motion routine starts non-zero, so finding it zero later proves that init cleared
        // it.
        make<GameObject>(kProp).set(GameObject::gfx, kGfx).set(GameObject::motion_routine, 0x80001234u);
        // The fake reads refuse when it is called, so a test can start refusing work after SetUp.
        work = &replace<object_work_alloc>("work").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = refuse ? 0u : GameObject::inline_work.at(kProp); });
        destroy = &replace<object_destroy>("destroy");
    }
    void init(float pose) {
        put(kProp, GameObject::local_rot[2], pose);
        caller.call(still_pose_prop_init, kProp);
    }
    uint32_t base = 0;
    bool refuse = false;
    FakeFunction *work = nullptr, *destroy = nullptr;
};

TEST_P(StillPosePropTest, EveryKindCodeGetsTheOneInit) {
    for (const uint16_t kind : {0x0000, 0x45A8, 0xFFFF}) {
        mem().write<uint16_t>(0x80305000, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), game::address_of<still_pose_prop_init>());
    }
}

TEST_P(StillPosePropTest, ThePoseIsTheRotationsNumberTruncated) {
    struct Case {
        float number;
        uint16_t pose;
    };
    // Rounding would turn 2.7 into 3 and flooring would turn -1.5 into -2; truncation gives 2 and
    // -1, and -1 kept in 16 bits reads 0xFFFF.
    for (const Case c : {Case{2.7f, 2}, Case{3.9f, 3}, Case{-1.5f, 0xFFFF}, Case{0.0f, 0}, Case{12.0f, 12}}) {
        // Init keeps work that is already there, so the word is cleared to make each case ask
        // again.
        put(kProp, GameObject::work, 0u);
        init(c.number);
        EXPECT_EQ(get(kProp, GameObject::frame_id), c.pose) << c.number;
        EXPECT_EQ(get(kProp, GameObject::local_rot[2]), 0.0f);
    }
    EXPECT_EQ(get(kProp, GameObject::hidden), 1);
    EXPECT_EQ(get(kProp, GameObject::fullness), 255);
    EXPECT_EQ(get(kProp, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kProp, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kProp, GameObject::mode), 1);
    EXPECT_EQ(get(kProp, GameObject::sub_state), 0);
    EXPECT_EQ(get(kProp, GameObject::state_routine), kState);
    EXPECT_EQ(work->last_call().arg(1), StillPosePropWork::kSize);
}

TEST_P(StillPosePropTest, WorkIsHadOnceAndItsWantDestroysTheProp) {
    const uint32_t kept = 0x80320000;
    put(kProp, GameObject::work, kept);
    put(kept, StillPosePropWork::shown, 1);
    init(1.0f);
    EXPECT_EQ(work->call_count(), 0u) << "the work it has is kept";
    EXPECT_EQ(get(kept, StillPosePropWork::shown), 0);
    put(kProp, GameObject::work, 0u);
    refuse = true;
    // The first init left this at 1; starting from 0 shows whether init ran on past the refusal.
    put(kProp, GameObject::hidden, uint8_t{0});
    init(4.0f);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kProp);
    EXPECT_EQ(get(kProp, GameObject::hidden), 0) << "nothing further is set up";
    EXPECT_EQ(get(kProp, GameObject::local_rot[2]), 4.0f);
}

TEST_P(StillPosePropTest, ItShowsItselfOnceOnly) {
    init(1.0f);
    caller.call(still_pose_prop_state_show, kProp);
    EXPECT_EQ(get(kProp, GameObject::hidden), 0);
    EXPECT_EQ(get(GameObject::inline_work.at(kProp), StillPosePropWork::shown), 1);
    put(kProp, GameObject::hidden, uint8_t{1});
    // The shown flag is 1 by now, so this call must leave the hidden byte alone.
    caller.call(still_pose_prop_state_show, kProp);
    EXPECT_EQ(get(kProp, GameObject::hidden), 1) << "hidden again by other code, it stays hidden";
}

// The second address catches a pointer still tied to the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPosePropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
