// The attached pop-up in a scene on the real object core, pool, hierarchy
// and service registry, at its link address and elsewhere: a walker asks
// slot 16 for pop-ups; they follow it as it moves, six at most at once,
// and after their 90 frames each calls its end routine and gives its
// element back; the overlay's entry asked again keeps those alive.
#include <vector>

#include "game/records/attached_popup.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::AttachedPopupOverlay;

constexpr uint32_t kRom = 0xD00FE0, kLink = 0x805CA850;
constexpr uint16_t kPopupKind = 0x4016, kWalkerKind = 0x4100;

class AttachedPopupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AttachedPopupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Even sub-states animate; the odd one after each only follows.
        for (uint32_t s = 0; s < Data::kVariants; s++)
            mem().write<uint32_t>(base + Data::kRoutines + 4 * s, s % 2 == 0
                                                                      ? game::address_of<attached_popup_state_animate>()
                                                                      : game::address_of<attached_popup_follow>());
        mem().write<float>(base + Data::kMirrorSigns, 1.0f);
        mem().write<float>(base + Data::kMirrorSigns + 4, -1.0f);
        mem().write<float>(base + Data::kSettleStepX, 0.5f);
        mem().write<float>(base + Data::kSettleStepY, 0.5f);
        mem().write<float>(base + Data::kStartScale, 0.5f);
        // Every variant: no phases, so it settles from 0.5 in one step.
        const uint32_t lengths = scene_memory(4);
        mem().write<int32_t>(lengths, 5);
        for (uint32_t v = 0; v < Data::kVariants; v++) {
            mem().write<uint32_t>(base + Data::kPhaseLengths + 4 * v, lengths);
            mem().write<uint32_t>(base + Data::kAccelX + 4 * v, lengths);
            mem().write<uint32_t>(base + Data::kAccelY + 4 * v, lengths);
        }
        add_overlay_kind(kPopupKind, kRom);
        add_kind_with_init(kWalkerKind, walker_frame.addr());
        walker_frame.does([this](uint8_t*, zadove_context* c) {
            const uint32_t o = static_cast<uint32_t>(c->r4);
            put(o, GameObject::local_pos[0], get(o, GameObject::local_pos[0]) + 2.0f);
        });
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
    }
    uint32_t ask(uint32_t walker, uint32_t variant) {
        return static_cast<uint32_t>(caller.call_addr(service(), walker, variant, 0.0f, -37.0f, 0.0f, end.addr()));
    }
    int16_t in_pool() { return get(base + Data::kPool, ObjPool::in_use); }

    zadove::test::FakeFunction& walker_frame = routine("walker");
    zadove::test::FakeFunction& end = routine("end routine");
    uint32_t base = 0;
};

TEST_P(AttachedPopupScene, PopupsFollowTheWalkerAndGiveTheirElementsBack) {
    ASSERT_EQ(service(), game::address_of<attached_popup_spawn>()) << "the load offered the spawn";
    const uint32_t walker = place(kWalkerKind, 100.0f, 120.0f);
    step();
    std::vector<uint32_t> popups;
    for (uint32_t v = 0; v < Data::kPoolElements; v++) {
        const uint32_t p = ask(walker, 2 * v);
        ASSERT_NE(p, 0u) << v;
        popups.push_back(p);
    }
    EXPECT_EQ(ask(walker, 0), 0u) << "a seventh";
    EXPECT_EQ(children(walker), popups);

    // The entry asked again (another load of the kind) keeps them.
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, kPopupKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kind_id)), game::address_of<attached_popup_init>());
    EXPECT_EQ(in_pool(), static_cast<int16_t>(Data::kPoolElements));

    step(10);
    for (const uint32_t p : popups) {
        ASSERT_TRUE(live(p));
        // At the walker's world x as the frame found it, before its move.
        EXPECT_EQ(x(p), world_x(walker) - 2.0f);
        EXPECT_EQ(y(p), world_y(walker) - 37.0f - 12.0f);
        EXPECT_EQ(get(p, GameObject::local_scale[0]), 1.0f);
    }
    EXPECT_GT(world_x(walker), 110.0f);
    EXPECT_EQ(get(popups[2], GameObject::sub_state), 2 * 2 + 1) << "settled, on to the next sub-state";

    step(Data::kLifetime - 11);
    for (const uint32_t p : popups) EXPECT_TRUE(live(p));
    EXPECT_EQ(end.call_count(), 0u);
    step();
    EXPECT_EQ(end.call_count(), Data::kPoolElements);
    for (const uint32_t p : popups) EXPECT_FALSE(live(p));
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_TRUE(children(walker).empty());
    EXPECT_NE(ask(walker, 1), 0u) << "room again";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedPopupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
