// The stage controller's kind entry and first frame at two load addresses:
// the start-up by controller presence and StageMode, the common set-up
// with its loads, start values and init list, and the state setter.
#include <map>
#include <string>
#include <vector>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/pad.h"
#include "stage_controller_fixture.h"

namespace stage_test {
namespace {

// Starts the controller in each mode and checks the state it ends in, the values it sets and the
// order of its steps. Fakes for the init list, spawners and mode routines append their names to
// one log, calls, so order across different routines can be compared. start() sets the pads and
// mode and then calls through the object's state routine, as the dispatcher's outcome depends on
// both. The addresses in table row 1 are markers that the tests compare with the object's new
// state routine.
constexpr uint32_t kStateRoutines = 0x807E0000;  // StageStateTable row 1, column s: kStateRoutines + 4 s

class StageStartupTest : public StageControllerTest {
protected:
    StageStartupTest() {
        for (uint32_t s = 0; s < StageCtlOverlay::kStateRowWords; s++) {
            // Row 0 is skipped by adding one full row of words. Column 6 then holds 0x807E0018, so
            // a state routine found later tells its column.
            mem().write<uint32_t>(at(StageCtlOverlay::state_table) + 4 * (StageCtlOverlay::kStateRowWords + s),
                                  kStateRoutines + 4 * s);
        }
        for (uint32_t i = 0; i < StageCtlOverlay::kInitListEntries; i++) {
            auto& r = routine("init " + std::to_string(i));
            // The index is captured by value, as the routine runs long after the loop has ended.
            r.does([this, i](uint8_t*, zadove_context*) { calls.push_back("init " + std::to_string(i)); });
            mem().write<uint32_t>(at(StageCtlOverlay::init_list) + 4 * i, r.addr());
        }
        for (auto [link, name] : std::vector<std::pair<uint32_t, std::string>>{
                 {game::function_address<stage_controller_menu_setup>, "menu set-up"}}) {
            untranslated(link, name).does([this, name](uint8_t*, zadove_context*) { calls.push_back(name); });
        }
        for (auto [fake, name] :
             {std::pair{&replace<stage_controller_set_background_colours>("colour step"), "colour step"},
              {&replace<stage_controller_set_fade_level>("fade level"), "fade level"},
              {&replace<stage_controller_lane_view>("lane view"), "lane view"},
              {&replace<stage_controller_menu_setup>("menu set-up"), "menu set-up"},
              {&replace<stage_controller_mode_3_dispatch>("mode-3 stage"), "mode-3 stage"}}) {
            fake->does([this, name = std::string(name)](uint8_t*, zadove_context*) { calls.push_back(name); });
        }
        // The spawners need the object core's kinds, the stage routines
        // the stage steps: stood in for here.
        for (auto [fn, name] : std::vector<std::pair<uint32_t, std::string>>{
                 {game::address_of<stage_controller_default_setup>(), "default set-up"},
                 {game::address_of<stage_controller_mode_3_dispatch>(), "mode-3 stage"},
                 {game::address_of<stage_controller_mode_1_dispatch>(), "mode-1 stage"}}) {
            replace(fn, name).does([this, name](uint8_t*, zadove_context*) { calls.push_back(name); });
        }
        // The spawners only log here, so a start-up leaves no child objects behind.
        replace<stage_controller_spawn_fixed_children>("companions").does([this](uint8_t*, zadove_context*) {
            calls.push_back("companions");
        });
        replace<stage_controller_spawn_marker>("marker").does(
            [this](uint8_t*, zadove_context*) { calls.push_back("marker"); });
        replace<stage_controller_spawn_cursor>("cursor").does(
            [this](uint8_t*, zadove_context*) { calls.push_back("cursor"); });
        replace<stage_controller_place_cursor>("place cursor").does([this](uint8_t*, zadove_context*) {
            calls.push_back("place cursor");
        });
        replace<stage_controller_ensure_badge>("cue child").does([this](uint8_t*, zadove_context*) {
            calls.push_back("cue child");
        });
        // A recognisable address that must end up in the object's kind_desc.
        replace<resource_set_kind_desc>("kind resources").returns(0x80190000);
        replace<stage_words_reset>("per-stage reset").does([this](uint8_t*, zadove_context*) {
            calls.push_back("reset");
        });
        replace<stage_desc_keep_all_set>("descriptor flags");
        sound_scene = &replace<sound_request_scene>("sound scene");
        // Cleared so that a value in camera_tracks can only have been copied after descriptor 7's
        // load filled this slot.
        mem().write<uint32_t>(table_slot_address(17), 0);  // written by the loads
    }
    uint32_t table_slot_address(uint32_t slot) const { return at(StageCtlOverlay::stage_data_tables) + 4 * slot; }
    // Writes the dispatcher's address each time, because a start-up replaces the state routine
    // with its table entry. Pads and mode must be in place before the call.
    void start(uint8_t pads, int32_t mode) {
        put(PadMgr::kAddress, PadMgr::connected, pads);
        put(GameGlobals::kAddress, GameGlobals::stage_mode, mode);
        put(kObject, GameObject::state_routine, game::address_of<stage_controller_start_dispatch>());
        caller.call_addr(get(kObject, GameObject::state_routine), kObject);
    }
    // Tells whether a step ran at all, not when; order needs a comparison of the whole log.
    bool called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }

    std::vector<std::string> calls;
    zadove::test::FakeFunction* sound_scene = nullptr;
};

TEST_P(StageStartupTest, TheKindEntryAnswersTheDispatcherOfTheLoadedImageOnlyForItsKind) {
    // The entry is given the address of a kind halfword and compares that alone.
    mem().write<uint16_t>(0x80190000, 0x40EB);
    EXPECT_EQ(call_u32(stage_controller_entry, 0x80190000u), game::address_of<stage_controller_start_dispatch>());
    // The result must follow the load address: with the image at 0x80600000 it is 0x80612CB0.
    EXPECT_EQ(game::address_of<stage_controller_start_dispatch>(), base + 0x12CB0);
    mem().write<uint16_t>(0x80190000, 0x40EC);
    EXPECT_EQ(call_u32(stage_controller_entry, 0x80190000u), 0u);
}

TEST_P(StageStartupTest, EachStartUpEndsInItsSubStateOfRowOne) {
    // One start-up and its expected outcome. own_step is a name from the log that the chosen path
    // must have written.
    struct Case {
        uint8_t pads;
        int32_t mode;
        uint8_t sub_state;
        bool scene_22, stage_reset;
        const char* own_step;
    };
    // With bit 0 of the pads clear, the mode does not matter and sub-state 12 follows. With it
    // set, modes 1 and 3 lead to 6, mode 2 to 8, and the rest, including 4 and -1, to 4.
    for (const Case c : {Case{0x1, 1, 6, false, false, "mode-1 stage"}, Case{0x1, 3, 6, false, false, "mode-3 stage"},
                         Case{0x1, 2, 8, true, true, "menu set-up"}, Case{0x1, 0, 4, true, true, "marker"},
                         Case{0x1, 4, 4, true, true, "marker"}, Case{0x1, -1, 4, true, true, "marker"},
                         Case{0xE, 1, 12, true, false, "cue child"}, Case{0x0, 3, 12, true, false, "cue child"}}) {
        SCOPED_TRACE(::testing::Message() << "pads " << int(c.pads) << ", mode " << c.mode);
        // Each case starts from a new object, heap and log, so nothing the previous start-up left
        // can satisfy its checks.
        make<GameObject>(kObject).set(GameObject::kind_code, StageCtlOverlay::kKindCode);
        put(kObject, GameObject::gfx, kGfx);
        caller.call(heap_init);
        put(MainLoop::image_block, 0u);
        calls.clear();
        // The fake counts across all cases, so only the difference belongs to this one.
        const size_t scenes = sound_scene->call_count();
        // Both start at values other than the expected 0 and 2, so the closing step has to write
        // them.
        put(GameGlobals::kAddress, GameGlobals::freeze_level, 3);
        put(FrameBuild::retraces_per_frame, 1);
        start(c.pads, c.mode);
        EXPECT_EQ(get(kObject, GameObject::mode), 1);
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub_state);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kStateRoutines + 4u * c.sub_state)
            << "the dispatcher never runs again";
        EXPECT_EQ(sound_scene->call_count() - scenes, c.scene_22 ? 1u : 0u);
        // Without a request in this case, the last call would belong to an earlier one or not
        // exist.
        if (c.scene_22) {
            EXPECT_EQ(sound_scene->last_call().arg(0), 22u);
        }
        EXPECT_EQ(called("reset"), c.stage_reset);
        EXPECT_TRUE(called(c.own_step));
        EXPECT_NE(work(), 0u);
        // The closing step after every path.
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 0);
        EXPECT_EQ(get(FrameBuild::retraces_per_frame), 2);
    }
}

TEST_P(StageStartupTest, TheMenuStartUpRestoresTheLastChosenEntry) {
    // The entry has to travel from the globals into the work record, which is newly made by the
    // start-up.
    put(GameGlobals::kAddress, GameGlobals::last_menu_entry, 3);
    put(GameGlobals::kAddress, GameGlobals::stage_slot, 4);  // cleared by the reset
    start(0x1, 2);
    EXPECT_EQ(get(work(), StageCtlWork::menu_entry), 3);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_slot), 0);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::open_menu_entries), 3);
    // Contrast with mode 1, where the common set-up leaves 30 here.
    EXPECT_EQ(get(work(), StageCtlWork::fade_counter), 0.0f) << "the mode-2 path leaves the fade to its set-up";
}

TEST_P(StageStartupTest, TheCommonSetUpLoadsTheCompanionsSetsItsStartValuesAndRunsTheInitList) {
    start(0x1, 1);
    const uint32_t w = work();
    EXPECT_EQ(get(kObject, GameObject::work_release), game::address_of<stage_controller_work_release>());
    EXPECT_EQ(get(w, StageCtlWork::stage_data_tables), at(StageCtlOverlay::stage_data_tables));
    // Descriptors 6, 5, 7, 8 in that order, into their base words and slots.
    EXPECT_EQ(loaded, (std::vector<uint32_t>{6, 5, 7, 8}));
    for (const auto& call : load->calls()) EXPECT_EQ(call.arg(1), kObject);
    // Each descriptor maps to its index in overlay_bases and its slot in the table list.
    // Descriptor 6 loads at 0x80746000, which goes into base word 12, while its entry's result
    // 0x80746800 goes into slot 16.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> slots = {
        {6, {12, 16}}, {5, {13, 12}}, {7, {14, 17}}, {8, {15, 13}}};
    for (auto [k, word_slot] : slots) {
        EXPECT_EQ(get(w, StageCtlWork::overlay_bases[word_slot.first]), data_base(k));
        EXPECT_EQ(table_slot(word_slot.second), data_base(k) + kDataTableOffset);
    }
    EXPECT_EQ(get(w, StageCtlWork::camera_tracks), table_slot(17));
    EXPECT_EQ(get(w, StageCtlWork::next_lane), -100);
    EXPECT_EQ(get(w, StageCtlWork::previous_lane), -100);
    EXPECT_EQ(get(w, StageCtlWork::current_lane), -1);
    EXPECT_EQ(get(w, StageCtlWork::release_lane), -100);
    EXPECT_EQ(get(w, StageCtlWork::stage_angles[0]), 2.0f);
    EXPECT_EQ(get(w, StageCtlWork::stage_translation[1]), -70.0f);
    EXPECT_EQ(get(w, StageCtlWork::stage_translation[2]), 50.0f);
    EXPECT_EQ(get(w, StageCtlWork::fade_counter), 30.0f);
    for (int l = 0; l < 12; l++) EXPECT_EQ(get(w, StageCtlWork::lane_state[l]), StageCtlWork::kLaneOpen);
    // The init list in order, after the companions, before the stage routine.
    std::vector<std::string> expected = {"companions"};
    for (int i = 0; i < 14; i++) expected.push_back("init " + std::to_string(i));
    expected.insert(expected.end(), {"mode-1 stage", "colour step", "fade level"});
    EXPECT_EQ(calls, expected);
    // Both banks empty and the display hook installed.
    EXPECT_EQ(display_list(StageCtlWork::list_bank_address(w, 0), StageCtlWork::list_bank_address(w, 0) + 8)[0].first,
              0xB8000000u);
    EXPECT_EQ(display_list(StageCtlWork::list_bank_address(w, 1), StageCtlWork::list_bank_address(w, 1) + 8)[0].first,
              0xB8000000u);
    // The hook must be the address inside the loaded image, since the display record is called
    // through it directly.
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<stage_controller_draw_hook>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), at(StageCtlOverlay::display_record));
    EXPECT_EQ(get(kObject, GameObject::kind_desc), 0x80190000u);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
}

TEST_P(StageStartupTest, AnEmptyInitListWordIsSkipped) {
    // Entries 4 and 6 must both still run, which shows that a zero word is a gap and not the end
    // of the list.
    mem().write<uint32_t>(at(StageCtlOverlay::init_list) + 4 * 5, 0);
    start(0x1, 1);
    EXPECT_FALSE(called("init 5"));
    EXPECT_TRUE(called("init 4"));
    EXPECT_TRUE(called("init 6"));
}

TEST_P(StageStartupTest, TheStateSetterKeepsTheLowBytesAndTakesTheTableEntry) {
    make<GameObject>(kObject);
    // 0x101 is cut to 1 and 0x20B to 0x0B, which is 11. The table must be indexed with the cut
    // values, giving row 1, column 11 at byte offset 44; the full ones would point far outside the
    // row.
    caller.call(stage_controller_set_state, kObject, 0x101u, 0x20Bu);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 11);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kStateRoutines + 44u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageStartupTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
