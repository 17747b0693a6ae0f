// The mesh swimmer in a scene on the real object core, heap, lists, motion
// and sound requests, at its link address and elsewhere; the pick-up
// service (another overlay's) stands in, making the item as its attached
// child. A bobber strokes up three times and sinks back to its home height
// with its cycle sounds, and gives back all its memory when removed. A
// carrier holds its item at its origin until it is taken.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_swimmer.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::PickupSpawnRequest;
using zadove::test::FakeFunction;
using D = game::MeshSwimmerOverlay;
using W = game::MeshSwimmerWork;

// Places one swimmer in a running scene at each of two load addresses, steps whole frames and
// reads the result back from the game records. The fixture loads the overlay, fills in the tables
// it reads, and registers the object kinds and the item service. That setup has to be done before
// a test places its object, because the object starts up from those tables.
constexpr uint32_t kRom = 0xCDF490, kLink = 0x805A8D00;

class MeshSwimmerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MeshSwimmerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[3] = {game::address_of<mesh_swimmer_state_bobber>(),
                                      game::address_of<mesh_swimmer_state_lunger>(),
                                      game::address_of<mesh_swimmer_state_idle>()};
        // The order bobber, lunger, idle has to match the sub-state numbers, since a sub-state
        // picks its routine by its place in this row.
        for (uint32_t i = 0; i < 3; i++)
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * i, routines[i]);
        // Types 0 and 2 are the ones placed here: the bobber and the first carrier.
        mem().write<uint8_t>(base + D::kStartSubStates + 0, D::kBobber);
        mem().write<uint8_t>(base + D::kStartSubStates + 2, D::kIdle);
        for (uint32_t t = 0; t < 4; t++) mem().write<float>(base + D::kFrameDurations + 4 * t, 1.0f);
        mem().write<float>(base + D::kSinkStep, 0.125f);
        add_overlay_kind(D::kBobberKind, kRom);
        add_overlay_kind(D::kFirstCarrier, kRom);
        FakeFunction& rest = routine("item at rest");
        // The item's state routine does nothing, so a change in the item's position comes from the
        // test or from its carrier.
        FakeFunction& item_init = routine("item init").does([&rest](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, GameObject::state_routine.at(static_cast<uint32_t>(ctx->r4)), rest.addr());
        });
        add_kind_with_init(D::kFirstItem, item_init.addr());
        FakeFunction& service = routine("pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            // A failed creation leaves 0, which skips the attach and goes back to the carrier as
            // "no item".
            const uint32_t item = create(new_id(PickupSpawnRequest::kind.get(rdram, r)), 0.0f, 0.0f);
            if (item != 0) caller.call(object_child_attach, PickupSpawnRequest::parent.get(rdram, r), item);
            ctx->r2 = static_cast<int32_t>(item);
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kItemService, service.addr());
    }
    uint32_t count(int32_t sound) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<uint32_t>(std::count(s.begin(), s.end(), sound));
    }
    uint32_t base = 0;
};

TEST_P(MeshSwimmerScene, TheBobberRisesInThreeStrokesAndSinksBackHome) {
    // Taken before the object is placed, so the comparison at the end covers all that the swimmer
    // took.
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(D::kBobberKind, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_LT(heap_free(), heap_before);
    float highest = y(o);
    int frames = 0;
    // The limit of 600 frames turns a bobber that stops stroking into a failure instead of an
    // endless loop.
    for (; frames < 600 && get(w, W::strokes) < 3; frames++) {
        step();
        // Y grows downward, so the highest point is the smallest y; from 120 it must get above
        // 115.
        highest = std::min(highest, y(o));
    }
    ASSERT_LT(frames, 600) << "it never made its three strokes";
    EXPECT_LT(highest, 115.0f) << "risen by its strokes";
    EXPECT_EQ(count(static_cast<int32_t>(D::kCycleSound)), 3u);
    // The stroke count goes back to 0 on the frame that puts the bobber home, so it marks the
    // return.
    for (frames = 0; frames < 600 && get(w, W::strokes) != 0; frames++) step();
    ASSERT_LT(frames, 600) << "it never came back home";
    EXPECT_NEAR(y(o), 120.0f, 0.5f) << "put back home, then a frame of its sink";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before) << "work and its three blocks given back";
}

TEST_P(MeshSwimmerScene, TheCarrierHoldsItsItemUntilItIsTaken) {
    const uint32_t o = place(D::kFirstCarrier, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    const uint32_t item = get(w, W::item);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(children(o), std::vector<uint32_t>{item});
    // Moves the item 9 units off, so that the 0 read after the next frame must have been written
    // by the carrier.
    put(item, GameObject::local_pos[0], 9.0f);
    step();
    EXPECT_EQ(get(item, GameObject::local_pos[0]), 0.0f) << "held at its origin";
    // Detaching stands for the player's taking: the carrier notices on its next frame, forgets the
    // item and lets itself be released once off screen, but stays alive for now.
    caller.call(object_detach, item);
    step();
    EXPECT_EQ(get(w, W::item), 0u);
    EXPECT_EQ(get(o, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    EXPECT_TRUE(live(o));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MeshSwimmerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
