// The rising bubbles at their link address and elsewhere: the entry's hook
// and its pool made once, the hook's bubble (or none from a full pool), the
// random start, and the rise that ends at 80 frames or out of the water.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/rising_bubble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::RisingBubbleOverlay;
using W = game::RisingBubbleWork;

// Tests each step of a bubble's life by itself, with the pool, the random source and the tile
// reader replaced by fakes. SetUp writes the sine table, degree factors and tuning floats, so the
// results can be worked out from the numbers here. The entry publishes the creation hook and makes
// the pool that the hook draws from, the init spends random numbers on a fresh bubble, and the
// rise routine ages it until it is released. Each test builds its own starting state by hand.
constexpr uint32_t kRom = 0xE7E680, kLink = 0x80777410;
constexpr uint32_t kBubble = 0x80300000, kGfx = 0x80302200, kKindCode = 0x80306000, kRoutine = 0x807E0000;
constexpr uint32_t kWork = GameObject::inline_work.at(kBubble);

class RisingBubbleTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // A marker, not a routine that runs: the init test compares state_routine with it to show
        // which table entry was taken.
        wr<uint32_t>(rdram(), base + 0x4BC, kRoutine + 0x20);  // mode 1, sub-state 0
        const std::vector<std::pair<uint32_t, float>> data = {
            {D::kWobbleX, 0.5f},         {D::kWobbleY, 0.25f},    {D::kRiseRange, 0.01f},
            {D::kScaleRange, 0.002f},    {D::kScaleBase, 0.5f},   {D::kSwayRange, 1.0f},
            {D::kScalePhaseRange, 2.0f}, {D::kSpreadX, 0.03125f}, {D::kSpreadY, 0.0625f}};
        for (const auto& [offset, value] : data) wr<float>(rdram(), base + offset, value);
        make<GameObject>(kBubble).set(GameObject::gfx, kGfx).set(GameObject::local_pos, {100.0f, 50.0f, 1.0f});
    }
    uint32_t base = 0;
};

TEST_P(RisingBubbleTest, TheEntryPublishesTheHookAndMakesThePoolOnce) {
    FakeFunction& pool = replace<pool_init>("pool");
    put(GameGlobals::kAddress, GameGlobals::rising_particle_hook, 0u);
    // Another kind code still gets the init back but leaves the hook and the pool alone, which is
    // checked before the bubble's own code is written.
    wr<uint16_t>(rdram(), kKindCode, 0x4650);
    EXPECT_EQ(call_u32(rising_bubble_entry, kKindCode), game::address_of<rising_bubble_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::rising_particle_hook), 0u) << "only for the bubbles";
    EXPECT_EQ(pool.call_count(), 0u);
    wr<uint16_t>(rdram(), kKindCode, D::kKind);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(call_u32(rising_bubble_entry, kKindCode), game::address_of<rising_bubble_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::rising_particle_hook), game::address_of<rising_bubble_make>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), D::kPoolElements);
    // pool_init is a fake here, so this flag must come from the entry itself; it records that the
    // pool exists, and the second entry above made no other.
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kPoolReady), 1u);
}

TEST_P(RisingBubbleTest, TheHookMakesAListedBubbleAtThePositionOrNoneFromAFullPool) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(0);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x2345);
    FakeFunction& pending = replace<object_pending_add>("pending");
    const uint32_t at = 0x80309000;
    wr<float>(rdram(), at, 1.0f);
    wr<float>(rdram(), at + 4, 2.0f);
    wr<float>(rdram(), at + 8, 3.0f);
    // With nothing from the pool the hook answers 0 and lists nothing; going on would write an id
    // through a null object.
    EXPECT_EQ(call_u32(rising_bubble_make, at), 0u);
    EXPECT_EQ(pending.call_count(), 0u);
    create.returns(kBubble);
    put(kBubble, GameObject::id_low, uint16_t{0x2000});
    EXPECT_EQ(call_u32(rising_bubble_make, at), kBubble);
    EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(create.last_call().arg(1), D::kId);
    // The coordinates arrive as raw bits in integer arguments, so the bit patterns are compared.
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(instance.last_call().arg(0), D::kKind);
    // The instance number is cut to ten bits and the high bits already in id_low stay: 0x2345
    // gives 0x345, and with 0x2000 kept the result is 0x2345.
    EXPECT_EQ(get(kBubble, GameObject::id_low), (0x2345u & 0x3FFu) | 0x2000u);
    ASSERT_EQ(pending.call_count(), 1u);
    EXPECT_EQ(pending.last_call().arg(0), kBubble);
}

TEST_P(RisingBubbleTest, InitGivesEachBubbleItsOwnRandomRiseSizeSwayAndPlace) {
    // Drawn strictly in this order: rise, size, sway phase, scale phase, x, y. The fake hands out
    // one a call, so a changed order in the init would put the values in the wrong places.
    std::vector<uint32_t> randoms = {100, 0x1C8, 50, 60, 64, 128};
    FakeFunction& random = replace<random_next>("random").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = randoms.front();
        randoms.erase(randoms.begin());
    });
    // A leftover sideways speed, which the init must clear.
    record<GameObject>(kBubble).set(GameObject::velocity, {3.0f, -0.0f, 0.0f});
    caller.call(rising_bubble_init, kBubble);
    EXPECT_EQ(random.call_count(), 6u);
    EXPECT_EQ(get(kBubble, GameObject::fullness), 255);
    EXPECT_EQ(get(kBubble, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kBubble, GameObject::work), kWork);
    EXPECT_EQ(get(kBubble, GameObject::state_routine), kRoutine + 0x20) << "mode 1, sub-state 0";
    EXPECT_EQ(get(kBubble, GameObject::frame_id), 0u);
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::velocity[0]), 0.0f);
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::velocity[1]), -3.0f) << "-2 - 100 x 0.01";
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::base_scale[0]), 0.5f + 200 * 0.002f) << "0x1C8 & 255";
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::base_scale[1]), 0.5f + 200 * 0.002f);
    EXPECT_FLOAT_EQ(get(kWork, W::sway_phase), 50.0f);
    // The raw 60 times the range of 2.0; the sway phase above is 50 times 1.0.
    EXPECT_FLOAT_EQ(get(kWork, W::scale_phase), 120.0f);
    // The place starts 4 short of the position asked for and adds a random share: 64 x 0.03125 = 2
    // puts x at 98, and 128 x 0.0625 = 8 puts y at 54.
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::local_pos[0]), 100.0f - 4.0f + 2.0f);
    EXPECT_FLOAT_EQ(get(kBubble, GameObject::local_pos[1]), 50.0f - 4.0f + 8.0f);

    // A reused pool element keeps the work it had; one without work memory goes.
    caller.call(rising_bubble_set_up, kBubble);
    EXPECT_EQ(get(kBubble, GameObject::work), kWork);
    put(kBubble, GameObject::work, 0u);
    put(kBubble, GameObject::state_routine, 0x80001234u);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The list is empty by now; six more values let an unwanted draw show as a count above 6
    // instead of a read from an empty vector.
    randoms = {1, 2, 3, 4, 5, 6};
    caller.call(rising_bubble_init, kBubble);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kBubble, GameObject::state_routine), 0x80001234u);
    EXPECT_EQ(random.call_count(), 6u) << "no random start for it";
}

TEST_P(RisingBubbleTest, ABubbleRisesSwayingInTheWaterAndGoesAt80FramesOrOutOfIt) {
    FakeFunction& release = replace<object_tree_release>("release");
    uint16_t tile = 0x1003;
    FakeFunction& read =
        replace<tile_map_read_point>("tile").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = tile; });
    put(kBubble, GameObject::work, kWork);
    record<GameObject>(kBubble).set(GameObject::base_scale, {2.0f, 2.0f, 1.0f});
    record<GameObject>(kBubble).set(GameObject::world_pos, {30.0f, 40.0f, 0.0f});
    // A frame adds 16 to the sway phase and 8 to the scale phase: 350 + 16 wraps to 6, and 82 + 8
    // gives 90, where the sine is 1 and the wobble is at its largest.
    put(kWork, W::sway_phase, 350.0f);
    put(kWork, W::scale_phase, 82.0f);
    caller.call(rising_bubble_state_rise, kBubble);
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_EQ(read.call_count(), 1u);
    EXPECT_FLOAT_EQ(get(kWork, W::sway_phase), 6.0f) << "wrapped past 360";
    EXPECT_NEAR(get(kBubble, GameObject::velocity[0]), 2.0f * std::sin(6.0f * 3.14159265f / 180.0f), 1e-3);
    EXPECT_FLOAT_EQ(get(kWork, W::scale_phase), 90.0f);
    EXPECT_NEAR(get(kBubble, GameObject::local_scale[0]), 3.0f, 1e-4) << "(1 + 0.5) x 2";
    EXPECT_NEAR(get(kBubble, GameObject::local_scale[1]), 1.5f, 1e-4) << "(1 - 0.25) x 2";
    EXPECT_EQ(get(kBubble, GameObject::kind_word), 1);

    struct Case {
        uint16_t tile;
        int32_t age;  // before the frame
        bool gone;
    };
    // Water is 0x1000 to 0x17FF: both ends stay, while 0x0F00 and 0x1800 on either side go. In
    // water the age decides: 78 becomes 79 and stays, 79 becomes 80 and goes.
    for (const Case c : {Case{0x1000, 78, false}, Case{0x17FF, 0, false}, Case{0x1000, 79, true}, Case{0xFFFF, 0, true},
                         Case{0x0F00, 0, true}, Case{0x1800, 0, true}, Case{0x0000, 0, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tile << std::dec << " age " << c.age);
        tile = c.tile;
        put(kBubble, GameObject::kind_word, c.age);
        const size_t before = release.call_count();
        caller.call(rising_bubble_state_rise, kBubble);
        EXPECT_EQ(release.call_count() - before, c.gone ? 1u : 0u);
        // The age counts on even in the frame that releases the bubble.
        EXPECT_EQ(get(kBubble, GameObject::kind_word), c.age + 1);
    }
}

// The second address shows that the pool, its flag and the floats are reached through the load
// base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingBubbleTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
