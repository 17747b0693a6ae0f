// The box-side, view-centring, dispatch and controller-copy helpers.
#include "game/records/camera.h"
#include "game/records/obj_link.h"
#include "game/records/pad.h"
#include "game/records/view.h"
#include "object_lists_fixture.h"

namespace objects_test {
namespace {

using game::CameraRecord;
using game::Pads;
using game::ViewHelperData;
using game::ViewRecord;

// Vectors, camera and view sit at fixed addresses far enough apart not to overlap. kV, kH and kOut
// are pairs of floats, eight bytes each, one after another.
class ViewHelpersTest : public ObjectsTest {
protected:
    static constexpr uint32_t kV = 0x80250000, kH = 0x80250008, kOut = 0x80250010;
    static constexpr uint32_t kCamera = 0x80251000, kView = 0x80252000;
};

TEST_F(ViewHelpersTest, NearestSideOfABox) {
    struct Row {
        float vx, vy;
        uint32_t side;
        float mx, my;
    };
    // The margin on each axis is the half size less the absolute offset, and the smaller margin
    // picks the side: 1 for +x, 2 for -x, 3 for +y, 4 for -y. For (3, -1) in a box of 10 the
    // margins are 7 and 9, so side 1. The last two rows have equal margins, and there the y axis
    // wins.
    for (const Row& row : {Row{3, -1, 1, 7, 9}, Row{-3, 1, 2, 7, 9}, Row{-3, 5, 3, 7, 5}, Row{1, -3, 4, 9, 7},
                           Row{4, 4, 3, 6, 6}, Row{4, -4, 4, 6, 6}}) {
        mem().write<float>(kV, row.vx);
        mem().write<float>(kV + 4, row.vy);
        mem().write<float>(kH, 10.0f);
        mem().write<float>(kH + 4, 10.0f);
        EXPECT_EQ(call_u32(box_nearest_side, kV, kH), row.side) << row.vx << "," << row.vy;
        // Both routines have to agree on the side; this one also writes the two margins to kOut.
        EXPECT_EQ(call_u32(box_nearest_side_margins, kV, kH, kOut), row.side);
        EXPECT_EQ(mem().read<float>(kOut), row.mx);
        EXPECT_EQ(mem().read<float>(kOut + 4), row.my);
    }
}

TEST_F(ViewHelpersTest, CentringOnTheViewWithTheDepthFactor) {
    put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
    put(GameGlobals::kAddress, GameGlobals::view, kView);
    // The view's centre is the middle of these corners: (100 + 420) / 2 = 260 and (40 + 280) / 2 =
    // 160.
    record<CameraRecord>(kCamera)
        .set(CameraRecord::top_left, {100.0f, 40.0f})
        .set(CameraRecord::top_right, {420.0f})
        .set(CameraRecord::bottom_right, {420.0f, 280.0f});
    record<ViewRecord>(kView).set(ViewRecord::tan_half_fov, 0.5f).set(ViewRecord::eye, {0.0f, 0.0f, 300.0f});
    const uint32_t o = object(ObjectRecords::kAddress, 0x10010000);
    struct Row {
        float z, factor;
    };
    // q = 120 / 0.5 = 240; the depth is floored first.
    for (const Row& row : {Row{300.0f, 1.0f}, Row{300.75f, 1.0f}, Row{540.0f, 2.0f}, Row{60.0f, 0.0f}}) {
        // The factor is 1 + (floor(z) - 300) / 240, with 300 the eye's depth. So 540 gives 2, 60
        // gives 0, and 300.75 gives exactly 1 because its fraction is dropped first.
        put(o, GameObject::local_pos[2], row.z);
        EXPECT_EQ(caller.call_f(object_centre_on_view_scaled, o), row.factor) << row.z;
        EXPECT_EQ(get(o, GameObject::local_pos[0]), 260.0f);
        EXPECT_EQ(get(o, GameObject::local_pos[1]), 160.0f);
        // The factor is both returned and stored as the object's x and y scale.
        EXPECT_EQ(get(o, GameObject::local_scale[0]), row.factor);
        EXPECT_EQ(get(o, GameObject::local_scale[1]), row.factor);
    }
}

TEST_F(ViewHelpersTest, DispatcherCallsOnlyItsFiveRoutines) {
    FakeFunction& routine = fake(0x807E0000, "dispatched");
    // Index 4 is the last valid one, so this slot and the rejected 5 mark the table's edge.
    put(ViewHelperData::dispatch_routines[4], 0x807E0000u);
    EXPECT_EQ(call_u32(view_routine_dispatch, 4u), 1u);
    EXPECT_EQ(call_u32(view_routine_dispatch, 5u), 0u);
    EXPECT_EQ(call_u32(view_routine_dispatch, 0x105u), 0u) << "an u8 index: 0x105 is 5";
    // Only the first of the three dispatches reached the routine.
    EXPECT_EQ(routine.call_count(), 1u);
}

TEST_F(ViewHelpersTest, ControllerRecordsAreCopiedForTheFrame) {
    constexpr uint32_t kTarget = 0x80250100;
    // The fake read fills all 96 bytes with 1 to 96, so a copied byte tells its offset: byte 0
    // holds 1 and byte 95 holds 96.
    replace<pad_game_records_read>("pad read").does([](uint8_t* rdram, zadove_context*) {
        for (uint32_t i = 0; i < 96; i++) wr<uint8_t>(rdram, Pads::game_records.addr + i, uint8_t(i + 1));
    });
    for (uint32_t i = 0; i < 24; i++) mem().write<uint8_t>(Pads::kFrozenRecord + i, 0xEE);
    mem().write<uint32_t>(kTarget, 0x1234);
    // The unfrozen pass has to come first, since the frozen one overwrites the target that the
    // first expects to find untouched.
    for (uint8_t frozen : {0, 1}) {
        put(GameGlobals::kAddress, GameGlobals::freeze_flag, frozen);
        caller.call(pad_frame_records_take, kTarget);
        EXPECT_EQ(mem().read<uint8_t>(Pads::frame_records.addr), frozen ? 0xEE : 1);
        // Freezing replaces only the start of the copy, from the 24-byte frozen record; the last
        // byte still comes from the new read.
        EXPECT_EQ(mem().read<uint8_t>(Pads::frame_records.addr + 95), 96);
        EXPECT_EQ(mem().read<uint32_t>(kTarget), frozen ? Pads::frame_records.addr : 0x1234u);
    }
}

TEST_F(ViewHelpersTest, TheScreenFixedObjectGetsItsInstanceAndValue) {
    set_up_lists();
    put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
    record<CameraRecord>(kCamera)
        .set(CameraRecord::top_right, {320.0f})
        .set(CameraRecord::bottom_right, {320.0f, 240.0f});
    const uint32_t made = object(ObjectRecords::kAddress, 0);
    std::vector<uint32_t> args;
    // The fake keeps the four arguments and stores the id in the record, as the later steps work
    // on the object it returns.
    replace<object_create>("create").does([&](uint8_t* rdram, zadove_context* ctx) {
        args = {U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), U32(ctx->r7)};
        wr<uint32_t>(rdram, GameObject::id.at(made), U32(ctx->r4));
        ctx->r2 = made;
    });
    replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& pending = replace<object_pending_add>("enter pending");
    caller.call(screen_fixed_object_create, 0x1C7u);
    // The object is created with instance 0 at x 160, half of the camera's 320; its real instance
    // number is filled in afterwards.
    EXPECT_EQ(args, (std::vector<uint32_t>{0x400D2000, fbits(160.0f), fbits(88.0f), fbits(500.0f)}));
    // 0x400D2000 combined with the free instance 0x205.
    EXPECT_EQ(get(made, GameObject::id), 0x400D2205u);
    // Only the low byte of the value is kept: 0x1C7 becomes 0xC7.
    EXPECT_EQ(get(made, GameObject::kind_word), 0xC7);
    EXPECT_EQ(get(made, GameObject::kept), 1u);
    EXPECT_EQ(get(made, GameObject::local_pos[0]), 160.0f);
    EXPECT_EQ(pending.call_count(), 1u);

    // No record to create it in: nothing else happens.
    replace<object_create>("create").returns(0);
    caller.call(screen_fixed_object_create, 1u);
    // The count is still 1 from the first creation, so a failed one adds nothing to the pending
    // list.
    EXPECT_EQ(pending.call_count(), 1u);
}

}  // namespace
}  // namespace objects_test
