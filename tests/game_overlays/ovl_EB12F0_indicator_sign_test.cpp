// The indicator sign at its link address and elsewhere: one init for every
// kind code, which parks it and poses the first sign by the counter and the
// others by the current slot, a slot past the table leaving the pose.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/indicator_sign.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::IndicatorSignOverlay;

constexpr uint32_t kRom = 0xEB12F0, kLink = 0x807BA2F0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kKindCode = 0x80301000;
// No row below can reach 77 by posing, since the table holds 40 upwards and the counter gives 12,
// so finding it after the init means the frame id was left alone.
constexpr uint16_t kMadeWith = 77;

class IndicatorSignTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < D::kPoseCount; i++) mem().write<uint16_t>(base + D::kPoses + 2 * i, uint16_t(40 + i));
        // The first sign's pose follows this counter: 9 here goes with the 12 its rows expect,
        // three higher.
        put(GameGlobals::kAddress, GameGlobals::drop_kind, 9);
    }
    // Each call sets the object up again with a non-zero offscreen routine and a cleared change
    // flag, so the 0 and 1 checked afterwards must come from the init and not from the row before.
    void init(uint32_t instance) {
        // The instance fills the low bits of the id, so 512 gives 0x47000200 and 513 gives
        // 0x47000201.
        make<GameObject>(kObject)
            .set(GameObject::id, 0x47000000u | instance)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::frame_id, kMadeWith)
            .set(GameObject::offscreen_routine, 0x80400000u);
        put(game::ObjectRun::change_flag, 0);
        caller.call(indicator_sign_init, kObject);
    }
};

TEST_P(IndicatorSignTest, EntryAnswersTheInitForAnyKind) {
    // The second code has nothing in common with the first, which shows that the answer does not
    // depend on the code read.
    for (uint16_t code : {uint16_t{0x4700}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(indicator_sign_entry, kKindCode), game::address_of<indicator_sign_init>());
    }
}

TEST_P(IndicatorSignTest, PosedByTheCounterOrTheSlot) {
    struct Row {
        uint32_t instance;
        int32_t slot;
        uint16_t pose;
    };
    // Instance 512 gets 12 whatever the slot, even at 9. Others get 40 plus the slot, so slot 5
    // gives 45, while 6 and -1 fall outside the table on either side and keep 77. 600 and 1023
    // show that 513 is no special case.
    const std::vector<Row> rows = {
        {512, 0, 12}, {512, 9, 12},        {513, 0, 40},         {513, 5, 45},
        {600, 3, 43}, {513, 6, kMadeWith}, {513, -1, kMadeWith}, {1023, 2, 42},
    };
    for (const Row& r : rows) {
        put(GameGlobals::kAddress, GameGlobals::current_slot, r.slot);
        init(r.instance);
        EXPECT_EQ(get(kObject, GameObject::frame_id), r.pose) << r.instance << " " << r.slot;
        EXPECT_EQ(get(kObject, GameObject::hidden), 1);
        // The graphics are expected relative to the load base, so a link address left unadjusted
        // would fail in the run at 0x80600000.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<indicator_sign_idle>());
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine), 0u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, IndicatorSignTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
