// The frame corner at its link address and elsewhere: its entry sets up the
// pool and service 42, the service makes piece 0-3 at its place with its
// size and angle, and init and follow size and place a piece by its
// parent's scale.
#include <vector>

#include "game/records/frame_corner.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::FrameCornerOverlay;

// kRom picks the overlay to load. kLink is only one of the two bases the suite runs at, so the
// tests form overlay addresses from base and not from kLink.
constexpr uint32_t kRom = 0xEAB730, kLink = 0x807B3A90;
constexpr uint32_t kPiece = 0x80300000, kGfx = 0x80300400, kParent = 0x80300800, kKindCode = 0x80301000;
constexpr uint32_t kRegistry = 0x80301100;
// Per piece: x and y factors, z, size, angle.
constexpr float kX[4] = {-0.5f, 0.5f, -1.0f, 1.0f}, kY[4] = {-2.0f, -2.0f, 0.25f, 0.75f};
// The table values and the factors used with them (1.5, 2 and 3) are exact binary fractions, so
// their products carry no rounding and EXPECT_EQ can compare floats directly. The depths and sizes
// differ from piece to piece, so reading a wrong row shows up.
constexpr float kZ[4] = {1.0f, 2.0f, 3.0f, 4.0f}, kSize[4] = {1.5f, 2.5f, 0.5f, 3.0f};
constexpr float kTurn[4] = {0.0f, 90.0f, 180.0f, 270.0f};

// SetUp loads the overlay at the parameter address, fills its tables and replaces the pool,
// registry and creation calls with recording fakes. The tests then call the overlay's routines and
// read the result from guest memory or from the recorded calls.
class FrameCornerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *pool = nullptr, *put_slot = nullptr, *create = nullptr;

    void SetUp() override {
        base = GetParam();
        // This must succeed before the tables are written, since they lie at offsets from the
        // overlay's base. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + D::kOffsetsX + 4 * i, kX[i]);
            mem().write<float>(base + D::kOffsetsY + 4 * i, kY[i]);
            mem().write<float>(base + D::kDepths + 4 * i, kZ[i]);
            mem().write<float>(base + D::kSizes + 4 * i, kSize[i]);
            mem().write<float>(base + D::kAngles + 4 * i, kTurn[i]);
        }
        // Entry 1 of the mode table gets a recognisable address. The init test expects mode 1 and
        // this same value in state_routine, which shows that the routine was fetched through the
        // table.
        mem().write<uint32_t>(base + D::kModeTable + 4, 0x80401111);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // The x and y scales differ, so a swapped axis gives a wrong number: piece 1 belongs at 2
        // * 0.5 = 1 and 3 * -2 = -6.
        make<GameObject>(kParent).set(GameObject::local_scale, {2.0f, 3.0f, 1.0f});
        pool = &replace<pool_init>("pool");
        put_slot = &replace<pointer_list_put>("service");
        // The faked creation hands out the same address on every call, so a test that spawns
        // repeatedly has to remake the object at kPiece in between.
        create = &replace<pool_object_create>("create").returns(kPiece);
    }
    // Piece i, its size factor `size`, hung on the parent.
    void piece(uint32_t i, float size = 1.5f) {
        // The low half of the id carries the piece number on top of 512, and that is how init and
        // follow know which table row to use. The hidden, kind_word, kind_timer and fullness
        // values are nonzero on purpose, so that init's clearing of them can be seen.
        make<GameObject>(kPiece)
            .set(GameObject::id, uint32_t{D::kKind} << 16 | (512 + i))
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kParent)
            .set(GameObject::base_scale, {size, 1.0f, 1.0f})
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 4)
            .set(GameObject::kind_timer, 5)
            .set(GameObject::fullness, 255);
    }
    // sx and sy are the parent's scales and across is the one expected to widen the piece. The 1.5
    // is the default size of piece(), and the y size is sy alone because base_scale[1] is 1. Piece
    // 1 with 2, 3, 2 gives a scale of 3 by 3 at (1, -6).
    void expect_placed(uint32_t i, float sx, float sy, float across) {
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 1.5f * across) << i;
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), sy) << i;
        EXPECT_EQ(get(kPiece, GameObject::local_pos[0]), sx * kX[i]) << i;
        EXPECT_EQ(get(kPiece, GameObject::local_pos[1]), sy * kY[i]) << i;
    }
};

TEST_P(FrameCornerTest, EntrySetsUpThePoolAndTheServiceAndAnswersTheInit) {
    // The first code equals the upper half of the ids the service creates and the second does not.
    // The entry must answer with the init routine for both.
    for (uint16_t code : {uint16_t{0x460D}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(frame_corner_entry, kKindCode), game::address_of<frame_corner_init>());
    }
    EXPECT_EQ(pool->last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool->last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool->last_call().arg(2), D::kPoolElements);
    EXPECT_EQ(put_slot->last_call().arg(0), kRegistry);
    EXPECT_EQ(put_slot->last_call().arg(1), D::kServiceSlot);
    EXPECT_EQ(put_slot->last_call().arg(2), game::address_of<frame_corner_spawn>());
}

TEST_P(FrameCornerTest, ServiceMakesEachPieceAtItsPlaceWithItsSizeAndAngle) {
    for (uint32_t i = 0; i < 4; i++) {
        // A fresh object drops the size and angle left by the previous piece, so the checks below
        // can only be met by this call.
        make<GameObject>(kPiece);
        EXPECT_EQ(call_u32(frame_corner_spawn, i), kPiece);
        const auto& c = create->last_call();
        EXPECT_EQ(c.arg(0), base + D::kPool);
        // The kind stands in the upper half and 512 plus the piece number in the lower: piece 3 is
        // created as 0x460D0203.
        EXPECT_EQ(c.arg(1), 0x460D0000u | (512 + i));
        // Recorded arguments are raw register words, so a float has to be recovered from its bits;
        // a numeric conversion would give a different value.
        EXPECT_EQ(std::bit_cast<float>(c.arg(2)), kX[i]);
        EXPECT_EQ(std::bit_cast<float>(c.arg(3)), kY[i]);
        EXPECT_EQ(std::bit_cast<float>(c.arg(4)), kZ[i]);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), kSize[i]);
        // The size goes into base_scale as well because following the parent multiplies from
        // there. With only local_scale set, the piece's own size would be lost at the first
        // rescale.
        EXPECT_EQ(get(kPiece, GameObject::base_scale[0]), kSize[i]);
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), kTurn[i]);
    }
    // Remaking the object removes piece 3's size of 3.0, so the zero expected at the end shows
    // that a failed creation writes nothing and just returns 0.
    make<GameObject>(kPiece);
    create->returns(0);
    EXPECT_EQ(call_u32(frame_corner_spawn, 1u), 0u);
    EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 0.0f) << "nothing placed";
}

TEST_P(FrameCornerTest, InitSizesAndPlacesEveryPieceByTheParentsScale) {
    for (uint32_t i = 0; i < 4; i++) {
        piece(i);
        // Cleared for each piece, so that the 1 found afterwards was raised by this init and not
        // by the one before.
        put(game::ObjectRun::change_flag, 0);
        caller.call(frame_corner_init, kPiece);
        // Init widens all four pieces by the parent's x scale, giving 1.5 * 2 = 3. The choice
        // between x and y by piece number belongs to the follow routine alone.
        expect_placed(i, 2.0f, 3.0f, 2.0f);
        EXPECT_EQ(get(kPiece, GameObject::hidden), 0);
        EXPECT_EQ(get(kPiece, GameObject::kind_word), 0);
        EXPECT_EQ(get(kPiece, GameObject::kind_timer), 0);
        EXPECT_EQ(get(kPiece, GameObject::fullness), 0);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kPiece, GameObject::mode), 1);
        EXPECT_EQ(get(kPiece, GameObject::state_routine), 0x80401111u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

TEST_P(FrameCornerTest, FollowWidensTheUprightPiecesByTheParentsHeight) {
    // The parent's x and y scales are made unequal, so the width of a piece tells which of the two
    // was used.
    put(kParent, GameObject::local_scale[1], 2.0f);
    put(kParent, GameObject::local_scale[0], 1.0f);
    for (uint32_t i = 0; i < 4; i++) {
        piece(i);
        caller.call(frame_corner_follow_parent, kPiece);
        // Pieces 0 and 1 take their width from the parent's x scale, 1.5 * 1 = 1.5, while 2 and 3
        // take it from the y scale, 1.5 * 2 = 3. Positions use x for x and y for y in all four.
        expect_placed(i, 1.0f, 2.0f, i >= 2 ? 2.0f : 1.0f);
    }
}

// A piece not yet hung on a parent has no scale to follow: it keeps the
// place and size it was made with.
TEST_P(FrameCornerTest, APieceWithoutParentKeepsItsPlace) {
    // Both routines must check for a null parent before reading its scale. The preset width of 2.5
    // differs from the base size of 1.5, so even a recalculation with a neutral scale would be
    // noticed.
    for (auto routine : {frame_corner_init, frame_corner_follow_parent}) {
        piece(1);
        put(kPiece, GameObject::parent, 0u);
        put(kPiece, GameObject::local_pos[0], 5.0f);
        put(kPiece, GameObject::local_pos[1], 6.0f);
        put(kPiece, GameObject::local_scale[0], 2.5f);
        put(kPiece, GameObject::local_scale[1], 1.0f);
        caller.call(routine, kPiece);
        EXPECT_EQ(get(kPiece, GameObject::local_pos[0]), 5.0f);
        EXPECT_EQ(get(kPiece, GameObject::local_pos[1]), 6.0f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 2.5f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 1.0f);
    }
}

// Running at a second base catches an address that still points at the link location after the
// overlay has been moved.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FrameCornerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
