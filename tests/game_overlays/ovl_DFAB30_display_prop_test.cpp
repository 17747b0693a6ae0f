// The display prop at its link address and elsewhere: the one init for any
// kind code, no motion, and the state routine its table names for mode and
// sub-state added up.
#include <tuple>

#include "game/records/display_prop.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::DisplayPropOverlay;
using game::GameObject;
using game::ObjGfx;
// Each test loads the overlay anew at base(), the suite's parameter, so every expected overlay
// pointer is built from base() and never from kLink. Entry, init and state setter are called
// directly on an object and gfx record laid at fixed addresses.
constexpr uint32_t kRom = 0xDFAB30, kLink = 0x806E5BE0;
constexpr uint32_t kKindCode = 0x80333000, kObject = 0x80300000, kGfx = 0x80301000;

class DisplayPropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // The four table words become 0x807E0000 + index, so the routine word later found in the
        // object tells which entry was read. These words are compared, never called.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base() + Data::kStateTable + 4 * i, 0x807E0000u + i);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
    }
    uint32_t base() const { return GetParam(); }
};

TEST_P(DisplayPropTest, AnyKindCodeGetsAShownStillPropInModeOne) {
    for (const uint16_t code : {0x45C0, 0x0000, 0xFFFF}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(display_prop_entry, kKindCode), game::address_of<display_prop_init>()) << code;
    }
    // The three fields start out non-zero, so the zeros expected below have to be written by the
    // init.
    put(kObject, GameObject::hidden, 1);
    put(kObject, GameObject::kind_word, 5);
    put(kObject, GameObject::motion_routine, game::address_of<object_motion_default>());
    caller.call(display_prop_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u) << "nothing for the motion step to run";
    EXPECT_EQ(std::tuple(get(kObject, GameObject::hidden), get(kObject, GameObject::kind_word)), std::tuple(0, 0));
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
    EXPECT_EQ(std::tuple(get(kObject, GameObject::mode), get(kObject, GameObject::sub_state)), std::tuple(1, 0));
    // Mode 1 plus sub-state 0 gives index 1, hence the marker ending in 1.
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0001u);
}

TEST_P(DisplayPropTest, TheStateSetterAddsModeAndSubStateToOneIndex) {
    // Two different pairs, (0, 3) and (0x102, 1), must both land on entry 3: the mode is cut to
    // its low byte first, so 0x102 counts as 2 and 2 + 1 = 3.
    for (const auto& [mode, sub, word] :
         {std::tuple(0u, 0u, 0u), std::tuple(1u, 1u, 2u), std::tuple(0u, 3u, 3u), std::tuple(0x102u, 1u, 3u)}) {
        caller.call(display_prop_set_state, kObject, mode, sub);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0000u + word) << mode << " " << sub;
        EXPECT_EQ(get(kObject, GameObject::mode), mode & 0xFF);
    }
}

// At the second address a pointer still based on the link address would differ from the expected
// one.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DisplayPropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
