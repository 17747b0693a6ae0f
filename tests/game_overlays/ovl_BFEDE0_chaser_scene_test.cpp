// The fading chaser in a scene on the real object core, at its link address
// and elsewhere: it hovers after the player toward the side the player is
// on, showing itself as it moves; once it is back past its home, out of its
// band, it stops there and fades away; removed, it gives back what it held.
#include "game/records/chaser.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_draw_state.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::ChaserWork;
using game::GameObject;
using game::ObjGfx;
using Data = game::ChaserOverlay;

constexpr uint32_t kRom = 0xBFEDE0, kLink = 0x8049EB80;
constexpr uint8_t kFadingMover = 1;
constexpr float kHome = 100.0f, kLimit = 2.0f;

class ChaserScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ChaserScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        setup.player_x = 400.0f;
        setup.player_y = 130.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        image_word(Data::kStateTable + Data::kStateRow + 4 * kFadingMover,
                   game::address_of<chaser_state_fading_mover>());
        image_word(Data::kMoveRoutines, game::address_of<chaser_move_left>());
        image_word(Data::kMoveRoutines + 4, game::address_of<chaser_move_right>());
        // Pose 1 is the mirrored one; facing n shows pose n, at up to 2 a
        // frame either way.
        image_word(Data::kMirrorTable + 4, ObjGfx::kMirrorX);
        const uint32_t pair = scene_memory(2 * game::MotionDescriptor::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            const uint32_t d = pair + game::MotionDescriptor::kSize * face;
            put(d, game::MotionDescriptor::pose, static_cast<int32_t>(face));
            mem().write<float>(d + 4 * 2, kLimit);
            mem().write<float>(d + 4 * 3, kLimit);
        }
        image_word(Data::kMotionPairs + 4 * kFadingMover, pair);
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        image_word(Data::kStepEntries + 4 * kFadingMover, entries);
        const std::pair<uint32_t, float> values[] = {{Data::kStepLeft, -0.25f},
                                                     {Data::kStepRight, 0.25f},
                                                     {Data::kClimbGain, 0.01f},
                                                     {Data::kClimbLow, -0.1f},
                                                     {Data::kClimbHigh, 0.1f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(Data::kFader, kRom);
        // The screen draws no meshes.
        put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, scene_memory(0x100));
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint8_t alpha(uint32_t o) const { return get(get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
    uint32_t base = 0;
};

TEST_P(ChaserScene, FollowsThePlayerShowingItselfAndFadesOutBeyondItsBand) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t c = place(Data::kFader, kHome, 80.0f);
    step();
    ASSERT_TRUE(live(c));
    const uint32_t w = get(c, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, ChaserWork::mesh), 0u);
    EXPECT_EQ(get(w, ChaserWork::home_x), kHome);

    // The player is to the right: it turns that way and goes after him.
    step(60);
    EXPECT_EQ(get(c, GameObject::motion_index), 1);
    EXPECT_GT(x(c), kHome + 60.0f);
    EXPECT_FLOAT_EQ(get(c, GameObject::velocity[0]), kLimit);
    EXPECT_EQ(alpha(c), 255u) << "shown while it moves";
    EXPECT_GT(y(c), 80.0f) << "steering toward 30 above the player";

    // The player goes left of its home: it comes back, and past its home it
    // stops and fades out there.
    put(player, GameObject::local_pos[0], 0.0f);
    int frames = 0;
    for (; frames < 200 && (get(w, ChaserWork::flags) & ChaserWork::kBeyondBand) == 0; frames++) step();
    ASSERT_LT(frames, 200) << "never left its band";
    EXPECT_EQ(get(c, GameObject::motion_index), 0);
    EXPECT_LE(x(c), kHome);
    EXPECT_GE(x(c), kHome - 2 * kLimit);
    step(150);
    EXPECT_EQ(get(c, GameObject::velocity[0]), 0.0f);
    EXPECT_LT(alpha(c), 3u) << "faded out";
    const float stopped = x(c);
    step(5);
    EXPECT_EQ(x(c), stopped);

    caller.call(object_destroy, c);
    step(3);
    EXPECT_FALSE(live(c));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChaserScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
