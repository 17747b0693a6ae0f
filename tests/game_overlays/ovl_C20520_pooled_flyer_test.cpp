// The pooled flyer at its link address and elsewhere: its service makes it
// in the overlay's pool, its angle sets the speed targets of the descriptor
// its facing picks, and its light child hears of every pose.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/pooled_flyer.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::PooledFlyerOverlay;
using zadove::test::FakeFunction;

// Flyer, child and pose list are records at fixed addresses in emulated memory. kPoseStart and
// kStepRoutine hold no game code: fakes are registered there so that calls through stored pointers
// can be counted.
constexpr uint32_t kRom = 0xC20520;
constexpr uint32_t kLink = 0x804C0A60;
constexpr uint32_t kFlyer = 0x80300000, kFlyerGfx = 0x80300400;
constexpr uint32_t kChild = 0x80301000, kChildWork = 0x80301400;
constexpr uint32_t kPoses = 0x80302000, kPoseStart = 0x807E0000, kStepRoutine = 0x807E0100;

// Whole quarter turns exactly, as a table lookup gives them.
float degrees(float angle, double (*fn)(double)) {
    // In floating point the sine of 180 degrees comes out near 1.2e-16, not 0.
    const double v = fn(angle * M_PI / 180.0);
    // Tiny results become an exact 0 and the rest are rounded to six places. This matters because
    // init treats a sine of exactly 0 as a case of its own, which a leftover fraction would miss.
    return static_cast<float>(std::fabs(v) < 1e-9 ? 0.0 : std::round(v * 1e6) / 1e6);
}

// Each test runs once per load address. The sine, cosine and child creation are replaced, so the
// flyer's own arithmetic is what is checked.
class PooledFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* spawn_child = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + PooledFlyerOverlay::kStateTable + 4, game::address_of<pooled_flyer_state_fly>());
        // The two factors differ, so a result of 2 or 3 shows which axis it came from.
        wr<float>(rdram(), base + PooledFlyerOverlay::kCosFactor, 2.0f);
        wr<float>(rdram(), base + PooledFlyerOverlay::kSinFactor, 3.0f);
        // Descriptor n: pose entry 1, facing n, vertical target 7 with step 0.5.
        for (uint32_t n = 0; n < 2; n++) {
            // Words 0 and 1 are the pose entry and the facing; the floats at 12 and 24 are the
            // vertical target and step. No horizontal speed is written here, since init is
            // expected to work it out from the angle.
            const uint32_t d = base + PooledFlyerOverlay::kMotions + PooledFlyerOverlay::kMotionSize * n;
            wr<int32_t>(rdram(), d, 1);
            wr<int32_t>(rdram(), d + 4, static_cast<int32_t>(n));
            wr<float>(rdram(), d + 12, 7.0f);
            wr<float>(rdram(), d + 24, 0.5f);
        }
        // Entries are 20 bytes long, so this is entry 1, the one both descriptors name. Offset 8
        // holds its start routine and offset 12 its list of frame ids.
        const uint32_t entry = base + PooledFlyerOverlay::kPoseEntries + 20;
        wr<uint32_t>(rdram(), entry + 8, kPoseStart);
        wr<uint32_t>(rdram(), entry + 12, kPoses);
        // Steps 0, 1 and 2 show frame ids 10, 11 and 12.
        for (uint32_t i = 0; i < 3; i++) wr<uint16_t>(rdram(), kPoses + 2 * i, static_cast<uint16_t>(10 + i));
        // One word per frame id from 0 to 12, each different, so the word that reaches the child
        // tells which id was looked up.
        for (uint32_t i = 0; i < 13; i++)
            wr<uint32_t>(rdram(), base + PooledFlyerOverlay::kChildValues + 4 * i, 0x100 + i);
        // Hidden starts at 1 so that init can be seen to clear it. Pose 1 is the facing, which
        // picks descriptor 1 unless a test changes it.
        make<GameObject>(kFlyer).set(GameObject::gfx, kFlyerGfx).set(GameObject::hidden, 1).set(GameObject::pose, 1);
        make<GameObject>(kChild).set(GameObject::mode, 1).set(GameObject::work, kChildWork);
        fake(kPoseStart, "pose start");
        // No real child is made: the fake hands back the prepared kChild record.
        spawn_child = &replace<overlay_child_create>("spawn light").returns(kChild);
        // The game's sine table is ROM data: exact values stand in for it.
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees(game::arg_f(ctx, 0), std::sin)); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees(game::arg_f(ctx, 0), std::cos)); });
    }

    // The angle has to be in the record before init runs, because init reads it from there. The
    // rest of the record is left alone, so a second call in one test still sees what the first one
    // left.
    void init(float angle) {
        record<GameObject>(kFlyer).set(GameObject::local_rot, 2, angle);
        caller.call(pooled_flyer_init, kFlyer);
    }
    zadove::test::Record<GameObject> flyer() { return record<GameObject>(kFlyer); }
    // Read as a raw word because init stores a float here, while the test table holds plain
    // integers.
    uint32_t child_word() { return rd<uint32_t>(rdram(), kChildWork + 0x18); }
};

TEST_P(PooledFlyerTest, EntrySetsUpThePoolAndOffersTheService) {
    // The loader in SetUp does not run the entry point, so these fakes are in place before it is
    // first called.
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put = replace<pointer_list_put>("put in slot").returns(1);
    GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, 0x80310000u);
    // The entry point does its one-time set-up and returns the init routine's address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<pooled_flyer_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + PooledFlyerOverlay::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + PooledFlyerOverlay::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 3u);
    // The service goes into slot 14 of the registry, where callers look it up by number.
    ASSERT_EQ(put.call_count(), 1u);
    EXPECT_EQ(put.last_call().arg(0), 0x80310000u);
    EXPECT_EQ(put.last_call().arg(1), 14u);
    EXPECT_EQ(put.last_call().arg(2), game::address_of<pooled_flyer_service_make>());
}

TEST_P(PooledFlyerTest, ServiceMakesAnObjectInThePoolOrNothing) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kFlyer);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& unlisted = replace<object_pending_add>("unlisted");
    FakeFunction& bind = replace<probe_header_rebind>("bind probes");
    // The faked creation fills in nothing, so the test supplies the id that the new object would
    // carry.
    flyer().set(GameObject::id_low, 0x0200);
    constexpr uint32_t kPos = 0x80303000;
    wr<float>(rdram(), kPos, 1.0f);
    wr<float>(rdram(), kPos + 4, 2.0f);
    wr<float>(rdram(), kPos + 8, 3.0f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pooled_flyer_service_make, kPos)), kFlyer);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), base + PooledFlyerOverlay::kPool);
    // The kind code 0x40A0 is in the upper half and the id 0x0200 in the lower. The free instance
    // number, 0x205, then replaces the lower half in the record.
    EXPECT_EQ(create.last_call().arg(1), 0x40A00200u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(instance.last_call().arg(0), 0x40A0u);
    EXPECT_EQ(flyer().get(GameObject::id_low), 0x0205);
    EXPECT_EQ(unlisted.last_call().arg(0), kFlyer);
    EXPECT_EQ(bind.last_call().arg(0), kFlyer);

    // Creation now returns 0. The service must return 0 too and touch nothing, so the other three
    // counts stay at 1.
    create.returns(0);  // the pool is full
    EXPECT_EQ(caller.call(pooled_flyer_service_make, kPos), 0);
    EXPECT_EQ(instance.call_count(), 1u);
    EXPECT_EQ(unlisted.call_count(), 1u);
    EXPECT_EQ(bind.call_count(), 1u);
}

TEST_P(PooledFlyerTest, InitAimsTheSpeedAlongTheAngle) {
    init(0.0f);
    EXPECT_EQ(flyer().get(GameObject::state_routine), game::address_of<pooled_flyer_state_fly>());
    EXPECT_EQ(flyer().get(GameObject::mode), 1);
    // Facing 1 picked the second descriptor, whose pose entry is also 1; hence the chain pointer
    // 20 bytes into the entries below.
    EXPECT_EQ(flyer().get(GameObject::motion_index), 1);
    EXPECT_EQ(flyer().get(GameObject::hidden), 0);
    EXPECT_EQ(flyer().get(GameObject::fullness), 255);
    EXPECT_EQ(flyer().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(record<ObjGfx>(kFlyerGfx).get(ObjGfx::frame_flags), base + PooledFlyerOverlay::kGraphics);
    EXPECT_EQ(rd<uint32_t>(rdram(), ObjStepBlock::chain.at(GameObject::step_block.at(kFlyer))),
              base + PooledFlyerOverlay::kPoseEntries + 20);
    // The cosine of 0 is 1, times the factor 2. Facing 1 leaves the sign as it is.
    EXPECT_FLOAT_EQ(flyer().get(GameObject::target_velocity, 0), 2.0f);
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity_step, 0), 2.0f);
    // A sine of exactly 0 keeps the descriptor's vertical target and step.
    EXPECT_FLOAT_EQ(flyer().get(GameObject::target_velocity, 1), 7.0f);
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity_step, 1), 0.5f);
    // Init gives the child a first value of 2.0; the values looked up by frame id replace it from
    // the first frame on.
    EXPECT_EQ(child_word(), std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(spawn_child->last_call().arg(1), 3u);
    // The first word of the flyer's work record is the child, which is how later frames find it.
    EXPECT_EQ(rd<uint32_t>(rdram(), flyer().get(GameObject::work)), kChild);
}

TEST_P(PooledFlyerTest, FacingZeroMirrorsOnlyTheHorizontalTarget) {
    flyer().set(GameObject::pose, 0);
    init(270.0f);
    // The sine of 270 degrees is -1, so the target is 3 * -1 = -3. Facing 0 does not flip it, and
    // the step is the positive 3.
    EXPECT_FLOAT_EQ(flyer().get(GameObject::target_velocity, 1), -3.0f);
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity_step, 1), 3.0f);
    // The same record is used again, so the facing is set once more and the work pointer cleared
    // before the second init.
    flyer().set(GameObject::pose, 0).set(GameObject::work, 0u);
    init(180.0f);
    EXPECT_FLOAT_EQ(flyer().get(GameObject::target_velocity, 0), 2.0f);  // -(-2)
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity_step, 0), -2.0f);
}

TEST_P(PooledFlyerTest, EveryFrameEasesStepsAndFeedsTheChild) {
    init(0.0f);
    // Advances the step by one per call, in place of the game's routine, so each frame moves on to
    // the next frame id.
    FakeFunction& step = fake(kStepRoutine, "step routine").does([](uint8_t* rdram, zadove_context*) {
        const uint32_t steps = GameObject::step_block.at(kFlyer);
        ObjStepBlock::step.set(rdram, steps, ObjStepBlock::step.get(rdram, steps) + 1);
    });
    const uint32_t steps = GameObject::step_block.at(kFlyer);
    // Installed after init, because the faked pose start sets no step routine of its own.
    ObjStepBlock::routine.set(rdram(), steps, kStepRoutine);
    caller.call_addr(flyer().get(GameObject::state_routine), kFlyer);
    EXPECT_EQ(step.call_count(), 1u);
    // Step 0 became 1, which selects the second id in the list.
    EXPECT_EQ(flyer().get(GameObject::frame_id), 11);
    // One frame of easing from rest: x gains its step of 2 and is at its target, while y gains 0.5
    // on the way to 7.
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity, 0), 2.0f);
    EXPECT_FLOAT_EQ(flyer().get(GameObject::velocity, 1), 0.5f);
    EXPECT_EQ(child_word(), 0x100u + 11);

    // Without a child the value is dropped.
    wr<uint32_t>(rdram(), flyer().get(GameObject::work), 0u);
    caller.call_addr(flyer().get(GameObject::state_routine), kFlyer);
    EXPECT_EQ(flyer().get(GameObject::frame_id), 12);
    EXPECT_EQ(child_word(), 0x100u + 11);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledFlyerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
