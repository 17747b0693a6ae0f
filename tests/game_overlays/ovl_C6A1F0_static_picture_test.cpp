// The inert display object at its link address and elsewhere: its init sets
// the display data and keeps the mode it was made in, taking that mode's
// routine from the overlay's table.
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/inert_display.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::InertDisplayOverlay;
using game::ObjGfx;

// Runs the init of the display overlay on a hand-built object and checks which fields it sets,
// which it keeps and when it destroys the object. SetUp fills the state table with marker words
// that are compared but never run. The mode therefore has to be in the object before the init is
// called, and init(mode) does both in that order.
constexpr uint32_t kRom = 0xC6A1F0;
constexpr uint32_t kLink = 0x805221A0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400;
constexpr uint32_t kFirstState = 0x807E0000, kInit = 0x807E0100;

class InertDisplayTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Words the test can tell apart; the game's table names the
        // overlay's own routines.
        for (uint32_t m = 0; m < 8; m++)
            wr<uint32_t>(rdram(), base + InertDisplayOverlay::kStateTable + 4 * m, kFirstState + 4 * m);
        // The starting values differ from what the init should leave, and kInit marks the state
        // routine so that an init which gives up can be seen to have left it alone.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_word, 7)
            .set(GameObject::fullness, 3)
            .set(GameObject::motion_routine, 0x80048000u)
            .set(GameObject::state_routine, kInit);
        put(kGfx, ObjGfx::frame_flags, 0u);
    }

    void init(uint8_t mode) {
        put(kObject, GameObject::mode, mode);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject);
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
};

TEST_P(InertDisplayTest, InitShowsTheDataAndKeepsTheModeItWasMadeIn) {
    put(game::ObjectRun::change_flag, 0);
    // Modes 0 to 4 are the ones the table serves; mode 3, for example, must yield the marker
    // 0x807E000C.
    for (uint8_t mode = 0; mode <= 4; mode++) {
        init(mode);
        EXPECT_EQ(object().get(GameObject::mode), mode);
        EXPECT_EQ(object().get(GameObject::state_routine), kFirstState + 4u * mode);
    }
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + InertDisplayOverlay::kGraphics);
    // Nothing in the init may raise the flag that was cleared before the loop.
    EXPECT_EQ(get(game::ObjectRun::change_flag), 0) << "the set of live objects is unchanged";
}

TEST_P(InertDisplayTest, AnObjectMadeInAModePastTheTableGoes) {
    zadove::test::FakeFunction& destroy = replace<object_destroy>("destroy");
    // SetUp wrote eight markers, so for modes 5 and 6 an unchecked lookup would find 0x807E0014 or
    // 0x807E0018 instead of leaving kInit in place.
    for (uint8_t mode : {5, 6, 255}) {
        const size_t before = destroy.call_count();
        init(mode);
        EXPECT_EQ(destroy.call_count(), before + 1) << "mode " << int{mode};
        EXPECT_EQ(destroy.last_call().arg(0), kObject);
        EXPECT_EQ(std::tuple(object().get(GameObject::mode), object().get(GameObject::state_routine)),
                  std::tuple(mode, kInit))
            << "no routine from behind the table";
    }
    // Mode 4 is the last one accepted, so the count stays at the three refusals above.
    init(4);
    EXPECT_EQ(destroy.call_count(), 3u);
}

TEST_P(InertDisplayTest, ItsStateRoutinesLeaveTheObjectAlone) {
    init(2);
    const std::vector<uint8_t> before = mem().read_bytes(kObject, GameObject::kSize);
    // Called by their offsets in the overlay, because the table holds markers here; the byte
    // comparison covers the whole object record.
    for (uint32_t offset : {0x10u, 0x18u, 0x20u, 0x28u}) caller.call_addr(base + offset, kObject);
    EXPECT_EQ(mem().read_bytes(kObject, GameObject::kSize), before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, InertDisplayTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
