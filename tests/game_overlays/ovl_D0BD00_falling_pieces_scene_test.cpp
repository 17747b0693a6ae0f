// The falling pieces in a scene on the real object core, pools, probes,
// tile map, category lists and service registry, at their link address and
// elsewhere: pieces made through slot 20 fall onto the scene's floor,
// bounce once with their sound, fly off sideways and are gone below the
// screen, their elements back in the pools; a full pool refuses more.
#include <set>
#include <vector>

#include "game/records/falling_pieces.h"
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
using Data = game::FallingPiecesOverlay;

constexpr uint32_t kRom = 0xD0BD00, kLink = 0x805E0C90;
constexpr uint16_t kOtherKind = 0x4600;

class FallingPiecesScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FallingPiecesScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[4] = {0, game::address_of<falling_pieces_state_fall>(),
                                      game::address_of<falling_pieces_state_fly_off>(),
                                      game::address_of<falling_pieces_state_release>()};
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(base + Data::kModes + 4 * m, routines[m]);
        const uint16_t kinds[4] = {Data::kLeafKind, kOtherKind, Data::kLeafKind, kOtherKind};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint16_t>(base + Data::kKinds + 2 * i, kinds[i]);
        const float floats[7] = {0.0f, 0.125f, 1.0f, 0.25f, 0.5f, 1.0f, 1.0f};
        for (uint32_t i = 0; i < 7; i++) mem().write<float>(base + Data::kFallStepX + 4 * i, floats[i]);
        for (const uint16_t kind : {Data::kLeafKind, kOtherKind}) {
            set_probe_points(kind, {{0, 4, 0}});
            add_overlay_kind(kind, kRom);
        }
    }
    uint32_t spawn(float x, float y) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
        const uint32_t block = scene_memory(12);
        mem().write<float>(block, x);
        mem().write<float>(block + 4, y);
        return static_cast<uint32_t>(caller.call_addr(service, block));
    }
    int16_t in_use(uint32_t pool) { return get(base + pool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(FallingPiecesScene, PiecesBounceOffTheFloorAndAreGoneBelowTheScreen) {
    std::vector<uint32_t> pieces;
    for (int i = 0; i < 6; i++) {
        const uint32_t o = spawn(60.0f + 30.0f * static_cast<float>(i), 110.0f);
        ASSERT_NE(o, 0u) << i;
        pieces.push_back(o);
    }
    EXPECT_EQ(in_use(Data::kLeafPool) + in_use(Data::kOtherPool), 6);
    // Step until all are gone, within a bound. Each frame their projection
    // is brought up to date, as the drawing pass (not in the scene) does:
    // the bottom test reads it.
    std::set<uint32_t> bounced;
    bool any = true;
    for (int frame = 0; frame < 400 && any; frame++) {
        step();
        any = false;
        for (const uint32_t o : pieces) {
            if (!live(o)) continue;
            any = true;
            caller.call(object_projection_update, o);
            if (get(o, GameObject::mode) == Data::kFlyingOff) bounced.insert(o);
        }
    }
    step(3);
    EXPECT_EQ(bounced.size(), pieces.size()) << "each bounced off the floor";
    int bounces = 0, spawns = 0;
    for (const int32_t id : one_shots()) {
        bounces += id == static_cast<int32_t>(Data::kBounceSound);
        spawns += id == static_cast<int32_t>(Data::kSpawnSound);
    }
    EXPECT_EQ(spawns, 6);
    EXPECT_EQ(bounces, 6) << "once each";
    for (const uint32_t o : pieces)
        EXPECT_FALSE(live(o)) << "at y " << y(o) << " in mode " << int{get(o, GameObject::mode)};
    EXPECT_EQ(in_use(Data::kLeafPool), 0);
    EXPECT_EQ(in_use(Data::kOtherPool), 0);
}

TEST_P(FallingPiecesScene, AFullPoolRefusesItsKind) {
    // Spawns until both pools are full: twelve of the one kind, six of the others.
    int made = 0;
    for (int i = 0; i < 60 && made < 18; i++) made += spawn(20.0f + static_cast<float>(i), 40.0f) != 0 ? 1 : 0;
    EXPECT_EQ(made, 18);
    EXPECT_EQ(in_use(Data::kLeafPool), static_cast<int16_t>(Data::kLeafElements));
    EXPECT_EQ(in_use(Data::kOtherPool), static_cast<int16_t>(Data::kOtherElements));
    EXPECT_EQ(spawn(10.0f, 40.0f), 0u);
    // A load of the overlay again keeps them.
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, Data::kLeafKind);
    caller.call_addr(base, kind_id);
    EXPECT_EQ(in_use(Data::kLeafPool), static_cast<int16_t>(Data::kLeafElements));
    step(2);
    for (const uint32_t o : objects_of_kind(Data::kLeafKind)) EXPECT_EQ(get(o, GameObject::mode), Data::kFalling);
    EXPECT_EQ(objects_of_kind(Data::kLeafKind).size(), Data::kLeafElements);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FallingPiecesScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
