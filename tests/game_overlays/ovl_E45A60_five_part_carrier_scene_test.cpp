// The five-part carrier in a scene on the real object core, creation,
// instance numbers, attachment, category lists, probes and motion: a new
// body comes with its five parts (the hanger under the load), drifts with
// its parts placed from its pose, drops its load over the player, and the
// load falls to the floor and breaks there, the stage asked for its
// replacement. A body
// whose parts cannot all be made goes without stopping the game, and the
// spawner tries again 60 frames later.
#include <algorithm>
#include <vector>

#include "game/records/camera.h"
#include "game/records/five_part_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using D = game::FivePartCarrierOverlay;
using W = game::FivePartCarrierWork;
using Placement = game::FivePartCarrierPlacement;

constexpr uint32_t kRom = 0xE45A60;

class FivePartCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FivePartCarrierScene() {
        start_scene();
        place_object_step_data();
        place_standard_probe_handler();
        base = load_overlay(kRom, GetParam());
        auto word = [&](uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); };
        word(D::kBodyStates + 8, game::address_of<five_part_carrier_state_loaded>());
        word(D::kBodyStates + 12, game::address_of<five_part_carrier_state_empty>());
        word(D::kLoadStates + 8, game::address_of<five_part_carrier_state_idle>());
        word(D::kLoadStates + 12, game::address_of<five_part_carrier_load_fall>());
        for (uint32_t table : {D::kPartAStates, D::kPartBStates, D::kPartCStates})
            word(table + 4, game::address_of<five_part_carrier_state_idle>());
        word(D::kSpawnerStates + 4, game::address_of<five_part_carrier_spawner_wait>());
        // The body drifts left at up to 1 a frame; the let-go load falls at up to 4.
        const uint32_t motions = scene_memory(2 * 2 * 44);
        for (uint32_t table : {D::kBodyMotions, D::kPartMotions}) {
            word(table, motions);
            word(table + 4, motions + 88);
        }
        mem().write<float>(motions + 8, -1.0f);
        mem().write<float>(motions + 20, -0.25f);
        mem().write<float>(motions + 88 + 12, 4.0f);
        mem().write<float>(motions + 88 + 24, 0.5f);
        for (uint32_t i = 0; i <= D::kLoadedLastStep; i++) word(D::kLoadedSequence + 8 * i + 4, 4);
        for (int32_t i = 0; i <= D::kEmptyLastStep; i++) word(D::kEmptySequence + 8 * i + 4, 4);
        // Pose 0 hangs the load 20 below the body and the hanger 10 below the load.
        mem().write<float>(base + D::kLoadedPoses + Placement::kSize * W::kLoadPart + 4, 20.0f);
        mem().write<float>(base + D::kLoadedPoses + Placement::kSize * W::kHangerPart + 4, 10.0f);
        for (uint32_t n = 0; n < W::kParts; n++) {
            mem().write<float>(base + D::kLoadedPoses + Placement::kSize * n + 8, 1.0f);
            mem().write<float>(base + D::kLoadedPoses + Placement::kSize * n + 12, 1.0f);
        }
        for (uint16_t kind : {D::kSpawnerKind, D::kSpawnedBodyKind, D::kLoadKind, D::kPartAKind, D::kPartBKind,
                              D::kPartCKind, D::kHangerKind})
            add_overlay_kind(kind, kRom);
        set_probe_points(D::kLoadKind, {{0, 8, 0}});
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        replacement = &routine("the broken load's replacement");
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4 * game::ServiceRegistry::kPlaceSlot,
                              replacement->addr());
    }
    uint32_t base = 0;
    FakeFunction* replacement = nullptr;
};

TEST_P(FivePartCarrierScene, ABodyMadeInViewDropsItsLoadOverThePlayerAndTheLoadBreaksOnTheFloor) {
    // Made where the spawner makes them, but inside the view, so that the body runs.
    const uint32_t at = scene_memory(12);
    mem().write<float>(at, 200.0f);
    mem().write<float>(at + 4, 42.0f);
    const uint32_t body = call_u32(five_part_carrier_body_create, 0u, at, 0u);
    ASSERT_NE(body, 0u);
    step(2);
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    const uint32_t load = get(w, W::load), hanger = get(w, W::hanger);
    ASSERT_NE(load, 0u);
    ASSERT_NE(hanger, 0u);
    EXPECT_EQ(get(load, GameObject::parent), body);
    EXPECT_EQ(get(hanger, GameObject::parent), load);
    EXPECT_EQ(children(body).size(), 4u);
    for (uint32_t n = 0; n < 3; n++) EXPECT_EQ(get(W::parts.get(rdram(), w, n), GameObject::parent), body);
    EXPECT_FLOAT_EQ(world_y(load), 62.0f) << "placed 20 below the body";
    EXPECT_FLOAT_EQ(world_y(hanger), 52.0f);

    // The player comes below: the load goes free, falls and breaks on the floor.
    put(player, GameObject::local_pos[0], x(body));
    for (int i = 0; i < 3 && get(w, W::load) != 0; i++) step();
    EXPECT_EQ(get(w, W::load), 0u);
    EXPECT_EQ(get(load, GameObject::parent), 0u);
    EXPECT_EQ(get(hanger, GameObject::parent), load) << "the hanger goes with the load";
    EXPECT_EQ(get(body, GameObject::state_routine), game::address_of<five_part_carrier_state_empty>());
    for (int i = 0; i < 60 && live(load); i++) step();
    EXPECT_FALSE(live(load));
    EXPECT_FALSE(live(hanger));
    ASSERT_EQ(replacement->call_count(), 1u);
    EXPECT_EQ(replacement->last_call().arg(0), D::kBrokenLoadKind);
    const std::vector<int32_t> heard = one_shots();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<int32_t>(D::kBreakSound)), 1);
    EXPECT_TRUE(live(body));
    EXPECT_EQ(children(body).size(), 3u);
    EXPECT_LT(x(body), 190.0f) << "drifting left";
}

TEST_P(FivePartCarrierScene, ABodyShortOfAPartGoesQuietlyAndTheSpawnerTriesAgain) {
    // The last part's kind has used up its numbers.
    uint32_t next = 0x210, body_asks = 0;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t kind = game::arg_u32(rdram, ctx, 0);
        if (kind == D::kSpawnedBodyKind) body_asks++;
        ctx->r2 = kind == D::kPartCKind ? 1023 : next++;
    });
    const int16_t records = records_in_use();
    place(D::kSpawnerKind, 0.0f, 0.0f, 1.0f);
    step(2);
    EXPECT_EQ(body_asks, 1u);
    EXPECT_TRUE(objects_of_kind(D::kSpawnedBodyKind).empty());
    EXPECT_TRUE(objects_of_kind(D::kLoadKind).empty());
    step(59);
    EXPECT_EQ(body_asks, 1u);
    step();
    EXPECT_EQ(body_asks, 2u);
    step(5);
    EXPECT_EQ(records_in_use(), records + 1) << "only the spawner stays";
}

TEST_P(FivePartCarrierScene, TheSpawnersBodyAppearsAtTheViewsTopJustPastItsRightEdge) {
    place(D::kSpawnerKind, 0.0f, 0.0f, 1.0f);
    step(2);
    const std::vector<uint32_t> bodies = objects_of_kind(D::kSpawnedBodyKind);
    ASSERT_EQ(bodies.size(), 1u);
    const uint32_t view = camera();
    const float right = get(view, CameraRecord::top_left[0]) + get(view, CameraRecord::screen_width) - 1.0f;
    EXPECT_FLOAT_EQ(x(bodies[0]), right + D::kSpawnX) << "32 past the right edge";
    EXPECT_FLOAT_EQ(y(bodies[0]), get(view, CameraRecord::top_left[1]) + D::kSpawnY);
}

// The overlay links inside the scene's own record area, so it runs at two other addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FivePartCarrierScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
