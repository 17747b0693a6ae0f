// The swinging assembly at its link address and elsewhere: its seven parts
// made in order at their places, the assembly gone when one cannot be made,
// and the swing and the bob turning together with a ring.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/swinging_assembly.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::SwingingAssemblyWork;
using zadove::test::FakeFunction;
using Overlay = game::SwingingAssemblyOverlay;

constexpr uint32_t kRom = 0xC633E0, kLink = 0x80516870;
// Part n lies at kParts + 0x400 * n, so a part's address alone tells which creation made it.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80300800, kParts = 0x80310000;

// Runs the real init and swing state over fakes for allocation, creation, attachment and
// destruction. The fakes hand out known addresses and count their calls, so the counts show how
// far the init got before it stopped. The parameter is the load address, and the overlay's data is
// reached from base.
class SwingingAssemblyTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* alloc = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* attach = nullptr;
    // Counted from 0, so the default of -1 matches no creation and each part is made.
    int fail_at = -1;  // the part creation that returns 0

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        alloc = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        // The number keeps the low four bits of its argument, so the finished id shows which kind
        // was asked for: 0x413F gives 0x200 + 0xF = 0x20F, and the part's id becomes 0x413F020F.
        replace<kind_free_instance_number>("instance").does([](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, 0x200 + (game::arg_u32(nullptr, ctx, 0) & 0xF));
        });
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            // The count already includes the call being answered, hence the 1 taken off: the first
            // creation is n = 0 and gets kParts itself.
            const auto n = static_cast<int>(create->call_count()) - 1;
            game::ret(ctx, n == fail_at ? 0u : kParts + 0x400u * static_cast<uint32_t>(n));
        });
        attach = &replace<object_child_attach>("attach");
        for (uint32_t i = 0; i < 7; i++) make<GameObject>(kParts + 0x400 * i);
        // The height of 50 is what the init must keep as home_y, and hidden starts at 1 so that
        // its clearing can be seen.
        make<GameObject>(kObj).set(GameObject::local_pos, 1, 50.0f).set(GameObject::hidden, 1);
        // Slot 1 of the state table, for mode 1, which the init enters.
        wr<uint32_t>(rdram(), base + Overlay::kStates + 4, game::address_of<swinging_assembly_state_swing>());
        wr<float>(rdram(), base + Overlay::kSwingTarget, 2.0f);
        wr<float>(rdram(), base + Overlay::kSwingStep, 0.5f);
        wr<float>(rdram(), base + Overlay::kSwingSpeed, 0.0f);
        // The bob needs four frames from -5 to 5, as many as the swing needs from 0 to 2 by 0.5,
        // so both arrive on the same frame. Changing one step alone would break the expected
        // sequences below.
        wr<float>(rdram(), base + Overlay::kBobStep, 2.5f);
    }
    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObj); }
};

TEST_P(SwingingAssemblyTest, EntryAlwaysGivesTheInit) {
    wr<uint16_t>(rdram(), 0x80308000, 0x1234);
    // The entry is called at base itself, the overlay's offset 0, and the init's address it
    // returns must follow the load address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80308000u)), game::address_of<swinging_assembly_init>());
}

TEST_P(SwingingAssemblyTest, InitMakesTheSevenPartsInOrder) {
    caller.call(swinging_assembly_init, kObj);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(obj().get(GameObject::state_routine), game::address_of<swinging_assembly_state_swing>());
    EXPECT_EQ(obj().get(GameObject::mode), 1);
    EXPECT_EQ(obj().get(GameObject::hidden), 0);
    EXPECT_FLOAT_EQ(obj().get(GameObject::velocity, 1), -5.0f);
    EXPECT_FLOAT_EQ(obj().get(GameObject::target_velocity, 1), 5.0f);
    EXPECT_FLOAT_EQ(obj().get(GameObject::target_velocity, 0), 2.0f);
    EXPECT_FLOAT_EQ(SwingingAssemblyWork::home_y.get(rdram(), kWork), 50.0f);
    struct Want {
        uint32_t id, slot;
        float x, y, z;
        uint8_t mode;
    };
    // Rows stand in creation order, but slots do not: the second part made goes to slot 2 and the
    // third to slot 1.
    const Want want[7] = {{0x41400200, 0, -16, -242, 0.007f, 1}, {0x41410201, 2, 16, -136, 0.001f, 2},
                          {0x41410201, 1, 0, -166, 0.006f, 1},   {0x413F020F, 3, 32, -90, 0.005f, 1},
                          {0x413F020F, 4, 30, -52, 0.004f, 2},   {0x413F020F, 5, 30, -14, 0.003f, 3},
                          {0x41420202, 6, 32, -218, 0.002f, 1}};
    ASSERT_EQ(create->call_count(), 7u);
    for (uint32_t i = 0; i < 7; i++) {
        const auto& c = create->calls()[i];
        const uint32_t part = kParts + 0x400 * i;
        EXPECT_EQ(c.arg(0), want[i].id) << i;
        // Arguments are recorded as raw words, so the coordinates are compared by bit pattern and
        // must match exactly.
        EXPECT_EQ(c.arg(1), std::bit_cast<uint32_t>(want[i].x)) << i;
        EXPECT_EQ(c.arg(2), std::bit_cast<uint32_t>(want[i].y)) << i;
        EXPECT_EQ(c.arg(3), std::bit_cast<uint32_t>(want[i].z)) << i;
        EXPECT_EQ(SwingingAssemblyWork::parts.get(rdram(), kWork, want[i].slot), part) << i;
        auto p = record<GameObject>(part);
        EXPECT_EQ(p.get(GameObject::attach_mode), 2);
        EXPECT_EQ(p.get(GameObject::mode), want[i].mode);
        for (uint32_t k = 0; k < 2; k++) {
            EXPECT_FLOAT_EQ(p.get(GameObject::local_scale, k), 2.0f);
            EXPECT_FLOAT_EQ(p.get(GameObject::base_scale, k), 2.0f);
        }
        EXPECT_EQ(attach->calls()[i].arg(1), part);
    }
}

// With fail_at = 3 three parts are made and attached, the fourth creation returns 0, and the init
// destroys the object without trying the rest or setting a state routine. The destroy fake leaves
// the record in place, so the second init can run on it; that one gets no work, and the creation
// count stays at 4.
TEST_P(SwingingAssemblyTest, GoesWithoutWorkOrAPart) {
    fail_at = 3;  // the fourth part
    caller.call(swinging_assembly_init, kObj);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(create->call_count(), 4u);
    EXPECT_EQ(attach->call_count(), 3u);
    EXPECT_EQ(SwingingAssemblyWork::parts.get(rdram(), kWork, 3), 0u);
    EXPECT_EQ(obj().get(GameObject::state_routine), 0u);
    alloc->returns(0);
    caller.call(swinging_assembly_init, kObj);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(obj().get(GameObject::work), 0u);
    EXPECT_EQ(create->call_count(), 4u);
}

TEST_P(SwingingAssemblyTest, SwingAndBobTurnTogetherWithARing) {
    FakeFunction& sound = replace<sound_request_effect>("sound");
    FakeFunction& pan = replace<sound_args_pan>("pan").returns(0x800F95B0);
    caller.call(swinging_assembly_init, kObj);
    obj().set(GameObject::screen_x, 12).set(GameObject::screen_y, 34);
    std::vector<float> angles, heights;
    for (int i = 0; i < 6; i++) {
        // Called through the field, so the routine under test is the one the init installed.
        caller.call_addr(obj().get(GameObject::state_routine), kObj);
        angles.push_back(obj().get(GameObject::local_rot, 2));
        heights.push_back(obj().get(GameObject::local_pos, 1));
    }
    // Swing 0.5, 1, 1.5, 2 (turns), then back by 0.5 a frame; the bob from
    // -5 by 2.5 up to 5, turned with the swing.
    EXPECT_EQ(angles, (std::vector<float>{0.5f, 1.5f, 3.0f, 5.0f, 6.5f, 7.5f}));
    // The height is home plus the bob's speed, not a running sum: -5 + 2.5 = -2.5 gives 47.5, then
    // 0 gives 50. The angle does add up: 0.5, then 0.5 + 1 = 1.5, then 3, then 5.
    EXPECT_EQ(heights, (std::vector<float>{47.5f, 50.0f, 52.5f, 55.0f, 52.5f, 50.0f}));
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 157u);
    EXPECT_EQ(pan.last_call().arg(0), 12u);
    EXPECT_EQ(pan.last_call().arg(1), 34u);
    EXPECT_FLOAT_EQ(obj().get(GameObject::target_velocity, 0), -2.0f);
    EXPECT_FLOAT_EQ(obj().get(GameObject::target_velocity, 1), -5.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingAssemblyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
