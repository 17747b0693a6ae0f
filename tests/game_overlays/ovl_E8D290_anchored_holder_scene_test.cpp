// The anchored holder in a scene on the real object core, creation,
// instance numbers, attachment and category lists, at its link address and
// elsewhere: the anchor rests with its child 33 below it; when the child's
// kind has no instance number left, the anchor does not stay.
#include <vector>

#include "game/records/anchored_holder.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::AnchoredHolderOverlay;

constexpr uint32_t kRom = 0xE8D290, kLink = 0x8078DDB0;
constexpr uint16_t kKind = 0x4680;

class AnchoredHolderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AnchoredHolderScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<anchored_holder_state_idle>());
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(Data::kChildKind, routine("child init").addr());
    }
    uint32_t base = 0;
};

TEST_P(AnchoredHolderScene, TheAnchorRestsWithItsChildBelowIt) {
    const uint32_t anchor = place(kKind, 100.0f, 120.0f);
    step(2);
    ASSERT_TRUE(live(anchor));
    const std::vector<uint32_t> held = children(anchor);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(get(held[0], GameObject::kind_code), Data::kChildKind);
    EXPECT_EQ(get(held[0], GameObject::parent), anchor);
    EXPECT_FLOAT_EQ(world_x(held[0]), 100.0f);
    EXPECT_FLOAT_EQ(world_y(held[0]), 87.0f);
    EXPECT_EQ(get(anchor, GameObject::state_routine), game::address_of<anchored_holder_state_idle>());
    step(5);
    EXPECT_FLOAT_EQ(x(anchor), 100.0f);
}

TEST_P(AnchoredHolderScene, WithNoInstanceNumberLeftForTheChildTheAnchorGoes) {
    // The child's kind has used up its numbers; the anchor's own has not.
    uint32_t next = 1;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 0) == Data::kChildKind ? 1023 : next++;
    });
    const uint32_t anchor = place(kKind, 100.0f, 120.0f);
    step(2);
    EXPECT_FALSE(live(anchor));
    EXPECT_TRUE(objects_of_kind(Data::kChildKind).empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnchoredHolderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
