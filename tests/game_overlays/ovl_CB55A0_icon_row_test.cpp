// The icon row at the link address and elsewhere: its init, the fade in
// and out on the controller's show flag, the icons marked by the current
// choice or by the page's stored choice, its release, and a row without a
// controller.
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
using Work = game::PanelWork;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
// The test lays the records out by hand at fixed addresses. The four icons follow one another at
// GameObject::kSize steps and their display records at 0x80 steps, so icon 2 draws through
// 0x80302100.
constexpr uint32_t kRow = 0x80300000, kGfx = 0x80300400, kIcons = 0x80301000, kIconGfx = 0x80302000;
constexpr uint32_t kCtl = 0x80303000, kCtlWork = 0x80310000, kCamera = 0x80304000;

class IconRowTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Table writes go through base rather than kLink, because the suite runs once at the link
    // address and once at 0x80600000. Code or data still tied to the link address would miss these
    // tables in the second run.
    IconRowTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kRow)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kCtl)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kCtl).set(GameObject::work, kCtlWork);
        // The row's display record starts as 0x80 zero bytes, so an alpha read later comes from
        // the row's own code and not from old memory.
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        for (uint32_t i = 0; i < Data::kIcons; i++) {
            const auto kind = static_cast<uint16_t>(0x4101 + i);
            mem().write<uint16_t>(base + Data::kIconKinds + 2 * i, kind);
            // Slot order differs from the kinds' order: the kind finds each.
            make<GameObject>(icon(i)).set(GameObject::kind_code, kind).set(GameObject::gfx, kIconGfx + 0x80 * i);
            put(kRow, GameObject::children[3 - i], icon(i));
        }
        // The order is the sub state's: 0 shown, 1 fade in, 2 fade out. Swapping two entries would
        // send the row into the wrong routine without an error.
        const uint32_t routines[] = {game::address_of<icon_row_state_shown>(),
                                     game::address_of<icon_row_state_fade_in>(),
                                     game::address_of<icon_row_state_fade_out>()};
        for (uint32_t sub = 0; sub < 3; sub++)
            mem().write<uint32_t>(base + Data::kIconRoutines + Data::kIconRoutineRow + 4 * sub, routines[sub]);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
        // Release is faked before the init runs. A released row therefore stays in memory, and the
        // tests can still read its alpha and count the calls.
        release = &replace<object_tree_release>("release");
        // Each test body starts just after this init, with the fade in as the state routine and no
        // frame run yet.
        caller.call(icon_row_init, kRow);
    }
    static uint32_t icon(uint32_t i) { return kIcons + GameObject::kSize * i; }
    void flag(int32_t on) { put(kCtlWork, StageCtlWork::display_flag_a, on); }
    // One frame of its state routine; its alpha after it.
    int frame() {
        // The routine is read from the object again each frame, so a change of state made in one
        // frame takes effect in the next.
        caller.call_addr(get(kRow, GameObject::state_routine), kRow);
        return get(kGfx, ObjGfx::prim_colour[3]);
    }
    // The bytes come in icon order, not in child slot order. A 0 is the marked, visible icon and a
    // 1 a hidden one.
    std::vector<uint8_t> icon_marks() const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < Data::kIcons; i++) out.push_back(get(icon(i), GameObject::hidden));
        return out;
    }
    uint32_t base = 0;
    FakeFunction* release;
};

TEST_P(IconRowTest, InitFadesInFromClear) {
    EXPECT_EQ(get(kRow, GameObject::hidden), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kIconGfxRecord);
    EXPECT_EQ(get(kRow, GameObject::state_routine), game::address_of<icon_row_state_fade_in>());
    EXPECT_EQ(get(kRow, GameObject::pivot[0]), 11.0f);
    EXPECT_EQ(get(kRow, GameObject::pivot[1]), -121.0f);
    EXPECT_EQ(get(kRow, GameObject::local_scale[0]), 15.0f);
    EXPECT_EQ(get(kRow, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(get(kRow, GameObject::draw_group), 1);
}

TEST_P(IconRowTest, FadesInAndMarksTheCurrentChoice) {
    flag(1);
    put(kCtlWork, StageCtlWork::sub_slot_copy, 2u);
    std::vector<int> alphas;
    for (int i = 0; i < 7; i++) alphas.push_back(frame());
    // The first frame leaves the alpha at 0, then five steps of 51 reach 255 on the sixth. The
    // seventh shows that it stays there.
    EXPECT_EQ(alphas, (std::vector<int>{0, 51, 102, 153, 204, 255, 255}));
    EXPECT_EQ(get(kRow, GameObject::state_routine), game::address_of<icon_row_state_shown>());
    EXPECT_EQ(icon_marks(), (std::vector<uint8_t>{1, 1, 0, 1}));
    // The hidden icons take the row's alpha as well, so an icon marked later appears at full
    // strength.
    for (uint32_t i = 0; i < Data::kIcons; i++) EXPECT_EQ(get(kIconGfx + 0x80 * i, ObjGfx::prim_colour[3]), 255);
    // The choice is read again while the row is shown: one frame after it goes from 2 to 0 the
    // mark has moved.
    put(kCtlWork, StageCtlWork::sub_slot_copy, 0u);
    frame();
    EXPECT_EQ(icon_marks(), (std::vector<uint8_t>{0, 1, 1, 1}));
}

TEST_P(IconRowTest, FlagClearedWhileShownClearsAndReleasesNextFrame) {
    flag(1);
    // Six frames are the fewest that bring the alpha to 255, so the flag falls on a full row.
    for (int i = 0; i < 6; i++) frame();
    flag(0);
    // The first frame after the flag falls still shows 255. The second goes straight to 0, without
    // steps, and releases the row.
    EXPECT_EQ(frame(), 255);
    EXPECT_EQ(release->call_count(), 0u);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(get(kIconGfx, ObjGfx::prim_colour[3]), 0);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kRow);
}

TEST_P(IconRowTest, FlagClearedDuringTheFadeInFadesOutFromThere) {
    flag(1);
    // Three frames leave the alpha at 102.
    for (int i = 0; i < 3; i++) frame();
    flag(0);
    std::vector<int> alphas;
    while (release->call_count() == 0 && alphas.size() < 10) alphas.push_back(frame());
    // The frame that sees the cleared flag still adds its step, 102 to 153. The next one holds
    // 153, then the alpha falls by 51 a frame, and the release comes in the frame that leaves 51,
    // so the list has no 0.
    EXPECT_EQ(alphas, (std::vector<int>{153, 153, 102, 51}));
    flag(1);
}

TEST_P(IconRowTest, ResultsMarkThePagesStoredChoice) {
    put(kCtlWork, StageCtlWork::results_entered, 1);
    // The value 3 is a decoy: none of the cases expects icon 3, so a row that still used this
    // choice after the results were entered would fail in each of them.
    put(kCtlWork, StageCtlWork::sub_slot_copy, 3u);
    for (uint32_t page = 0; page < 6; page++)
        put(game::GameGlobals::kAddress, game::GameGlobals::stage_results[page], static_cast<uint8_t>(page % 4));
    // current page number, previous page number -> icon marked
    const std::tuple<int32_t, int32_t, uint32_t> cases[] = {{3, 6, 2}, {0, 6, 1}, {7, 2, 1}, {0, 0, 0}, {-1, 9, 0}};
    // Page numbers count from 1. Current page 3 reads stage_results[2], which holds 2. Current
    // page 0 or 7 is out of range, so the previous page decides: 6 reads entry 5, holding 5 % 4 =
    // 1, and 2 reads entry 1. With neither in range, icon 0 is marked.
    for (const auto& [current, previous, marked] : cases) {
        put(kCtlWork, StageCtlWork::current_lane, current);
        put(kCtlWork, StageCtlWork::previous_lane, previous);
        caller.call(icon_row_fade, kRow);
        std::vector<uint8_t> expected(4, 1);
        expected[marked] = 0;
        EXPECT_EQ(icon_marks(), expected) << current << " " << previous;
    }
}

TEST_P(IconRowTest, RowWithoutAControllerFadesOutAndGoes) {
    put(kRow, GameObject::parent, 0u);
    // The marking writes 0 or 1, so a 7 that survives proves the icon was not touched.
    for (uint32_t i = 0; i < Data::kIcons; i++) put(icon(i), GameObject::hidden, uint8_t{7});
    for (int i = 0; i < 3 && release->call_count() == 0; i++) frame();
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(icon_marks(), (std::vector<uint8_t>{7, 7, 7, 7})) << "no choice to mark";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, IconRowTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
