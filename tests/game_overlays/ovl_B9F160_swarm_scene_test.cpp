// The swarm holder in a scene on the real object core, hierarchy and heap,
// at the overlay's link address and elsewhere: placed, it carries a swarm
// of its own making as a child, in its colours; it waits until the player
// comes into its window ahead of it, then is armed; removed, it and its
// swarm give back what they held.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/swarm.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::SwarmOverlay;

constexpr uint32_t kRom = 0xB9F160, kLink = 0x8043EF00;
constexpr float kX = 400.0f, kY = 144.0f;

// The constructor starts the scene before loading the overlay, then points the tables at real
// state routines. Just the sub-states this scene reaches are wired, so a longer scene has to add
// its own rows.
class SwarmScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwarmScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 100.0f;
        setup.player_y = kY;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Room for a single descriptor and a single entry, shared by all three sub-states. A
        // motion index or entry number other than 0 would read past them.
        const uint32_t descriptors = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        const uint32_t holder_row = base + Data::kHolderRoutines + Data::kHolderRoutineRow * Data::kMode;
        image_word(holder_row + 4 * Data::kSubStart, game::address_of<swarm_holder_state_wait>());
        image_word(holder_row + 4 * Data::kSubArmed, game::address_of<swarm_holder_state_step>());
        for (uint32_t sub : {Data::kSubStart, Data::kSubArmed}) {
            image_word(base + Data::kHolderMotions + 4 * sub, descriptors);
            image_word(base + Data::kHolderEntries + 4 * sub, entries);
        }
        image_word(base + Data::kSwarmRoutines + Data::kSwarmRoutineRow * Data::kMode + 4 * Data::kSwarmSubCarried,
                   game::address_of<swarm_state_carried>());
        image_word(base + Data::kSwarmMotions + 4 * Data::kSwarmSubCarried, descriptors);
        image_word(base + Data::kSwarmEntries + 4 * Data::kSwarmSubCarried, entries);
        // Both kinds are registered, since the holder creates its swarm as an object of a separate
        // kind.
        for (uint16_t kind : {Data::kSwarmKind, Data::kHolderKind}) add_overlay_kind(kind, kRom);
    }
    void image_word(uint32_t at, uint32_t value) { mem().write<uint32_t>(at, value); }
    uint32_t base = 0;
};

TEST_P(SwarmScene, CarriesItsSwarmAndIsArmedWhenThePlayerComesNear) {
    // The free heap and the record count are taken before anything is placed, so the equal values
    // at the end cover the holder, its swarm and the memory both were given.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t holder = place(Data::kHolderKind, kX, kY);
    // The colours go in before the first step, so the swarm can only show them if it copied them
    // when it was made.
    for (uint32_t i = 0; i < 4; i++)
        put(get(holder, GameObject::gfx), ObjGfx::prim_colour[i], static_cast<uint8_t>(0x40 + i));
    step();
    ASSERT_TRUE(live(holder));
    const std::vector<uint32_t> held = children(holder);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t swarm = held[0];
    EXPECT_EQ(get(swarm, GameObject::kind_code), Data::kSwarmKind);
    EXPECT_NE(get(swarm, GameObject::work), 0u);
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(get(get(swarm, GameObject::gfx), ObjGfx::prim_colour[i]), 0x40 + i) << "the holder's colours";
    EXPECT_EQ(records_in_use(), records_before + 2);

    step(10);
    EXPECT_EQ(get(holder, GameObject::sub_state), Data::kSubStart) << "the player is 300 away";
    // This moves the player from 300 to 100 left of the holder at the same height, inside the 120
    // the window reaches. One step is then enough to arm it.
    put(player, GameObject::local_pos[0], kX - 100.0f);
    step();
    EXPECT_EQ(get(holder, GameObject::sub_state), Data::kSubArmed);

    caller.call(object_destroy, holder);
    // The counts are compared a few steps after the removal call, by which time the child must be
    // gone along with its holder.
    step(3);
    EXPECT_FALSE(live(holder));
    EXPECT_FALSE(live(swarm));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
