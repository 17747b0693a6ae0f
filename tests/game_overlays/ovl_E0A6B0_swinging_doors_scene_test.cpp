// Doors in a scene on the real object core, at their link address and
// elsewhere: a door's work record comes from the heap with its panel copied
// twice, its frame child is made and attached above it, and the opened-door
// list keeps a door's id after the door is gone.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/swinging_doors.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::SwingingDoorsOverlay;
using Work = game::SwingingDoorWork;

// The load address comes in as the test parameter. kLink is the address the code was linked for,
// so that case leaves its absolute addresses unchanged, and any other value depends on them being
// relocated.
constexpr uint32_t kRom = 0xE0A6B0, kLink = 0x806F7810;
constexpr uint16_t kDoorKind = 0x42A0, kSlideKind = 0x43F0;

// The constructor starts the scene before it loads the overlay, then fills in the overlay data
// that the tests read back. Data offsets are added to base, never to kLink, so the same checks
// hold at either load address.
class SwingingDoorsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwingingDoorsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Each template word gets its own value, so a word copied to the wrong place fails as
        // surely as one not copied.
        for (uint32_t i = 0; i < Data::kRows * Data::kRowBytes; i += 4)
            mem().write<uint32_t>(base + Data::kPanelTemplate + i, 0xA0000000u + i);
        mem().write<float>(base + Data::kChildZ, 20.0f);
    }
    // The doors' own set-ups run by hand: their kinds start idle.
    void idle_kinds() {
        // An empty initialiser keeps step() from running the doors' own start, so the work record
        // and frame child seen later come from the direct calls in the test.
        add_kind_with_init(kDoorKind, game::address_of<removal_routine_empty>());
        add_kind_with_init(Data::kFrameKind, game::address_of<removal_routine_empty>());
    }
    uint32_t base = 0;
};

TEST_P(SwingingDoorsScene, DoorGetsItsWorkAndAnAttachedFrame) {
    idle_kinds();
    const uint32_t door = place(kDoorKind, 100.0f, 60.0f, 4.0f);
    ASSERT_NE(door, 0u);
    step();
    // Read after the step, so the later drop in free heap belongs to the work record and not to
    // placing the door.
    const uint32_t free_before = heap_free();
    ASSERT_EQ(static_cast<uint32_t>(caller.call(swinging_door_work_setup, door)), 1u);
    const uint32_t w = get(door, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_LT(heap_free(), free_before);
    // The instance number is the low ten bits of the id.
    EXPECT_EQ(get(w, Work::instance), static_cast<int16_t>(get(door, GameObject::id) & 0x3FF));
    for (uint32_t b = 0; b < 2; b++)
        for (uint32_t i = 0; i < Data::kRows * Data::kRowBytes; i += 4)
            ASSERT_EQ(mem().read<uint32_t>(w + Work::kBuffers + Work::kBufferBytes * b + i), 0xA0000000u + i);

    const auto child = static_cast<uint32_t>(caller.call(door_frame_create, door));
    ASSERT_NE(child, 0u);
    EXPECT_EQ(get(child, GameObject::kind_code), Data::kFrameKind);
    EXPECT_EQ(get(child, GameObject::id) & 0xFC00u, Data::kChildIdLow);
    EXPECT_EQ(get(child, GameObject::parent), door);
    step();
    EXPECT_TRUE(live(child));
    EXPECT_EQ(get(child, GameObject::local_pos[1]), Data::kChildY);
    // The child's z is the overlay's value less the door's world z: 20 - 4 = 16 for a door placed
    // at z 4.
    EXPECT_EQ(get(child, GameObject::local_pos[2]), 20.0f - get(door, GameObject::world_pos[2]));

    caller.call(door_mark_opened, door);
    const uint32_t id = get(door, GameObject::id);
    caller.call(object_destroy, door);
    step();
    const uint32_t again = place(kDoorKind, 100.0f, 60.0f, 4.0f);
    step();
    // The new door is given the old id by hand, because the list is matched by id and not by the
    // object's address.
    put(again, GameObject::id, id);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(door_is_opened, again)), 1u);
}

TEST_P(SwingingDoorsScene, PlacedDoorsStartThroughTheEntryWithTheirFrameChild) {
    for (int16_t i = 0; i < 3; i++) mem().write<int16_t>(base + Data::kStartFrames + 2 * i, static_cast<int16_t>(i));
    // The frame kind must be registered too, since a door's initialiser creates one.
    for (const uint16_t kind : {kDoorKind, Data::kFrameKind, kSlideKind}) add_overlay_kind(kind, kRom);
    const uint32_t door = place(kDoorKind, 100.0f, 60.0f, 4.0f), slide = place(kSlideKind, 200.0f, 60.0f);
    // Taken before the step this time, because the initialisers that allocate run inside it.
    const uint32_t free_before = heap_free();
    step();
    ASSERT_TRUE(live(door));
    ASSERT_TRUE(live(slide));
    EXPECT_LT(heap_free(), free_before);
    EXPECT_EQ(get(door, GameObject::mode), 1);
    EXPECT_EQ(get(door, GameObject::state_routine), game::address_of<swinging_door_state_waiting>());
    EXPECT_NE(get(door, GameObject::work), 0u);
    EXPECT_EQ(get(slide, GameObject::state_routine), game::address_of<sliding_door_state_waiting>());
    EXPECT_NE(get(slide, GameObject::work), 0u);
    const auto frames = children(door);
    ASSERT_EQ(frames.size(), 1u);
    // After a second step the child's own initialiser has run, so its step and draw routine can be
    // checked.
    step();
    EXPECT_EQ(get(frames[0], GameObject::kind_code), Data::kFrameKind);
    EXPECT_EQ(get(frames[0], GameObject::sub_state), Data::kFrameStep);
    EXPECT_EQ(get(get(frames[0], GameObject::gfx), game::ObjGfx::draw_b), game::address_of<door_frame_draw>());
    step(5);
    EXPECT_TRUE(live(door));
    EXPECT_EQ(get(door, GameObject::sub_state), Data::kWaiting);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingDoorsScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
