// The box group at the link address and elsewhere: its init (and the group
// that gets no work), the boxes and the marker made when it becomes
// active (with instance numbers or records running out), their places and
// commands while it is shown (a selection past the four boxes highlighting
// none), their release when it is not, and its effect requests with and
// without the effect service.
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/screen_panels.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;
using Work = game::BoxGroupWork;

// Checks the box group's routines one call at a time, with object creation, attaching and release
// replaced by recording fakes. The tests write the group's work directly, call the waiting or
// shown routine, and compare the recorded calls and the fields left behind. Waiting makes the
// boxes and the marker once the active flag is set, while shown places them, hands out commands
// and releases them when the flag is cleared. The work's box and marker slots link the two states,
// and an empty slot holds zero.
constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kGroup = 0x80300000, kWork = 0x80300400, kRecords = 0x80301000;
constexpr uint32_t kRegistry = 0x80308000, kSlots = 0x80308100, kEffect = 0x807E0000;
constexpr uint32_t kShown = 0x807E0100, kWaiting = 0x807E0200;

class BoxGroupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BoxGroupTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The group sits away from the origin with three different coordinates, so a world
        // position stored without subtracting the group's own, or with axes mixed up, gives a
        // wrong number.
        make<GameObject>(kGroup).set(GameObject::work, kWork).set(GameObject::local_pos, {10.0f, 20.0f, 30.0f});
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        // Positions are one flat run of floats, three to a box: box 2 uses entries 6, 7 and 8 for
        // x 180, y 80 and z 5.
        for (uint32_t i = 0; i < Work::kBoxes; i++)
            record<Work>(kWork)
                .set(Work::positions, 3 * i, 100.0f + 40.0f * i)
                .set(Work::positions, 3 * i + 1, 80.0f)
                .set(Work::positions, 3 * i + 2, 5.0f);
        // These two table entries are plain marker addresses and not callable routines. The tests
        // call the state functions directly and only compare which address the group was given.
        mem().write<uint32_t>(base + Data::kGroupRoutines + Data::kGroupRoutineRow + 4 * Data::kGroupSubShown, kShown);
        mem().write<uint32_t>(base + Data::kGroupRoutines + Data::kGroupRoutineRow + 4 * Data::kGroupSubWaiting,
                              kWaiting);
        mem().write<float>(base + Data::kBoxGrowFactor, 2.0f);
        put(game::GameGlobals::kAddress, game::GameGlobals::open_menu_entries, uint8_t{3});
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots);
        // With the slots zeroed, no effect service is present unless a test asks for one through
        // effect_service().
        for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        instance = &replace<kind_free_instance_number>("instance");
        instance->returns(7);
        create = &replace<object_create>("create");
        // Stands in for the object creator by handing out records from a row. A failing call uses
        // up a record too, so the index follows the number of calls and not of successes.
        create->does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = kRecords + GameObject::kSize * created++;
            make<GameObject>(o).set(GameObject::local_scale, {1.0f, 1.5f, 2.0f});
            ctx->r2 = fail_next ? 0 : o;
            // The failure flag clears itself, so it affects a single creation.
            fail_next = false;
        });
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
    }
    // Only a test that calls this may use the effect pointer, which is null otherwise.
    void effect_service() {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        effect = &fake(kEffect, "effect");
        effect->does([this](uint8_t*, zadove_context* ctx) {
            const auto at = static_cast<uint32_t>(ctx->r4);
            // The three floats are copied during the call, because the memory behind the pointer
            // may hold something else by the time the test compares them.
            effects.push_back({mem().read<float>(at), mem().read<float>(at + 4), mem().read<float>(at + 8)});
        });
    }
    uint32_t box(uint32_t i) const { return get(kWork, Work::boxes[i]); }
    uint32_t base = 0, created = 0;
    bool fail_next = false;
    FakeFunction *instance, *create, *attach, *release, *effect = nullptr;
    std::vector<std::vector<float>> effects;
};

TEST_P(BoxGroupTest, InitWaitsWithItsWorkOrGoesWithoutIt) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The fake both returns the work and stores it in the object passed to it, so the init finds
    // it either way.
    replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = kWork;
        GameObject::work.set(rdram, static_cast<uint32_t>(ctx->r4), kWork);
    });
    // The fixture already gave the group a work, so it is removed here to make the init ask for
    // one.
    put(kGroup, GameObject::work, 0u);
    // Stale values are planted in the motion routine and the active flag, since a field that was
    // zero from the start could not show that init clears it.
    put(kGroup, GameObject::motion_routine, 0x80001234u);
    mem().write<uint32_t>(kWork + Work::active.offset, 1);
    caller.call(box_group_init, kGroup);
    EXPECT_EQ(get(kGroup, GameObject::mode), Data::kMode);
    EXPECT_EQ(get(kGroup, GameObject::sub_state), Data::kGroupSubWaiting);
    EXPECT_EQ(get(kGroup, GameObject::state_routine), kWaiting);
    EXPECT_EQ(get(kGroup, GameObject::work), kWork);
    EXPECT_EQ(get(kWork, Work::active), 0u) << "cleared";
    EXPECT_EQ(get(kGroup, GameObject::motion_routine), 0u);
    EXPECT_EQ(destroy.call_count(), 0u);

    // This second replacement takes over from the first, so the next init gets no work and has to
    // destroy the group.
    replace<object_work_alloc>("no work").returns(0);
    put(kGroup, GameObject::work, 0u);
    caller.call(box_group_init, kGroup);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kGroup);
}

TEST_P(BoxGroupTest, WaitingMakesTheGroupOnceActive) {
    effect_service();
    put(kGroup, GameObject::sub_state, Data::kGroupSubWaiting);
    caller.call(box_group_state_waiting, kGroup);
    EXPECT_EQ(create->call_count(), 0u) << "not active";
    put(kWork, Work::active, 1u);
    put(kWork, Work::selected, 2u);
    caller.call(box_group_state_waiting, kGroup);
    ASSERT_EQ(create->call_count(), 5u) << "boxes 0..3 and the marker";
    for (uint32_t i = 0; i < 4; i++) {
        const auto& c = create->calls()[i];
        // The first argument packs the kind into the upper 16 bits and the instance number, here
        // 7, into the low bits beside 0x2000.
        EXPECT_EQ(c.arg(0), static_cast<uint32_t>(Data::kPictureBoxKind) << 16 | 0x2000u | 7u);
        // Coordinates reach the creator as raw bits in integer arguments, so they are turned back
        // into floats before comparing.
        EXPECT_EQ(mem().read<float>(kWork + Work::positions.offset + 12 * i), zadove_bits_to_float(c.arg(1)));
        EXPECT_EQ(box(i), kRecords + GameObject::kSize * i);
        EXPECT_EQ(get(kWork, Work::poses[i]), static_cast<int16_t>(i));
        // The fake's scales of 1 and 2 on x and z become 2 and 4 with the factor of 2.
        EXPECT_EQ(get(box(i), GameObject::local_scale[0]), 2.0f) << "grown by the factor";
        EXPECT_EQ(get(box(i), GameObject::local_scale[2]), 4.0f);
        EXPECT_EQ(attach->calls()[i].arg(0), kGroup);
        EXPECT_EQ(attach->calls()[i].arg(1), box(i));
    }
    EXPECT_EQ(create->calls()[4].arg(0), static_cast<uint32_t>(Data::kMarkerKind) << 16 | 0x2000u | 7u);
    EXPECT_EQ(zadove_bits_to_float(create->calls()[4].arg(2)), 50.0f) << "30 above the selected box";
    EXPECT_EQ(get(kWork, Work::marker), kRecords + GameObject::kSize * 4);
    // Effects use world positions: the four boxes in order, then the marker. With box 2 selected
    // the marker's x is 100 + 2 * 40 = 180 and its y is 80 - 30 = 50.
    const std::vector<std::vector<float>> at = {{100.0f, 80.0f, 5.0f},
                                                {140.0f, 80.0f, 5.0f},
                                                {180.0f, 80.0f, 5.0f},
                                                {220.0f, 80.0f, 5.0f},
                                                {180.0f, 50.0f, 5.0f}};
    EXPECT_EQ(effects, at);
    EXPECT_EQ(effect->last_call().arg(1), base + Data::kEffectRecord);
    EXPECT_EQ(effect->last_call().arg(2), Data::kEffectKind);
    // The change to the shown state happens in the same call that makes the boxes.
    EXPECT_EQ(get(kGroup, GameObject::state_routine), kShown);
}

TEST_P(BoxGroupTest, GroupSizeFollowsTheOpenMenuEntriesClamped) {
    // open menu entries -> boxes made
    const std::tuple<uint8_t, uint32_t> cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 4}, {9, 4}};
    for (const auto& [open, boxes] : cases) {
        const size_t before = create->call_count();
        put(game::GameGlobals::kAddress, game::GameGlobals::open_menu_entries, open);
        put(kWork, Work::active, 1u);
        // Calling the box step by itself keeps the marker out of the count. Slots aren't emptied
        // between cases, so the number of new creations is compared instead of the filled slots.
        caller.call(box_group_spawn_boxes, kGroup);
        EXPECT_EQ(create->call_count() - before, boxes) << int{open};
        EXPECT_EQ(get(kWork, Work::boxes[4]), 0u) << "never a fifth";
    }
}

TEST_P(BoxGroupTest, BoxesThatCannotBeMadeLeaveEmptySlotsTheOtherStepsSkip) {
    effect_service();
    // Box 1 is the second to ask for an instance number and gets none, so nothing is created for
    // it.
    instance->does([this](uint8_t*, zadove_context* ctx) {
        ctx->r2 = instance->call_count() == 2 ? game::ObjId::kNoInstance : 7;
    });
    create->does([this](uint8_t*, zadove_context* ctx) {
        const uint32_t o = kRecords + GameObject::kSize * created++;
        make<GameObject>(o).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // Because box 1 never reached the creator, the second creation belongs to box 2, which
        // fails here. Box 3 and the marker follow, making four creation calls in all.
        ctx->r2 = created == 2 ? 0 : o;  // the third box's record
    });
    put(kWork, Work::active, 1u);
    caller.call(box_group_state_waiting, kGroup);
    EXPECT_EQ(create->call_count(), 4u) << "no creation without an instance number";
    EXPECT_NE(box(0), 0u);
    EXPECT_EQ(box(1), 0u);
    EXPECT_EQ(box(2), 0u);
    EXPECT_NE(box(3), 0u);
    // Box 0, box 3 and the marker are the three objects that exist, and the same three are
    // released at the end.
    EXPECT_EQ(attach->call_count(), 3u);
    EXPECT_EQ(effects.size(), 5u) << "an effect at every position";
    // The selection points at an empty slot on purpose, so the shown routine has to skip the very
    // box it would highlight.
    put(kWork, Work::selected, 1u);
    caller.call(box_group_state_shown, kGroup);  // shown: the empty slots are skipped
    put(kWork, Work::active, 0u);
    caller.call(box_group_state_shown, kGroup);
    EXPECT_EQ(release->call_count(), 3u);
}

TEST_P(BoxGroupTest, ShownPlacesTheBoxesAndTellsEachItsCommand) {
    put(kWork, Work::active, 1u);
    caller.call(box_group_state_waiting, kGroup);
    // selected, chosen flag -> command of boxes 0..3
    const std::tuple<uint32_t, uint32_t, std::vector<int>> cases[] = {
        {0, 0, {1, 0, 0, 0}}, {2, 0, {0, 0, 1, 0}}, {2, 1, {0, 0, 2, 0}}, {3, 1, {0, 0, 0, 2}}};
    for (const auto& [selected, chosen, commands] : cases) {
        put(kWork, Work::selected, selected);
        put(kWork, Work::chosen, chosen);
        // Only box 1 gets a new pose, which the shown routine must copy into its frame number.
        put(kWork, Work::poses[1], int16_t{9});
        caller.call(box_group_state_shown, kGroup);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(get(box(i), GameObject::sub_state), commands[i]) << selected << " " << chosen << " " << i;
            // The highlight flag follows the selection alone and stays 1 when the box is also
            // chosen.
            EXPECT_EQ(get(kWork, Work::highlighted[i]), i == selected ? 1u : 0u);
            // The group's own position is taken off: 100 - 10 = 90, 80 - 20 = 60 and 5 - 30 = -25
            // for box 0.
            EXPECT_EQ(get(box(i), GameObject::local_pos[0]), 90.0f + 40.0f * i) << "relative to the group";
            EXPECT_EQ(get(box(i), GameObject::local_pos[1]), 60.0f);
            EXPECT_EQ(get(box(i), GameObject::local_pos[2]), -25.0f);
        }
        EXPECT_EQ(get(box(1), GameObject::frame_id), 9);
        const uint32_t marker = get(kWork, Work::marker);
        EXPECT_EQ(get(marker, GameObject::local_pos[0]), 90.0f + 40.0f * selected);
        // The marker's local y is the box's 60 less 30.
        EXPECT_EQ(get(marker, GameObject::local_pos[1]), 30.0f) << "30 above";
    }
    EXPECT_EQ(get(kGroup, GameObject::state_routine), kShown);
}

TEST_P(BoxGroupTest, ASelectionPastTheFourFlagsHighlightsNoBoxAndKeepsThePositions) {
    put(kWork, Work::active, 1u);
    caller.call(box_group_state_waiting, kGroup);
    // Valid selections run from 0 to 3, so 4 is the first value beyond them. The chosen flag is
    // set as well, so that neither command 1 nor command 2 may reach a box.
    for (const uint32_t selected : {4u, 5u}) {
        put(kWork, Work::selected, selected);
        put(kWork, Work::chosen, 1u);
        caller.call(box_group_state_shown, kGroup);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(get(kWork, Work::highlighted[i]), 0u) << selected << " " << i;
            EXPECT_EQ(get(box(i), GameObject::sub_state), 0) << selected << " " << i;
        }
        // The first two position entries are checked too, so a highlight flag written beyond its
        // four entries and into them would be noticed.
        EXPECT_EQ(get(kWork, Work::positions[0]), 100.0f) << selected;
        EXPECT_EQ(get(kWork, Work::positions[1]), 80.0f) << selected;
        EXPECT_EQ(get(box(0), GameObject::local_pos[0]), 90.0f) << selected;
        EXPECT_EQ(get(box(0), GameObject::local_pos[1]), 60.0f) << selected;
    }
}

TEST_P(BoxGroupTest, ClearedActiveFlagReleasesAllAndAGroupCanComeAgain) {
    put(kWork, Work::active, 1u);
    caller.call(box_group_state_waiting, kGroup);
    // The marker's address is read before the release, which sets its slot to zero.
    const uint32_t marker = get(kWork, Work::marker);
    put(kWork, Work::active, 0u);
    caller.call(box_group_state_shown, kGroup);
    ASSERT_EQ(release->call_count(), 5u);
    // Release goes through the boxes in slot order and takes the marker last.
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(release->calls()[i].arg(0), kRecords + GameObject::kSize * i);
    EXPECT_EQ(release->calls()[4].arg(0), marker);
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(box(i), 0u);
    EXPECT_EQ(get(kWork, Work::marker), 0u);
    EXPECT_EQ(get(kGroup, GameObject::state_routine), kWaiting);
    put(kWork, Work::active, 1u);
    caller.call(box_group_state_waiting, kGroup);
    // Five creations from the first group and five from the second. The zeroed slots and the
    // return to waiting are what make the second round possible.
    EXPECT_EQ(create->call_count(), 10u);
}

TEST_P(BoxGroupTest, EffectRequestsWithoutTheServiceAreSkipped) {
    // Slot 6 empty or vacated: the group is made all the same.
    for (uint32_t word : {game::ObjList::kEmpty, game::ObjList::kVacated}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, word);
        put(kWork, Work::active, 1u);
        caller.call(box_group_state_waiting, kGroup);
        EXPECT_NE(box(0), 0u);
        put(kWork, Work::active, 0u);
        // Releasing the group at the end of each pass empties box slot 0, so the check in the next
        // pass can only succeed with a newly made box.
        caller.call(box_group_state_shown, kGroup);
    }
}

TEST_P(BoxGroupTest, CreatorsGiveUpWithoutAnInstanceOrARecord) {
    // Both creators share the same arguments and failure results, so one loop covers them.
    for (auto fn : {picture_box_create, box_marker_create}) {
        instance->returns(game::ObjId::kNoInstance);
        const size_t made = create->call_count();
        EXPECT_EQ(call_u32(fn, kGroup, 1.0f, 2.0f, 3.0f), 0u);
        EXPECT_EQ(create->call_count(), made);
        instance->returns(12);
        fail_next = true;
        EXPECT_EQ(call_u32(fn, kGroup, 1.0f, 2.0f, 3.0f), 0u);
        // The count is taken after the failed creation, so the comparison below measures just the
        // attach of the successful call.
        const size_t attached = attach->call_count();
        const uint32_t o = call_u32(fn, kGroup, 1.0f, 2.0f, 3.0f);
        EXPECT_NE(o, 0u);
        EXPECT_EQ(attach->call_count(), attached + 1);
        EXPECT_EQ(attach->last_call().arg(1), o);
        // The mask removes the kind, which differs between the two creators, and leaves 0x200C for
        // instance 12.
        EXPECT_EQ(create->last_call().arg(0) & 0xFFFFu, 0x2000u | 12u);
        EXPECT_EQ(zadove_bits_to_float(create->last_call().arg(3)), 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BoxGroupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
