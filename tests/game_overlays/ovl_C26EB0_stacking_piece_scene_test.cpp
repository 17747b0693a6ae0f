// The stacking pieces in a scene on the real object core, tree and sine
// table, at their link address and elsewhere: a piece falls under its own
// drag and gravity; touched by the player it rides on the player, a second
// piece stacks on it; the player running hard swings the tower over until
// it comes off, top piece first, with its sounds; removed, they give back
// what they held.
#include <algorithm>
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stacking_pieces.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::ProbeHeader;
using Overlay = game::StackingPieceOverlay;

constexpr uint32_t kRom = 0xC26EB0, kLink = 0x804CAB40;
constexpr float kPlayerX = 160.0f, kPlayerY = 144.0f, kRun = -4.0f;
constexpr int32_t kPickUpSound = 537, kFallOffSound = 538;

class StackingPieceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StackingPieceScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = kPlayerX;
        setup.player_y = kPlayerY;
        start_scene(setup);
        put(stage(), game::StageDesc::step_factor_x, 1.0f);
        put(stage(), game::StageDesc::step_factor_y, 1.0f);
        full_size(player);
        base = load_overlay(kRom, GetParam());
        // Lying: its motion does it all; thrown: falling up to its limit;
        // on the player: swaying; on a piece: following its angle.
        state(1, 0, game::address_of<stacking_piece_do_nothing>());
        state(1, 1, game::address_of<stacking_piece_fall_speed_2>());
        state(2, 0, game::address_of<stacking_piece_state_carried>());
        state(2, 1, game::address_of<stacking_piece_state_follow_angle>());
        state(2, 2, game::address_of<stacking_piece_state_follow_angle>());
        image_word(Overlay::kRoutines, game::address_of<stacking_piece_sway_on_player>());
        image_float(Overlay::kDrag, 0.1f);
        image_float(Overlay::kFallTerm, 0.5f);  // falling at up to 5
        image_float(Overlay::kThrownGravity, 0.5f);
        image_float(Overlay::kThrowFactors, 3.0f);
        image_float(Overlay::kThrowFactors + 4, 5.0f);
        image_float(Overlay::kCarriedDepth, 2.0f);
        // Pushed by speeds past 1 either way at half, at most 2 a frame;
        // a tower's weight pulls it back.
        const game::PieceSway& c = game::kCarriedSway;
        image_float(c.push_factor, 2.0f);
        image_float(c.limit, 2.0f);
        image_float(c.fast, 1.0f);
        image_float(c.slow, -1.0f);
        image_float(c.restoring, -1.0f);
        image_float(c.restoring_rising, -1.0f);
        image_float(c.band_high, 3.0f);
        image_float(c.band_low, -3.0f);
        add_overlay_kind(Overlay::kPieceKind, kRom);
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void image_float(uint32_t offset, float value) { mem().write<float>(base + offset, value); }
    void state(uint32_t mode, uint32_t sub, uint32_t routine) {
        image_word(Overlay::kPieceStates + Overlay::kPieceStateRow * mode + 4 * sub, routine);
    }
    // What the contact pass does when `other` touches the piece.
    void touch(uint32_t piece, uint32_t other) {
        const uint32_t header = get(get(piece, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, ProbeHeader::contact_routine), piece, other);
    }
    // Full size, as a stage gives it (creation leaves the base scale 0).
    void full_size(uint32_t o) {
        for (uint32_t i = 0; i < 3; i++) {
            GameObject::local_scale.set(rdram(), o, i, 1.0f);
            GameObject::base_scale.set(rdram(), o, i, 1.0f);
        }
    }
    uint32_t player_work() const { return get(player, GameObject::work); }
    int count(int32_t id) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }
    uint32_t base = 0;
};

TEST_P(StackingPieceScene, FallsIsCarriedStacksAndComesOffWhenSwungOver) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t first = place(Overlay::kPieceKind, 100.0f, 40.0f);
    const uint32_t second = place(Overlay::kPieceKind, 240.0f, 40.0f);
    for (uint32_t piece : {first, second}) full_size(piece);
    step();
    ASSERT_TRUE(live(first));
    ASSERT_TRUE(live(second));
    ASSERT_NE(get(first, GameObject::work), 0u);

    // Lying, it falls faster and faster up to its limit, straight down.
    step(60);
    EXPECT_GT(y(first), 40.0f + 100.0f);
    EXPECT_NEAR(get(first, GameObject::velocity[1]), 5.0f, 0.05f);
    EXPECT_EQ(x(first), 100.0f);

    // The player touches the first: it rides on the player, upright.
    touch(first, player);
    EXPECT_EQ(get(first, GameObject::parent), player);
    EXPECT_EQ(get(player_work(), ObjWork::carried_piece), first);
    EXPECT_EQ(count(kPickUpSound), 1);
    step(5);
    // Alone it keeps about upright, rocking by its half-degree settling.
    EXPECT_GE(get(first, GameObject::local_rot[2]), 0.0f);
    EXPECT_LE(get(first, GameObject::local_rot[2]), 0.5f);
    EXPECT_NEAR(world_y(first), world_y(player) + 2.0f - 14.0f, 0.01f);
    EXPECT_NEAR(world_x(first),
                world_x(player) + get(get(first, GameObject::work), game::StackingPieceWork::side_offset), 0.2f);
    // The player touches the first piece again: it carries only one.
    touch(second, player);
    EXPECT_EQ(get(second, GameObject::parent), 0u);

    // The second lands on the first and stacks on it.
    touch(second, first);
    EXPECT_EQ(get(second, GameObject::parent), first);
    EXPECT_EQ(get(player_work(), ObjWork::pieces_above), 1);
    EXPECT_EQ(count(kPickUpSound), 2);
    step();
    EXPECT_NEAR(world_y(second), world_y(first) - 18.0f, 0.1f);

    // Running hard toward -x, the tower swings back until it is over and
    // comes off.
    player_frame = [this](uint32_t p) { put(p, GameObject::velocity[0], kRun); };
    int frames = 0;
    for (; frames < 120 && get(first, GameObject::parent) == player; frames++) step();
    ASSERT_NE(get(first, GameObject::parent), player) << "the tower never came off";
    EXPECT_EQ(get(first, GameObject::local_rot[2]), 80.0f);
    EXPECT_EQ(get(second, GameObject::parent), 0u) << "the top piece is thrown too";
    EXPECT_EQ(count(kFallOffSound), 1);
    EXPECT_EQ(get(player_work(), ObjWork::carried_piece), 0u);
    EXPECT_EQ(get(player_work(), ObjWork::pieces_above), 0);
    const std::vector<uint32_t> listed_now = listed();
    for (uint32_t piece : {first, second}) {
        EXPECT_NE(std::find(listed_now.begin(), listed_now.end(), piece), listed_now.end()) << "back in the list";
        EXPECT_EQ(get(piece, GameObject::sub_state), 1);
    }
    // Thrown, they fall again.
    const float y_first = y(first), y_second = y(second);
    step(20);
    EXPECT_GT(y(first), y_first + 20.0f);
    EXPECT_GT(y(second), y_second + 20.0f);

    caller.call(object_destroy, first);
    caller.call(object_destroy, second);
    step(3);
    EXPECT_FALSE(live(first));
    EXPECT_FALSE(live(second));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StackingPieceScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
