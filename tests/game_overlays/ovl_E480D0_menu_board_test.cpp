// The menu board at its link address and elsewhere: the init of the five
// kinds, the board's children, the steps and poses, the buttons, the
// board's input, the confirm and cancel, the reset and save, and the
// title's and the piece's states.
#include <cmath>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/menu_board.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::PadState;
using zadove::test::FakeFunction;
using D = game::MenuBoardOverlay;
using W = game::MenuBoardWork;

// G is the address of the global record, so the put and get calls that take it work on the game's
// own globals. kLink and kRom differ in kind: kRom picks the overlay to load, while kLink is one
// of the two RAM addresses it is run at.
constexpr uint32_t kRom = 0xE480D0, kLink = 0x80740E60, G = GameGlobals::kAddress;
// These are hand-picked places in the emulated RAM, spaced so that the records do not overlap.
// Tests that need more room take addresses above them, such as 0x80304000 or 0x80320000.
constexpr uint32_t kBoard = 0x80300000, kWork = 0x80310000, kGfx = 0x80300C00, kPad = 0x80301000;
constexpr uint32_t kChild = 0x80302000, kText = 0x80302400, kPartner = 0x80302800, kPartnerWork = 0x80302C00;

// Every test here runs once per load address. Anything inside the overlay must therefore be
// reached as base plus an offset; an absolute address would hold for only one of the two runs.
class MenuBoardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;

    // The load comes first because the state table written below lies inside the overlay's own
    // area. The routines are then called directly on hand-made records, without the object core
    // stepping them.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBoard)
            .set(GameObject::kind_code, D::kBoard)
            .set(GameObject::work, kWork)
            .set(GameObject::gfx, kGfx);
        // The child gets the board as its parent but no work of its own, so what a child routine
        // leaves in kWork is reached through the parent. It also shares the board's gfx record,
        // which is why the init test can check kGfx for every kind.
        make<GameObject>(kChild).set(GameObject::parent, kBoard).set(GameObject::gfx, kGfx);
        make<GameObject>(kText);
        make<GameObject>(kPartner).set(GameObject::work, kPartnerWork);
        put(G, GameGlobals::pad_state, kPad);
        // Each of the 30 entries gets a different value, so a state_routine read back names
        // exactly one row and column. The values are only compared and never run as code.
        for (uint32_t i = 0; i < 5 * 6; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
        sound = &replace<sound_request_effect>("sound");
    }
    // The table has six sub-states per mode. Mode 2 with sub-state 5 is entry 6 * 2 + 5 = 17,
    // giving 0x80900011.
    uint32_t routine(uint32_t mode, uint32_t sub) { return 0x80900000u + 6 * mode + sub; }
    auto obj(uint32_t o) { return record<GameObject>(o); }
    // The three fields are checked together because they must agree: code that wrote mode or
    // sub_state without also fetching the matching routine from the table would fail on the last
    // check.
    void expect_state(uint32_t o, uint8_t mode, uint8_t sub, const char* what) {
        EXPECT_EQ(obj(o).get(GameObject::mode), mode) << what;
        EXPECT_EQ(obj(o).get(GameObject::sub_state), sub) << what;
        EXPECT_EQ(obj(o).get(GameObject::state_routine), routine(mode, sub)) << what;
    }
};

TEST_P(MenuBoardTest, EntryGivesTheInitAndStatesComeFromTheTable) {
    wr<uint16_t>(rdram(), 0x80304000, 0x4777);
    // The overlay's entry sits at its load address, so it is called by address and not by name. It
    // gets a pointer to a halfword and answers with the address of the init routine.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<menu_board_init>());
    obj(kChild).set(GameObject::kind_word, 7);
    caller.call(menu_board_set_state, kChild, 2u, 5u);
    // 68 is the byte offset of the entry: 4 * (6 * 2 + 5). Divided by the entry size it gives 17,
    // the number SetUp stored there.
    EXPECT_EQ(obj(kChild).get(GameObject::state_routine), 0x80900000u + 68 / 4);
    // The 7 written before the call shows that a state change also clears kind_word, which matters
    // to any routine that sets the word and changes state in the same frame.
    EXPECT_EQ(obj(kChild).get(GameObject::kind_word), 0);
}

TEST_P(MenuBoardTest, InitSetsUpEachKindInItsFirstState) {
    wr<float>(rdram(), base + D::kPieceScale, 0.5f);
    wr<float>(rdram(), base + D::kMarkerStep, 0.25f);
    replace<object_work_alloc>("work").returns(kWork);
    // Each creation fails here, so the board's init has to reach its first state even when it gets
    // no children at all.
    FakeFunction& create = replace<object_create>("create").returns(0);
    const struct {
        uint16_t kind;
        uint8_t mode, sub;
    } rows[] = {{D::kBoard, 0, 1}, {D::kTitle, 1, 1}, {D::kButton, 3, 1}, {D::kMarker, 2, 1}, {D::kPiece, 4, 1}};
    for (const auto& row : rows) {
        // The record is reused for all five kinds, so it is spoiled before each call. Hidden 1 and
        // mode 9 are values the init must replace; otherwise a result left by the previous row
        // could pass.
        obj(kChild).set(GameObject::kind_code, row.kind).set(GameObject::hidden, 1).set(GameObject::mode, 9);
        obj(kChild).set(GameObject::work, kWork).set(GameObject::target_velocity, {1.0f, 1.0f, 1.0f});
        // The flag is cleared for each row, so each kind's init has to raise it by itself.
        put(game::ObjectRun::change_flag, 0);
        caller.call(menu_board_init, kChild);
        expect_state(kChild, row.mode, row.sub, "first state");
        EXPECT_EQ(obj(kChild).get(GameObject::fullness), 0xFF);
        EXPECT_EQ(obj(kChild).get(GameObject::hidden), 0);
        EXPECT_EQ(obj(kChild).get(GameObject::motion_routine), game::address_of<object_motion_default>());
        // Only the third component is common to all kinds. The marker and the piece give the first
        // two values of their own, such as the -1.0 checked for the piece below.
        EXPECT_EQ(obj(kChild).get(GameObject::target_velocity, 2), 0.0f);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    // Only the board row creates anything, so the total over the five rows is the board's own
    // count.
    EXPECT_EQ(create.call_count(), 14u) << "the board's children";
    // The piece is the last row, so its values are still in the record after the loop. The scale
    // comes from kPieceScale in the overlay's data; the -5.0 is where the drift starts.
    EXPECT_EQ(obj(kChild).get(GameObject::local_scale, 1), 0.5f) << "the piece";
    EXPECT_EQ(obj(kChild).get(GameObject::velocity, 0), -5.0f);
    EXPECT_EQ(obj(kChild).get(GameObject::target_velocity, 1), -1.0f);

    // Another kind code gets no state; a board without work goes.
    obj(kChild).set(GameObject::kind_code, uint16_t{0x4640}).set(GameObject::mode, 9);
    caller.call(menu_board_init, kChild);
    // Mode 9 survives because no state is set for a kind the init does not know.
    EXPECT_EQ(obj(kChild).get(GameObject::mode), 9);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    obj(kChild).set(GameObject::kind_code, D::kBoard);
    caller.call(menu_board_init, kChild);
    EXPECT_EQ(destroy.call_count(), 1u);
    // The count has not moved from 14, so a board that gets no work is destroyed before it tries
    // to make children, which would have nowhere to be recorded.
    EXPECT_EQ(create.call_count(), 14u);
}

TEST_P(MenuBoardTest, BoardChildrenAreMadeAttachedPlacedAndScaled) {
    // Each button gets its own position, x = 10 * i and y = -i, so a swapped or shifted table
    // index shows up. Button 9 must land at 90 and -9.
    for (uint32_t i = 0; i < 10; i++) {
        wr<float>(rdram(), base + D::kButtonX + 4 * i, 10.0f * static_cast<float>(i));
        wr<float>(rdram(), base + D::kButtonY + 4 * i, -1.0f * static_cast<float>(i));
    }
    wr<float>(rdram(), base + D::kMarkerScaleA, 0.5f);
    wr<float>(rdram(), base + D::kMarkerScaleB, 0.75f);
    wr<float>(rdram(), base + D::kButtonScale, 2.0f);
    // Four words of the work are filled with ones beforehand, so the zeros checked at the end
    // prove that the routine clears them itself.
    for (uint32_t i = 0; i < 16; i += 4) wr<uint32_t>(rdram(), kWork + 0x40 + i, 0xFFFFFFFFu);
    uint32_t next = 0x80320000;
    std::vector<std::vector<uint32_t>> made;
    // This stands in for the creation and hands out records 0x400 apart. With an integer as the
    // first argument, the MIPS O32 convention passes the following floats in integer registers, so
    // the position arrives as raw bits in r5 to r7.
    replace<object_create>("create").does([&](uint8_t*, zadove_context* c) {
        made.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                        static_cast<uint32_t>(c->r7)});
        // The sixth button cannot be made.
        if (made.size() == 10) return void(c->r2 = 0);
        c->r2 = next;
        next += 0x400;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    caller.call(menu_board_make_children, kBoard);
    // The failed creation is counted too. Button i is call 4 + i counted from 0, so the tenth call
    // is button 5, and the routine must carry on after it to reach button 9.
    ASSERT_EQ(made.size(), 14u);
    // The kind code is in the upper half of the id and the instance in the lower: 0x463A0200 is
    // kind 0x463A, instance 512. Each child kind numbers its instances from 512.
    EXPECT_EQ(made[0], (std::vector<uint32_t>{0x463A0200u, zadove_float_to_bits(68.0f), zadove_float_to_bits(-93.0f),
                                              zadove_float_to_bits(-0.001f)}));
    EXPECT_EQ(made[1][0], 0x463F0200u);
    EXPECT_EQ(made[2][0], 0x463F0201u);
    EXPECT_EQ(zadove_bits_to_float(made[2][3]), -0.003f);
    EXPECT_EQ(made[13][0], 0x463D0209u);
    EXPECT_EQ(zadove_bits_to_float(made[13][1]), 90.0f);
    EXPECT_EQ(zadove_bits_to_float(made[13][2]), -9.0f);
    // One less than the creations: a child that could not be made must not be attached.
    EXPECT_EQ(attach.call_count(), 13u);
    EXPECT_EQ(attach.last_call().arg(0), kBoard);
    EXPECT_EQ(get(kWork, W::title), 0x80320000u);
    EXPECT_EQ(get(get(kWork, W::marker_a), GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(get(kWork, W::marker_b), GameObject::local_scale[0]), 0.75f);
    EXPECT_EQ(get(kWork, W::buttons[5]), 0u);
    // Twelve records were handed out before this one, so button 9 is at 0x80320000 + 12 * 0x400 =
    // 0x80323000. The scale is read from that record, which also proves that its address went into
    // the right slot.
    EXPECT_EQ(get(get(kWork, W::buttons[9]), GameObject::local_scale[1]), 2.0f);
    for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x40 + i), 0u);
}

TEST_P(MenuBoardTest, MarkersTakeTheirSpeedAndFacingByInstance) {
    for (uint32_t i = 0; i < 5; i++) wr<float>(rdram(), base + D::kMarkerSpeeds + 4 * i, 1.0f + static_cast<float>(i));
    wr<float>(rdram(), base + D::kMarkerStep, 0.25f);
    // The speed is picked by instance less 512, so 515 takes entry 3, which holds 4.0. Of the
    // three tried, only 515 gets a facing other than 0. As the record is reused, the 0 for 516 has
    // to be written over the 3 left by 515.
    for (const auto& [instance, speed, facing] :
         {std::tuple{512u, 1.0f, 0}, std::tuple{515u, 4.0f, 3}, std::tuple{516u, 5.0f, 0}}) {
        // The extra 0x2000 bit stands above the instance number and must be masked off before the
        // table is indexed: 0x2203 still counts as instance 515.
        obj(kChild).set(GameObject::id_low, static_cast<uint16_t>(0x2000 | instance));
        caller.call(menu_board_marker_set_up, kChild);
        EXPECT_EQ(obj(kChild).get(GameObject::target_velocity, 0), speed) << instance;
        EXPECT_EQ(obj(kChild).get(GameObject::pose), facing) << instance;
        EXPECT_EQ(obj(kChild).get(GameObject::velocity_step, 0), 0.25f);
    }
}

TEST_P(MenuBoardTest, StepsRunTheirRoutinesAndShowTheirPoses) {
    constexpr uint32_t kPoses = 0x80305000;
    // The step table is an array of fixed-size entries, so this is entry 1.
    const uint32_t step1 = base + D::kSteps + game::ObjStateEntry::kSize;
    std::vector<uint32_t> runs;
    fake(0x807E0000, "start").does([&](uint8_t*, zadove_context* c) { runs.push_back(static_cast<uint32_t>(c->r4)); });
    put(step1, game::ObjStateEntry::start_routine, 0x807E0000u);
    put(step1, game::ObjStateEntry::frame_ids, kPoses);
    wr<uint16_t>(rdram(), kPoses + 4, 44);
    // The pose list holds halfwords and is indexed by the block's step counter: step 2 reads byte
    // offset 4, where 44 was just stored.
    put(GameObject::step_block.at(kChild), game::ObjStepBlock::step, 2);
    // Entering a step points the block's chain at the table entry, notes the step number in
    // entry_variant, runs the start routine on the object and then shows the pose for the current
    // counter.
    caller.call(menu_board_enter_step, kChild, 1u);
    EXPECT_EQ(get(GameObject::step_block.at(kChild), game::ObjStepBlock::chain), step1);
    EXPECT_EQ(obj(kChild).get(GameObject::entry_variant), 1);
    EXPECT_EQ(runs, (std::vector<uint32_t>{kChild}));
    EXPECT_EQ(obj(kChild).get(GameObject::frame_id), 44);
    // A step without a start routine shows no pose.
    obj(kChild).set(GameObject::frame_id, uint16_t{3});
    caller.call(menu_board_enter_step, kChild, 0u);
    EXPECT_EQ(obj(kChild).get(GameObject::frame_id), 3);
    // The step routine of the block, then the pose.
    put(GameObject::step_block.at(kChild), game::ObjStepBlock::chain, step1);
    put(GameObject::step_block.at(kChild), game::ObjStepBlock::routine, 0x807E0000u);
    caller.call(menu_board_run_step, kChild);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(obj(kChild).get(GameObject::frame_id), 44);
    // With no routine in the block, nothing runs and the pose is left alone, even though the chain
    // still points at an entry with a pose list. The 3 written to frame_id must survive.
    put(GameObject::step_block.at(kChild), game::ObjStepBlock::routine, 0u);
    obj(kChild).set(GameObject::frame_id, uint16_t{3});
    caller.call(menu_board_run_step, kChild);
    EXPECT_EQ(obj(kChild).get(GameObject::frame_id), 3);

    // A marker shows its second look from its tenth step on.
    for (const auto& [step, look] : {std::pair{9, 0}, std::pair{10, 2}}) {
        put(GameObject::step_block.at(kChild), game::ObjStepBlock::step, step);
        caller.call(menu_board_marker, kChild);
        EXPECT_EQ(obj(kChild).get(GameObject::pose), look) << step;
    }
}

TEST_P(MenuBoardTest, ButtonOpensTheMenuOrSendsThePieceFromFrame35) {
    FakeFunction& window = replace<text_window_create>("window").returns(kText);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& reset = replace<stage_progress_reset>("reset");
    FakeFunction& create = replace<object_create>("create").returns(0x80306000);
    wr<float>(rdram(), base + D::kTextDepth, -0.5f);
    // In order, the rows show: frame 34, too early; menu entry 3, which sets the result to 3 and
    // goes ahead of the slots; slot flags with no text yet, which opens the window and moves the
    // board to sub-state 4; the text already made, so no second window; and no slots, which sends
    // the piece.
    const struct {
        int32_t frame;
        uint8_t menu_entry;
        uint32_t slots, text_made;
        uint8_t mode, sub, board_sub;
        uint32_t windows, pieces;
    } rows[] = {
        {34, 0, 1, 0, 9, 9, 1, 0, 0}, {35, 3, 1, 0, 4, 5, 1, 0, 0}, {35, 0, 1, 0, 4, 5, 4, 1, 0},
        {35, 0, 1, 1, 4, 5, 1, 0, 0}, {35, 0, 0, 0, 1, 4, 1, 0, 1},
    };
    for (const auto& row : rows) {
        obj(kChild).set(GameObject::mode, 9).set(GameObject::sub_state, 9);
        obj(kBoard).set(GameObject::sub_state, 1);
        put(GameObject::step_block.at(kChild), game::ObjStepBlock::step, row.frame);
        put(G, GameGlobals::last_menu_entry, row.menu_entry);
        put(G, GameGlobals::stage_flags, row.slots);
        put(kWork, W::text_made, row.text_made);
        put(kWork, W::result, 0);
        // The fakes count over the whole test, so each row compares against the counts taken just
        // before its call.
        const size_t windows = window.call_count(), pieces = create.call_count();
        caller.call(menu_board_button, kChild);
        EXPECT_EQ(obj(kChild).get(GameObject::mode), row.mode) << row.frame << " " << row.slots << row.text_made;
        EXPECT_EQ(obj(kChild).get(GameObject::sub_state), row.sub) << row.frame << " " << row.slots << row.text_made;
        EXPECT_EQ(obj(kBoard).get(GameObject::sub_state), row.board_sub);
        EXPECT_EQ(window.call_count() - windows, row.windows);
        EXPECT_EQ(create.call_count() - pieces, row.pieces);
        EXPECT_EQ(get(kWork, W::result), row.menu_entry == 3 ? 3 : 0);
    }
    EXPECT_EQ(window.last_call().arg(0), uint32_t{D::kTextKind});
    EXPECT_EQ(window.last_call().arg(1), 86u);
    EXPECT_EQ(zadove_bits_to_float(window.last_call().arg(2)), 20.0f);
    EXPECT_EQ(zadove_bits_to_float(window.last_call().arg(4)), -0.5f);
    EXPECT_EQ(get(kWork, W::text), kText);
    EXPECT_EQ(obj(kText).get(GameObject::draw_group), 1);
    // The count runs over all five rows, so exactly one of them resets the stage progress.
    EXPECT_EQ(reset.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), D::kPieceId);
    EXPECT_EQ(get(kWork, W::piece), 0x80306000u);
    // One attachment is for the window and one for the piece.
    EXPECT_EQ(attach.call_count(), 2u);

    // No window could be made: nothing is hung on the board.
    window.returns(0);
    // A set text_made would skip the window altogether, as in the fourth row, and the failure
    // would not be reached. Frame 35 and menu entry 0 carry over from the last row, so they are
    // not written again.
    put(kWork, W::text_made, 0u);
    put(kWork, W::text, 0u);
    put(G, GameGlobals::stage_flags, 1u);
    caller.call(menu_board_button, kChild);
    EXPECT_EQ(attach.call_count(), 2u);
    EXPECT_EQ(get(kWork, W::text), 0u);
}

TEST_P(MenuBoardTest, BoardInputChoosesASideOncePerPushAndConfirmsIt) {
    FakeFunction& paint = replace<text_window_glyph_paint>("paint");
    FakeFunction& forget = replace<stage_extra_entry_forget>("forget");
    put(kWork, W::text, kText);
    put(kWork, W::partner, kPartner);
    const uint32_t latch = base + D::kStickLatch, selection = base + D::kSelection;
    wr<uint32_t>(rdram(), selection, D::kRight);
    // The rows form one sequence: selection and latch carry over from each to the next, so their
    // order matters. A push counts beyond 30 either way: -31 moves, 30 does not. The confirm in
    // the first row is ignored because the push ends the frame. The sound of a confirm depends on
    // the side: kChooseSound for left, kBackSound for right.
    const struct {
        int8_t stick;
        uint16_t buttons;
        uint32_t selection, latch;
        std::vector<uint32_t> sounds;
        uint8_t board_sub;
    } rows[] = {
        {-31, D::kConfirm, D::kLeft, 1, {D::kStepSound}, 1},  // a push moves and ends the frame
        {-60, 0, D::kLeft, 1, {}, 1},                         // held: no more
        {30, 0, D::kLeft, 0, {}, 1},                          // the dead zone frees it
        {-40, 0, D::kLeft, 1, {}, 1},                         // the same side: nothing moves
        {0, D::kStart, D::kLeft, 0, {D::kChooseSound}, 5},
        {90, 0, D::kRight, 1, {D::kStepSound}, 1},
        {0, D::kConfirm, D::kRight, 0, {D::kBackSound}, 5},
    };
    for (const auto& row : rows) {
        // Unlike the latch and the selection, the board's sub-state and the partner's go word are
        // put back for each row, so a 5 or a 1 can only come from this call.
        obj(kBoard).set(GameObject::sub_state, 1);
        put(kPad, PadState::stick_x, row.stick);
        put(kPad, PadState::pressed, row.buttons);
        put(kPartnerWork, game::MenuBoardPartnerWork::go, 0u);
        const size_t before = sound->call_count();
        caller.call(menu_board_input, kBoard);
        EXPECT_EQ(rd<uint32_t>(rdram(), selection), row.selection) << int{row.stick};
        EXPECT_EQ(rd<uint32_t>(rdram(), latch), row.latch) << int{row.stick};
        std::vector<uint32_t> sounds;
        for (size_t i = before; i < sound->call_count(); i++) sounds.push_back(sound->calls()[i].arg(0));
        EXPECT_EQ(sounds, row.sounds) << int{row.stick};
        EXPECT_EQ(obj(kBoard).get(GameObject::sub_state), row.board_sub) << int{row.stick};
        if (row.board_sub == 5) {
            EXPECT_EQ(get(kWork, W::result), static_cast<int32_t>(row.selection));
            EXPECT_EQ(get(kPartnerWork, game::MenuBoardPartnerWork::go), 1u);
        }
    }
    EXPECT_EQ(forget.call_count(), 1u);
    // Two rows change the side, which makes two paints for each change. Calls 0 and 2 begin the
    // pairs, and their third argument follows the side: 0 for left, kSideGlyphX for right. Holding
    // the stick or pushing towards the side already chosen paints nothing.
    EXPECT_EQ(paint.call_count(), 4u);
    EXPECT_EQ(paint.calls()[0].arg(1), uint32_t{D::kSelectGlyph});
    EXPECT_EQ(paint.calls()[0].arg(2), 0u);
    EXPECT_EQ(paint.calls()[2].arg(2), D::kSideGlyphX);
    // Without a partner or a text line the board still takes the choice.
    put(kWork, W::partner, 0u);
    put(kWork, W::text, 0u);
    put(kPad, PadState::stick_x, int8_t{-90});
    // Two calls are needed. The confirm from the last row is still in the pad here, but the push
    // ends the frame before it is looked at, so it has to be given again with the stick at rest.
    caller.call(menu_board_input, kBoard);
    put(kPad, PadState::stick_x, int8_t{0});
    put(kPad, PadState::pressed, D::kConfirm);
    caller.call(menu_board_input, kBoard);
    EXPECT_EQ(get(kWork, W::result), 1);
    // The side did change, from right to left, but with no text line there is nothing to paint on
    // and the count stays at 4.
    EXPECT_EQ(paint.call_count(), 4u);
}

TEST_P(MenuBoardTest, ConfirmOrCancelLeavesForTheRecordOrTheTitleWithTheSettingsReset) {
    FakeFunction& request = replace<game_state_change_request>("request");
    FakeFunction& save = replace<save_data_write>("save");
    const uint32_t area = GameGlobals::save_area.at(G);
    // Each of the three buttons leaves the menu. The target comes from record_mode first: 0 goes
    // to the title even with layout 1, and otherwise the layout picks between the wide and the
    // plain record state.
    const struct {
        uint16_t buttons;
        uint32_t mode_word, layout;
        uint32_t state;
    } rows[] = {{0, 0, 0, 0},
                {D::kConfirm, 1, 1, D::kWideRecordState},
                {D::kCancel, 1, 0, D::kRecordState},
                {D::kStart, 0, 1, D::kTitleState}};
    for (const auto& row : rows) {
        obj(kChild).set(GameObject::mode, 1).set(GameObject::sub_state, 1);
        put(kPad, PadState::pressed, row.buttons);
        put(G, GameGlobals::record_mode, row.mode_word);
        // The layout is bit 26 of the word. The 0x30000000 ends up as 0x30 in the byte read back
        // below as sound_option, so its clearing can be seen.
        put(area, game::SaveArea::option_word, row.layout << 26 | 0x30000000u);
        put(G, GameGlobals::stage_mode, 0x100);
        // The flags and progress bytes start with their bits set, so the checks catch a reset that
        // clears too many bits as well as one that clears too few.
        put(G, GameGlobals::stage_flags, 0xFFFFFFFFu);
        put(G, GameGlobals::stage_flags_ready, 0x1FFu);
        for (uint32_t i = 0; i < 5; i++) put(area, game::SaveArea::stage_param_counts[i], uint16_t{7});
        for (uint32_t i = 0; i < 4; i++) put(area, game::SaveArea::progress_bytes[i], uint8_t{0xFF});
        put(kWork, W::result, 9);
        const size_t requests = request.call_count(), saves = save.call_count();
        caller.call(menu_board_confirm_or_cancel, kChild);
        // Without a button the routine must leave everything as it is, including the 9 in the
        // result, so the checks for a choice are skipped.
        if (row.buttons == 0) {
            EXPECT_EQ(request.call_count(), requests);
            EXPECT_EQ(get(kWork, W::result), 9);
            continue;
        }
        expect_state(kChild, 4, 5, "after the choice");
        EXPECT_EQ(get(kWork, W::result), 0);
        ASSERT_EQ(request.call_count(), requests + 1);
        EXPECT_EQ(request.last_call().arg(2), row.state);
        const bool title = row.mode_word == 0;
        EXPECT_EQ(save.call_count() - saves, title ? 1u : 0u);
        EXPECT_EQ(get(G, GameGlobals::stage_mode), title ? 0x102 : 0x100);
        // The reset clears only bits 6, 7, 14, 15 and 16, which together are 0x1C0C0. All the
        // other stage flags must survive.
        EXPECT_EQ(get(G, GameGlobals::stage_flags), title ? 0xFFFE3F3Fu : 0xFFFFFFFFu);
        // The low eight bits are cleared and bit 8 is kept: 0x1FF becomes 0x100.
        EXPECT_EQ(get(G, GameGlobals::stage_flags_ready), title ? 0x100u : 0x1FFu);
        EXPECT_EQ(get(area, game::SaveArea::sound_option) & 0x30, title ? 0 : 0x30);
        EXPECT_EQ(get(area, game::SaveArea::stage_param_counts[4]), title ? 0 : 7);
        // The progress bytes are cleared in part: the first loses its top two bits, the second its
        // top four, and the last two become 0. On the way to a record state all four stay at 0xFF.
        EXPECT_EQ(get(area, game::SaveArea::progress_bytes[0]), title ? 0x3F : 0xFF);
        EXPECT_EQ(get(area, game::SaveArea::progress_bytes[1]), title ? 0x0F : 0xFF);
        EXPECT_EQ(get(area, game::SaveArea::progress_bytes[2]), title ? 0 : 0xFF);
        EXPECT_EQ(get(area, game::SaveArea::progress_bytes[3]), title ? 0 : 0xFF);
    }
    EXPECT_EQ(save.last_call().arg(0), 1u);
}

TEST_P(MenuBoardTest, TitleFindsThePartnerWaitsForTheBellAndShowsTheText) {
    FakeFunction& find = replace<object_find_by_kind>("find").returns(kPartner);
    caller.call(menu_board_find_partner, kChild);
    EXPECT_EQ(find.last_call().arg(0), uint32_t{D::kPartner});
    // The link goes both ways: the partner's work learns which object found it, and the board's
    // work keeps the partner, through which menu_board_input later sets the go word.
    EXPECT_EQ(get(kPartnerWork, game::MenuBoardPartnerWork::finder), kChild);
    EXPECT_EQ(get(kWork, W::partner), kPartner);
    expect_state(kChild, 1, 2, "partner found");
    find.returns(0);
    put(kWork, W::partner, 0u);
    // The sub-state is put back to 0 so that the step to 2 is seen again. A search that finds
    // nothing must not hold the title up; the partner simply stays 0.
    obj(kChild).set(GameObject::sub_state, 0);
    caller.call(menu_board_find_partner, kChild);
    EXPECT_EQ(get(kWork, W::partner), 0u);
    expect_state(kChild, 1, 2, "no partner");

    replace<sound_args_pan>("pan");
    // The title only polls the bell word in the board's work. While it is 0 the state does not
    // change, so something else has to set it.
    caller.call(menu_board_wait_bell, kChild);
    expect_state(kChild, 1, 2, "no bell yet");
    put(kWork, W::bell, 1u);
    caller.call(menu_board_wait_bell, kChild);
    expect_state(kChild, 1, 3, "the bell");
    EXPECT_EQ(sound->last_call().arg(0), D::kBellSound);
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(get(game::Rumble::decay[0]), 1);

    replace<text_window_create>("window").returns(kText);
    replace<object_child_attach>("attach");
    put(G, GameGlobals::stage_flags, 0u);
    // 200 calls are more than the wait of 180, so if frames without slot flags were counted, the
    // text would already be up here.
    for (int i = 0; i < 200; i++) caller.call(menu_board_title_wait, kChild);
    expect_state(kChild, 1, 3, "no slot flags, no count");
    put(G, GameGlobals::stage_flags, 2u);
    // The count starts only now: 179 calls keep waiting and the next one, the 180th, shows the
    // text.
    for (int i = 0; i < 179; i++) caller.call(menu_board_title_wait, kChild);
    expect_state(kChild, 1, 3, "counting");
    caller.call(menu_board_title_wait, kChild);
    expect_state(kChild, 1, 4, "the text shown");
    EXPECT_EQ(get(kWork, W::text), kText);
    // This is the same mark that menu_board_button tests before it opens a window, so once the
    // title has shown the text, the button does not make a second one.
    EXPECT_EQ(get(kWork, W::text_made), 1u);
}

TEST_P(MenuBoardTest, PieceDriftsInRestsAndGrowsBack) {
    wr<float>(rdram(), base + D::kPieceScale, 2.0f);
    wr<float>(rdram(), base + D::kPieceStepX, 1.0f);
    wr<float>(rdram(), base + D::kPieceStepY, 0.5f);
    wr<float>(rdram(), base + D::kPieceStopX, 4.0f);
    wr<float>(rdram(), base + D::kPieceStopY, -1.0f);
    // The sine takes degrees, with the argument in f12 and the result in f0. A real sine is needed
    // because the size the piece grows back to is checked below.
    replace<angle_sine>("sine").does([](uint8_t*, zadove_context* c) {
        c->f0.fl = static_cast<float>(std::sin(c->f12.fl * 3.14159265358979 / 180.0));
    });
    // The set-up gives the starting speed of -5 but is called here without the init, so the first
    // state is set by hand.
    caller.call(menu_board_piece_set_up, kChild);
    int frames = 0;
    obj(kChild).set(GameObject::sub_state, 1);
    // The limit of 50 frames turns a piece that never comes to rest into a failed check and not an
    // endless loop.
    while (obj(kChild).get(GameObject::sub_state) == 1 && frames < 50)
        caller.call(menu_board_piece_drift, kChild), frames++;
    EXPECT_EQ(frames, 9) << "-5 to 4 by 1";
    expect_state(kChild, 4, 2, "at rest");
    EXPECT_EQ(obj(kChild).get(GameObject::kind_timer), 20);
    // The piece comes to rest at scale 0 and grows from there over the 20 frames of kind_timer,
    // back to the full kPieceScale.
    EXPECT_EQ(obj(kChild).get(GameObject::local_scale, 0), 0.0f);
    obj(kChild).set(GameObject::motion_index, 5);
    for (int i = 0; i < 19; i++) caller.call(menu_board_piece_rest, kChild);
    expect_state(kChild, 4, 2, "resting");
    caller.call(menu_board_piece_rest, kChild);
    expect_state(kChild, 4, 3, "settled");
    // The scale comes out of a float sine, so it is compared with a small tolerance.
    EXPECT_NEAR(obj(kChild).get(GameObject::local_scale, 1), 2.0f, 1e-5f);
    EXPECT_EQ(obj(kChild).get(GameObject::motion_index), 0);
    // Since menu_board_set_state clears kind_word, a 1 found here has to be written after the
    // change of state; the other way round it would be lost.
    EXPECT_EQ(obj(kChild).get(GameObject::kind_word), 1);
}

// One run is at the link address, where unadjusted addresses would still work; the other is
// elsewhere, where the overlay's references hold only if they follow the load address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MenuBoardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
