// The selection cursor at its link address and elsewhere: init, the stick,
// the nearest-child searches, moving and placing, and choosing with A or
// Start, over a group of figures the test builds.
#include <array>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CursorWork;
using game::FigureWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::CursorOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC03C50, kLink = 0x804A3A00;
// The records sit at fixed addresses, so a test can name a figure's work or display record by
// adding an offset to its object's address.
constexpr uint32_t kCursor = 0x80300000, kCursorGfx = 0x80300400, kGroup = 0x80301000, kPad = 0x80301800;
// Slot i starts at 0x80310000 + 0x800 * i, so slots 0 to 31 end before kFrames.
constexpr uint32_t kChildren = 0x80310000;  // 0x800 apart: object, display record at +0x400, work at +0x600
constexpr uint32_t kFrames = 0x80320000;
// These two addresses are backed by fakes: the constructor puts the first in the pose table, and
// the fake behind it puts the second in the cursor's step block.
constexpr uint32_t kEntryStart = 0x807E0000, kStepRoutine = 0x807E0100;

// Runs the overlay's own routines on hand-built records, with the kind search, attach, unparent
// and sound calls replaced. A test calls init() first, then drives the cursor with frame(),
// stick() and direct writes to its records.
class CursorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CursorTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t table = base + Data::kStateTable;
        // The table has kStates words per mode. Word 1 is mode 0, sub-state 1, the state that init
        // leaves the cursor in.
        mem().write<uint32_t>(table + 4, game::address_of<hub_cursor_state_move>());
        // The order is the sub-state number in mode 1: 0 moves, 1 waits for the release, 2 waits
        // for input, 3 is chosen, 4 waits for the drop-in. The state() checks below use these
        // numbers.
        const std::array row1{
            game::address_of<hub_cursor_state_move>(), game::address_of<hub_cursor_state_wait_release>(),
            game::address_of<hub_cursor_state_wait_input>(), game::address_of<hub_cursor_state_chosen>(),
            game::address_of<hub_cursor_state_wait_drop_in>()};
        for (uint32_t s = 0; s < Data::kStates; s++) mem().write<uint32_t>(table + 4 * (Data::kStates + s), row1[s]);
        mem().write<uint32_t>(base + Data::kStepEntries + game::ObjStateEntry::start_routine.offset, kEntryStart);
        mem().write<uint32_t>(base + Data::kStepEntries + game::ObjStateEntry::frame_ids.offset, kFrames);
        // Frame index i has id 2 + i, so an index stored in place of an id shows up in a check.
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kFrames + 2 * i, static_cast<uint16_t>(2 + i));
        make<GameObject>(kCursor).set(GameObject::magic, GameObject::kMagic).set(GameObject::gfx, kCursorGfx);
        make<GameObject>(kGroup).set(GameObject::kind_code, game::HubFigure::kGroupKind);
        make<game::PadState>(kPad);
        // The overlay finds the pad through this pointer, which is how the values written by
        // stick() reach it.
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        // Figures 1-4 about the floor.
        const std::array<std::pair<float, float>, 4> at{
            {{100.0f, 140.0f}, {160.0f, 120.0f}, {220.0f, 140.0f}, {160.0f, 160.0f}}};
        // The group must be made before this, since child() reads and raises its child count. Slot
        // i becomes figure i + 1, of kind 0x41F1 + i.
        for (uint32_t i = 0; i < 4; i++) child(i, static_cast<uint16_t>(0x41F1 + i), at[i].first, at[i].second);
        // Starting a pose sets its step to 2, so a restart can be told from a pose that kept
        // running.
        fake(kEntryStart, "pose start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::routine.set(rdram, block, kStepRoutine);
            ObjStepBlock::step.set(rdram, block, 2);
        });
        step = &fake(kStepRoutine, "pose step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::step.set(rdram, block, ObjStepBlock::step.get(rdram, block) + 1);
        });
        // Returns the group whatever kind is asked for, so the kind itself has to be checked from
        // the recorded argument.
        find = &replace<object_find_by_kind>("find kind").returns(kGroup);
        // The parent comes first and the child second. The fake sets the child's parent but leaves
        // the parent's child list and count alone, so the cursor does not become a candidate in
        // the searches.
        attach = &replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r4));
        });
        // It is given no action here, so the cursor's parent field keeps its value after a detach.
        detach = &replace<object_unparent>("detach");
        sound = &replace<sound_request_effect>("sound");
    }

    // Fills slot i and hooks it into the group. The x scale is 1 + 0.25 * i, so the scale the
    // cursor takes over tells which figure it is on: slot 3 gives 1.75. The count is raised to i +
    // 1 but not lowered, so slots should be filled without gaps.
    uint32_t child(uint32_t i, uint16_t kind, float x, float y) {
        const uint32_t c = kChildren + 0x800 * i;
        make<GameObject>(c)
            .set(GameObject::kind_code, kind)
            .set(GameObject::local_pos, {x, y, 0.0f})
            .set(GameObject::local_scale, {1.0f + 0.25f * static_cast<float>(i), 2.0f, 1.0f})
            .set(GameObject::parent, kGroup)
            .set(GameObject::gfx, c + 0x400)
            .set(GameObject::work, c + 0x600);
        make<FigureWork>(c + 0x600);
        put(kGroup, GameObject::children[i], c);
        put(kGroup, GameObject::child_count,
            static_cast<int16_t>(std::max<uint32_t>(i + 1, get(kGroup, GameObject::child_count))));
        return c;
    }
    // Counts from zero: nth(0) is figure 1 and nth(3) is figure 4.
    uint32_t nth(uint32_t i) const { return kChildren + 0x800 * i; }
    void init() {
        put(kCursor, GameObject::work, 0u);  // a fresh object's
        // The overlay's first routine returns the address of the cursor's init routine, which is
        // then called on the cursor.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), kCursor);
        // Read after init, which fills the field in. Each further init() must refresh it, or the
        // tests would look at an old work record.
        work = get(kCursor, GameObject::work);
    }
    // Goes through the routine stored in the object, so init() has to run first and a state change
    // takes effect on the next frame.
    void frame() { caller.call_addr(get(kCursor, GameObject::state_routine), kCursor); }
    void stick(int8_t x, int8_t y) {
        put(kPad, game::PadState::stick_x, x);
        put(kPad, game::PadState::stick_y, y);
    }
    std::tuple<uint8_t, uint8_t> state() const {
        return {get(kCursor, GameObject::mode), get(kCursor, GameObject::sub_state)};
    }
    // Placed on figure 1 and waiting for input, as after the first move.
    void placed() {
        init();
        // Neither init nor the first move attaches the cursor, so its parent is set by hand.
        put(kCursor, GameObject::parent, nth(0));
        // The state goes from {0, 1} to {1, 1} here, then to {1, 2} on the next frame because the
        // stick is centred.
        frame();
        stick(0, 0);
        frame();
        ASSERT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{2}));
    }

    uint32_t base = 0, work = 0;
    FakeFunction *step, *find, *attach, *detach, *sound;
};

TEST_P(CursorTest, InitHangsOverTheGroupsFirstChildHidden) {
    init();
    EXPECT_EQ(find->last_call().arg(0), 0x41FCu);
    EXPECT_EQ(get(kCursorGfx, ObjGfx::frame_flags), base + Data::kDisplay);
    EXPECT_EQ(get(work, CursorWork::target), nth(0));
    EXPECT_EQ(get(work, CursorWork::stick), 0);
    EXPECT_EQ(state(), std::tuple(uint8_t{0}, uint8_t{1}));
    EXPECT_EQ(get(kCursor, GameObject::state_routine), game::address_of<hub_cursor_state_move>());
    EXPECT_EQ(get(kCursor, GameObject::hidden), 1);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The bits are 1 up, 2 down, 4 left and 8 right, and diagonals add them: (-21, 21) gives 4 + 1 =
// 5. A reading of exactly 20 either way still counts as centred.
TEST_P(CursorTest, TheStickBeyondTwentyGivesItsDirections) {
    const std::tuple<int8_t, int8_t, uint32_t> cases[] = {{0, 0, 0},     {20, -20, 0}, {-20, 20, 0}, {0, 21, 1},
                                                          {0, -21, 2},   {-21, 0, 4},  {21, 0, 8},   {-21, 21, 5},
                                                          {-21, -21, 6}, {21, 21, 9},  {21, -21, 10}};
    for (const auto& [x, y, mask] : cases) {
        stick(x, y);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(hub_cursor_stick_mask)), mask) << int{x} << " " << int{y};
    }
}

TEST_P(CursorTest, SearchesTakeTheNearestChildInTheDirectionTheLaterAmongEquals) {
    // From figure 2 at (160, 120): 1 at (100, 140), 3 at (220, 140), 4 at (160, 160).
    const uint32_t t = nth(1);
    // Larger y is further down, so nothing lies above figure 2 and the upward search returns the
    // figure it started from. A diagonal search also takes a child that lies in one of its two
    // directions: figure 4, straight down, answers both down diagonals, and figure 1, left but
    // lower, answers up-left.
    const std::tuple<uint32_t, uint32_t> cases[] = {{game::address_of<hub_cursor_nearest_up>(), t},
                                                    {game::address_of<hub_cursor_nearest_down>(), nth(3)},
                                                    {game::address_of<hub_cursor_nearest_left>(), nth(0)},
                                                    {game::address_of<hub_cursor_nearest_up_left>(), nth(0)},
                                                    {game::address_of<hub_cursor_nearest_down_left>(), nth(3)},
                                                    {game::address_of<hub_cursor_nearest_right>(), nth(2)},
                                                    {game::address_of<hub_cursor_nearest_up_right>(), nth(2)},
                                                    {game::address_of<hub_cursor_nearest_down_right>(), nth(3)}};
    for (const auto& [fn, expected] : cases)
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(fn, t)), expected) << std::hex << fn;
    // 1 and 3 are 80 away down-left / down-right; 4 is 40 down. Equal distances: the later slot.
    GameObject::local_pos.set(rdram(), nth(3), 1, 200.0f);  // 80 away
    // Figure 4 is now 0 + 80 away, level with figure 3 at 60 + 20 and figure 1 at 60 + 20. Its
    // slot comes after both, so it wins on either side.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(hub_cursor_nearest_down_right, t)), nth(3));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(hub_cursor_nearest_down_left, t)), nth(3));
    // 400 or more away: it stays.
    for (const auto& [d, expected] : {std::pair{399.0f, nth(2)}, {400.0f, t}}) {
        // Distance is the sum of the x and y differences. With y 20 below the start, x is d - 20
        // to the right: for d = 399 that is 379 + 20, still in reach, while 400 is not.
        GameObject::local_pos.set(rdram(), nth(2), 0, 160.0f + d - 20.0f);
        GameObject::local_pos.set(rdram(), nth(2), 1, 140.0f);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(hub_cursor_nearest_right, t)), expected) << d;
    }
}

TEST_P(CursorTest, TheFirstMoveShowsItAndAfterwardsItAttachesToTheNewTarget) {
    init();
    put(kCursor, GameObject::parent, nth(0));
    frame();  // the first placement on figure 1, no direction yet
    EXPECT_EQ(attach->call_count(), 0u);
    EXPECT_EQ(detach->last_call().arg(0), kCursor);
    EXPECT_EQ(get(kCursor, GameObject::hidden), 0);
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{1}));
    EXPECT_EQ(get(nth(0) + 0x600, FigureWork::cursor), 1);
    EXPECT_EQ(get(nth(0) + 0x400, ObjGfx::prim_colour[2]), 255);
    EXPECT_EQ(sound->call_count(), 0u);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kCursor, 0), 1.0f);
    // Placed before its pose starts: the height of frame 0.
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kCursor, 1), -70.0f);
    // Id 4 is at index 2 of the frame list, the step that the fake pose start sets.
    EXPECT_EQ(get(kCursor, GameObject::frame_id), 4);
    // Right: figures 2 and 4 are equally near, the later slot is taken;
    // attached, told, lit, with the sound.
    put(work, CursorWork::stick, 8);
    // Called directly with the direction already stored, which skips the waiting states. From
    // (100, 140), figures 2 and 4 are both 60 + 20 = 80 away.
    caller.call(hub_cursor_state_move, kCursor);
    EXPECT_EQ(get(work, CursorWork::target), nth(3));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(nth(3), kCursor));
    EXPECT_EQ(get(nth(3) + 0x600, FigureWork::cursor), 1);
    EXPECT_EQ(get(nth(3) + 0x400, ObjGfx::prim_colour[0]), 255);
    EXPECT_EQ(sound->last_call().arg(0), 516u);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kCursor, 0), 1.75f);
    // Nothing further down: off and on again, told again, no sound.
    put(nth(3) + 0x600, FigureWork::cursor, 0);
    put(work, CursorWork::stick, 2);
    caller.call(hub_cursor_state_move, kCursor);
    EXPECT_EQ(get(work, CursorWork::target), nth(3));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(nth(3), kCursor));
    EXPECT_EQ(get(nth(3) + 0x600, FigureWork::cursor), 1);
    EXPECT_EQ(sound->call_count(), 1u);
    // One detach for the first placement and one for each of the two moves, including the one that
    // found no new target.
    EXPECT_EQ(detach->call_count(), 3u);
}

TEST_P(CursorTest, AMarkerNearTheSidesIsOutOfReachAndNeverTold) {
    placed();
    const uint32_t marker = child(4, game::HubFigure::kMarkerKind, 30.0f, 140.0f);
    // The marker is the only child left of figure 1, so when it is out of reach the target stays
    // put. The round at 30 therefore leaves the cursor on figure 1, where the round at 31 has to
    // start.
    for (const auto& [mx, expected] : {std::pair{30.0f, nth(0)}, {31.0f, marker}}) {
        GameObject::local_pos.set(rdram(), marker, 0, mx);
        put(kCursor, GameObject::parent, nth(0));
        put(work, CursorWork::stick, 4);
        caller.call(hub_cursor_state_move, kCursor);
        EXPECT_EQ(get(work, CursorWork::target), expected) << mx;
    }
    // Still 0 although the marker became the target at 31; a figure in its place would have been
    // set to 1.
    EXPECT_EQ(get(marker + 0x600, FigureWork::cursor), 0);
}

TEST_P(CursorTest, OneMovePerPushTheReleaseThenTheWaitForInput) {
    placed();
    stick(21, 0);
    // This frame stores the direction and switches to the move state; the target changes on the
    // next frame.
    frame();
    EXPECT_EQ(get(work, CursorWork::stick), 8);
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{0}));
    frame();  // the move
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{1}));
    frame();  // still pushed
    frame();
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{1}));
    // With the stick still right, a second move would have gone on from figure 4 at x 160 to
    // figure 3 at x 220.
    EXPECT_EQ(get(work, CursorWork::target), nth(3));
    stick(0, 0);
    frame();
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{2}));
}

TEST_P(CursorTest, AOrStartChoosesTheTarget) {
    for (uint16_t button : {uint16_t{0x8000}, uint16_t{0x1000}}) {
        placed();
        // The value 7 matches no figure in the group, so it shows whether choosing wrote the slot
        // number.
        put(GameGlobals::kAddress, GameGlobals::current_slot, 7);
        put(work, CursorWork::target, nth(2));
        put(kCursor, GameObject::parent, nth(2));
        put(kPad, game::PadState::pressed, button);
        frame();
        EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{3}));
        EXPECT_EQ(get(nth(2) + 0x600, FigureWork::cursor), -1);
        // The slot number counts from zero, so figure 3 gives 2.
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::current_slot), 2);
        EXPECT_EQ(std::tuple(get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])),
                  std::tuple(uint8_t{50}, uint8_t{10}, uint8_t{9}));
        EXPECT_EQ(sound->last_call().arg(0), 515u);
        // The pressed bits stay in the pad record until overwritten, and placed() does not clear
        // them for the next round.
        put(kPad, game::PadState::pressed, uint16_t{0});
    }
    // Other buttons do nothing; a marker is chosen without the slot number.
    placed();
    put(kPad, game::PadState::pressed, uint16_t{0x4000});
    frame();
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{2}));
    const uint32_t marker = child(4, game::HubFigure::kMarkerKind, 160.0f, 140.0f);
    // The rounds above left 50 here, so it is cleared to show that choosing a marker starts no
    // rumble.
    put(game::Rumble::strength[0], uint8_t{0});
    put(work, CursorWork::target, marker);
    put(kCursor, GameObject::parent, marker);
    put(GameGlobals::kAddress, GameGlobals::current_slot, 7);
    put(kPad, game::PadState::pressed, uint16_t{0x8000});
    frame();
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{3}));
    // A marker is told when it is chosen, though it is not told when the cursor merely moves onto
    // it.
    EXPECT_EQ(get(marker + 0x600, FigureWork::cursor), -1);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::current_slot), 7);
    EXPECT_EQ(get(game::Rumble::strength[0]), 0);
}

TEST_P(CursorTest, WhileAFigureDropsInItWaitsHidden) {
    init();
    put(GameGlobals::kAddress, GameGlobals::won_prize, 3);
    put(kCursor, GameObject::parent, nth(0));
    // With won_prize nonzero, placing leads to sub-state 4 instead of the release wait, and the
    // cursor keeps the hidden flag that init set.
    caller.call(hub_cursor_place_on_target, kCursor);
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{4}));
    EXPECT_EQ(get(kCursor, GameObject::hidden), 1);
    frame();
    EXPECT_EQ(get(kCursor, GameObject::hidden), 1);
    put(GameGlobals::kAddress, GameGlobals::won_prize, 0);
    // Once won_prize is back to 0, one frame shows the cursor and goes straight to waiting for
    // input.
    frame();
    EXPECT_EQ(get(kCursor, GameObject::hidden), 0);
    EXPECT_EQ(state(), std::tuple(uint8_t{1}, uint8_t{2}));
    // The state setter leaves the pose running.
    const int32_t at = get(GameObject::step_block.at(kCursor), ObjStepBlock::step);
    // The arguments after the object are the mode and the sub-state. A pose restart would run the
    // fake start and put the step back to 2.
    caller.call(hub_cursor_set_state, kCursor, 1, 3);
    EXPECT_EQ(get(GameObject::step_block.at(kCursor), ObjStepBlock::step), at);
    // The chosen state still runs the pose: one frame calls the fake step routine once, adding 1.
    frame();
    EXPECT_EQ(get(GameObject::step_block.at(kCursor), ObjStepBlock::step), at + 1);
}

// Each test runs at both addresses. At the second, a pointer left at its link-time value would
// miss the loaded image, as in the display address check, which is relative to base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CursorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
