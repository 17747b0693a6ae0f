// The screen-panel overlay at the link address and elsewhere: its entry,
// the child search by kind, the page and group indexes, the camera pins
// and the fade ramp's two copies.
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_panels.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using Data = game::ScreenPanelsOverlay;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kObject = 0x80300000, kChildren = 0x80301000, kCode = 0x80304000, kCamera = 0x80305000;

// Loads the overlay at the address under test and provides one blank object. The tests add
// children, a camera or globals only where they need them.
class ScreenPanelsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenPanelsTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObject);
    }
    uint32_t child(uint32_t i) const { return kChildren + GameObject::kSize * i; }
    uint32_t base = 0;
};

// The entry reads a 16-bit kind from the address it is given and returns the address of that
// kind's init, or 0. Kinds 0x40EE and 0x4710 share one init. The table also tries kinds just
// outside the known ranges, and 0x40F1 and 0x40F2, which lie inside a range but have no init.
TEST_P(ScreenPanelsTest, EntryAnswersEachKindsInit) {
    // kind -> offset of its init in the image, 0 for none
    const std::tuple<uint16_t, uint32_t> cases[] = {
        {0x40ED, 0x18A4}, {0x40EE, 0x1B74}, {0x40EF, 0x1DF8}, {0x40F0, 0x2194}, {0x40F1, 0},
        {0x40F2, 0},      {0x40F3, 0x26F4}, {0x40F4, 0x2CD4}, {0x40F5, 0x3188}, {0x40F6, 0x3308},
        {0x40F7, 0x40E8}, {0x40F8, 0x3FD8}, {0x4504, 0x1520}, {0x4505, 0x8A8},  {0x4710, 0x1B74},
        {0x40EC, 0},      {0x40F9, 0},      {0x4506, 0},      {0x470F, 0},      {0, 0}};
    for (const auto& [kind, offset] : cases) {
        mem().write<uint16_t>(kCode, kind);
        EXPECT_EQ(call_u32(screen_panels_entry, kCode), offset == 0 ? 0u : base + offset) << std::hex << kind;
    }
}

TEST_P(ScreenPanelsTest, ChildSearchTakesTheFirstSlotOfTheKind) {
    for (uint32_t i = 0; i < 3; i++) make<GameObject>(child(i)).set(GameObject::kind_code, uint16_t(0x4020 + i));
    // slots 0..4 (index of child, -1 empty), kind -> child found (-1 none)
    const std::tuple<std::vector<int>, uint16_t, int> cases[] = {
        {{}, 0x4020, -1},       {{0, 1}, 0x4022, -1},        {{-1, -1, 2}, 0x4022, 2},
        {{1, 0, 2}, 0x4020, 0}, {{-1, 2, -1, 1}, 0x4021, 1}, {{2, -1, 0, -1, 1}, 0x4020, 0},
    };
    for (const auto& [slots, kind, found] : cases) {
        // Every slot is emptied first, since children left by the previous case could be found in
        // place of the expected one.
        for (uint32_t i = 0; i < GameObject::kMaxChildren; i++) put(kObject, GameObject::children[i], 0u);
        for (uint32_t i = 0; i < slots.size(); i++)
            if (slots[i] >= 0) put(kObject, GameObject::children[i], child(static_cast<uint32_t>(slots[i])));
        // A slot beyond the count the hierarchy keeps still counts.
        put(kObject, GameObject::child_count, int16_t{0});
        // The upper half of the argument is filled with ones to show that only the low 16 bits are
        // compared with a child's kind.
        EXPECT_EQ(call_u32(panel_child_of_kind, kObject, 0xFFFF0000u | kind),
                  found < 0 ? 0u : child(static_cast<uint32_t>(found)))
            << kind << " " << slots.size();
    }
    put(kObject, GameObject::children[19], child(2));
    EXPECT_EQ(call_u32(panel_child_of_kind, kObject, 0x4022u), child(2)) << "the last slot";
}

// Pages count from 1 and the index from 0. Page 0 gives -1, not 0, so a caller has to check the
// result before indexing with it.
TEST_P(ScreenPanelsTest, PageAndGroupIndexes) {
    EXPECT_EQ(call_s32(panel_page_index, 1), 0);
    EXPECT_EQ(call_s32(panel_page_index, 6), 5);
    EXPECT_EQ(call_s32(panel_page_index, 0), -1);
    // The group's last index stays within the four boxes its work holds.
    const std::tuple<uint8_t, int32_t> cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {7, 3}, {255, 3}};
    for (const auto& [open, last] : cases) {
        put(game::GameGlobals::kAddress, game::GameGlobals::open_menu_entries, open);
        EXPECT_EQ(call_s32(box_group_last_index), last) << int{open};
    }
}

// Alpha is 255 * t / total with the fraction dropped. For 13 of 14 that is 236.8 and gives 236,
// where rounding would give 237. Both copies must agree on each case.
TEST_P(ScreenPanelsTest, FadeRampsTruncateTowardZero) {
    // t, total -> alpha
    const std::tuple<float, float, int32_t> cases[] = {{4.0f, 5.0f, 204}, {14.0f, 14.0f, 255}, {0.0f, 14.0f, 0},
                                                       {1.0f, 14.0f, 18}, {13.0f, 14.0f, 236}, {3.0f, 5.0f, 153}};
    for (const auto& [t, total, alpha] : cases) {
        EXPECT_EQ(call_s32(panel_fade_alpha, t, total), alpha) << t << "/" << total;
        EXPECT_EQ(call_s32(ranking_board_fade_alpha, t, total), alpha) << t << "/" << total;
    }
}

TEST_P(ScreenPanelsTest, PinsHoldTheObjectAtTheCameraWithTheirOwnConstants) {
    put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
    make<game::CameraRecord>(kCamera).set(game::CameraRecord::top_left, {100.0f, 40.0f, 7.0f});
    // Each pin is four floats: an offset added to the camera's z, the projection scale and two
    // margins. The two sets share no value, and both are in memory before either function runs, so
    // reading the other's constants or mixing up two fields changes a checked result.
    const float panel[] = {500.0f, 1.5f, 2.5f, 3.5f}, banner[] = {-20.0f, 4.5f, 5.5f, 6.5f};
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<float>(base + Data::kPanelPin + 4 * i, panel[i]);
        mem().write<float>(base + Data::kBannerPin + 4 * i, banner[i]);
    }
    for (const auto& [fn, pin] :
         {std::pair{panel_pin_to_camera, panel}, std::pair{bouncing_banner_pin_to_camera, banner}}) {
        // Cleared before each call, because the first function's 1 would otherwise hide a second
        // one that never sets it.
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(fn, kObject);
        // The position takes x and y from the camera's top left corner unchanged and moves only z:
        // 7 + 500 = 507 for the panel and 7 - 20 = -13 for the banner. World and local position
        // must both receive it.
        const float at[] = {100.0f, 40.0f, 7.0f + pin[0]};
        for (uint32_t c = 0; c < 3; c++) {
            EXPECT_EQ(get(kObject, GameObject::world_pos[c]), at[c]);
            EXPECT_EQ(get(kObject, GameObject::local_pos[c]), at[c]);
        }
        EXPECT_EQ(get(kObject, GameObject::proj_scale), pin[1]);
        EXPECT_EQ(get(kObject, GameObject::margin[0]), pin[2]);
        EXPECT_EQ(get(kObject, GameObject::margin[1]), pin[3]);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenPanelsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
