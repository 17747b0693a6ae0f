// The box group in a scene on the real object core, hierarchy, heap and
// view, at the overlay's link address and elsewhere: once its creator sets
// it active it holds a row of picture boxes and the marker over the
// selected one as its children, the boxes following their commands; the
// chosen box shrinks and is done; cleared, the group gives every box and
// the marker back, and a new group comes when it is set again. The effect
// service is not registered here: the requests are skipped.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_panels.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::ScreenPanelsOverlay;
using Work = game::BoxGroupWork;

// Runs a box group with real object creation, parenting and release, and checks what the whole
// scene holds after a number of frames. The fixture loads the overlay, fills its routine, motion
// and constant tables and registers the three kinds. The test then acts as the creator: it writes
// positions, selection and flags into the group's work and steps the scene. Counts of records and
// free heap taken at the start are compared at the end, so anything the group keeps after its
// destruction shows up.
constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;

class BoxGroupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BoxGroupScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        // One motion descriptor is shared by all four box states and the marker, so changing it
        // would affect every one of them.
        const uint32_t descriptors = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        word(Data::kGroupRoutines + Data::kGroupRoutineRow + 4 * Data::kGroupSubShown,
             game::address_of<box_group_state_shown>());
        word(Data::kGroupRoutines + Data::kGroupRoutineRow + 4 * Data::kGroupSubWaiting,
             game::address_of<box_group_state_waiting>());
        // The order gives the sub state numbers: 0 idle, 1 highlighted, 2 chosen, 3 done.
        const uint32_t box_states[] = {
            game::address_of<picture_box_state_idle>(), game::address_of<picture_box_state_highlighted>(),
            game::address_of<picture_box_state_chosen>(), game::address_of<picture_box_state_done>()};
        for (uint32_t sub = 0; sub < 4; sub++) {
            word(Data::kBoxRoutines + Data::kBoxRoutineRow + 4 * sub, box_states[sub]);
            word(Data::kBoxMotions + 4 * sub, descriptors);
        }
        word(Data::kMarkerRoutines + 4 * Data::kMode, game::address_of<box_marker_state>());
        word(Data::kMarkerMotions, descriptors);
        word(Data::kMarkerEntries, entries);
        const float constants[] = {2.0f, 0.5f, 1.0f, 1.2f, 1.6f, 0.25f};  // grow, ease, rest, pulse, chosen
        // The six floats lie next to each other in the overlay, starting at the grow factor, so
        // their order in the array matters.
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kBoxGrowFactor + 4 * i, constants[i]);
        mem().write<float>(base + Data::kFacingScale, 57.29578f);
        for (uint16_t kind : {Data::kBoxGroupKind, Data::kPictureBoxKind, Data::kMarkerKind})
            add_overlay_kind(kind, kRom);
        // The group makes one box more than this count, so 3 gives the four boxes expected below.
        put(game::GameGlobals::kAddress, game::GameGlobals::open_menu_entries, uint8_t{3});
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(BoxGroupScene, HoldsItsBoxesWhileActiveAndGivesThemBack) {
    // Both baselines are taken before the group exists, so the final comparison covers the group
    // itself as well as its children.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t group = place(Data::kBoxGroupKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(group));
    const uint32_t w = get(group, GameObject::work);
    ASSERT_NE(w, 0u);
    // The work exists only after the first step, so the positions can't be written earlier. Boxes
    // 0 to 3 get x values of 140, 180, 220 and 260, all with y at 100.
    for (uint32_t i = 0; i < 4; i++)
        record<Work>(w).set(Work::positions, 3 * i, 140.0f + 40.0f * i).set(Work::positions, 3 * i + 1, 100.0f);
    put(w, Work::selected, 1u);
    step(3);
    EXPECT_TRUE(children(group).empty()) << "waits for the active flag";

    put(w, Work::active, 1u);
    step(2);
    const std::vector<uint32_t> held = children(group);
    ASSERT_EQ(held.size(), 5u) << "four boxes and the marker";
    // Six more records than before: the group, four boxes and the marker.
    EXPECT_EQ(records_in_use(), records_before + 6);
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t box = get(w, Work::boxes[i]);
        ASSERT_NE(box, 0u);
        EXPECT_EQ(get(box, GameObject::kind_code), Data::kPictureBoxKind);
        EXPECT_EQ(get(box, GameObject::parent), group);
        // The positions in the work are world positions although the boxes are children. Box 0
        // under a group at 100 needs a local x of 40 to appear at 140.
        EXPECT_FLOAT_EQ(world_x(box), 140.0f + 40.0f * i) << "at its position";
        EXPECT_EQ(get(box, GameObject::sub_state), i == 1 ? 1 : 0);
    }
    const uint32_t marker = get(w, Work::marker);
    EXPECT_EQ(get(marker, GameObject::kind_code), Data::kMarkerKind);
    EXPECT_FLOAT_EQ(world_x(marker), 180.0f);
    EXPECT_FLOAT_EQ(world_y(marker), 70.0f) << "30 above the selected box";
    EXPECT_EQ(one_shots().front(), static_cast<int32_t>(Data::kBoxStartSound));

    // The box is remembered here so the same object can be checked after it has shrunk and hidden
    // itself.
    const uint32_t chosen = get(w, Work::boxes[1]);
    put(w, Work::chosen, 1u);
    step(40);
    EXPECT_EQ(get(chosen, GameObject::state_routine), game::address_of<picture_box_state_done>());
    EXPECT_EQ(get(chosen, GameObject::hidden), 1);
    EXPECT_FLOAT_EQ(get(chosen, GameObject::local_scale[0]), 0.25f);
    const std::vector<int32_t> shots = one_shots();
    // Forty frames pass after the choice, yet the sound is counted once, so it goes with the
    // change of state and not with every frame.
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kBoxChosenSound)), 1);

    put(w, Work::active, 0u);
    step(3);
    EXPECT_TRUE(children(group).empty());
    // The one record left above the baseline is the group itself, which outlives its boxes.
    EXPECT_EQ(records_in_use(), records_before + 1);
    put(w, Work::active, 1u);
    step(2);
    EXPECT_EQ(children(group).size(), 5u) << "a new group";

    // The group is destroyed while it is active and holds five children, so the counts below also
    // require those children to be given back.
    caller.call(object_destroy, group);
    step(3);
    EXPECT_FALSE(live(group));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BoxGroupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
