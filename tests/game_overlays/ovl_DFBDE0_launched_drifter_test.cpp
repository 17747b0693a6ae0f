// The launched drifter at its link address and elsewhere: it waits for its
// creator's launch index, takes the two speeds of that index and eases them
// to their targets; an index past the tables launches nothing.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/launched_drifter.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::LaunchedDrifterWork;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::LaunchedDrifterOverlay;

constexpr uint32_t kRom = 0xDFBDE0, kLink = 0x806E6EA0;
// The three records lie 0x400 bytes apart in emulated memory, and the fixture hands these
// addresses out itself, so an expectation can compare against them directly.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800;

// The test parameter is the load address, so each test below runs once per address and works out
// table positions from base, not from kLink.
class LaunchedDrifterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The mode picks a row of kStateRow bytes and the sub-state picks a word in it: wait
        // first, fly four bytes on. The expectations on state_routine hold only while this layout
        // matches the one the state setter indexes.
        const uint32_t table = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        wr<uint32_t>(rdram(), table, game::address_of<launched_drifter_state_wait>());
        wr<uint32_t>(rdram(), table + 4, game::address_of<launched_drifter_state_fly>());
        // Index n: across 2n, up n / 2; the word after each table is poison.
        for (uint32_t n = 0; n < Data::kLaunches; n++) {
            wr<float>(rdram(), base + Data::kSpeedsX + 4 * n, 2.0f * static_cast<float>(n));
            wr<float>(rdram(), base + Data::kSpeedsY + 4 * n, 0.5f * static_cast<float>(n));
        }
        // 999 is far from the speeds written by the loop, so a read one word past the vertical
        // table cannot pass for a real entry.
        wr<float>(rdram(), base + Data::kSpeedsY + 4 * Data::kLaunches, 999.0f);
        wr<float>(rdram(), base + Data::kStepY, 0.25f);
        wr<float>(rdram(), base + Data::kStepX, 0.5f);
        // The object starts hidden, so a cleared flag after init is the init's doing, and a flag
        // still set shows that init stopped early.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1);
        // The allocator always answers with kWork, which lets a test seed the record before init
        // runs; a test can switch the answer to 0 to play a failed allocation.
        work = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
    }
    // Two calls in a row: the entry at the overlay's first address returns the address of the init
    // routine, and that routine is then run on the object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    // Runs whichever routine the object holds at that moment, so a state change made in one frame
    // acts from the next. The motion routine is not called here, which is why the tests read
    // velocities and not positions.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    void launch(uint32_t n) { put(kWork, LaunchedDrifterWork::launch_index, n); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    float vx() { return object().get(GameObject::velocity, 0); }
    float vy() { return object().get(GameObject::velocity, 1); }

    uint32_t base = 0;
    FakeFunction *work = nullptr, *destroy = nullptr;
};

TEST_P(LaunchedDrifterTest, InitWaitsShownWithItsWorkRecord) {
    // Seeding 7 makes the later expectation of 0 prove that init clears the index; a stale one
    // would launch the drifter at once.
    put(kWork, LaunchedDrifterWork::launch_index, 7u);
    init();
    ASSERT_EQ(work->call_count(), 1u);
    EXPECT_EQ(work->last_call().arg(1), LaunchedDrifterWork::kSize);
    EXPECT_EQ(object().get(GameObject::work), kWork);
    EXPECT_EQ(get(kWork, LaunchedDrifterWork::launch_index), 0u);
    EXPECT_EQ(get(kWork, LaunchedDrifterWork::tag), 255u);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::mode), Data::kMode);
    EXPECT_EQ(object().get(GameObject::sub_state), Data::kSubWait);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<launched_drifter_state_wait>());
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(LaunchedDrifterTest, WithoutWorkMemoryItIsDestroyedAndGoesNoFurther) {
    work->returns(0);
    // The junk value shows that the failed allocation's 0 is stored over it.
    object().set(GameObject::work, 0x1234u);
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::work), 0u);
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
}

TEST_P(LaunchedDrifterTest, LaunchesOnlyForAnIndexWithinTheTables) {
    struct Case {
        uint32_t index;
        bool launches;
    };
    // 1 and 10 are the lowest and highest indexes that launch, with 0 and 11 just outside.
    // 0xFFFFFFFF is -1 when read as signed, so it would slip under an upper bound compared as
    // signed.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{10, true}, Case{11, false}, Case{0xFFFFFFFF, false}}) {
        SCOPED_TRACE(c.index);
        // All cases share one object, and a launch leaves its speeds behind, so they are zeroed
        // before the next case.
        object().set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        init();
        frame();
        launch(c.index);
        frame();
        if (!c.launches) {
            EXPECT_EQ(object().get(GameObject::sub_state), Data::kSubWait);
            EXPECT_EQ(vx(), 0.0f);
            EXPECT_EQ(vy(), 0.0f);
            continue;
        }
        const float n = static_cast<float>(c.index);
        EXPECT_EQ(object().get(GameObject::sub_state), Data::kSubFly);
        EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<launched_drifter_state_fly>());
        // Index 10 gives 20.0 across and -5.0 vertically with a target of 0 and 5.0: the vertical
        // speed starts as the negative of its own target.
        EXPECT_EQ(vx(), 2.0f * n);
        EXPECT_EQ(vy(), -0.5f * n);
        EXPECT_EQ(object().get_all(GameObject::target_velocity), (std::vector<float>{0.0f, 0.5f * n, 0.0f}));
        // The two steps differ, so swapping the across and vertical values would fail here.
        EXPECT_EQ(object().get(GameObject::velocity_step, 0), 0.5f);
        EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.25f);
    }
}

TEST_P(LaunchedDrifterTest, FlightEasesBothSpeedsToTheirTargetsAndStaysThere) {
    init();
    launch(3);  // across 6.0 to rest in 12 frames; up from -1.5 to 1.5 in 12
    // This frame still runs the wait routine, which takes the speeds without easing them. The
    // loop's first frame is therefore the first eased one: 6.0 - 0.5 = 5.5 and -1.5 + 0.25 =
    // -1.25.
    frame();
    std::vector<float> across, up;
    for (int i = 0; i < 14; i++) {
        frame();
        across.push_back(vx());
        up.push_back(vy());
    }
    EXPECT_EQ(across[0], 5.5f);
    EXPECT_EQ(up[0], -1.25f);
    EXPECT_EQ(across[11], 0.0f);
    EXPECT_EQ(up[11], 1.5f);
    // Two frames after arrival neither speed has stepped past its target.
    EXPECT_EQ(across[13], 0.0f);
    EXPECT_EQ(up[13], 1.5f);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<launched_drifter_state_fly>());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaunchedDrifterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
