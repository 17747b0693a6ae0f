// The object without per-frame logic at its link address and elsewhere:
// its set-up, and its set-mode routine, which adds mode and sub-state.
#include "game/records/game_object.h"
#include "game/records/motion_only_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::MotionOnlyObjectOverlay;

// Checks an object that has a set-up routine and an idle state, using one hand-made record and a
// two-word state table. Set-up is reached through the overlay's entry, as a caller would do it,
// and set-mode is called directly with chosen arguments.
constexpr uint32_t kRom = 0xD96F80, kLink = 0x80670A40;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400;

class MotionOnlyObjectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Word 0 is a marker, not a routine. It may be stored as a state but must not be called.
        wr<uint32_t>(rdram(), base + Data::kStateTable, 0x11111111u);
        wr<uint32_t>(rdram(), base + Data::kStateTable + 4, game::address_of<motion_only_object_state_idle>());
        // hidden and kind_word start at values other than those set-up leaves, so the zeros
        // checked later prove that it wrote them.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1).set(GameObject::kind_word, 7);
    }
    uint32_t base = 0;
};

TEST_P(MotionOnlyObjectTest, SetUpShowsItInModeOneWithTheDefaultMotion) {
    // The entry returns the address of the set-up routine, which is then called on the object in a
    // second step.
    const auto init = static_cast<uint32_t>(caller.call_addr(base, 0x80301000u));
    EXPECT_EQ(init, game::address_of<motion_only_object_init>());
    caller.call_addr(init, kObject);
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(o.get(GameObject::kind_word), 0);
    EXPECT_EQ(o.get(GameObject::fullness), 255);
    EXPECT_EQ(o.get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(o.get(GameObject::mode), 1);
    EXPECT_EQ(o.get(GameObject::sub_state), 0);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<motion_only_object_state_idle>());
}

TEST_P(MotionOnlyObjectTest, ModeAndSubStateAreAddedToPickTheWord) {
    struct Case {
        uint32_t mode, sub, word;
    };
    // Mode and sub-state are cut to bytes before they are added: 0x101 and 0x100 become 1 and 0
    // and pick word 1, where the uncut sum 0x201 would read far past the table.
    for (const Case c : {Case{1, 0, 1}, Case{0, 1, 1}, Case{0, 0, 0}, Case{0x101, 0x100, 1}}) {
        caller.call(motion_only_object_set_mode, kObject, c.mode, c.sub);
        const auto o = record<GameObject>(kObject);
        EXPECT_EQ(o.get(GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(o.get(GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(o.get(GameObject::state_routine), rd<uint32_t>(rdram(), base + Data::kStateTable + 4 * c.word))
            << c.mode << " + " << c.sub;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MotionOnlyObjectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
