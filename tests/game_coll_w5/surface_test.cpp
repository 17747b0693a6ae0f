// Surface factors of the ground tile and entering or leaving a medium tile.
#include "fixture.h"

namespace coll_w5_test {
namespace {

constexpr uint32_t kDrawState = 0x80340000, kSplasher = 0x80340100, kWork = 0x80340400;
constexpr uint32_t kRegistry = 0x80341000, kRegistrySlots = 0x80341100;

class SurfaceTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        sound_ = std::make_unique<FakeFunction>(C::neighbour::kSoundEffect, "sound");
        splash_ = std::make_unique<FakeFunction>(0x80406000, "splash");
        // Height 40 selects the lower pair of sounds, 45 and 46; a test that wants the other pair
        // raises it to 48.
        mem().write<int16_t>(kObject + C::obj::kHeight, 40);
    }
    // Builds the pointer chain to the splash routine: draw state word, draw state, splasher, work
    // memory. The work memory holds both the routine and the value it gets as first argument.
    void splash_service() {
        mem().write<uint32_t>(C::data::kDrawStateWord, kDrawState);
        mem().write<uint32_t>(kDrawState, kSplasher);
        mem().write<uint32_t>(kSplasher + C::obj::kWork, kWork);
        mem().write<uint32_t>(kWork + C::data::kWorkSplashArg, 0x1234);
        mem().write<uint32_t>(kWork + C::data::kWorkSplashRoutine, splash_->addr());
    }
    // Feeds one tile code to the tracker. Effects come from the change between one call and the
    // next, so the order of calls in a test matters.
    void track(uint16_t c) { caller.call(func_8004AB60, kProbeSet, kObject, c); }
    uint8_t byte(uint32_t off) { return mem().read<uint8_t>(kProbeSet + off); }

    std::unique_ptr<FakeFunction> sound_;
    std::unique_ptr<FakeFunction> splash_;
};

// The sound number is 45, plus 1 for leaving and plus 2 for the taller object. Codes used here
// with 1 in their top four bits count as medium, and 0 and 0xFFFF as outside it.
TEST_F(SurfaceTest, EnteringAndLeavingTheMediumPlaysBySize) {
    FakeFunction hook(0x80407000, "hook");
    mem().write<uint32_t>(C::data::kServiceRegistryWord, kRegistry);
    mem().write<uint32_t>(kRegistry + 0x10, kRegistrySlots);
    mem().write<uint32_t>(kRegistrySlots + C::data::kSplashHookSlot, hook.addr());
    track(0x0000);
    track(0x1234);
    EXPECT_EQ(byte(C::set::kInMedium), 1);
    EXPECT_EQ(byte(C::set::kInMediumBefore), 0);
    EXPECT_EQ(byte(C::set::kEffectCounter), 5);
    ASSERT_EQ(sound_->call_count(), 1u);
    EXPECT_EQ(sound_->last_call().arg(0), 45u);
    EXPECT_EQ(sound_->last_call().arg(1), 0x800F95B0u);
    ASSERT_EQ(hook.call_count(), 1u);
    // The hook receives addresses inside the object for position and scale, not the values
    // themselves.
    EXPECT_EQ(hook.last_call().arg(0), kObject + C::obj::kStoredX);
    EXPECT_EQ(hook.last_call().arg(1), kObject + C::obj::kScale);
    EXPECT_EQ(hook.last_call().arg(2), 2u);
    track(0x1300);  // still in the medium: nothing
    EXPECT_EQ(sound_->call_count(), 1u);
    track(0xFFFF);
    EXPECT_EQ(sound_->last_call().arg(0), 46u);
    mem().write<int16_t>(kObject + C::obj::kHeight, 48);
    track(0x1000);
    EXPECT_EQ(sound_->last_call().arg(0), 47u);
    track(0);
    EXPECT_EQ(sound_->last_call().arg(0), 48u);
    // Two entries and two exits have run by now, so a count of 2 fits one hook call per entry.
    EXPECT_EQ(hook.call_count(), 2u);
}

TEST_F(SurfaceTest, ContactBitsSuppressTheEffectsButNotTheTracking) {
    splash_service();
    // The medium byte must change even while contact mutes sound and splash; a stale byte could
    // make a later step look like a fresh entry.
    mem().write<uint32_t>(kProbeSet + C::set::kContact, 0x100);
    track(0x1234);
    EXPECT_EQ(byte(C::set::kInMedium), 1);
    EXPECT_EQ(sound_->call_count(), 0u);
    EXPECT_EQ(splash_->call_count(), 0u);
}

TEST_F(SurfaceTest, SplashSizeFollowsVerticalSpeedAndThePlayerMakesNoSound) {
    splash_service();
    mem().write<uint16_t>(kObject + C::obj::kKind, C::obj::kPlayerKind);
    mem().write<float>(kObject + C::obj::kStoredX, 77.0f);
    // Size goes by the magnitude of the speed: 1 gives 5, 4 gives 10, and -10 gives 20, the
    // largest of the three.
    for (auto [speed, size] : {std::pair{1.0f, 5.0f}, {-10.0f, 20.0f}, {4.0f, 10.0f}}) {
        mem().write<float>(kObject + C::obj::kSpeedY, speed);
        track(0x1000);
        track(0);
        // Each round splashes once on entering and once on leaving, so the second call from the
        // end is this round's entry.
        const auto& c = splash_->calls()[splash_->call_count() - 2];
        EXPECT_EQ(c.arg(0), 0x1234u);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(1)), 77.0f);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(2)), 2.0f);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(3)), size) << speed;
    }
    EXPECT_EQ(sound_->call_count(), 0u);
}

TEST_F(SurfaceTest, FactorsByClassMediumAndSlope) {
    // Byte offset into a table of four-byte floats with 17 classes per row and two rows per mode,
    // the second for being in the medium. For (1, 1, 3) it is 4 * (3 * 17 + 3) = 216.
    auto idx = [](int mode, int m, int c) { return 4u * static_cast<uint32_t>((mode * 2 + m) * 17 + c); };
    mem().write<float>(C::data::kSpeedTable + idx(1, 1, 3), 0.5f);
    mem().write<float>(C::data::kMoveTable + idx(1, 1, 3), 0.25f);
    mem().write<float>(C::data::kDriftTable + 4 * 3, 2.0f);          // sloped row
    mem().write<float>(C::data::kDriftTable + 4 * (17 + 3), 7.0f);  // flat row
    mem().write<float>(C::data::kFlatHigh, 10.0f);
    mem().write<float>(C::data::kFlatLow, -10.0f);
    mem().write<uint8_t>(kProbeSet + C::set::kInMedium, 1);
    // The table values are multiplied into these fields, so they must start at 1; from 0 they
    // would stay 0.
    for (uint32_t off : {C::obj::kSpeedFactor, C::obj::kMoveFactorA, C::obj::kMoveFactorB})
        mem().write<float>(kObject + off, 1.0f);
    // 30 lies outside the flat range of -10 to 10, so drift takes the sloped row's 2.0 times the
    // sine of the angle.
    mem().write<float>(kObject + C::obj::kGroundAngle, 30.0f);
    caller.call(func_8004A9C4, kObject, kProbeSet, 0x1812, 1);
    EXPECT_FLOAT_EQ(mem().read<float>(kObject + C::obj::kSpeedFactor), 0.5f);
    EXPECT_FLOAT_EQ(mem().read<float>(kObject + C::obj::kMoveFactorA), 0.25f);
    EXPECT_FLOAT_EQ(mem().read<float>(kObject + C::obj::kMoveFactorB), 0.25f);
    EXPECT_NEAR(mem().read<float>(kObject + C::obj::kDriftX), 1.0f, 1e-5);  // 2 * sin 30
    // Angle 0 is flat, so the second row's 7.0 is added without a sine: 1 + 7 = 8.
    mem().write<float>(kObject + C::obj::kGroundAngle, 0.0f);
    caller.call(func_8004A9C4, kObject, kProbeSet, 0x1812, 1);
    EXPECT_FLOAT_EQ(mem().read<float>(kObject + C::obj::kSpeedFactor), 0.25f);  // products accumulate
    EXPECT_NEAR(mem().read<float>(kObject + C::obj::kDriftX), 8.0f, 1e-5);
    // 0x3812 differs from the accepted 0x1812 in bit 0x2000 alone, so that bit is enough to skip a
    // tile. Applying class 3 once more would have left 0.125.
    for (uint16_t skipped : {0x0000, 0xFFFF, 0x3812, 0x4101}) {
        caller.call(func_8004A9C4, kObject, kProbeSet, skipped, 1);
        EXPECT_FLOAT_EQ(mem().read<float>(kObject + C::obj::kSpeedFactor), 0.25f) << skipped;
    }
}

}  // namespace
}  // namespace coll_w5_test
