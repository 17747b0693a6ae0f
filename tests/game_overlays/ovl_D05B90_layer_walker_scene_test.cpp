// The layer walker in a scene on the real object core, heap and sound
// requests, at its link address and elsewhere: the body makes and attaches
// its five parts through the game's creation, poses them every frame,
// stops for its sequence when the player comes close, and removed gives
// back its parts, its work and its records.
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/layer_walker.h"
#include "zadove_test/scene_fixture.h"

#include <algorithm>

namespace {

using game::GameObject;
using game::LayerWalkerPart;
using Data = game::LayerWalkerOverlay;
using Work = game::LayerWalkerWork;

constexpr uint32_t kRom = 0xD05B90, kLink = 0x805D7900;

// Each test runs once per load address. The constructor has the scene started, the overlay loaded
// and its tables filled before the test body places anything.
class LayerWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LayerWalkerScene() {
        start_scene();
        // Later table writes are offsets from this returned base, so the same setup serves both
        // addresses.
        base = load_overlay(kRom, GetParam());
        // Indexed by body state. Entry 0 stays null, and the four routines fill states 1 to 4.
        const uint32_t body[5] = {
            0, game::address_of<layer_walker_state_walk>(), game::address_of<layer_walker_state_stopping>(),
            game::address_of<layer_walker_state_waiting>(), game::address_of<layer_walker_state_resuming>()};
        for (uint32_t s = 0; s < 5; s++)
            mem().write<uint32_t>(base + Data::kBodyStates + Data::kBodyStateRow + 4 * s, body[s]);
        const uint32_t part_states[4] = {Data::kKnockableStates, Data::kPartAStates, Data::kPartBStates,
                                         Data::kPartCStates};
        // The + 4 skips the row's first word, so the idle routine lands in entry 1 of each part's
        // state table.
        for (uint32_t t : part_states)
            mem().write<uint32_t>(base + t + Data::kPartStateRow + 4, game::address_of<layer_walker_part_idle>());
        // Kinds and inits are parallel: slot i of one must match slot i of the other. Part A fills
        // both the first and last slot, so five parts come from four kinds.
        const uint16_t kinds[5] = {Data::kPartAKind, Data::kKnockableKind, Data::kPartBKind, Data::kPartCKind,
                                   Data::kPartAKind};
        const uint32_t inits[5] = {
            game::address_of<layer_walker_init_part_a>(), game::address_of<layer_walker_init_knockable>(),
            game::address_of<layer_walker_init_part_b>(), game::address_of<layer_walker_init_part_c>(),
            game::address_of<layer_walker_init_part_a>()};
        for (uint32_t i = 0; i < 5; i++) {
            // Kinds are halfwords, so their stride is 2, while the routines and depths step by 4.
            mem().write<uint16_t>(base + Data::kPartKinds + 2 * i, kinds[i]);
            mem().write<uint32_t>(base + Data::kPartRoutines + 4 * i, inits[i]);
            mem().write<float>(base + Data::kPartDepths + 4 * i, 0.0f);
        }
        // Every pose spreads the parts 12 apart, at unit scale.
        for (uint32_t p = 0; p < 34; p++)
            for (uint32_t i = 0; i < 5; i++) {
                // Poses lie back to back, each holding five part records. Pose 2, part 3 is at
                // kPoses + 2 * kPoseSize + 3 * kSize.
                const uint32_t e = base + Data::kPoses + Data::kPoseSize * p + LayerWalkerPart::kSize * i;
                // Gives -24, -12, 0, 12 and 24. With every pose alike, the test can expect these
                // values whichever pose is showing.
                put(e, LayerWalkerPart::x, 12 * static_cast<int32_t>(i) - 24);
                put(e, LayerWalkerPart::y, -10);
                put(e, LayerWalkerPart::scale_x, 1.0f);
                put(e, LayerWalkerPart::scale_y, 1.0f);
                put(e, LayerWalkerPart::angle, 0.0f);
            }
        // Entries are 8 bytes apart and only the first word of each is zeroed; the second keeps
        // what the load left there.
        for (uint32_t n = 0; n < 37; n++) mem().write<int32_t>(base + Data::kStopFrames + 8 * n, 0);
        for (uint32_t n = 0; n < 28; n++) mem().write<int32_t>(base + Data::kWalkFrames + 8 * n, 0);
        for (uint16_t kind :
             {Data::kBodyKind, Data::kPartAKind, Data::kKnockableKind, Data::kPartBKind, Data::kPartCKind})
            add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(LayerWalkerScene, TheBodyPosesItsPartsStopsByThePlayerAndGoesWithThem) {
    // Both baselines are read after the fixture's setup but before the body is placed, so the
    // comparison at the end covers just what the body and its parts took.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t body = place(Data::kBodyKind, 300.0f, 144.0f);
    step(2);
    ASSERT_TRUE(live(body));
    const std::vector<uint32_t> parts = children(body);
    // An assert rather than an expect, because the loop below indexes parts up to 4.
    ASSERT_EQ(parts.size(), 5u);
    const uint32_t w = get(body, GameObject::work);
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(get(w, Work::parts[i]), parts[i]);
        // The expected x leaves out the body's 300: parts hold the pose's offset, not a scene
        // position.
        EXPECT_EQ(x(parts[i]), 12.0f * static_cast<float>(i) - 24.0f) << i;
        EXPECT_EQ(get(parts[i], GameObject::state_routine), game::address_of<layer_walker_part_idle>());
    }
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kWalk);

    // The player close while the camera's flag is up: the stop, and its
    // sound.
    player_frame = [this](uint32_t p) {
        // 20 short of the x where the body was placed.
        put(p, GameObject::local_pos[0], 280.0f);
        put(camera(), game::CameraRecord::shake_left, uint8_t{1});
    };
    step(3);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kStopping);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_NE(std::find(shots.begin(), shots.end(), Data::kStopSound), shots.end());
    // Leaves the stop sequence time to run out and hand over to waiting.
    step(40);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kWaiting);

    caller.call(object_destroy, body);
    // The parts' handles were copied earlier, so they can still be checked once the body is gone.
    // Stepping first lets removal finish before the counts are compared.
    step(3);
    EXPECT_FALSE(live(body));
    for (uint32_t p : parts) EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

// The second address is 0x28700 above the link address, so an overlay pointer left unrelocated
// would miss its target there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayerWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
