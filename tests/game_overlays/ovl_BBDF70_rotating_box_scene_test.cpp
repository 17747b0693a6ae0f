// The rotating box in a scene on the real object core and the game's own
// player, at its link address and elsewhere: a player overlapping a face of
// the box, turned or not, is pushed out of it each frame (out of the top
// face less the sink that keeps him on it), and one out of reach is left
// alone.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/rotating_box.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::RotatingBoxWork;
using Data = game::RotatingBoxOverlay;

constexpr uint32_t kRom = 0xBBDF70, kLink = 0x8045DD10;
constexpr uint16_t kKind = 0x4330;
constexpr float kBoxX = 300.0f, kBoxY = 80.0f, kSink = 0.5f;

class RotatingBoxScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RotatingBoxScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        setup.player_x = 600.0f;
        setup.player_y = 80.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kMode + Data::kSub),
                              game::address_of<rotating_box_frame>());
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize), poses = scene_memory(16);
        put(entries, game::ObjStateEntry::frame_ids, poses);
        mem().write<uint32_t>(base + Data::kStepTables + 4 * Data::kSub, entries);
        mem().write<float>(base + Data::kSink, kSink);
        mem().write<float>(base + Data::kEdgeReach, 4.0f);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(RotatingBoxScene, PushesThePlayerOutOfTheFaceHeOverlaps) {
    // The box is 30 x 10 about its centre, y up in its own frame; the
    // player reaches 20 from his.
    const struct {
        const char* what;
        float angle, dx, dy;  // the player's offset from the box
        float want_dx, want_dy;
        bool standing;
    } cases[] = {
        {"into the top", 0.0f, 0.0f, 28.0f, 0.0f, 29.5f, true},
        {"into the bottom", 0.0f, 0.0f, -28.0f, 0.0f, -30.0f, false},
        {"into a side", 0.0f, 45.0f, 10.0f, 50.0f, 10.0f, false},
        {"into the top turned a quarter", 90.0f, -28.0f, 0.0f, -29.5f, 0.0f, true},
        {"out of reach", 0.0f, 80.0f, 0.0f, 80.0f, 0.0f, false},
    };
    const uint32_t box = place(kKind, kBoxX, kBoxY);
    step();
    ASSERT_TRUE(live(box));
    const uint32_t w = get(box, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, RotatingBoxWork::half_width), 30.0f);
    EXPECT_EQ(get(w, RotatingBoxWork::half_height), 10.0f);
    for (const auto& c : cases) {
        put(box, GameObject::local_rot[2], c.angle);
        put(player, GameObject::local_pos[0], 600.0f);  // away, for a fresh contact
        step();
        put(player, GameObject::local_pos[0], kBoxX + c.dx);
        put(player, GameObject::local_pos[1], kBoxY + c.dy);
        step(3);
        EXPECT_NEAR(x(player) - kBoxX, c.want_dx, 0.01f) << c.what;
        EXPECT_NEAR(y(player) - kBoxY, c.want_dy, 0.01f) << c.what;
        EXPECT_EQ((get(w, RotatingBoxWork::flags) & RotatingBoxWork::kStanding) != 0, c.standing) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingBoxScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
