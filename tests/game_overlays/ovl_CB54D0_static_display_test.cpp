// The static display kind at its link address and elsewhere: its entry
// answers every kind with its init, which skips it in the display step,
// gives it its display data and mode 1, whose routine changes nothing.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/static_display.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using Data = game::StaticDisplayOverlay;

// Checks the smallest of the overlay kinds on one object record: the entry's answer, the init, one
// frame of its state routine and the mode setter. The init picks the state routine out of a table
// in the overlay, which the fixture fills with one real routine and one marker address. Since the
// frame routine does nothing, the test compares the whole record before and after it.
constexpr uint32_t kRom = 0xCB54D0, kLink = 0x8057ED40;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kKindId = 0x80300800;

class StaticDisplayTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry 0 is a marker that is compared but not called.
        mem().write<uint32_t>(base + Data::kStateTable, 0x80001111u);
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<static_display_state_stand>());
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::local_pos, {5.0f, 6.0f, 7.0f});
    }
};

TEST_P(StaticDisplayTest, StandsInModeOneSkippedByTheDisplayStep) {
    for (const uint16_t kind : {uint16_t{0x4100}, uint16_t{0xFFFF}}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindId)), game::address_of<static_display_init>());
    }
    // Cleared first, so that the 1 found after the init is known to come from it.
    put(game::ObjectRun::change_flag, 0);
    caller.call(static_display_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<static_display_state_stand>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // Every byte of the record is compared, so a write to a field the test does not name would
    // show as well.
    std::vector<uint8_t> before(GameObject::kSize), after(GameObject::kSize);
    for (uint32_t i = 0; i < GameObject::kSize; i++) before[i] = rd<uint8_t>(rdram(), kObject + i);
    caller.call(static_display_state_stand, kObject);
    for (uint32_t i = 0; i < GameObject::kSize; i++) after[i] = rd<uint8_t>(rdram(), kObject + i);
    EXPECT_EQ(after, before) << "a frame changes nothing";
    // Cut down to a byte, 0x100 is 0 and picks the marker in entry 0; used whole, it would index
    // far past it.
    caller.call(static_display_set_mode, kObject, 0x100u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80001111u) << "the mode taken as a byte";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StaticDisplayTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
