// The walking bomb in a scene on the real object core, collision, tile floor
// and sound requests, at its link address and elsewhere: fired through the
// spawner its entry offers in the service registry, it comes in from the
// background, lands on the floor after its bounces and walks toward the
// player; when its fuse is short it stops, fizzes and explodes, and once its
// debris is thrown it is gone with everything it held.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/walking_bomb.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using B = game::WalkingBombOverlay;

constexpr uint32_t kRom = 0xC647E0, kLink = 0x80517C70;
constexpr float kStartX = 200.0f, kStartY = 60.0f, kStartZ = 40.0f;
constexpr float kPlayerX = 400.0f, kWalk = 1.0f;

class WalkingBombScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WalkingBombScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = kPlayerX;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Free: flight, walking, the fuse; sent off: the explosion.
        word(B::kFreeRoutines, game::address_of<walking_bomb_state_flight>());
        word(B::kFreeRoutines + 4, game::address_of<walking_bomb_state_walk>());
        word(B::kFreeRoutines + 8, game::address_of<walking_bomb_state_fuse>());
        word(B::kSentRoutines + 4, game::address_of<walking_bomb_state_explosion>());
        const uint32_t steps = forward_entry({0, 1, 2, 3}, 2);
        for (uint32_t sub = 0; sub < 6; sub++) word(B::kFreeEntries + 4 * sub, steps);
        for (uint32_t sub = 0; sub < 2; sub++) word(B::kSentEntries + 4 * sub, steps);
        // Probe 0 above, 1 below, then the two sides, in both offset tables.
        const int16_t points[4][3] = {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}};
        const uint32_t probes = scene_memory(sizeof points);
        for (uint32_t i = 0; i < 4; i++)
            for (uint32_t k = 0; k < 3; k++) mem().write<int16_t>(probes + 6 * i + 2 * k, points[i][k]);
        for (uint32_t table = 0; table < 2; table++) word(B::kProbeTables + 4 * table, probes);
        for (uint32_t d = 0; d < 2; d++) {
            word(B::kFacingToPlayer + 4 * d, d);
            word(B::kWalkFacing + 4 * d, d);
            mem().write<float>(base + B::kWalkSpeed + 4 * d, d == 0 ? -kWalk : kWalk);
        }
        const std::pair<uint32_t, float> values[] = {{B::kFallStep, 0.5f},  {B::kFadeStep, 0.125f},
                                                     {B::kWalkStep, 0.25f}, {B::kPlayDepth, 0.0f},
                                                     {B::kBrakeStep, 0.5f}, {B::kPuffDepth, 0.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        const uint32_t kind = add_overlay_kind(B::kKind, kRom);
        // Its palettes: the background's, its own and the fuse's.
        put(kind, game::ObjKindDesc::image_data, scene_memory(4 * B::kPaletteSize));
        // Its kind bits pick the game's standard probe-and-step from the
        // handler table, placed here as that table is game data.
        set_probe_points(B::kKind, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}}, game::ProbeHeader::kFloorStop);
        place_standard_probe_handler();
        set_box(B::kKind, 6, 6);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // What the volley turret does: the spawner from its registry slot, then
    // the bomb sent toward the play plane.
    uint32_t fire() {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t spawner = mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * B::kService);
        EXPECT_EQ(spawner, game::address_of<walking_bomb_spawner>()) << "the entry offers the spawner";
        const uint32_t bomb = static_cast<uint32_t>(
            caller.call(get_function(static_cast<int32_t>(spawner)), kStartX, kStartY, kStartZ, player, 0u));
        if (bomb != 0) put(bomb, GameObject::velocity[2], -4.0f);
        return bomb;
    }
    uint32_t count(int32_t sound) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<uint32_t>(std::count(s.begin(), s.end(), sound));
    }
    uint32_t base = 0;
};

TEST_P(WalkingBombScene, ComesInLandsWalksToThePlayerAndExplodes) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t bomb = fire();
    ASSERT_NE(bomb, 0u);
    EXPECT_EQ(count(B::kLaunchSound), 1u);
    step();
    ASSERT_TRUE(live(bomb)) << "the bomb enters the list and runs its init";
    ASSERT_NE(get(bomb, GameObject::work), 0u);
    EXPECT_EQ(get(bomb, GameObject::mode), B::kModeFree);
    EXPECT_EQ(get(bomb, GameObject::sub_state), 0u);

    // In flight it comes to the play plane and falls onto the floor; after
    // its bounces it walks toward the player.
    int frames = 0;
    for (; frames < 300 && get(bomb, GameObject::sub_state) == 0; frames++) step();
    ASSERT_LT(frames, 300) << "it never landed";
    EXPECT_EQ(get(bomb, GameObject::sub_state), B::kSubWalk);
    EXPECT_EQ(get(bomb, GameObject::local_pos[2]), 0.0f) << "held at the play plane";
    EXPECT_GE(get(get(bomb, GameObject::probe_set), game::ObjProbeSet::landings), 2);
    EXPECT_EQ(get(get(bomb, GameObject::work), game::WalkingBombWork::fade), 1.0f) << "in its own colours";
    const float landed_x = x(bomb), landed_y = y(bomb);
    step(60);
    EXPECT_GT(x(bomb), landed_x + 30.0f) << "walking right, toward the player";
    EXPECT_FLOAT_EQ(get(bomb, GameObject::velocity[0]), kWalk);
    EXPECT_FLOAT_EQ(y(bomb), landed_y) << "on the floor";
    EXPECT_GT(count(B::kFootstepSound), 0u);

    // The fuse runs short: it stops, the fuse sound plays; then it explodes.
    for (frames = 0; frames < 300 && get(bomb, GameObject::sub_state) == B::kSubWalk; frames++) step();
    EXPECT_EQ(get(bomb, GameObject::sub_state), B::kSubStopped);
    step(3);
    EXPECT_EQ(get(bomb, GameObject::velocity[0]), 0.0f);
    EXPECT_FALSE(table_sounds_playing().empty()) << "the fuse fizzes";
    for (frames = 0; frames < 200 && get(bomb, GameObject::mode) != B::kModeSent; frames++) step();
    ASSERT_EQ(get(bomb, GameObject::mode), B::kModeSent);
    EXPECT_EQ(get(bomb, GameObject::hidden), 1u);
    EXPECT_EQ(count(B::kExplosionSound), 1u);
    EXPECT_TRUE(table_sounds_playing().empty()) << "the fuse is silenced";

    step(15);
    EXPECT_FALSE(live(bomb)) << "gone once its debris is thrown";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingBombScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
