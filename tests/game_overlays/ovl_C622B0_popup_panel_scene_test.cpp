// The pop-up panel in a scene on the real object core, pool, camera, text
// windows and sound requests, at its link address and elsewhere, with
// stand-ins for the frame's service (its overlay is not loaded) and for the
// text the number window reads from the ROM: opened through its service, it
// comes up in front of the camera with its frame and number, holds the game
// while it grows to its size, waits for the close button, shrinks away and
// gives the game back, its pool element and its children gone.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pad.h"
#include "game/records/popup_panel.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"
#include "zadove_test/window_text.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using D = game::PopupPanelOverlay;

constexpr uint32_t kRom = 0xC622B0, kLink = 0x805154A0;
constexpr uint16_t kFrameKind = 0x41EB;
constexpr uint32_t kWindowDrawType = 1;

class PopupPanelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PopupPanelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {0,
                                   game::address_of<popup_panel_state_hold_game>(),
                                   game::address_of<popup_panel_state_overshoot>(),
                                   game::address_of<popup_panel_state_settle>(),
                                   game::address_of<popup_panel_state_grow_full>(),
                                   game::address_of<popup_panel_state_wait_button>(),
                                   game::address_of<popup_panel_state_close>(),
                                   game::address_of<popup_panel_state_gone>()};
        for (uint32_t m = 0; m < 8; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        // Up from a quarter past full to 1.25, back to 0.875, then full;
        // away to a quarter.
        const std::pair<uint32_t, float> sizes[] = {
            {D::kStartSize, 0.25f},        {D::kOvershootSize, 1.25f},       {D::kOvershootGrowth, 0.25f},
            {D::kSettleSize, 0.875f},      {D::kSettleShrink, 0.125f},       {D::kFullGrowth, 0.125f},
            {D::kClosingSize, 0.25f},      {D::kClosingShrink, 0.25f},       {D::kNumberSizeAtMaking, 1.0f},
            {D::kNumberSizePlaced, 1.0f},  {D::kFrameFactorsOption0, 1.0f},  {D::kFrameFactorsOption0 + 4, 1.0f},
            {D::kFrameFactorsOther, 1.0f}, {D::kFrameFactorsOther + 4, 1.0f}};
        for (const auto& [offset, value] : sizes) mem().write<float>(base + offset, value);
        pad = scene_memory(game::PadState::kSize);
        put(GameGlobals::kAddress, GameGlobals::pad_state, pad);
        add_overlay_kind(D::kId >> 16, kRom);
        // The number window's text: a header, then blank codes.
        replace<rom_read_segmented>("ROM read").does(zadove::test::blank_window_text(16, 8));
        add_kind_with_init(D::kNumberKind, routine("number").addr());
        // The window's per-frame routines by mode, which the stage's data
        // names; the window's image set-up is display code, not translated yet.
        const uint32_t window_frame = routine("number window").addr();
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(game::TextWindows::kFixedStates + 4 * m, window_frame);
        mem().write<uint32_t>(game::KindTables::kDrawSetUps + 4u * kWindowDrawType,
                              routine("window image set-up").returns(1).addr());
        // The frame comes from its own overlay's service.
        add_kind_with_init(kFrameKind, routine("frame").addr());
        frame_object = create(new_id(kFrameKind), 0.0f, 0.0f);
        zadove::test::FakeFunction& frame_service = routine("frame service").returns(frame_object);
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        wr<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kFrameSlot, frame_service.addr());
    }
    uint32_t open() {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
        const uint32_t request = scene_memory(16);
        mem().write<float>(request, 100.0f);
        mem().write<float>(request + 4, 80.0f);
        return static_cast<uint32_t>(caller.call_addr(service, request));
    }
    uint8_t freeze() { return get(GameGlobals::kAddress, GameGlobals::freeze_level); }
    uint32_t pad = 0, base = 0, frame_object = 0;
};

TEST_P(PopupPanelScene, ComesUpHoldsTheGameUntilClosedAndGivesItBack) {
    const uint32_t panel = open();
    ASSERT_NE(panel, 0u);
    EXPECT_EQ(open(), 0u) << "one at a time";
    step();
    ASSERT_TRUE(live(panel));
    ASSERT_EQ(children(panel).size(), 2u) << "its frame and its number";
    EXPECT_EQ(children(panel)[0], frame_object);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kOpenSound)});
    step();
    EXPECT_EQ(freeze(), D::kPanelFreeze) << "the game held";
    for (int i = 0; i < 30 && get(panel, GameObject::mode) != D::kWait; i++) step();
    ASSERT_EQ(get(panel, GameObject::mode), D::kWait);
    EXPECT_EQ(get(panel, GameObject::local_scale[0]), 1.0f) << "at its full size";
    step(10);
    EXPECT_EQ(get(panel, GameObject::mode), D::kWait) << "waiting for the button";

    put(pad, game::PadState::pressed, D::kCloseButton);
    step();
    put(pad, game::PadState::pressed, uint16_t{0});
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(D::kCloseSound));
    for (int i = 0; i < 10 && live(panel); i++) step();
    EXPECT_FALSE(live(panel));
    EXPECT_EQ(freeze(), 0) << "the game given back";
    step(3);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0);
    EXPECT_FALSE(live(frame_object));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopupPanelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
