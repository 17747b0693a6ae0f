// The fixed display piece at its link address and elsewhere: its init and
// its state setter, whose mode and sub-state add into one index.
#include "game/records/fixed_display_piece.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::FixedDisplayPieceOverlay;

constexpr uint32_t kRom = 0xDFC080, kLink = 0x806E7140;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400;
// Two made-up routine addresses that are compared but never called; they mark the words on either
// side of the idle routine.
constexpr uint32_t kRoutine0 = 0x807E0000, kRoutine2 = 0x807E0100;

class FixedDisplayPieceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The setter's table is a flat run of words, filled here for indexes 0, 1 and 2.
        wr<uint32_t>(rdram(), base + Data::kStateTable, kRoutine0);
        wr<uint32_t>(rdram(), base + Data::kStateTable + 4, game::address_of<fixed_display_piece_state_idle>());
        wr<uint32_t>(rdram(), base + Data::kStateTable + 8, kRoutine2);
        // The kind word and work pointer start non-zero, so the init test can tell a field that is
        // cleared (5 becomes 0) from one that is left alone.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_word, 5)
            .set(GameObject::work, 0x80301000u);
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t base = 0;
};

TEST_P(FixedDisplayPieceTest, InitShowsNothingYetAndIdlesInModeOne) {
    // The entry answers with the init routine's address, which is then called on the object.
    caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    // The graphics address is relative to base, so it must move with the overlay.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::work), 0x80301000u) << "left as the object manager made it";
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    // Mode 1 plus sub-state 0 is index 1, the middle word of the table.
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<fixed_display_piece_state_idle>());
}

TEST_P(FixedDisplayPieceTest, ModeAndSubStateAddIntoOneIndex) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    const uint32_t idle = game::address_of<fixed_display_piece_state_idle>();
    // 1 + 0 and 0 + 1 reach the same word. In the last case both arguments are cut to a byte,
    // 0x100 to 0 and 0x201 to 1, so the index is 1 and not 0x301, which would read far outside the
    // three words.
    for (const Case c :
         {Case{0, 0, kRoutine0}, Case{1, 0, idle}, Case{0, 1, idle}, Case{1, 1, kRoutine2}, Case{0x100, 0x201, idle}}) {
        SCOPED_TRACE(testing::Message() << c.mode << ", " << c.sub);
        caller.call(fixed_display_piece_set_mode, kObject, c.mode, c.sub);
        // The stored fields are bytes too, so 0x201 is kept as 1.
        EXPECT_EQ(object().get(GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(object().get(GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(object().get(GameObject::state_routine), c.routine);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FixedDisplayPieceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
