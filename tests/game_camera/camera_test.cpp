// The camera record: creation, stage set-up, derivation, scroll steps and
// the per-frame run of its handlers.
#include "camera_fixture.h"
#include "game/records/game_object.h"

namespace game_camera_test {
namespace {

class CameraTest : public CameraViewTest {
protected:
    static constexpr uint32_t kHandler = 0x80300000, kSecond = 0x80300100;
    static constexpr uint32_t kList = 0x80205000, kSlots = 0x80205100;

    void SetUp() override {
        const uint8_t direction[4] = {1, 2, 4, 8};
        for (uint32_t i = 0; i < 4; i++) put(CameraData::direction_bits[i], direction[i]);
        put(CameraData::speed_high, 0.5f);  // speed above: moving
        put(CameraData::speed_low, -0.5f);  // speed below: moving back
    }
    uint32_t create() {
        put(G, GameGlobals::play_index, 1);
        call_u32(camera_create, GameGlobals::camera.at(G));
        return get(G, GameGlobals::camera);
    }
};

TEST_F(CameraTest, CreationAndStageSetUpPlaceTheViewAtTheStart) {
    uint32_t c = create();
    EXPECT_EQ(c, GameGlobals::camera_records.at(G, 1));
    EXPECT_EQ(get(c, CameraRecord::follow), game::function_address<removal_routine_empty>);
    EXPECT_EQ(get(c, CameraRecord::target), 0u);

    record<StageDesc>(kStage).set(StageDesc::start, {100.0f, 50.0f}).set(StageDesc::start_copy, 7.0f);
    put(c, CameraRecord::speed[2], 3.0f);
    call_u32(camera_stage_setup, GameGlobals::camera.at(G), kStage);
    EXPECT_EQ(get(c, CameraRecord::stage_desc), kStage);
    EXPECT_EQ(get(c, CameraRecord::half_width), 160);
    EXPECT_EQ(get(c, CameraRecord::half_height), 120);
    const float expect[5][3] = {{100, 50, 7}, {100, 289, 7}, {419, 50, 7}, {419, 289, 7}, {260, 170, 7}};
    using Vector = ArrayField<float, 3>;
    const Vector vectors[5] = {CameraRecord::top_left, CameraRecord::bottom_left, CameraRecord::top_right,
                               CameraRecord::bottom_right, CameraRecord::centre};
    const Vector saved[5] = {CameraRecord::saved_top_left, CameraRecord::saved_bottom_left,
                             CameraRecord::saved_top_right, CameraRecord::saved_bottom_right,
                             CameraRecord::saved_centre};
    for (uint32_t k = 0; k < 5; k++)
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(get(c, vectors[k][i]), expect[k][i]) << k << "," << i;
            EXPECT_FLOAT_EQ(get(c, saved[k][i]), expect[k][i]) << "saved " << k;
        }
    EXPECT_FLOAT_EQ(get(c, CameraRecord::start[0]), 100.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::start[2]), 7.0f) << "not overwritten by the saved copies";
    EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[2]), 0.0f);
    EXPECT_EQ(call_u32(camera_centre_moved, c), 1u) << "the centre moved from the origin";
    call_u32(camera_derive, c);
    EXPECT_EQ(call_u32(camera_centre_moved, c), 0u);
}

TEST_F(CameraTest, DerivationSnapsSpeedsInTheDeadZoneAndSetsDirectionBits) {
    const uint32_t c = kCam;
    put(c, CameraRecord::screen_width, 320.0f);
    put(c, CameraRecord::screen_height, 240.0f);
    struct Case {
        float vx, vy;
        uint8_t bits;
        float sx, sy;
    };
    for (Case k : {Case{0.5f, -0.5f, 0, 0.0f, 0.0f}, Case{0.6f, -0.6f, 1 | 8, 0.6f, -0.6f},
                   Case{-2.0f, 2.0f, 2 | 4, -2.0f, 2.0f}, Case{0.0f, 0.7f, 4, 0.0f, 0.7f}}) {
        put(c, CameraRecord::speed[0], k.vx);
        put(c, CameraRecord::speed[1], k.vy);
        call_u32(camera_derive, c);
        EXPECT_EQ(get(c, CameraRecord::direction), k.bits) << k.vx << "," << k.vy;
        EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[0]), k.sx);
        EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[1]), k.sy);
    }
    // Movement is measured against the saved centre.
    put(c, CameraRecord::saved_centre[0], 100.0f);
    put(c, CameraRecord::saved_centre[1], 200.0f);
    put(c, CameraRecord::top_left[0], 5.0f);
    call_u32(camera_derive, c);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::moved_x), 165.0f - 100.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::moved_y), 120.0f - 200.0f);
}

TEST_F(CameraTest, ScrollStepOutsideTheDeadZoneMovesTheCorner) {
    const uint32_t c = kCam;
    put(c, CameraRecord::screen_width, 320.0f);
    put(c, CameraRecord::screen_height, 240.0f);
    put(CameraData::step_high, 1.0f);
    put(CameraData::step_low, -1.0f);
    put(CameraData::step_low2, -1.0f);
    put(c, CameraRecord::top_left[0], 10.0f);
    put(c, CameraRecord::speed[2], 9.0f);
    EXPECT_EQ(call_u32(camera_scroll, c, 3, bits(0.5f), bits(-1.0f)), 0u);
    EXPECT_EQ(get(c, CameraRecord::mode), 3);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[2]), 0.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::top_left[0]), 10.0f);

    EXPECT_EQ(call_u32(camera_scroll, c, 1, bits(2.5f), bits(0.5f)), 1u);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::top_left[0]), 12.5f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::top_left[1]), 0.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[0]), 2.5f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::speed[1]), 0.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::top_right[0]), 331.5f) << "derived after the move";
    EXPECT_EQ(get(c, CameraRecord::direction), 1);
}

TEST_F(CameraTest, MovingTheCornerDerivesTheRest) {
    const uint32_t c = kCam;
    put(c, CameraRecord::screen_width, 320.0f);
    put(c, CameraRecord::screen_height, 240.0f);
    caller.call(camera_place, c, bits(10.0f), bits(20.0f), bits(-5.0f));
    EXPECT_EQ(get(c, CameraRecord::top_left[0]), 10.0f);
    EXPECT_EQ(get(c, CameraRecord::top_left[1]), 20.0f);
    EXPECT_EQ(get(c, CameraRecord::top_left[2]), -5.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::top_right[0]), 329.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::bottom_left[1]), 259.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::centre[0]), 170.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::centre[1]), 140.0f);
}

TEST_F(CameraTest, PerFrameUpdateRunsTheHandlersAndFlagsChanges) {
    const uint32_t c = kCam;
    put(GameGlobals::play_lists.at(G), ObjListSet::current, kList);
    put(kList, ObjList::slots, kSlots);
    put(kView, ViewRecord::eye[2], 42.0f);
    auto& follow = fake(kHandler, "follow");
    put(c, CameraRecord::follow, kHandler);

    // No map object: nothing runs.
    EXPECT_EQ(call_u32(camera_update, c), 0u);
    EXPECT_EQ(follow.call_count(), 0u);

    mem().write<uint32_t>(kSlots + 4 * ObjListSet::kMapSlot, 0x80206000);  // a map object
    put(c, CameraRecord::top_left[0], 33.0f);
    EXPECT_EQ(call_u32(camera_update, c), 0u);
    ASSERT_EQ(follow.call_count(), 1u);
    EXPECT_EQ(follow.last_call().arg(0), c);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::centre[2]), 42.0f);
    EXPECT_FLOAT_EQ(get(c, CameraRecord::saved_top_left[0]), 33.0f) << "saved before the handler";
    EXPECT_EQ(get(ObjectRun::change_flag), 0) << "a handler returning 0 changes nothing";

    auto& second = fake(kSecond, "second");
    second.returns(4);
    follow.returns(1);
    put(c, CameraRecord::second, kSecond);
    EXPECT_EQ(call_u32(camera_update, c), 5u);
    EXPECT_EQ(get(ObjectRun::change_flag), 1);
    put(ObjectRun::change_flag, 0);
    second.returns(0);
    follow.returns(0);
    EXPECT_EQ(call_u32(camera_update, c), 0u);
    EXPECT_EQ(get(ObjectRun::change_flag), 1) << "any second handler sets the flag";
}

TEST_F(CameraTest, TargetGoesToTheCurrentCamera) {
    const uint32_t other = 0x80207000, target = 0x80208000;
    record<GameObject>(target).set(GameObject::local_pos, {1.0f, 2.0f, 3.0f});
    call_u32(camera_attach, other, target, kHandler);
    EXPECT_EQ(get(other, CameraRecord::follow), kHandler);
    EXPECT_EQ(get(other, CameraRecord::target), 0u);
    EXPECT_EQ(get(kCam, CameraRecord::target), target);
    EXPECT_FLOAT_EQ(get(kCam, CameraRecord::target_pos[2]), 3.0f);
    call_u32(camera_target_set, 0);
    EXPECT_EQ(get(kCam, CameraRecord::target), 0u);
    EXPECT_FLOAT_EQ(get(kCam, CameraRecord::target_pos[2]), 3.0f) << "kept when the target is cleared";
    call_u32(camera_attach, 0, target, 0x1234);  // no camera: nothing happens
    EXPECT_EQ(get(kCam, CameraRecord::target), 0u);
}

}  // namespace
}  // namespace game_camera_test
