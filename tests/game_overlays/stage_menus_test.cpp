// The stage controller's menu page and menu, moved with a fake pad.
#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_scene_fixture.h"

namespace stage_scene_test {
namespace {

// Calls the menu page, the menu and the two fades with a fake pad, then checks the cursor, the
// latch, the game's globals and the order in which the logged neighbours ran. Input on a page
// passes two gates: menu_delay must have reached 65, and stick_latch must be 1 for a move, which
// clears it. The page fixture presets the delay, fills the page tables with numbers worked out
// from page and entry, and arms the latch before each push, so a test that wants a held stick
// calls the page without pushing.
class MenuPageTest : public StageSceneTest {
protected:
    static constexpr uint32_t kMenu = 0x80190100, kPage = 2;
    MenuPageTest() {
        make<StageMenuRecord>(kMenu);
        for (uint32_t page = 0; page < 6; page++) {
            for (uint32_t i = 0; i < 4; i++) {
                // Each page has four 16-bit codes, 8 bytes in all; page 2's entry 3 holds 23.
                mem().write<int16_t>(at(StageCtlOverlay::menu_page_codes) + 8 * page + 2 * i,
                                     static_cast<int16_t>(10 * page + i));
                for (uint32_t c = 0; c < 3; c++) {
                    // A page takes 48 bytes: four entries of three floats. The last component of
                    // page 2's entry 3 holds 200 + 30 + 2 = 232, a number no other place has.
                    mem().write<float>(at(StageCtlOverlay::menu_page_positions) + 48 * page + 12 * i + 4 * c,
                                       static_cast<float>(100 * page + 10 * i + c));
                }
            }
            mem().write<uint32_t>(at(StageCtlOverlay::menu_page_steps) + 4 * page, 0x50 + page);
        }
        set_work(StageCtlWork::menu_delay, 65.0f);
        // The byte is the highest open entry, not a count: 3 opens all four.
        open_entries(3);
    }
    void open_entries(uint8_t n) { put(GameGlobals::kAddress, GameGlobals::open_menu_entries, n); }
    void page(uint32_t c = kPage) { caller.call(stage_controller_menu_page, kObject, kMenu, c); }
    int32_t cursor() const { return get(kMenu, StageMenuRecord::cursor); }
    void push(int8_t y) {
        set_work(StageCtlWork::stick_latch, 1);
        stick(0, y);
        page();
    }
};

// Five moves in all: from 0 to 1, 2 and 3, round to 0 and back to 3. A push of 5 either way lies
// inside the dead zone; 6 is enough to count.
TEST_P(MenuPageTest, TheStickMovesTheCursorOncePerPushAndWrapsAtTheOpenEntries) {
    push(6);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(work(StageCtlWork::stick_latch), 0);
    page();  // still held, latch clear
    EXPECT_EQ(cursor(), 1);
    push(6);
    push(6);
    EXPECT_EQ(cursor(), 3);
    push(6);
    EXPECT_EQ(cursor(), 0);
    push(-6);
    EXPECT_EQ(cursor(), 3);
    push(5);
    push(-5);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(calls("menu_cursor_moved"), 5u);
}

// A byte of 0 leaves entry 0 alone, so a push wraps straight back to it; 1 opens entries 0 and 1;
// 5 acts as 3 and opens all four.
TEST_P(MenuPageTest, TheOpenEntriesComeFromTheGameByteCappedAt3) {
    const struct {
        uint8_t byte;
        uint8_t closed[4];
        int32_t after_push;
    } cases[] = {{0, {0, 1, 1, 1}, 0}, {1, {0, 0, 1, 1}, 1}, {5, {0, 0, 0, 0}, 1}};
    for (const auto& c : cases) {
        open_entries(c.byte);
        put(kMenu, StageMenuRecord::cursor, 0);
        push(6);
        EXPECT_EQ(cursor(), c.after_push) << int(c.byte);
        for (uint32_t i = 0; i < 4; i++)
            EXPECT_EQ(get(kMenu, StageMenuRecord::entry_closed[i]), c.closed[i]) << int(c.byte) << " " << i;
    }
}

TEST_P(MenuPageTest, StartOrATakesTheEntryAndRecordsPageAndEntry) {
    for (uint16_t button : {PadButton::kStart, PadButton::kA}) {
        // Taking an entry sets the delay to 0, so it has to be put back to 65 before the second
        // button is tried.
        set_work(StageCtlWork::menu_delay, 65.0f);
        put(kMenu, StageMenuRecord::cursor, 2);
        press(button);
        page();
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_slot), kPage);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_sub_slot), 2);
        EXPECT_EQ(neighbour("menu_choice").last_call().arg(1), 10 * kPage + 2);
        EXPECT_EQ(neighbour("menu_choice").last_call().arg(2), kMenu);
        EXPECT_EQ(work(StageCtlWork::exit_lane_step), static_cast<int32_t>(0x50 + kPage));
        EXPECT_EQ(work(StageCtlWork::menu_delay), 0.0f);
    }
    EXPECT_EQ(
        logged({"sound514", "menu_rumble", "menu_choice"}),
        (std::vector<std::string>{"sound514", "menu_rumble", "menu_choice", "sound514", "menu_rumble", "menu_choice"}));
}

TEST_P(MenuPageTest, ANegativeEntryCodeCannotBeChosen) {
    // Entry 1 of the page gets the code -1. A refused choice leaves the delay at 65, so input
    // stays open.
    mem().write<int16_t>(at(StageCtlOverlay::menu_page_codes) + 8 * kPage + 2, -1);
    put(kMenu, StageMenuRecord::cursor, 1);
    press(PadButton::kStart);
    page();
    EXPECT_EQ(calls("menu_choice"), 0u);
    EXPECT_EQ(calls("sound514"), 0u);
    EXPECT_EQ(work(StageCtlWork::menu_delay), 65.0f);
}

// From 0 the delay shuts out 65 calls and the 66th moves the cursor, which matches the 65 the
// fixture presets. The positions and closed flags are written on the shut-out calls too: index 11
// is entry 3's last component, 232.
TEST_P(MenuPageTest, For65CallsAfterAChoiceInputIsIgnoredButPositionsAndFlagsAreWritten) {
    set_work(StageCtlWork::menu_delay, 0.0f);
    open_entries(1);
    press(PadButton::kStart);
    for (int i = 0; i < 65; i++) push(6);
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(calls("menu_choice"), 0u);
    EXPECT_EQ(get(kMenu, StageMenuRecord::entry_positions[3 * 3 + 2]), 100.0f * kPage + 32.0f);
    EXPECT_EQ(get(kMenu, StageMenuRecord::entry_closed[2]), 1);
    push(6);
    EXPECT_EQ(cursor(), 1);
}

TEST_P(MenuPageTest, ThePageRoutinesPassTheirPageNumbers) {
    // Each wrapper is known by its first position: entry 0 of page n holds 100 times n.
    const std::pair<zadove_func_ptr, uint32_t> pages[] = {{stage_controller_menu_page_0, 0},
                                                          {stage_controller_menu_page_3, 3},
                                                          {stage_controller_menu_page_4, 4},
                                                          {stage_controller_menu_page_5, 5}};
    for (auto [routine, number] : pages) {
        caller.call(routine, kObject, kMenu);
        EXPECT_EQ(get(kMenu, StageMenuRecord::entry_positions[0]), 100.0f * number);
    }
}

// A type of its own keeps these tests clear of the page fixture's constructor, so no page tables
// are filled for them.
class MenuTest : public StageSceneTest {};

TEST_P(MenuTest, StartOrARunsTheEntryUnderTheCursorThenRemembersIt) {
    const struct {
        int32_t entry;
        std::vector<std::string> calls;
        uint8_t sub_state;
    } cases[] = {
        {0, {"load_saved_game", "remove_cursor", "set_state"}, 9},
        {1, {"clear_stage_flags", "create_fade", "remove_cursor", "set_state"}, 0},
        {2, {"create_fade", "remove_cursor", "set_state"}, 13},
        {3, {"clear_one_shots", "create_fade", "remove_cursor", "set_state"}, 10},
    };
    for (const auto& c : cases) {
        log.clear();
        put(kObject, GameObject::sub_state, 0);
        set_work(StageCtlWork::menu_entry, c.entry);
        // Even entries are taken with Start and odd ones with A, so both buttons are covered in
        // one pass.
        press(c.entry % 2 ? PadButton::kA : PadButton::kStart);
        run(stage_controller_menu_input);
        std::vector<std::string> expected = c.calls;
        expected.insert(expected.end(), {"sound515", "confirm_rumble"});
        EXPECT_EQ(logged({"load_saved_game", "clear_stage_flags", "clear_one_shots", "create_fade", "remove_cursor",
                          "set_state", "sound515", "confirm_rumble"}),
                  expected)
            << c.entry;
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub_state) << c.entry;
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::last_menu_entry), c.entry);
    }
    EXPECT_EQ(work(StageCtlWork::frame_timer), 39.0f);  // entry 0's wait
}

// The cursor goes up with the stick pushed up and down with it pushed
// down, round the four entries, once a push: the latch comes back only
// near the centre.
TEST_P(MenuTest, TheStickMovesTheMenuCursorRoundItsFourEntriesOncePerPush) {
    const struct {
        int8_t y;
        uint8_t latch;
        int32_t from, to;
        bool moved;
    } cases[] = {
        {6, 1, 2, 1, true},  {6, 1, 0, 3, true},   {-6, 1, 1, 2, true}, {-6, 1, 3, 0, true},  {127, 1, 1, 0, true},
        {6, 0, 2, 2, false}, {-6, 0, 2, 2, false}, {5, 1, 2, 2, false}, {-5, 0, 2, 2, false},
    };
    // A full push of 127 moves one entry, just as 6 does. A positive stick lowers the entry here,
    // while on a menu page it raises the cursor. With the latch at 0, a stick held at 6 neither
    // moves the cursor nor arms the latch again.
    for (const auto& c : cases) {
        log.clear();
        stick(0, c.y);
        set_work(StageCtlWork::stick_latch, c.latch);
        set_work(StageCtlWork::menu_entry, c.from);
        run(stage_controller_menu_stick);
        EXPECT_EQ(work(StageCtlWork::menu_entry), c.to) << int(c.y) << " from " << c.from;
        const std::vector<std::string> moved{"menu_cursor_sound", "sound516"};
        EXPECT_EQ(logged({"menu_cursor_sound", "sound516"}), c.moved ? moved : std::vector<std::string>{});
        // A move takes the latch; a stick near the centre gives it back.
        EXPECT_EQ(work(StageCtlWork::stick_latch), c.moved ? 0 : (c.y >= -5 && c.y <= 5 ? 1 : c.latch)) << int(c.y);
    }
    // The menu frame moves the cursor after the lane's routine, before the
    // list is written.
    log.clear();
    run(stage_controller_menu_frame);
    EXPECT_EQ(logged({"lane_state_routine", "menu_cursor_step", "scenery_list"}),
              (std::vector<std::string>{"lane_state_routine", "menu_cursor_step", "scenery_list"}));
    EXPECT_EQ(neighbour("menu_cursor_step").last_call().arg(0), kObject);
}

// Nine frames raise the level from 1 to 9 and run the scenery each time. The tenth takes the
// counter to 10, clears the exit flag and asks for the state; the scenery routines no longer run.
TEST_P(MenuTest, TheFadeOutWithTheSceneryHandsOverAfterTenFrames) {
    option(0);
    std::vector<float> levels;
    // f12 carries the first floating-point argument in the MIPS calling convention.
    on("fade_level", [&](uint8_t*, zadove_context* ctx) { levels.push_back(ctx->f12.fl); });
    run(stage_controller_fade_out_by_option, 9);
    EXPECT_EQ(levels, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(calls("scenery_list"), 9u);
    EXPECT_EQ(neighbour("lane_state_routine").last_call().arg(1), 20u);
    EXPECT_EQ(state_request->call_count(), 0u);
    log.clear();
    run(stage_controller_fade_out_by_option);
    EXPECT_EQ(log, (std::vector<std::string>{"clear_exit_flag"}));
    ASSERT_EQ(state_request->call_count(), 1u);
    EXPECT_EQ(state_request->last_call().arg(2), 41u);
    EXPECT_EQ(work(StageCtlWork::fade_counter), 10.0f);
}

TEST_P(MenuTest, BDoesNothingInTheMenu) {
    press(PadButton::kB);
    run(stage_controller_menu_input);
    EXPECT_TRUE(log.empty());
}

// Only the low three bits of the field count: 0xFFFB & 7 = 3. Values 0, 6 and 7 all end at entry
// 0, so calls are counted against the number before the case.
TEST_P(MenuTest, TheContinueDispatchFallsBackToEntry0OutsideStages1To5) {
    std::vector<zadove::test::FakeFunction*> routines;
    for (uint32_t i = 0; i < 6; i++) {
        routines.push_back(&fake(0x807F0000 + 0x10 * i, "continue"));
        mem().write<uint32_t>(at(StageCtlOverlay::continue_table) + 4 * i, 0x807F0000 + 0x10 * i);
    }
    const std::pair<uint16_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 0}, {7, 0}, {0xFFFB, 3}};
    for (auto [field, entry] : cases) {
        const size_t before = routines[entry]->call_count();
        put(SaveArea::kAddress, SaveArea::second_flags_high, field);
        run(stage_controller_continue_dispatch);
        EXPECT_EQ(routines[entry]->call_count(), before + 1) << field;
    }
}

// Starting from 12, two frames set no level and the next eleven give 10 minus the counter, 0 to
// 10. No state is asked for in those thirteen frames; the request comes on the fourteenth.
TEST_P(MenuTest, TheExitFadeHoldsClearToTenThenFadesAndAsksByTheExitRoute) {
    set_work(StageCtlWork::fade_counter, 12.0f);
    set_work(StageCtlWork::menu_result, 7);
    set_work(StageCtlWork::exit_lane_step, 33);
    std::vector<float> levels;
    on("fade_level", [&](uint8_t*, zadove_context* ctx) { levels.push_back(ctx->f12.fl); });
    run(stage_controller_exit_fade, 13);
    EXPECT_EQ(levels, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(state_request->call_count(), 0u);
    EXPECT_EQ(neighbour("lane_state_routine").last_call().arg(1), 33u);
    put(GameGlobals::kAddress, GameGlobals::stage_flags_ready, 1);
    run(stage_controller_exit_fade);
    ASSERT_EQ(state_request->call_count(), 1u);
    EXPECT_EQ(state_request->last_call().arg(1), 6u);
    EXPECT_EQ(state_request->last_call().arg(2), 2u);
    // The index 7 is the place in the request; the value 7 is the menu_result put above.
    EXPECT_EQ(get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::request_values[7]), 7);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MenuPageTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MenuTest, kLoadAddresses);

}  // namespace
}  // namespace stage_scene_test
