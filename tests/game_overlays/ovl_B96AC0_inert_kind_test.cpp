// The inert kind at its link address and elsewhere.
#include "game/records/game_object.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;

// Runs the entry of the overlay and the init it returns on plain memory, with the overlay loaded
// at the address each test is given.
constexpr uint32_t kRom = 0xB96AC0, kLink = 0x80436860;

class InertKindTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000;
    void SetUp() override { ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base())); }
    uint32_t base() const { return GetParam(); }
};

TEST_P(InertKindTest, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x4099, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(inert_kind_entry, 0x80170000), base() + 0x10) << kind;
    }
}

TEST_P(InertKindTest, InitLeavesTheObjectUnchanged) {
    make<GameObject>(kObject);
    // Each word gets a value of its own, 0xA5000000 plus its offset, so a word that is cleared,
    // overwritten or moved to another place shows up in the read-back below.
    for (uint32_t k = 0; k < GameObject::kSize; k += 4) mem().write<uint32_t>(kObject + k, 0xA5000000u + k);
    caller.call(inert_kind_init, kObject);
    for (uint32_t k = 0; k < GameObject::kSize; k += 4) {
        ASSERT_EQ(mem().read<uint32_t>(kObject + k), 0xA5000000u + k) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, InertKindTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
