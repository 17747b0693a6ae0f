// The camera record: creation, stage set-up, derivation, scroll steps and
// the per-frame run of its handlers.
#include "fixture.h"
#include "objects/objects.h"

namespace coll_w8_test {
namespace {

namespace cam = C::cam;

// Drives the camera routines directly on console memory and checks the record fields they leave
// behind. A record is either built by create(), which replaces the camera pointer, or is the blank
// one the fixture put at kCam, where a test fills in the screen size itself. Stage set-up and the
// scroll step both end in a derived state: corners, centre, direction bits and movement against a
// saved centre. The per-frame run saves the old view first and then calls the handlers stored in
// the record, which the tests replace with fakes.
class CameraTest : public CollTest {
protected:
    static constexpr uint32_t kHandler = 0x80300000, kSecond = 0x80300100;
    static constexpr uint32_t kList = 0x80205000, kSlots = 0x80205100;

    void SetUp() override {
        CollTest::SetUp();
        mem().write_bytes(C::kDirectionBits, {1, 2, 4, 8});
        // The derivation reads its dead zone from these two console words, so they must be set
        // before a speed is derived. A speed equal to a limit still counts as standing still.
        setf(0x800B0BE8, 0.5f);   // speed above: moving
        setf(0x800B0BE4, -0.5f);  // speed below: moving back
    }
    // Camera index 1 selects the second record, 0x100 bytes into the array. The routine stores the
    // new record's address in kCameraPtr, so from here on the current camera is no longer kCam.
    uint32_t create() {
        mem().write<uint32_t>(C::kCameraIndex, 1);
        run(func_8005AA68, C::kCameraPtr);
        return word(C::kCameraPtr);
    }
};

TEST_F(CameraTest, CreationAndStageSetUpPlaceTheViewAtTheStart) {
    fake(C::kDefaultFollow, "default follow");
    uint32_t c = create();
    EXPECT_EQ(c, C::kCameraRecords + 0x100);
    EXPECT_EQ(word(c + cam::kFollow), C::kDefaultFollow);
    EXPECT_EQ(word(c + cam::kTarget), 0u);

    mem().write_words(kStage + C::stage::kStartPos, {fbits(100.0f), fbits(50.0f), fbits(7.0f)});
    // A speed left over from earlier must not survive set-up, so a non-zero value is planted for
    // the check below.
    setf(c + cam::kSpeed + 8, 3.0f);
    run(func_8005A9BC, C::kCameraPtr, kStage);
    EXPECT_EQ(word(c + cam::kStage), kStage);
    EXPECT_EQ(mem().read<int32_t>(c + cam::kHalfW), 160);
    EXPECT_EQ(mem().read<int32_t>(c + cam::kHalfH), 120);
    // Rows are the four corners and then the centre. Far corners use the size less one, 100 + 319
    // = 419 and 50 + 239 = 289, while the centre adds the plain halves, 100 + 160 = 260 and 50 +
    // 120 = 170.
    const float expect[5][3] = {{100, 50, 7}, {100, 289, 7}, {419, 50, 7}, {419, 289, 7}, {260, 170, 7}};
    for (uint32_t k = 0; k < 5; k++)
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(getf(c + 12 * k + 4 * i), expect[k][i]) << k << "," << i;
            EXPECT_FLOAT_EQ(getf(c + cam::kSaved + 12 * k + 4 * i), expect[k][i]) << "saved " << k;
        }
    EXPECT_FLOAT_EQ(getf(c + cam::kStart), 100.0f);
    EXPECT_FLOAT_EQ(getf(c + cam::kStart + 8), 7.0f) << "not overwritten by the saved copies";
    EXPECT_FLOAT_EQ(getf(c + cam::kSpeed + 8), 0.0f);
    EXPECT_EQ(run(func_8005A4AC, c), 1u) << "the centre moved from the origin";
    // Deriving again measures the centre against the copy that set-up has just saved, so the
    // movement drops to zero.
    run(func_8005A52C, c);
    EXPECT_EQ(run(func_8005A4AC, c), 0u);
}

TEST_F(CameraTest, DerivationSnapsSpeedsInTheDeadZoneAndSetsDirectionBits) {
    const uint32_t c = kCam;
    setf(c + cam::kScreenW, 320.0f);
    setf(c + cam::kScreenH, 240.0f);
    struct Case {
        float vx, vy;
        uint8_t bits;
        float sx, sy;
    };
    // The x speed gives bit 1 when positive and 2 when negative, the y speed 4 and 8. Thus (0.6,
    // -0.6) gives 1 | 8, and (0, 0.7) gives 4 alone because the axes are judged separately.
    for (Case k : {Case{0.5f, -0.5f, 0, 0.0f, 0.0f}, Case{0.6f, -0.6f, 1 | 8, 0.6f, -0.6f},
                   Case{-2.0f, 2.0f, 2 | 4, -2.0f, 2.0f}, Case{0.0f, 0.7f, 4, 0.0f, 0.7f}}) {
        setf(c + cam::kSpeed, k.vx);
        setf(c + cam::kSpeed + 4, k.vy);
        run(func_8005A52C, c);
        EXPECT_EQ(mem().read<uint8_t>(c + cam::kDirection), k.bits) << k.vx << "," << k.vy;
        EXPECT_FLOAT_EQ(getf(c + cam::kSpeed), k.sx);
        EXPECT_FLOAT_EQ(getf(c + cam::kSpeed + 4), k.sy);
    }
    // Movement is measured against the saved centre.
    setf(c + cam::kSavedCentre, 100.0f);
    setf(c + cam::kSavedCentre + 4, 200.0f);
    // The corner at x = 5 puts the centre at 5 + 160 = 165, and the untouched y of 0 puts it at
    // 120.
    setf(c + cam::kX, 5.0f);
    run(func_8005A52C, c);
    EXPECT_FLOAT_EQ(getf(c + cam::kMovedX), 165.0f - 100.0f);
    EXPECT_FLOAT_EQ(getf(c + cam::kMovedY), 120.0f - 200.0f);
}

TEST_F(CameraTest, ScrollStepOutsideTheDeadZoneMovesTheCorner) {
    const uint32_t c = kCam;
    setf(c + cam::kScreenW, 320.0f);
    setf(c + cam::kScreenH, 240.0f);
    // The scroll step has its own limits, apart from the speed limits written in SetUp.
    setf(0x800B0BEC, 1.0f);
    setf(0x800B0BF0, -1.0f);
    setf(0x800B0BF4, -1.0f);
    setf(c + cam::kX, 10.0f);
    setf(c + cam::kSpeed + 8, 9.0f);
    // Both steps lie inside the zone, -1.0 being exactly on its edge. The result is 0 and the
    // corner stays, yet the mode is stored and the third speed is cleared. Floats travel as bit
    // patterns because the routine takes them in integer arguments.
    EXPECT_EQ(run(func_8005A71C, c, 3, fbits(0.5f), fbits(-1.0f)), 0u);
    EXPECT_EQ(mem().read<uint8_t>(c + cam::kMode), 3);
    EXPECT_FLOAT_EQ(getf(c + cam::kSpeed + 8), 0.0f);
    EXPECT_FLOAT_EQ(getf(c + cam::kX), 10.0f);

    // The x step passes and is added, 10 + 2.5 = 12.5. The y step of 0.5 is dropped, so its speed
    // is stored as 0.
    EXPECT_EQ(run(func_8005A71C, c, 1, fbits(2.5f), fbits(0.5f)), 1u);
    EXPECT_FLOAT_EQ(getf(c + cam::kX), 12.5f);
    EXPECT_FLOAT_EQ(getf(c + cam::kY), 0.0f);
    EXPECT_FLOAT_EQ(getf(c + cam::kSpeed), 2.5f);
    EXPECT_FLOAT_EQ(getf(c + cam::kSpeed + 4), 0.0f);
    // 12.5 + 319 = 331.5, which a derivation done before the move would miss.
    EXPECT_FLOAT_EQ(getf(c + cam::kTopRight), 331.5f) << "derived after the move";
    EXPECT_EQ(mem().read<uint8_t>(c + cam::kDirection), 1);
}

TEST_F(CameraTest, PerFrameUpdateRunsTheHandlersAndFlagsChanges) {
    const uint32_t c = kCam;
    mem().write<uint32_t>(C::kCurrentList, kList);
    mem().write<uint32_t>(kList + 0x10, kSlots);
    setf(kView + C::view::kOrigin, 42.0f);
    auto& follow = fake(kHandler, "follow");
    mem().write<uint32_t>(c + cam::kFollow, kHandler);

    // No map object: nothing runs.
    EXPECT_EQ(run(func_8005A894, c), 0u);
    EXPECT_EQ(follow.call_count(), 0u);

    // The second slot of the current list is what lets the update run; its contents are not needed
    // here.
    mem().write<uint32_t>(kSlots + 4, 0x80206000);
    setf(c + cam::kX, 33.0f);
    EXPECT_EQ(run(func_8005A894, c), 0u);
    ASSERT_EQ(follow.call_count(), 1u);
    EXPECT_EQ(follow.last_call().arg(0), c);
    EXPECT_FLOAT_EQ(getf(c + cam::kCentre + 8), 42.0f);
    EXPECT_FLOAT_EQ(getf(c + cam::kSaved), 33.0f) << "saved before the handler";
    EXPECT_EQ(mem().read<uint8_t>(C::kChangeFlag), 0) << "a handler returning 0 changes nothing";

    auto& second = fake(kSecond, "second");
    second.returns(4);
    // The two results, 1 and 4, are combined into the 5 expected below.
    follow.returns(1);
    mem().write<uint32_t>(c + cam::kSecond, kSecond);
    EXPECT_EQ(run(func_8005A894, c), 5u);
    EXPECT_EQ(mem().read<uint8_t>(C::kChangeFlag), 1);
    // The flag is cleared by hand so that the next run has to set it again.
    mem().write<uint8_t>(C::kChangeFlag, 0);
    second.returns(0);
    follow.returns(0);
    EXPECT_EQ(run(func_8005A894, c), 0u);
    EXPECT_EQ(mem().read<uint8_t>(C::kChangeFlag), 1) << "any second handler sets the flag";
}

TEST_F(CameraTest, TargetGoesToTheCurrentCamera) {
    const uint32_t other = 0x80207000, target = 0x80208000;
    mem().write_words(target + game::objects::obj::kLocalPos, {fbits(1.0f), fbits(2.0f), fbits(3.0f)});
    // The handler goes into the camera passed in, but the target and its position go into the
    // record kCameraPtr names, here kCam.
    run(func_8005A994, other, target, kHandler);
    EXPECT_EQ(word(other + cam::kFollow), kHandler);
    EXPECT_EQ(word(other + cam::kTarget), 0u);
    EXPECT_EQ(word(kCam + cam::kTarget), target);
    EXPECT_FLOAT_EQ(getf(kCam + cam::kTargetPos + 8), 3.0f);
    run(func_8005A938, 0);
    EXPECT_EQ(word(kCam + cam::kTarget), 0u);
    EXPECT_FLOAT_EQ(getf(kCam + cam::kTargetPos + 8), 3.0f) << "kept when the target is cleared";
    run(func_8005A994, 0, target, 0x1234);  // no camera: nothing happens
    EXPECT_EQ(word(kCam + cam::kTarget), 0u);
}

}  // namespace
}  // namespace coll_w8_test
