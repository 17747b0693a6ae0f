// The pop-up panel at its link address and elsewhere: the open service of
// its pool of one, the frame and number children, the placement that keeps
// its size on screen, the pop-up sizes, the wait for a button and the
// removal that gives the game and the camera back.
#include <bit>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/popup_panel.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::PadState;
using game::PopupPanelOverlay;
using game::PopupPanelWork;
using game::ViewRecord;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC622B0;
constexpr uint32_t kLink = 0x805154A0;
// Three object records that the fakes hand out in place of objects from a real pool. They lie at
// fixed addresses, so a test can compare a returned pointer with a constant and look straight into
// the record.
constexpr uint32_t kPanel = 0x80300000, kFrame = 0x80301000, kNumber = 0x80302000;
constexpr uint32_t kCamera = 0x80303000, kView = 0x80303400, kPad = 0x80303800;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kFrameService = 0x807E0000;
constexpr uint32_t kNumbers = 0x80304000, kRequest = 0x80305000;

// Runs the panel's routines against fakes: SetUp loads the overlay at the parameter address, fills
// its tables and swaps the game calls for recorders. A test then calls open(), init() and frame()
// in that order, since open() runs the overlay's entry and init() installs the routine that
// frame() calls.
class PopupPanelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // The fakes are kept as pointers so that a test can change a result midway, count calls or
    // read the last arguments. They are null until SetUp has run.
    FakeFunction* pool = nullptr;
    FakeFunction* put_slot = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* frame_service = nullptr;
    FakeFunction* spawner = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* give_camera_back = nullptr;
    FakeFunction* hold_camera = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* jingle_start = nullptr;
    FakeFunction* jingle_update = nullptr;
    FakeFunction* jingle_stop = nullptr;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the panel's mode, so the order matters: 1 holds the game, 2 to 4 are the
        // pop-up, 5 waits for a button, 6 shrinks and 7 removes the panel. Mode 0 has no routine.
        const uint32_t routines[8] = {0,
                                      game::address_of<popup_panel_state_hold_game>(),
                                      game::address_of<popup_panel_state_overshoot>(),
                                      game::address_of<popup_panel_state_settle>(),
                                      game::address_of<popup_panel_state_grow_full>(),
                                      game::address_of<popup_panel_state_wait_button>(),
                                      game::address_of<popup_panel_state_close>(),
                                      game::address_of<popup_panel_state_gone>()};
        for (uint32_t m = 0; m < 8; m++)
            wr<uint32_t>(rdram(), base + PopupPanelOverlay::kStateTable + 4 * m, routines[m]);
        // The sizes and steps are sums of powers of two, so adding them gives no rounding and the
        // list of sizes can be compared exactly. Related entries differ, for example 0.5 for the
        // number at its making and 2.0 once placed, so that reading the wrong entry shows up.
        const std::pair<uint32_t, float> values[] = {{PopupPanelOverlay::kFrameZ, 0.5f},
                                                     {PopupPanelOverlay::kDepthNoNumbers, 3.0f},
                                                     {PopupPanelOverlay::kDepthNumbered, 4.0f},
                                                     {PopupPanelOverlay::kDepthNegative, 5.0f},
                                                     {PopupPanelOverlay::kNumberSizeAtMaking, 0.5f},
                                                     {PopupPanelOverlay::kStartSize, 0.25f},
                                                     {PopupPanelOverlay::kNumberSizePlaced, 2.0f},
                                                     {PopupPanelOverlay::kOvershootSize, 1.25f},
                                                     {PopupPanelOverlay::kOvershootGrowth, 0.5f},
                                                     {PopupPanelOverlay::kSettleSize, 0.75f},
                                                     {PopupPanelOverlay::kSettleShrink, 0.25f},
                                                     {PopupPanelOverlay::kFullGrowth, 0.125f},
                                                     {PopupPanelOverlay::kClosingSize, 0.25f},
                                                     {PopupPanelOverlay::kClosingShrink, 0.5f},
                                                     {PopupPanelOverlay::kFrameFactorsOption0, 3.0f},
                                                     {PopupPanelOverlay::kFrameFactorsOption0 + 4, 4.0f},
                                                     {PopupPanelOverlay::kFrameFactorsOther, 6.0f},
                                                     {PopupPanelOverlay::kFrameFactorsOther + 4, 8.0f}};
        for (const auto& [offset, value] : values) wr<float>(rdram(), base + offset, value);
        // Stage byte 2 (play index 1) has numbers; stage byte 0 has none.
        wr<uint8_t>(rdram(), game::StageDescSet::codes.at(GameGlobals::stage_descs.at(GameGlobals::kAddress), 1), 2);
        // The table holds four-byte pointers indexed by the stage byte, so stage byte 2 finds its
        // list at offset 8.
        wr<uint32_t>(rdram(), base + PopupPanelOverlay::kStageNumbers + 8, kNumbers);
        // Entry i holds 40 + i, which lets a result be traced back to its index: request value 2
        // gives 42.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kNumbers + 2u * i, static_cast<uint16_t>(40 + i));

        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        wr<uint32_t>(rdram(), kSlots + 4 * PopupPanelOverlay::kFrameSlot, kFrameService);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        // The speed starts away from zero so that the check for a stopped camera after the hold
        // step proves something.
        make<CameraRecord>(kCamera)
            .set(CameraRecord::centre, {100.0f, 50.0f, 500.0f})
            .set(CameraRecord::speed, {3.0f, 4.0f});
        // The eye's z equals the camera centre's z of 500, the case in which the placement test
        // expects a factor of exactly 1.
        make<ViewRecord>(kView).set(ViewRecord::tan_half_fov, 1.0f).set(ViewRecord::eye, 2, 500.0f);
        make<PadState>(kPad);
        make<GameObject>(kPanel).set(GameObject::hidden, 1);
        make<GameObject>(kFrame);
        // Starts hidden, so the check after the hold step shows that the panel itself brought the
        // number into view.
        make<GameObject>(kNumber).set(GameObject::hidden, 1);

        pool = &replace<pool_init>("pool set-up");
        put_slot = &replace<pointer_list_put>("put in slot");
        // No element is really taken: the fake returns the same panel record however often the
        // service is called. A test that opens more than once therefore makes the records afresh
        // where old contents would matter.
        create = &replace<pool_object_create>("pool create").returns(kPanel);
        replace<object_pending_add>("unlisted");
        frame_service = &fake(kFrameService, "frame child").returns(kFrame);
        spawner = &replace<text_window_create>("number spawner").returns(kNumber);
        destroy = &replace<object_destroy>("destroy");
        give_camera_back = &replace<player_camera_install>("camera to the play");
        hold_camera = &replace<camera_attach>("camera handler");
        replace<view_zoom_speed_set>("zoom speed");
        sound = &replace<sound_request_effect>("sound");
        // The result 3 is the column the panel must remember in its sound_column and pass on when
        // it updates or stops the jingle. It differs from 10, the value that stands for no jingle.
        jingle_start = &replace<sound_request_table_start_free>("table sound start").returns(3);
        jingle_update = &replace<sound_request_table_update>("table sound update");
        jingle_stop = &replace<sound_request_table_stop>("table sound stop");
        release = &replace<object_tree_release>("release subtree");
        replace<text_window_display_drop>("number display off");
    }

    // The service's request: (1, 2, 3) and the value; the entry first.
    uint32_t open(int32_t value, uint32_t option = 0) {
        // Running the entry here also clears the stored request, so what a test finds afterwards
        // comes from this opening and not from an earlier one.
        caller.call_addr(base);
        // The option sits in the bits from 26 up, so option 2 is stored as 0x08000000.
        put(game::SaveArea::kAddress, game::SaveArea::option_word, option << 26);
        // Written as integers and not floats, so the words passed on to the pool create can be
        // compared as plain 1, 2 and 3.
        for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), kRequest + 4 * i, i + 1);
        wr<int32_t>(rdram(), kRequest + 12, value);
        return static_cast<uint32_t>(caller.call(popup_panel_service_open, kRequest));
    }
    void init() { caller.call(popup_panel_init, kPanel); }
    // Goes through the routine stored in the panel, so a mode change takes effect at the next
    // call. It needs a finished init(): after a failed one the stored address is 0.
    void frame() { caller.call_addr(panel().get(GameObject::state_routine), kPanel); }
    zadove::test::Record<GameObject> panel() { return record<GameObject>(kPanel); }
    uint32_t work() { return panel().get(GameObject::work); }
    // Reads the x scale alone, which stands for the panel's size.
    float size() { return panel().get(GameObject::local_scale, 0); }
    uint8_t freeze() { return get(GameGlobals::kAddress, GameGlobals::freeze_level); }
};

TEST_P(PopupPanelTest, EntryAndOpenService) {
    // A leftover value, so that the zero read after the entry shows a real clearing.
    wr<int32_t>(rdram(), base + PopupPanelOverlay::kRequest, 9);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<popup_panel_init>());
    // The pool header and its storage are found relative to the load address, and the count of 1
    // is what limits the game to a single panel.
    EXPECT_EQ(std::tuple(pool->last_call().arg(0), pool->last_call().arg(1), pool->last_call().arg(2)),
              std::tuple(base + 0x1130, base + 0x1150, 1u));
    EXPECT_EQ(std::tuple(put_slot->last_call().arg(0), put_slot->last_call().arg(1), put_slot->last_call().arg(2)),
              std::tuple(kRegistry, 8u, game::address_of<popup_panel_service_open>()));
    EXPECT_EQ(rd<int32_t>(rdram(), base + PopupPanelOverlay::kRequest), 0);

    // Option 0 takes the first pair of frame factors and puts the number at x -2; option 2 takes
    // the other pair, 6 and 8, with x 18.
    for (const auto& [option, fx, fy, nx] : {std::tuple{0u, 3.0f, 4.0f, -2.0f}, std::tuple{2u, 6.0f, 8.0f, 18.0f}}) {
        EXPECT_EQ(open(-154, option), kPanel);
        EXPECT_EQ(create->last_call().arg(1), 0x40882200u);
        EXPECT_EQ(std::tuple(create->last_call().arg(2), create->last_call().arg(3), create->last_call().arg(4)),
                  std::tuple(1u, 2u, 3u));
        EXPECT_EQ(rd<int32_t>(rdram(), base + PopupPanelOverlay::kRequest), -154);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), base + PopupPanelOverlay::kFrameFactors), fx);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), base + PopupPanelOverlay::kFrameFactors + 4), fy);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), base + PopupPanelOverlay::kNumberX), nx);
    }
    // The one element taken: no second panel, the request kept.
    create->returns(0);
    // Differs from the stored -154, so a service that wrote the request before it had its element
    // would be caught.
    wr<int32_t>(rdram(), kRequest + 12, 7);
    EXPECT_EQ(caller.call(popup_panel_service_open, kRequest), 0);
    EXPECT_EQ(rd<int32_t>(rdram(), base + PopupPanelOverlay::kRequest), -154);
}

// The number object's number by the request value and the stage.
TEST_P(PopupPanelTest, InitMakesAndAttachesBothChildren) {
    // Three ways to choose the number. A negative value shows its magnitude, -154 as 154 at depth
    // 5. Value 2 on the stage with numbers looks up entry 2, 42, at depth 4. On the stage without
    // numbers it falls back to 1 at x 0 and depth 3.
    for (const auto& [value, play, number, x_bits, depth] :
         {std::tuple{-154, 0, 154u, std::bit_cast<uint32_t>(-2.0f), 5.0f},
          std::tuple{2, 1, 42u, std::bit_cast<uint32_t>(-2.0f), 4.0f}, std::tuple{2, 0, 1u, 0u, 3.0f}}) {
        SCOPED_TRACE(value);
        make<GameObject>(kPanel);
        make<GameObject>(kFrame);
        make<GameObject>(kNumber);
        put(GameGlobals::kAddress, GameGlobals::play_index, play);
        open(value);
        init();
        EXPECT_EQ(destroy->call_count(), 0u);
        EXPECT_EQ(spawner->last_call().arg(0), 0x4024u);
        EXPECT_EQ(spawner->last_call().arg(1), number);
        // The float travels in an integer argument, so its bits are compared and not its value.
        EXPECT_EQ(spawner->last_call().arg(2), x_bits);
        EXPECT_EQ(spawner->last_call().arg(4), std::bit_cast<uint32_t>(depth));
        EXPECT_EQ(spawner->last_call().arg(5), 0u);
    }
    // From here on the checks see the last round only: value 2, play index 0, option 0.
    EXPECT_EQ(frame_service->last_call().arg(0), kPanel);
    EXPECT_EQ(get(work(), PopupPanelWork::frame), kFrame);
    EXPECT_EQ(get(work(), PopupPanelWork::number), kNumber);
    EXPECT_EQ(record<GameObject>(kFrame).get(GameObject::parent), kPanel);
    EXPECT_EQ(record<GameObject>(kNumber).get(GameObject::parent), kPanel);
    EXPECT_EQ(record<GameObject>(kFrame).get(GameObject::draw_group), 1);
    EXPECT_EQ(record<GameObject>(kNumber).get(GameObject::draw_group), 1);
    EXPECT_EQ(record<GameObject>(kNumber).get(GameObject::run_level), 2);
    EXPECT_FLOAT_EQ(record<GameObject>(kFrame).get(GameObject::local_pos, 2), 0.5f);
    // The child's scale is its own factor times the panel's start size: 4.0 * 0.25 = 1.0 for the
    // frame and 0.5 * 0.25 = 0.125 for the number.
    EXPECT_FLOAT_EQ(record<GameObject>(kFrame).get(GameObject::local_scale, 1), 4.0f * 0.25f);
    EXPECT_FLOAT_EQ(record<GameObject>(kNumber).get(GameObject::local_scale, 0), 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(panel().get(GameObject::local_pos, 0), 100.0f);
    EXPECT_FLOAT_EQ(size(), 0.25f);
    EXPECT_EQ(panel().get(GameObject::hidden), 0);
    // 10 marks that no jingle is held; init must set it, because the jingle starts only in the
    // hold step.
    EXPECT_EQ(panel().get(GameObject::sound_column), 10);
    EXPECT_EQ(panel().get(GameObject::state_routine), game::address_of<popup_panel_state_hold_game>());
    EXPECT_EQ(sound->last_call().arg(0), 614u);
}

// Round 0 leaves out the frame and round 1 the number. Either way init must undo the hold, hand
// the camera back and ask for the panel's own destruction.
TEST_P(PopupPanelTest, AMissingChildGivesTheGameBack) {
    for (int missing = 0; missing < 2; missing++) {
        SCOPED_TRACE(missing);
        make<GameObject>(kPanel);
        make<GameObject>(kFrame);
        frame_service->returns(missing == 0 ? 0 : kFrame);
        spawner->returns(missing == 0 ? kNumber : 0);
        open(0);
        // Set to held beforehand, so that the 0 after init is a change and not the starting state.
        put(GameGlobals::kAddress, GameGlobals::freeze_level, 2);
        init();
        EXPECT_EQ(freeze(), 0);
        EXPECT_EQ(panel().get(GameObject::run_level), 1);
        EXPECT_EQ(destroy->last_call().arg(0), kPanel);
        EXPECT_EQ(give_camera_back->last_call().arg(0), GameGlobals::kAddress);
        // With no state routine left, a panel waiting to be destroyed has no step to run.
        EXPECT_EQ(panel().get(GameObject::state_routine), 0u);
    }
    EXPECT_EQ(destroy->call_count(), 2u);
}

TEST_P(PopupPanelTest, PlacementKeepsItsSizeOnScreen) {
    open(0);
    init();
    // The factor k goes to the children only, while the panel's own scale stays at the size asked
    // for. At z 620.5, k is 2: the number's x is 2 * -2 * 0.5 = -2, its scale 2 * 2 * 0.5 = 2, and
    // the frame's x scale 3 * 2 * 0.5 = 3.
    for (const auto& [z, k] : {std::tuple{500.0f, 1.0f}, std::tuple{620.5f, 2.0f}, std::tuple{440.0f, 0.5f}}) {
        SCOPED_TRACE(z);
        record<CameraRecord>(kCamera).set(CameraRecord::centre, 2, z);
        caller.call(popup_panel_place, kPanel, 0.5f);
        // The panel sits 20 below the camera centre's z, whatever k is.
        EXPECT_FLOAT_EQ(panel().get(GameObject::local_pos, 2), z - 20.0f);
        EXPECT_FLOAT_EQ(size(), 0.5f);
        EXPECT_FLOAT_EQ(record<GameObject>(kNumber).get(GameObject::local_pos, 0), k * -2.0f * 0.5f);
        EXPECT_FLOAT_EQ(record<GameObject>(kNumber).get(GameObject::local_scale, 1), 2.0f * k * 0.5f);
        EXPECT_FLOAT_EQ(record<GameObject>(kFrame).get(GameObject::local_scale, 0), 3.0f * k * 0.5f);
        EXPECT_FLOAT_EQ(record<GameObject>(kFrame).get(GameObject::local_scale, 1), 4.0f * k * 0.5f);
    }
}

// The whole life: held until the game runs free, the freeze flag lent and
// given back, the pop-up sizes, the buttons, the jingle.
TEST_P(PopupPanelTest, OpensPopsUpWaitsAndGivesBack) {
    open(-154);
    init();
    // The game is already frozen by something else, so the panel must stay in mode 1 and not take
    // the freeze over.
    put(GameGlobals::kAddress, GameGlobals::freeze_level, 1);
    put(GameGlobals::kAddress, GameGlobals::freeze_flag, 1);
    frame();
    EXPECT_EQ(panel().get(GameObject::mode), 1);
    put(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    frame();
    // The panel takes the freeze at level 2 and raises its own run level to the same 2. The flag
    // is cleared for the time being and must read 1 again at the end.
    EXPECT_EQ(freeze(), 2);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_flag), 0);
    EXPECT_EQ(panel().get(GameObject::run_level), 2);
    EXPECT_EQ(
        std::tuple(hold_camera->last_call().arg(0), hold_camera->last_call().arg(1), hold_camera->last_call().arg(2)),
        std::tuple(kCamera, 0u, game::function_address<removal_routine_empty>));
    EXPECT_EQ(record<CameraRecord>(kCamera).get_all(CameraRecord::speed), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(jingle_start->last_call().arg(0), 0x6Bu);
    EXPECT_EQ(panel().get(GameObject::sound_column), 3);
    EXPECT_EQ(record<GameObject>(kNumber).get(GameObject::hidden), 0);

    std::vector<float> sizes;
    // The limit of 20 ends the loop if mode 5 is never reached, so the failure shows as a wrong
    // list and not as a hang.
    while (panel().get(GameObject::mode) != 5 && sizes.size() < 20) {
        frame();
        sizes.push_back(size());
    }
    // From 0.25, steps of 0.5 reach the overshoot at 1.25, steps of 0.25 come back to 0.75, and
    // steps of 0.125 end at the full 1.0, where the wait begins.
    EXPECT_EQ(sizes, (std::vector<float>{0.75f, 1.25f, 1.0f, 0.75f, 0.875f, 1.0f}));
    EXPECT_EQ(record<GameObject>(kNumber).get(GameObject::mode), 2);

    // The buttons stay in the pad record after the call, so later frame() calls see them too until
    // another press replaces them.
    const auto press = [&](uint16_t buttons) {
        record<PadState>(kPad).set(PadState::pressed, buttons);
        frame();
    };
    // Button 0x8000 does not close the panel while the number object holds 5 or 16; 16 also brings
    // a sound, 616, and 5 stays silent.
    for (const auto& [count, sounds] : {std::tuple{5, 0u}, std::tuple{16, 1u}}) {
        const size_t before = sound->call_count();
        record<GameObject>(kNumber).set(GameObject::kind_word, count);
        press(0x8000);
        EXPECT_EQ(panel().get(GameObject::mode), 5);
        EXPECT_EQ(sound->call_count() - before, sounds);
    }
    EXPECT_EQ(sound->last_call().arg(0), 616u);
    press(0x0020);
    EXPECT_EQ(panel().get(GameObject::mode), 5);
    press(0x4000);  // closes whatever the number object holds
    EXPECT_EQ(panel().get(GameObject::mode), 6);
    EXPECT_EQ(sound->last_call().arg(0), 615u);
    // The stop needs both the jingle's number and the column that its start returned.
    EXPECT_EQ(std::tuple(jingle_stop->last_call().arg(0), jingle_stop->last_call().arg(1)), std::tuple(0x6Bu, 3u));
    // Two steps of 0.5 from 1.0 would come to 0, yet the size read below is 0.25: the shrinking
    // stops at the closing size, and there the panel is hidden.
    frame();
    frame();
    EXPECT_EQ(panel().get(GameObject::mode), 7);
    EXPECT_EQ(panel().get(GameObject::hidden), 1);
    EXPECT_FLOAT_EQ(size(), 0.25f);
    // Hidden is not yet gone: the freeze lasts until the mode 7 routine has run, which releases
    // the subtree and restores level, flag and camera in the next frame.
    EXPECT_EQ(freeze(), 2);
    frame();
    EXPECT_EQ(release->last_call().arg(0), kPanel);
    EXPECT_EQ(freeze(), 0);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_flag), 1);
    EXPECT_EQ(give_camera_back->call_count(), 1u);
}

TEST_P(PopupPanelTest, ConfirmClosesOnlyAtZeroAndOtherValuesHaveNoJingle) {
    // The request value picks the jingle: -154 plays 0x6B and -125 plays 0x6C.
    open(-125);
    init();
    frame();
    EXPECT_EQ(jingle_start->last_call().arg(0), 0x6Cu);
    frame();  // mode 2: the jingle is kept up to date only by mode 1
    EXPECT_EQ(jingle_update->call_count(), 0u);
    caller.call(popup_panel_keep_jingle, kPanel);
    EXPECT_EQ(std::tuple(jingle_update->last_call().arg(0), jingle_update->last_call().arg(1)), std::tuple(0x6Cu, 3u));
    // Jumps straight to the wait without the pop-up steps. Setting the mode also installs its
    // routine, which the next frame() relies on.
    caller.call(popup_panel_set_mode, kPanel, 5);
    // At 0 the button 0x8000 closes the panel, unlike the 5 and 16 of the test before.
    record<GameObject>(kNumber).set(GameObject::kind_word, 0);
    record<PadState>(kPad).set(PadState::pressed, uint16_t{0x8000});
    frame();
    EXPECT_EQ(panel().get(GameObject::mode), 6);

    // The first panel's records still carry its children, mode and sound column, so they are made
    // anew for a second opening.
    for (const uint32_t o : {kPanel, kFrame, kNumber}) make<GameObject>(o);
    jingle_start->returns(4);
    // Call counts run on through the whole test, so the second panel is measured against these.
    const size_t starts = jingle_start->call_count(), stops = jingle_stop->call_count();
    open(-100);
    init();
    frame();
    EXPECT_EQ(panel().get(GameObject::sound_column), 10);
    // With the column at 10 there is nothing to stop, and the call must not reach the sound table.
    caller.call(popup_panel_stop_jingle, kPanel);
    EXPECT_EQ(jingle_start->call_count(), starts);
    EXPECT_EQ(jingle_stop->call_count(), stops);
}

// Runs the tests at two load addresses; a routine that used a fixed link address for its tables
// would fail at the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopupPanelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
