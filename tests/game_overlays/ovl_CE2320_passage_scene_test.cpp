// The opening and closing passage in a scene on the real object core,
// queue, lists and sound requests, at its link address and elsewhere: a
// player-kind object the stage has linked to it comes out of its queue, the
// passage opens for it wide and then tall, hands it over to its new depth
// with the special motion and its sound, counts down, closes and waits
// again; removed, it gives its work back.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/passage.h"
#include "game/records/spawn_points.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::PopList;
using D = game::PassageOverlay;

constexpr uint32_t kRom = 0xCE2320, kLink = 0x805ABB90;
constexpr uint16_t kKind = 0x4440;  // the stage gives the passage its kind; any serves here

class PassageScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PassageScene() {
        // The player is the one that comes through.
        zadove::test::SceneSetup setup;
        setup.player = false;
        start_scene(setup);
        add_kind_with_init(game::ObjId::kPlayerKind, routine("the player's behaviour").addr());
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[6] = {
            game::address_of<passage_state_wait>(),    game::address_of<passage_state_open_x>(),
            game::address_of<passage_state_open_y>(),  game::address_of<passage_state_pass>(),
            game::address_of<passage_state_close_y>(), game::address_of<passage_state_close_x>()};
        for (uint32_t s = 0; s < 6; s++)
            mem().write<uint32_t>(base + D::kStateRoutines + D::kStateRow + 4 * s, routines[s]);
        const std::pair<uint32_t, float> values[] = {
            {D::kDepthThreshold, 10.0f}, {D::kNearDepth, -5.0f}, {D::kFarDepth, 25.0f},    {D::kArrivalScale, 0.25f},
            {D::kOpenStepX, 0.25f},      {D::kOpenStepY, 0.25f}, {D::kCloseStepY, -0.25f}, {D::kCloseStepX, -0.25f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t sub(uint32_t o) const { return get(o, GameObject::sub_state); }
    uint32_t base = 0;
};

TEST_P(PassageScene, OpensForThePlayerHandsItOverAndCloses) {
    const uint32_t heap_before = heap_free();
    const uint32_t passage = place(kKind, 150.0f, 80.0f);
    step();
    ASSERT_TRUE(live(passage));
    const uint32_t w = get(passage, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(sub(passage), 0u);

    // What the stage's transition links to it: the player from another
    // room, with its work.
    const uint32_t arriving = create(new_id(game::ObjId::kPlayerKind), 0.0f, 0.0f);
    ASSERT_NE(arriving, 0u);
    ASSERT_NE(call_u32(object_work_alloc, arriving, kPlayerWorkSize), 0u);
    mem().write<uint32_t>(w + PopList::kSlots, arriving);
    put(w, PopList::count, int16_t{1});
    step(2);
    EXPECT_EQ(get(w, PopList::popped_player), arriving);
    EXPECT_EQ(sub(passage), 1u) << "opening";
    EXPECT_EQ(get(passage, GameObject::local_scale[0]), 0.25f);

    int frames = 0;
    for (; frames < 20 && sub(passage) != 3; frames++) step();
    ASSERT_EQ(sub(passage), 3u);
    EXPECT_EQ(get(passage, GameObject::local_scale[0]), D::kOpen);
    EXPECT_EQ(get(passage, GameObject::local_scale[1]), D::kOpen);
    EXPECT_EQ(get(get(passage, GameObject::gfx), game::ObjGfx::prim_colour[0]), 16 * 12) << "faded in, 16 a step";

    step();
    EXPECT_EQ(get(w, PopList::popped_player), 0u) << "handed over";
    EXPECT_EQ(get(arriving, GameObject::motion_routine), game::address_of<motion_standard>());
    EXPECT_EQ(get(arriving, GameObject::local_pos[0]), world_x(passage));
    EXPECT_EQ(get(arriving, GameObject::local_pos[2]), -5.0f);
    const auto s = one_shots();
    EXPECT_NE(std::find(s.begin(), s.end(), static_cast<int32_t>(D::kHandOverSound)), s.end());
    caller.call(object_destroy, arriving);  // it goes on in its own room

    for (frames = 0; frames < 60 && sub(passage) != 0; frames++) step();
    ASSERT_EQ(sub(passage), 0u) << "closed";
    EXPECT_GE(frames, 8) << "after the countdown";
    EXPECT_EQ(get(passage, GameObject::local_scale[0]), D::kClosed);
    EXPECT_EQ(get(passage, GameObject::local_scale[1]), D::kClosed);
    EXPECT_EQ(get(passage, GameObject::hidden), 1);
    step(5);
    EXPECT_EQ(sub(passage), 0u) << "waiting again";

    caller.call(object_destroy, passage);
    step(3);
    EXPECT_FALSE(live(passage));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PassageScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
