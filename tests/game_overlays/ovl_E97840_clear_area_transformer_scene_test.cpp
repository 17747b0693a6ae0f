// A clear-area transformer in a scene on the real object core, back
// references and sound requests, at its link address and elsewhere: beside
// the player it waits while a blocking object is listed, and in the frame
// after that object goes it becomes its partner, which takes over the
// reference its holder kept.
#include "game/records/clear_area_transformer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::ClearAreaTransformerOverlay;

constexpr uint32_t kRom = 0xE97840, kLink = 0x807985F0;
constexpr uint16_t kKind = 0x4720, kPartner = 0x4509, kBlocker = 0x4100;
constexpr uint32_t kOwnClass = 2;

class ClearAreaTransformerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ClearAreaTransformerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateModeStride * D::kMode,
                              game::address_of<clear_area_transformer_state_wait>());
        mem().write<float>(base + D::kEffectDepthLift, 4.0f);
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kBlocker, routine("the blocker's init").addr());
        add_kind_with_init(kPartner, routine("the partner's init").addr());
        // The stage's spawn hook: the kind at the position, placed as a
        // stage places it.
        zadove::test::FakeFunction& spawn = routine("spawn hook").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            const auto kind = static_cast<uint16_t>(game::arg_u32(rdram, ctx, 1));
            const uint32_t id =
                uint32_t{kind} << 16 | static_cast<uint32_t>(game::call<kind_free_instance_number>(rdram, ctx, kind));
            const auto o = static_cast<uint32_t>(game::call<object_create>(
                rdram, ctx, id, rd<uint32_t>(rdram, at), rd<uint32_t>(rdram, at + 4), rd<uint32_t>(rdram, at + 8)));
            if (o != 0) game::call<object_pending_add>(rdram, ctx, o);
            game::ret(ctx, o);
        });
        put(G, GameGlobals::activator_spawn_hook, spawn.addr());
    }
    uint32_t base = 0;
    static constexpr uint32_t G = GameGlobals::kAddress;
};

TEST_P(ClearAreaTransformerScene, BecomesItsPartnerOnceTheBlockerHasGone) {
    const uint32_t blocker = place(kBlocker, 200.0f, 100.0f);
    // Of a class that does not block, or it would wait for itself.
    const uint32_t o = create(new_id(kKind) | kOwnClass << game::ObjId::kClassShift, 120.0f, 80.0f, 5.0f);
    ASSERT_NE(o, 0u);
    caller.call(object_tree_projection_update, o);
    caller.call(object_pending_add, o);
    const uint32_t holder = scene_memory(4);
    mem().write<uint32_t>(holder, get(o, GameObject::id));
    caller.call(object_holder_note, o, holder);
    step(5);
    ASSERT_TRUE(live(o)) << "waiting while the blocker is listed";
    EXPECT_TRUE(objects_of_kind(kPartner).empty());

    caller.call(object_tree_release, blocker);
    step(3);
    EXPECT_FALSE(live(o));
    const auto partners = objects_of_kind(kPartner);
    ASSERT_EQ(partners.size(), 1u);
    const uint32_t p = partners[0];
    EXPECT_EQ(get(p, GameObject::local_pos[0]), 120.0f);
    EXPECT_EQ(get(p, GameObject::local_pos[1]), 80.0f);
    EXPECT_EQ(get(p, GameObject::holder), holder);
    EXPECT_EQ(get(p, GameObject::holder_value), get(p, GameObject::id));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kSound}));
    step(5);
    EXPECT_EQ(objects_of_kind(kPartner).size(), 1u) << "made once";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ClearAreaTransformerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
