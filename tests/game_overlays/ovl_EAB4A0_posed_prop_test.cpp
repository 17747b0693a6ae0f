// The posed prop at its link address and elsewhere: one init for every kind
// code, which shows it without motion, turns or lowers it as its kind says
// and leaves other kinds as created.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/posed_prop.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::PosedPropOverlay;

constexpr uint32_t kRom = 0xEAB4A0, kLink = 0x807B3800;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kKindCode = 0x80301000;
// No kind in the table below sets a facing of 7 or an angle of 45, so reading either back after
// init shows that the field was left alone.
constexpr int32_t kFacing = 7;
constexpr float kAngle = 45.0f, kY = 100.0f;

class PosedPropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        // A failed load ends SetUp here and GoogleTest then skips the test body, so the table
        // writes below need a loaded overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entries 1 and 2 of the state table get different marker addresses, so the state_routine
        // read back tells which entry was picked.
        mem().write<uint32_t>(base + D::kStateTable + 4, 0x80401111);
        mem().write<uint32_t>(base + D::kStateTable + 8, 0x80402222);
    }
    void init(uint16_t kind) {
        // The fields that init must clear start non-zero, so the zeros checked later are its own
        // work. The kind sits in the upper half of id: 0x46FB gives 0x46FB0200.
        make<GameObject>(kObject)
            .set(GameObject::id, uint32_t{kind} << 16 | 0x200)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 3)
            .set(GameObject::motion_routine, 0x80400000u)
            .set(GameObject::pose, kFacing)
            .set(GameObject::local_rot, {0.0f, 0.0f, kAngle})
            .set(GameObject::local_pos, {10.0f, kY, 0.0f});
        caller.call(posed_prop_init, kObject);
    }
};

TEST_P(PosedPropTest, EntryAnswersTheInitForAnyKind) {
    // 0x1234 is far from the posed kinds, yet the entry answers with the same init; telling kinds
    // apart is left to init.
    for (uint16_t code : {uint16_t{0x46FB}, uint16_t{0x4704}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(posed_prop_entry, kKindCode), game::address_of<posed_prop_init>());
    }
}

TEST_P(PosedPropTest, EachKindIsPosedItsWay) {
    struct Row {
        uint16_t kind;
        float y;
        int32_t facing;
        float angle;
    };
    // The first and last rows lie just outside the kinds that change anything and pin both ends of
    // the range. A lowered kind ends at 100 - 8 = 92. That drop holds only while the stage slots
    // do not select the smaller one tested further down.
    const std::vector<Row> rows = {
        {0x46FA, kY, kFacing, kAngle}, {0x46FB, kY - 8.0f, kFacing, kAngle}, {0x46FC, kY, kFacing, kAngle},
        {0x46FD, kY, kFacing, kAngle}, {0x46FE, kY - 8.0f, 1, kAngle},       {0x46FF, kY, 2, kAngle},
        {0x4700, kY, 3, kAngle},       {0x4701, kY, kFacing, 90.0f},         {0x4702, kY, 1, 270.0f},
        {0x4703, kY, 1, 90.0f},        {0x4704, kY, kFacing, 270.0f},        {0x4705, kY, kFacing, kAngle},
    };
    for (const Row& r : rows) {
        init(r.kind);
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), r.y) << std::hex << r.kind;
        EXPECT_EQ(get(kObject, GameObject::pose), r.facing) << std::hex << r.kind;
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), r.angle) << std::hex << r.kind;
        EXPECT_EQ(get(kObject, GameObject::hidden), 0);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kObject, GameObject::mode), 1);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
        // Mode 1 with sub_state 0 selects entry 1 + 0, the first marker.
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u);
    }
}

TEST_P(PosedPropTest, LoweredLessInTheStageSlotsWithLessRoom) {
    struct Row {
        uint8_t slot, sub_slot;
        float drop;
    };
    // Slot 5 gives the smaller drop with both sub-slots tried, but slot 0 only with sub-slot 3.
    // The row {1, 3} shows that sub-slot 3 alone is not enough.
    const std::vector<Row> rows = {{5, 0, -5.0f}, {5, 3, -5.0f}, {0, 3, -5.0f},
                                   {0, 2, -8.0f}, {1, 3, -8.0f}, {4, 0, -8.0f}};
    for (const Row& r : rows) {
        put(GameGlobals::kAddress, GameGlobals::stage_slot, r.slot);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, r.sub_slot);
        for (uint16_t kind : {uint16_t{0x46FB}, uint16_t{0x46FE}}) {
            // init() puts the height back to 100 before each call, so drops do not add up across
            // rows.
            init(kind);
            EXPECT_EQ(get(kObject, GameObject::local_pos[1]), kY + r.drop)
                << std::hex << kind << " " << int(r.slot) << " " << int(r.sub_slot);
        }
    }
}

TEST_P(PosedPropTest, SetModeTakesTheEntryOfModePlusVariant) {
    make<GameObject>(kObject);
    // Only the low bytes count: 0x101 and 0x201 both become 1, so entry 1 + 1 = 2 is taken.
    caller.call(posed_prop_set_mode, kObject, 0x101u, 0x201u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80402222u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PosedPropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
