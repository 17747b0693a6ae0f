// The counter panel at the link address and elsewhere: the digit codes,
// the six cells written into its number child, the fade in with the count
// of the current choice, the hold, the fade out that hides the number and
// releases the panel, and a panel without its child.
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_panels.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::StageCtlWork;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;

// Plays a fading panel that shows a three-digit count, frame by frame, and checks its opacity and
// the cells painted into its number child. The fixture puts the three state routines into the
// overlay's table and runs the init. A display flag in the controller's work then drives the
// panel: while it is set the panel fades in and stays, and when it is cleared the panel fades out
// and is released. The count comes from a global table, indexed by the choice held in that same
// work.
constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kPanel = 0x80300000, kGfx = 0x80300400, kNumber = 0x80301000, kNumberGfx = 0x80301400;
constexpr uint32_t kCtl = 0x80303000, kCtlWork = 0x80310000, kCamera = 0x80304000, kCodes = 0x80305000;

class CountPanelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CountPanelTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kPanel).set(GameObject::gfx, kGfx).set(GameObject::parent, kCtl);
        make<GameObject>(kCtl).set(GameObject::work, kCtlWork);
        make<GameObject>(kNumber).set(GameObject::gfx, kNumberGfx).set(GameObject::kind_code, Data::kNumberKind);
        // The number is the child in slot 1, and its kind code is set as well, so both the slot
        // and the kind fit what the panel looks for.
        put(kPanel, GameObject::children[1], kNumber);
        for (uint32_t i = 0; i < 0x80; i += 4) {
            mem().write<uint32_t>(kGfx + i, 0);
            mem().write<uint32_t>(kNumberGfx + i, 0);
        }
        // The array order is the sub state number: 0 shown, 1 fade in, 2 fade out.
        const uint32_t routines[] = {game::address_of<count_panel_state_shown>(),
                                     game::address_of<count_panel_state_fade_in>(),
                                     game::address_of<count_panel_state_fade_out>()};
        for (uint32_t sub = 0; sub < 3; sub++)
            mem().write<uint32_t>(base + Data::kCounterRoutines + Data::kCounterRoutineRow + 4 * sub, routines[sub]);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
        release = &replace<object_tree_release>("release");
        drop = &replace<text_window_display_drop>("hide number");
        paint = &replace<text_window_glyph_paint>("cell");
        caller.call(count_panel_init, kPanel);
    }
    void flag(int32_t on) { put(kCtlWork, StageCtlWork::display_flag_b, on); }
    // Runs the current state once and returns the panel's opacity as that frame left it.
    int frame() {
        caller.call_addr(get(kPanel, GameObject::state_routine), kPanel);
        return get(kGfx, ObjGfx::prim_colour[3]);
    }
    // The cells painted since `from`, as (code, column, row).
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> cells(size_t from = 0) const {
        // Skipping the first calls lets a test look at one frame's cells, since the paint fake
        // keeps every call since the panel was made.
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
        for (size_t i = from; i < paint->call_count(); i++) {
            const auto& c = paint->calls()[i];
            EXPECT_EQ(c.arg(0), kNumber);
            out.emplace_back(c.arg(1), c.arg(2), c.arg(3));
        }
        return out;
    }
    uint32_t base = 0;
    FakeFunction *release, *drop, *paint;
};

TEST_P(CountPanelTest, DigitCodesAreNeverBlanked) {
    // value -> hundreds, tens, ones
    const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> cases[] = {
        {7, 16, 16, 23}, {1234, 18, 19, 20}, {0, 16, 16, 16}, {999, 25, 25, 25}, {100, 17, 16, 16}};
    for (const auto& [value, hundreds, tens, ones] : cases) {
        caller.call(count_panel_digits, kCodes, value);
        // The codes are stored with the ones first, so the hundreds lie at offset 8.
        EXPECT_EQ(mem().read<uint32_t>(kCodes + 8), hundreds) << value;
        EXPECT_EQ(mem().read<uint32_t>(kCodes + 4), tens) << value;
        EXPECT_EQ(mem().read<uint32_t>(kCodes), ones) << value;
    }
}

TEST_P(CountPanelTest, FadeInWritesTheCountOfTheCurrentChoice) {
    EXPECT_EQ(get(kPanel, GameObject::pivot[1]), -70.0f);
    flag(1);
    put(kCtlWork, StageCtlWork::sub_slot_copy, 4u);
    // The count has bits above the low 16 on purpose. The full value 65841 ends in 841, while the
    // low half alone would show 305.
    put(game::GameGlobals::kAddress, game::GameGlobals::stage_counts[4], 0x10000u | 305u);
    std::vector<int> alphas;
    for (int i = 0; i < 7; i++) alphas.push_back(frame());
    // Steps of 51 give 0 to 204 in five frames, and the last two frames belong to the shown state.
    EXPECT_EQ(alphas, (std::vector<int>{0, 51, 102, 153, 204, 204, 204})) << "the shown panel keeps 204";
    EXPECT_EQ(get(kNumberGfx, ObjGfx::prim_colour[3]), 204);
    EXPECT_EQ(paint->call_count(), 5u * 6u) << "written every frame of the fade in only";
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> expected = {
        {0, 160, 0}, {24, 160, 0}, {0, 176, 0}, {20, 176, 0}, {0, 192, 0}, {17, 192, 0}};  // 65841: 841
    // Each frame paints six cells, so skipping 24 leaves the fifth and last one. For every digit,
    // code 0 is painted first and the digit's code after it at the same column, with columns 16
    // apart.
    EXPECT_EQ(cells(24), expected);
}

TEST_P(CountPanelTest, FadeOutHidesTheNumberAndGoesInTheFifthFrame) {
    flag(1);
    // Five frames of fading in and one in the shown state.
    for (int i = 0; i < 6; i++) frame();
    flag(0);
    frame();  // shown: the flag is gone
    std::vector<int> alphas;
    while (release->call_count() == 0 && alphas.size() < 10) alphas.push_back(frame());
    // The fade out starts from 255 and not from the 204 it was shown with. The release comes in
    // the frame that reaches 51, before the opacity gets to zero.
    EXPECT_EQ(alphas, (std::vector<int>{255, 204, 153, 102, 51}));
    ASSERT_EQ(drop->call_count(), 1u);
    EXPECT_EQ(drop->last_call().arg(0), kNumber);
    EXPECT_EQ(release->last_call().arg(0), kPanel);
}

TEST_P(CountPanelTest, WithoutItsNumberChildItFadesAndGoesAlone) {
    // The child is removed after the init has run, so the panel has to cope with its absence in
    // the later states.
    put(kPanel, GameObject::children[1], 0u);
    flag(1);
    for (int i = 0; i < 6; i++) frame();
    EXPECT_EQ(paint->call_count(), 0u);
    flag(0);
    // One shown frame notices the cleared flag and five fade, so the release comes within the
    // seven frames allowed.
    for (int i = 0; i < 7 && release->call_count() == 0; i++) frame();
    EXPECT_EQ(drop->call_count(), 0u);
    EXPECT_EQ(release->call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountPanelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
