// The springy platform in a scene on the real object core, motion step,
// rider placement, side test, sine table and sound requests, at its link
// address and elsewhere: placed, it rides its keyframe path about where it
// was placed and sounds at every wrap; the player landing on it (through
// the contact routine its probe header holds) starts the squash, which
// ends thirty frames later in the stage's spawn service, asked for a place
// above the block, and the block rides on.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/springy_platform.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SpringyPlatformOverlay;
using Work = game::SpringyPlatformWork;

constexpr uint32_t kRom = 0xE0F7B0, kLink = 0x806FC910;
constexpr uint16_t kKind = 0x45F0;

class SpringyPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpringyPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Path 0: keyframe 0 for three frames, keyframe 1 (8 to the right,
        // 4 up) for three.
        const uint32_t keys = base + Data::kKeyframes;
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t key = keys + game::PathKeyframe::kSize * k;
            mem().write<int32_t>(key, static_cast<int32_t>(8 * k));
            mem().write<int32_t>(key + 4, -static_cast<int32_t>(4 * k));
            mem().write<float>(key + 8, 1.0f);
            mem().write<float>(key + 12, 1.0f);
        }
        const uint32_t steps = scene_memory(16);
        mem().write_words(steps, {0, 3, 1, 3});
        mem().write<uint32_t>(base + Data::kPaths, steps);
        mem().write<uint32_t>(base + Data::kStepCounts, 2);
        const uint32_t states[4] = {
            game::address_of<springy_platform_state_release>(), game::address_of<springy_platform_state_riding>(),
            game::address_of<springy_platform_state_squashing>(), game::address_of<springy_platform_state_release>()};
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(base + Data::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + Data::kSide1Speed, 1.0f);
        mem().write<float>(base + Data::kSide2Speed, -1.0f);
        mem().write<float>(base + Data::kLandingSpeed, -2.0f);
        mem().write<float>(base + Data::kVelocityStep, 1.0f);
        place_sine_table(mem());
        place_degree_factors(mem());
        add_overlay_kind(kKind, kRom);
        // The stage's spawn service in its slot.
        const uint32_t registry = get(game::GameGlobals::kAddress, game::GameGlobals::service_registry);
        spawn = &routine("spawn").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            request = {rd<float>(rdram, r), rd<float>(rdram, r + 4), x(spawner), y(spawner)};
        });
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kSpawnSlot, spawn->addr());
    }

    uint32_t base = 0;
    zadove::test::FakeFunction* spawn = nullptr;
    std::vector<float> request;
    uint32_t spawner = 0;  // the block, as the spawn service sees it
};

TEST_P(SpringyPlatformScene, ItRidesItsPathAndALandingEndsInTheSpawnAboveIt) {
    const uint32_t block = place(kKind, 160.0f, 100.0f);
    spawner = block;
    step();
    ASSERT_TRUE(live(block));
    put(block, GameObject::base_scale[0], 1.0f);
    put(block, GameObject::base_scale[1], 1.0f);
    put(block, GameObject::base_scale[2], 1.0f);
    std::vector<float> xs;
    for (int i = 0; i < 12; i++) {
        step();
        xs.push_back(x(block));
    }
    EXPECT_EQ(xs, (std::vector<float>{160, 160, 168, 168, 168, 160, 160, 160, 168, 168, 168, 160}));
    int wraps = 0;
    for (int32_t id : one_shots()) wraps += id == Data::kWrapSound ? 1 : 0;
    EXPECT_EQ(wraps, 2);

    // The player comes down on its top.
    put(player, GameObject::velocity[0], 0.0f);
    put(player, GameObject::velocity[1], -3.0f);
    put(player, GameObject::velocity[2], 0.0f);
    const uint32_t header = get(get(block, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t contact = get(header, game::ProbeHeader::contact_routine);
    const uint32_t vectors = scene_memory(16);
    mem().write<float>(vectors, 0.0f);  // block minus player: straight above him
    mem().write<float>(vectors + 4, -20.0f);
    mem().write<float>(vectors + 8, 16.0f);  // half sizes of the two boxes
    mem().write<float>(vectors + 12, 16.0f);
    caller.call_addr(contact, block, player, vectors, vectors + 8);
    EXPECT_EQ(get(get(block, GameObject::work), Work::landed), 1);
    step();
    EXPECT_EQ(get(block, GameObject::mode), Data::kSquashing);
    step(Data::kSquashEnd);
    EXPECT_EQ(spawn->call_count(), 0u);
    step();
    ASSERT_EQ(spawn->call_count(), 1u);
    ASSERT_EQ(request.size(), 4u);
    EXPECT_EQ(request[0], request[2]) << "above the block where it stood";
    EXPECT_EQ(request[1], request[3] - Data::kSpawnAbove);
    EXPECT_EQ(get(block, GameObject::mode), Data::kRiding);
    EXPECT_EQ(get(block, GameObject::local_scale[0]), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpringyPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
