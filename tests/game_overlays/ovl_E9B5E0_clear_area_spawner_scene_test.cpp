// A clear-area spawner in a scene on the real object core, lists, back
// references and sound requests, at its link address and elsewhere: beside
// the player it waits while a blocking object hangs below a listed one, and
// once that is gone the hook's new object is listed in its place and takes
// over the reference its holder kept.
#include "game/records/clear_area_spawner.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::ClearAreaSpawnerOverlay;

constexpr uint32_t kRom = 0xE9B5E0, kLink = 0x8079D7A0;
constexpr uint16_t kMadeKind = 0x4300, kHolderKind = 0x4100, kBlocker = 0x4101;
constexpr uint32_t kOwnClass = 2, kQuietClass = 3;

class ClearAreaSpawnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ClearAreaSpawnerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kMode, game::address_of<clear_area_spawner_state_wait>());
        add_overlay_kind(D::kKind, kRom);
        for (uint16_t kind : {kMadeKind, kHolderKind, kBlocker}) add_kind_with_init(kind, routine("init").addr());
        // The stage's hook: an object at the position, listed by the caller.
        zadove::test::FakeFunction& spawn = routine("spawn hook").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            const uint32_t id = uint32_t{kMadeKind} << 16 |
                                static_cast<uint32_t>(game::call<kind_free_instance_number>(rdram, ctx, kMadeKind));
            game::ret(ctx, static_cast<uint32_t>(game::call<object_create>(rdram, ctx, id, rd<uint32_t>(rdram, at),
                                                                           rd<uint32_t>(rdram, at + 4),
                                                                           rd<uint32_t>(rdram, at + 8))));
        });
        put(GameGlobals::kAddress, GameGlobals::key_spawn_hook, spawn.addr());
    }
    // Listed as a stage lists it, of the class given.
    uint32_t place_of_class(uint16_t kind, uint32_t cls, float x, float y) {
        const uint32_t o = create(new_id(kind) | cls << game::ObjId::kClassShift, x, y);
        EXPECT_NE(o, 0u);
        caller.call(object_tree_projection_update, o);
        caller.call(object_pending_add, o);
        return o;
    }
    uint32_t base = 0;
};

TEST_P(ClearAreaSpawnerScene, SpawnsInItsPlaceOnceTheBlockerBelowHasGone) {
    const uint32_t holder_object = place_of_class(kHolderKind, kQuietClass, 200.0f, 100.0f);
    const uint32_t o = place_of_class(D::kKind, kOwnClass, 120.0f, 80.0f);
    step();
    const uint32_t blocker = create(new_id(kBlocker), 0.0f, 0.0f);
    ASSERT_NE(blocker, 0u);
    caller.call(object_child_attach, holder_object, blocker);
    const uint32_t holder = scene_memory(4);
    mem().write<uint32_t>(holder, get(o, GameObject::id));
    caller.call(object_holder_note, o, holder);
    step(5);
    ASSERT_TRUE(live(o)) << "waiting while the attached blocker is there";
    EXPECT_TRUE(objects_of_kind(kMadeKind).empty());

    caller.call(object_tree_release, blocker);
    step(3);
    EXPECT_FALSE(live(o));
    const auto made = objects_of_kind(kMadeKind);
    ASSERT_EQ(made.size(), 1u) << "listed";
    EXPECT_EQ(get(made[0], GameObject::local_pos[0]), 120.0f);
    EXPECT_EQ(get(made[0], GameObject::local_pos[1]), 80.0f);
    EXPECT_EQ(get(made[0], GameObject::holder), holder);
    EXPECT_EQ(get(made[0], GameObject::holder_value), get(made[0], GameObject::id));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kSound}));
    EXPECT_TRUE(live(holder_object));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ClearAreaSpawnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
