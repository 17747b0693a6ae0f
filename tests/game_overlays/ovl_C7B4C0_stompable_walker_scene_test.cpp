// The stompable walker in a scene on the real object core, the shared-state
// setters and the sound requests, at its link address and elsewhere: it
// walks off with its footsteps playing; stomped, the player bounces off and
// the walker stands silent for its stun, then walks on; walked into, it
// hurts the player; removed, it stops its footsteps and gives back what it
// held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/stompable_walker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjWork;
using D = game::StompableWalkerOverlay;

constexpr uint32_t kRom = 0xC7B4C0, kLink = 0x80534610;
constexpr uint16_t kKind = 0x41A7;
constexpr float kStartX = 300.0f, kWalk = 1.0f;

class StompableWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StompableWalkerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 600.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Walking both ways at 1 in steps of 0.25; every other sub-state
        // still, reached at once.
        const uint32_t walks = scene_memory(2 * MotionDescriptor::kSize);
        const uint32_t stills = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t m = 0; m < 2; m++) {
            put(walks + MotionDescriptor::kSize * m, MotionDescriptor::pose, static_cast<int32_t>(m));
            mem().write<float>(walks + MotionDescriptor::kSize * m + 8, m == 0 ? -kWalk : kWalk);
            mem().write<float>(walks + MotionDescriptor::kSize * m + 20, 0.25f);
            mem().write<float>(stills + MotionDescriptor::kSize * m + 20, 1.0f);
            mem().write<float>(stills + MotionDescriptor::kSize * m + 24, 1.0f);
        }
        const uint32_t poses = forward_entry({0, 1, 2}, 4);
        for (uint32_t sub = 0; sub < D::kSubStates; sub++) {
            word(D::kMotionTables + 4 * sub, sub == 1 || sub == 2 ? walks : stills);
            word(D::kEntryTables + 4 * sub, poses);
        }
        const uint32_t row = D::kStateRoutines + D::kStateRow;
        word(row + 0, game::address_of<stompable_walker_state_start>());
        word(row + 4, game::address_of<stompable_walker_state_walk>());
        word(row + 8, game::address_of<stompable_walker_state_walk_on>());
        word(row + 12, game::address_of<stompable_walker_state_stunned>());
        word(row + 16, game::address_of<stompable_walker_state_riding>());
        for (uint32_t m = 0; m < 2; m++) word(D::kIndexRoutines + 4 * m, game::function_address<removal_routine_empty>);
        set_box(kKind, 8, 8);
        add_overlay_kind(kKind, kRom);
        vector = scene_memory(16);
        half = scene_memory(16);
        mem().write<float>(half, 8.0f);
        mem().write<float>(half + 4, 8.0f);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // What the contact pass does when the player touches the walker with
    // the contact vector (dx, dy).
    void touch(uint32_t walker, float dx, float dy) {
        mem().write<float>(vector, dx);
        mem().write<float>(vector + 4, dy);
        const uint32_t header = get(get(walker, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), walker, player, vector, half);
    }
    bool footsteps() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kMoveSoundRow); });
    }
    uint32_t player_work() const { return get(player, GameObject::work); }
    uint32_t base = 0, vector = 0, half = 0;
};

TEST_P(StompableWalkerScene, WalksIsStompedStandsStunnedAndHurtsFromTheSide) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t walker = place(kKind, kStartX, 144.0f);
    step();
    ASSERT_TRUE(live(walker));
    ASSERT_NE(get(walker, GameObject::work), 0u);
    step(10);
    EXPECT_EQ(get(walker, GameObject::sub_state), 1);
    EXPECT_EQ(get(walker, GameObject::velocity[0]), -kWalk);
    EXPECT_LT(x(walker), kStartX - 4.0f);
    EXPECT_TRUE(footsteps());

    // Stomped from above: the player bounces, the walker stops dead.
    touch(walker, 0.0f, 7.0f);
    EXPECT_EQ(get(walker, GameObject::sub_state), 3);
    EXPECT_EQ(get(player_work(), ObjWork::shared_state_priority), 1) << "the bounce";
    EXPECT_NE(get(player_work(), ObjWork::shared_state), 0u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(D::kStompSound)}));
    step();
    EXPECT_FALSE(footsteps()) << "silent while stunned";
    const float stunned_at = x(walker);
    step(50);
    EXPECT_EQ(get(walker, GameObject::sub_state), 3);
    EXPECT_EQ(x(walker), stunned_at);
    step(10);
    EXPECT_EQ(get(walker, GameObject::sub_state), 1) << "walks on after 60 frames";
    step(5);
    EXPECT_LT(x(walker), stunned_at);
    EXPECT_TRUE(footsteps());

    // Walked into from the side: the player is hurt (over the bounce's
    // priority), the walker walks on.
    touch(walker, 7.0f, 0.0f);
    EXPECT_EQ(get(player_work(), ObjWork::shared_state_priority), 2) << "the hurt";
    EXPECT_EQ(get(walker, GameObject::sub_state), 1);

    caller.call(object_destroy, walker);
    step(3);
    EXPECT_FALSE(live(walker));
    EXPECT_FALSE(footsteps()) << "stopped by its removal";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StompableWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
