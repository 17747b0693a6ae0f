// The still prop at its link address and elsewhere: one init for any kind
// code, shown in its one state from the table, and never given work.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/still_prop.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using Data = game::StillPropOverlay;

// As the prop is loaded at two bases, expected table and graphics addresses are worked out from
// base.
constexpr uint32_t kRom = 0xDBF160, kLink = 0x806993B0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kKindId = 0x80303000, kWork = 0x80304000;
constexpr uint32_t kRoutine = 0x807E1000;

// Each test gets the overlay freshly loaded with a marked state table; the prop's record is made
// by the test itself, once per kind.
class StillPropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Four words make two rows of two. Each gets a different value, so the one the init picks
        // shows its index: mode 1, sub-state 1 is word 1 * 2 + 1 = 3. The values are only
        // compared.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStateTable + 4 * i, kRoutine + i);
    }
    uint32_t base = 0;
};

TEST_P(StillPropTest, AnyKindIsShownInItsOneStateWithoutWork) {
    EXPECT_EQ(game::address_of<still_prop_entry>(), base);
    zadove::test::FakeFunction& work = replace<object_work_alloc>("work memory");
    // The second kind shows that neither the entry nor the init depends on the code.
    for (uint16_t kind : {uint16_t{0x4590}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindId, kind);
        const auto init = static_cast<uint32_t>(call_u32(still_prop_entry, kKindId));
        EXPECT_EQ(init, game::address_of<still_prop_init>());
        // The fields start at values the init must change, except the work word, which is filled
        // so that clearing or replacing it would show.
        make<GameObject>(kObj)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 3)
            .set(GameObject::pose, 1)
            .set(GameObject::work, kWork);
        caller.call_addr(init, kObj);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 3) << "row 1 of two words, sub-state 1";
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObj, GameObject::pose), 0);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(kObj, GameObject::work), kWork) << "its work word is not its own";
    }
    // Counted after both kinds, so neither of them asked for memory.
    EXPECT_EQ(work.call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillPropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
