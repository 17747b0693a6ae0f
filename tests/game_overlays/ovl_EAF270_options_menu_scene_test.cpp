// The options menu in a scene on the real object core, heap, creation,
// hierarchy, object search, service registry, save block and sound
// requests, at its link address and elsewhere: it fades the screen's cover
// away onto its top page, moves the highlight once per push of the stick,
// opens the layout page, stores the layout chosen there, comes back, and
// on leaving fades the cover in, writes the changed save once and hands
// back to the stage controller. The text panels (their glyphs come from
// the ROM) and the EEPROM write stand in.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/options_menu.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::PadState;
using game::SaveArea;
using zadove::test::FakeFunction;
using D = game::OptionsMenuOverlay;
using W = game::OptionsMenuWork;

constexpr uint32_t kRom = 0xEAF270, kLink = 0x807B8270;
constexpr uint16_t kPanelKind = 0x4721, kBackdropKind = 0x4722;

class OptionsMenuScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    OptionsMenuScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[10] = {
            game::address_of<options_menu_opening>(),    game::address_of<options_menu_closing>(),
            game::address_of<options_menu_page_out>(),   game::address_of<options_menu_page_in>(),
            game::address_of<options_menu_wait>(),       game::address_of<options_menu_top_page>(),
            game::address_of<options_menu_sound_page>(), game::address_of<options_menu_layout_page>(),
            game::address_of<options_menu_reset_page>(), game::address_of<options_menu_confirm_page>()};
        for (uint32_t s = 0; s < 10; s++) word(D::kStateTable + D::kStateRow + 4 * s, states[s]);
        const uint32_t builders[5] = {
            game::address_of<options_menu_build_top_page>(), game::address_of<options_menu_build_sound_page>(),
            game::address_of<options_menu_build_layout_page>(), game::address_of<options_menu_build_reset_page>(),
            game::address_of<options_menu_build_third_page>()};
        for (uint32_t p = 0; p < 5; p++) word(D::kPageBuilders + 4 * (5 + p), builders[p]);
        for (uint32_t i = 0; i < 3; i++) mem().write<uint8_t>(base + D::kTopPages + i, static_cast<uint8_t>(6 + i));
        for (uint32_t i = 0; i < 12; i++) mem().write<uint16_t>(base + D::kPanelKinds + 2 * i, kPanelKind);
        for (uint32_t p = 0; p < 5; p++)
            for (uint32_t c = 0; c < 4; c++) {
                mem().write<float>(base + D::kHighlightPositions[p] + 8 * c, 100.0f + p);
                mem().write<float>(base + D::kHighlightPositions[p] + 8 * c + 4, 20.0f * c);
            }
        mem().write<float>(base + D::kPanelScale, 0.5f);
        add_overlay_kind(D::kKind, kRom);
        for (uint16_t kind : {kPanelKind, kBackdropKind, D::kHighlightKind, D::kFaderKind})
            add_kind_with_init(kind, routine("rests").addr());

        // A text panel: a listed object with its text window work.
        replace<text_window_create>("text panel").does([this](uint8_t* r, zadove_context* ctx) {
            const uint32_t kind = game::arg_u32(r, ctx, 0), graphic = game::arg_u32(r, ctx, 1);
            const uint32_t x = game::arg_u32(r, ctx, 2), y = game::arg_u32(r, ctx, 3);
            const uint32_t n = static_cast<uint32_t>(game::call<kind_free_instance_number>(r, ctx, kind));
            const uint32_t o = static_cast<uint32_t>(game::call<object_create>(r, ctx, kind << 16 | n, x, y, 0u));
            game::call<object_work_alloc>(r, ctx, o, game::TextWindowWork::kSize);
            put(get(o, GameObject::work), game::TextWindowWork::text_id, graphic);
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(o));
        });
        replace<text_window_glyph_paint>("glyphs");
        replace<text_window_display_drop>("undrawn");
        save = &replace<save_data_write>("eeprom write");
        // The backdrop's maker in slot 0 of the registry.
        FakeFunction& maker = routine("backdrop maker");
        maker.does([](uint8_t* r, zadove_context* ctx) {
            const uint32_t n = static_cast<uint32_t>(game::call<kind_free_instance_number>(r, ctx, kBackdropKind));
            ctx->r2 = game::call<object_create>(r, ctx, uint32_t{kBackdropKind} << 16 | n, 0u, 0u, 0u);
        });
        const uint32_t item = scene_memory(0x100);
        mem().write<uint32_t>(item + D::kBackdropMaker, maker.addr());
        caller.call(pointer_list_put, get(GameGlobals::kAddress, GameGlobals::service_registry), 0u, item);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint8_t sub(uint32_t menu) const { return get(menu, GameObject::sub_state); }
    // Frames until the menu shows `page`, at most `limit`.
    int step_to(uint32_t menu, uint8_t page, int limit = 100) {
        for (int i = 1; i <= limit; i++) {
            step();
            if (sub(menu) == page) return i;
        }
        return -1;
    }
    void press(uint16_t buttons) {
        put(pad(), PadState::pressed, buttons);
        step();
        put(pad(), PadState::pressed, uint16_t{0});
    }
    uint32_t base = 0;
    FakeFunction* save = nullptr;
};

TEST_P(OptionsMenuScene, OpensChangesTheLayoutAndLeavesWritingTheSaveOnce) {
    const uint32_t fader = place(D::kFaderKind, 0.0f, 0.0f);
    const uint32_t menu = place(D::kKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(menu));
    ASSERT_NE(get(menu, GameObject::state_routine), 0u);
    const uint32_t w = get(menu, GameObject::work);
    const uint32_t fader_gfx = get(fader, GameObject::gfx);
    EXPECT_EQ(get(w, W::fader), fader);
    EXPECT_EQ(get(menu, GameObject::hidden), 1);
    const std::vector<uint32_t> held = children(menu);
    EXPECT_EQ(held.size(), 5u) << "backdrop, highlight and the three panels of the top page";
    const uint32_t highlight = get(w, W::highlight);
    EXPECT_EQ(get(highlight, GameObject::kind_code), D::kHighlightKind);

    // The cover fades away by 8 a frame onto the top page.
    ASSERT_GT(step_to(menu, D::kTopPage), 25);
    EXPECT_EQ(get(fader_gfx, game::ObjGfx::prim_colour[3]), 0);
    step();
    EXPECT_EQ(get(highlight, GameObject::hidden), 0);
    EXPECT_EQ(x(highlight), 100.0f);

    // One push of the stick, held: one step, one sound.
    put(pad(), PadState::stick_y, int8_t{-80});
    step(5);
    put(pad(), PadState::stick_y, int8_t{0});
    step();
    EXPECT_EQ(get(w, W::top_choice), 1);
    EXPECT_EQ(y(highlight), 20.0f);
    const std::vector<int32_t> moved = one_shots();
    EXPECT_EQ(std::count(moved.begin(), moved.end(), int32_t{D::kMoveSound}), 1);

    // A opens the layout page, its panels built anew.
    press(game::PadButton::kA);
    ASSERT_GT(step_to(menu, D::kLayoutPage), 0);
    const std::vector<uint32_t> page = children(menu);
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(get(get(page[2], GameObject::work), game::TextWindowWork::text_id), 89u);
    EXPECT_EQ(get(page[2], GameObject::local_scale[0]), 0.5f);

    // Layout 1 chosen and stored; back on the top page.
    put(pad(), PadState::stick_y, int8_t{-80});
    step();
    put(pad(), PadState::stick_y, int8_t{0});
    press(game::PadButton::kA);
    EXPECT_EQ((get(SaveArea::kAddress, SaveArea::option_word) >> 26) & 3, 1u);
    ASSERT_GT(step_to(menu, D::kTopPage), 0);
    EXPECT_EQ(save->call_count(), 0u);

    // B leaves: the cover fades in, the changed save is written once.
    press(game::PadButton::kB);
    EXPECT_EQ(sub(menu), D::kClosing);
    step(40);
    EXPECT_EQ(get(fader_gfx, game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(save->call_count(), 1u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), 2);
    const std::vector<int32_t> sounds = one_shots();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), int32_t{D::kConfirmSound}), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), int32_t{D::kCancelSound}), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, OptionsMenuScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
