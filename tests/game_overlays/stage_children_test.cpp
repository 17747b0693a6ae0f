// The stage controller's child objects at two load addresses: lookups by
// kind, spawners with their instance numbers, attachment and camera
// placement, and holders that go again when their objects cannot be made.
#include <array>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "stage_controller_fixture.h"

namespace stage_test {
namespace {

// Exercises the controller's child lookups, spawners and setters with creation, attachment and
// destruction faked, while the objects themselves are real records in emulated memory. Both
// creation fakes take their records from next(), and the attach fake files them in the parent's
// slots, where the lookup under test finds them by kind. Tests bring on failures by making the
// instance fake return 1023 or by lowering windows_left. Children made by one call remain for the
// next, so the order of calls within a test matters.
constexpr uint32_t kRecords = 0x80190000;  // objects the creation stand-ins hand out, 0x280 apart
constexpr uint32_t kCamera = 0x80188000;

// Adds creation fakes and a camera at (10, 20, 30) to the shared controller fixture. The three
// different coordinates let a test tell which axis a position was copied from.
class StageChildrenTest : public StageControllerTest {
protected:
    StageChildrenTest() {
        make<GameObject>(kObject);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kCamera, CameraRecord::top_left[0], 10.0f);
        put(kCamera, CameraRecord::top_left[1], 20.0f);
        put(kCamera, CameraRecord::top_left[2], 30.0f);
        // Every object from next() gets this as its state routine, so a spawner that runs its
        // child's first step at once is seen here.
        once = &routine("state routine");
        instance = &replace<kind_free_instance_number>("free instance");
        instance->returns(0x205);
        create = &replace<object_create>("create");
        // The kind is the upper half of the creation word, so 0x46E52205 makes an object of kind
        // 0x46E5.
        create->does(
            [this](uint8_t* rdram, zadove_context* ctx) { game::ret(ctx, next(game::arg_u32(rdram, ctx, 0) >> 16)); });
        window = &replace<text_window_create_following>("text-window object");
        window->does([this](uint8_t* rdram, zadove_context* ctx) {
            // The budget is tested before it is lowered: 2 gives two objects and then 0 for every
            // later request. It keeps falling below zero, so a test sets it anew before each case
            // that depends on it.
            game::ret(ctx, windows_left-- > 0 ? next(game::arg_u32(rdram, ctx, 0)) : 0u);
        });
        attach = &replace<object_child_attach>("attach");
        // Fills the first empty slot, as a spawner's result is later looked up there. A parent
        // with no empty slot is left unchanged, without an error.
        attach->does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t parent = game::arg_u32(rdram, ctx, 0), child = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < GameObject::kMaxChildren; i++) {
                if (GameObject::children.get(rdram, parent, i) == 0) {
                    GameObject::children.set(rdram, parent, i, child);
                    return;
                }
            }
        });
        // Only counts the calls; the destroyed object's record and its parent's slot stay as they
        // were.
        destroy = &replace<object_destroy>("destroy subtree");
    }
    // Hands out a fresh record 0x280 after the last one, with its display record at offset 0x23C
    // of the same stretch. The second object is at 0x80190280 with its display record at
    // 0x801904BC, 0x44 bytes before the third object.
    uint32_t next(uint32_t kind) {
        const uint32_t o = kRecords + 0x280 * made_++;
        make<GameObject>(o).set(GameObject::kind_code, static_cast<uint16_t>(kind));
        put(o, GameObject::state_routine, once->addr());
        put(o, GameObject::gfx, o + 0x27C - 0x40);
        return o;
    }
    zadove::test::FakeFunction *once, *instance, *create, *window, *attach, *destroy;
    // High enough that tests which leave it alone never see a window fail.
    int windows_left = 100;

private:
    uint32_t made_ = 0;
};

TEST_P(StageChildrenTest, TheLookupFindsTheLowestSlotOfAKind) {
    EXPECT_EQ(call_u32(stage_controller_find_child, kObject, 0x40EEu), 0u) << "no children";
    // a is created first but goes into a higher slot than b, so finding b shows that slot order
    // decides and not age or address.
    const uint32_t a = next(0x40EE), b = next(0x40EE), c = next(0x4505);
    put(kObject, GameObject::children[3], b);
    put(kObject, GameObject::children[5], a);
    put(kObject, GameObject::children[1], c);
    EXPECT_EQ(call_u32(stage_controller_find_child, kObject, 0x40EEu), b);
    // The upper half 0x1234 must be ignored, leaving 0x40EE.
    EXPECT_EQ(call_u32(stage_controller_find_child_of_kind, kObject, 0x123440EEu), b);
    EXPECT_EQ(call_u32(stage_controller_find_child, kObject, 0x4505u), c);
}

TEST_P(StageChildrenTest, TheGuideIsMadeOnceAttachedFreeAndSetUpAtOnce) {
    caller.call(stage_controller_ensure_guide, kObject);
    // The second call must find the guide the first one attached; the single creation checked next
    // depends on that.
    caller.call(stage_controller_ensure_guide, kObject);
    ASSERT_EQ(create->call_count(), 1u);
    // The word is made of the kind 0x46E5 in the upper half, class 8 shifted up by 10 bits
    // (0x2000) and the number 0x205.
    EXPECT_EQ(create->last_call().arg(0), 0x46E52205u) << "class 8 and the free instance number";
    const uint32_t guide = call_u32(stage_controller_find_child, kObject, 0x46E5u);
    ASSERT_NE(guide, 0u);
    EXPECT_EQ(get(guide, GameObject::local_pos[0]), 160.0f);
    EXPECT_EQ(get(guide, GameObject::local_pos[2]), -200.0f);
    EXPECT_EQ(get(guide, GameObject::attach_mode), GameObject::kAttachFree);
    // The count covers both calls, so the guide's first step runs when it is made and is not
    // repeated when it is found again.
    EXPECT_EQ(once->call_count(), 1u);
    EXPECT_EQ(once->last_call().arg(0), guide);
}

TEST_P(StageChildrenTest, NoFreeInstanceNumberMakesNothing) {
    // Both spawners must give up before creation, as no object exists yet that they could clean
    // up.
    instance->returns(1023);
    EXPECT_EQ(call_u32(stage_controller_spawn_cursor, kObject, 0u, 0u, 0u), 0u);
    caller.call(stage_controller_spawn_fade, kObject);
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(StageChildrenTest, TheCueObjectSitsInFrontOfTheCameraUnderItsHolder) {
    // Offsets of 5 and -7 on the camera's z of 30 place the holder at 35 and the object inside it
    // at 23.
    mem().write<float>(at(StageCtlOverlay::cue_holder_depth), 5.0f);
    mem().write<float>(at(StageCtlOverlay::cue_depth), -7.0f);
    const uint32_t h = call_u32(stage_controller_spawn_cue, kObject, 0x4024u, 31u, 1.0f, 2.0f, 3.0f, 4.0f);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(get(h, GameObject::world_pos[2]), 35.0f);
    const uint32_t o = call_u32(stage_controller_find_child, h, 0x4024u);
    ASSERT_NE(o, 0u);
    // This is the camera's x, not the 1.0 passed to the spawner.
    EXPECT_EQ(get(o, GameObject::local_pos[0]), 10.0f);
    EXPECT_EQ(get(o, GameObject::world_pos[2]), 23.0f);
    EXPECT_EQ(get(o, GameObject::mode), 2);
    EXPECT_EQ(window->last_call().arg(1), 31u);
    // With no window to be had, this spawner still returns its holder, unlike the tally spawner in
    // the next test.
    windows_left = 0;
    EXPECT_NE(call_u32(stage_controller_spawn_cue, kObject, 0x4024u, 31u, 1.0f, 2.0f, 3.0f, 4.0f), 0u)
        << "the holder stays empty";
}

TEST_P(StageChildrenTest, AHolderWhoseObjectsCannotAllBeMadeGoesAgain) {
    // The tally needs three windows. With two the last one fails, so the holder made before them
    // is destroyed and the result is 0.
    windows_left = 2;
    EXPECT_EQ(call_u32(stage_controller_spawn_tally, kObject), 0u);
    EXPECT_EQ(destroy->call_count(), 1u);
    windows_left = 3;
    const uint32_t h = call_u32(stage_controller_spawn_tally, kObject);
    ASSERT_NE(h, 0u);
    // Still the one call from the failed attempt; a complete tally destroys nothing.
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_NE(call_u32(stage_controller_find_child, h, 0x4021u), 0u);
    // The mark holder and its figure are removed together.
    auto& mark = replace<text_window_display_drop>("mark for removal");
    auto& release = replace<object_tree_release>("release subtree");
    caller.call(stage_controller_remove_mark, kObject);
    EXPECT_EQ(release.call_count(), 0u) << "no mark holder";
    // The tally used up its three windows, so the mark gets one of its own for its figure.
    windows_left = 1;
    ASSERT_NE(call_u32(stage_controller_spawn_mark, kObject), 0u);
    caller.call(stage_controller_remove_mark, kObject);
    EXPECT_EQ(mark.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(StageChildrenTest, CompanionSettingsReachTheirChildByKind) {
    put(kObject, GameObject::work, 0x80500000u);
    // The delay counter jumps to 50 even though there is no panel to receive the level.
    caller.call(stage_controller_set_panel_level, kObject, 3.5f);
    EXPECT_EQ(get(0x80500000u, StageCtlWork::delay_counter), 50.0f) << "also without the panel";
    const uint32_t panel = next(0x40F5);
    put(kObject, GameObject::children[0], panel);
    // The same number 10 is sent each time. It is shown as 16 while the option bits from 26 up are
    // clear, and as 10 when they hold 1 or 3.
    for (auto [option, number] : std::vector<std::pair<uint32_t, uint16_t>>{{0u, 16}, {1u << 26, 10}, {3u << 26, 10}}) {
        put(SaveArea::kAddress, SaveArea::option_word, option);
        caller.call(stage_controller_set_panel_number, kObject, 0x102u, 10u);
        EXPECT_EQ(get(panel, GameObject::frame_id), number) << option;
        // Only the low byte of 0x102 is kept.
        EXPECT_EQ(get(panel, GameObject::sub_state), 2);
    }
    caller.call(stage_controller_set_panel_level, kObject, 3.5f);
    EXPECT_EQ(get(panel, GameObject::pivot[1]), 3.5f);
    // Lanes 1 to 6 map to 0 to 5 and everything outside gives 0, so a result of 0 can mean lane 1
    // or no lane at all.
    for (auto [n, r] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {7, 0}, {-3, 0}, {1, 0}, {6, 5}}) {
        EXPECT_EQ(call_s32(stage_controller_companion_lane_index, static_cast<uint32_t>(n)), r) << n;
    }
    // The companion's word: 0 without the companion or its work record.
    EXPECT_EQ(call_u32(stage_controller_companion_word, kObject), 0u);
    const uint32_t companion = next(0x4505);
    put(kObject, GameObject::children[1], companion);
    EXPECT_EQ(call_u32(stage_controller_companion_word, kObject), 0u);
    put(companion, GameObject::work, 0x80510000u);
    put(0x80510000u, StageCompanionWork::selected_box, 77u);
    EXPECT_EQ(call_u32(stage_controller_companion_word, kObject), 77u);
    // A missing mark holder is made, without its variant that call.
    windows_left = 1;
    // This call only creates the holder and leaves its sub-state at 0. The value 4 is taken by the
    // second call, which finds the holder in place.
    caller.call(stage_controller_set_mark_sub_state, kObject, 4u);
    const uint32_t mark = call_u32(stage_controller_find_child, kObject, 0x40F6u);
    ASSERT_NE(mark, 0u);
    EXPECT_EQ(get(mark, GameObject::sub_state), 0);
    caller.call(stage_controller_set_mark_sub_state, kObject, 4u);
    EXPECT_EQ(get(mark, GameObject::sub_state), 4);
}

// The delay steps of lanes 1-6: the counter runs up to 50, then the
// companions come in, once each; outside those lanes the flags go and the
// count stays.
TEST_P(StageChildrenTest, TheDelayBringsTheLanesCompanionsInOnceAfterFiftyFrames) {
    constexpr uint32_t kWork = 0x80500000;
    put(kObject, GameObject::work, kWork);
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, 3);
    // The values are 1.5, 2.5 and 3.5, so each one in a spawner's arguments tells which table
    // entry it was read from.
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(at(StageCtlOverlay::companion_floats) + 4 * i, 1.5f + i);
    // The spawners stand in: each leaves its holder as the controller's child.
    uint32_t slot = 0;
    // The slot counter is shared by reference, so the two holders land in slots 0 and 1. They must
    // really be attached, since the step looks for them by kind to avoid spawning again.
    const auto spawner = [&](uint16_t kind) {
        return [this, &slot, kind](uint8_t*, zadove_context* ctx) {
            const uint32_t holder = next(kind);
            put(kObject, GameObject::children[slot++], holder);
            game::ret(ctx, holder);
        };
    };
    auto& group = replace<stage_controller_spawn_group>("group holder").does(spawner(0x40F3));
    auto& text = replace<stage_controller_spawn_text>("text holder").does(spawner(0x40F4));
    const auto flags = [&] {
        return std::array{get(kWork, StageCtlWork::display_flag_a), get(kWork, StageCtlWork::display_flag_b)};
    };
    put(kWork, StageCtlWork::current_lane, 2);
    // Each call adds 1, so the fiftieth reaches 50 without spawning; the companions wait for the
    // call after it.
    for (int frame = 0; frame < 50; frame++) caller.call(stage_controller_scene_delay_step, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::delay_counter), 50.0f);
    EXPECT_EQ(group.call_count(), 0u);
    EXPECT_EQ(flags(), (std::array{0, 0}));
    EXPECT_EQ(get(kWork, StageCtlWork::sub_slot_copy), 3u);
    // The first of these calls spawns both holders and the other two find them, which keeps each
    // count at one.
    for (int frame = 0; frame < 3; frame++) caller.call(stage_controller_scene_delay_step, kObject);
    ASSERT_EQ(group.call_count(), 1u);
    ASSERT_EQ(text.call_count(), 1u);
    const auto bits = [](float v) { return zadove_float_to_bits(v); };
    const auto& g = group.last_call();
    // Lane 2 gives index 1. The last two values are table entries 1 and 0, in that order.
    EXPECT_EQ((std::array{g.arg(1), g.arg(2), g.arg(3), g.arg(4), g.arg(5)}),
              (std::array{1u, bits(-340.0f), bits(-227.0f), bits(2.5f), bits(1.5f)}));
    const auto& t = text.last_call();
    EXPECT_EQ((std::array{t.arg(1), t.arg(2), t.arg(3)}), (std::array{bits(-107.0f), bits(-75.0f), bits(-1.45f)}));
    EXPECT_EQ(flags(), (std::array{1, 1}));
    for (int32_t lane : {0, 7, 12, -1}) {
        put(kWork, StageCtlWork::current_lane, lane);
        caller.call(stage_controller_scene_delay_step, kObject);
        EXPECT_EQ(flags(), (std::array{0, 0})) << lane;
    }
    // Leaving the lanes does not restart the wait, so a later return finds the counter already
    // full.
    EXPECT_EQ(get(kWork, StageCtlWork::delay_counter), 50.0f);
    // The play frames' step: only the first companion and its flag; the
    // status word is the kind-0x4505 companion's.
    put(kObject, GameObject::children[0], 0u);
    put(kObject, GameObject::children[1], 0u);
    slot = 0;
    // 9 differs from the 3 in stage_sub_slot, so the copy checked below shows which source the
    // play step used.
    replace<stage_controller_companion_word>("companion word").returns(9);
    put(SaveArea::kAddress, SaveArea::option_word, 1u << 26);
    put(kWork, StageCtlWork::current_lane, 6);
    // Set beforehand so that the play step has to clear it.
    put(kWork, StageCtlWork::display_flag_b, 1);
    caller.call(stage_controller_play_delay_step, kObject);
    // Counts run on from the scene steps: a second group, while the text holder stays at one.
    ASSERT_EQ(group.call_count(), 2u);
    EXPECT_EQ((std::array{group.last_call().arg(1), group.last_call().arg(2), group.last_call().arg(4),
                          group.last_call().arg(5)}),
              (std::array{5u, bits(-215.0f), bits(3.5f), bits(3.5f)}));
    EXPECT_EQ(text.call_count(), 1u);
    EXPECT_EQ(flags(), (std::array{1, 0}));
    EXPECT_EQ(get(kWork, StageCtlWork::sub_slot_copy), 9u);
    // Below 50 the play step just counts, going from 10 to 11.
    put(kWork, StageCtlWork::delay_counter, 10.0f);
    caller.call(stage_controller_play_delay_step, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::delay_counter), 11.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageChildrenTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
