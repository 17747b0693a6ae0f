// The name entry screen in a scene on the real object core and heap: it
// takes its work, two list buffers and its children from the heap, fades
// in, takes a key from the pad, leaves with the end key, and gives all its
// memory back when it goes.
//
// The overlay is linked inside the scene's own record area, so it runs at
// two addresses below it.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/name_entry.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::NameEntryOverlay;
using W = game::NameEntryWork;

constexpr uint32_t kRom = 0xE40CA0;
constexpr uint16_t kScreenKind = 0x40EE;

class NameEntryScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    NameEntryScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The state table as the image holds it.
        const uint32_t modes[8] = {0,
                                   0,
                                   game::address_of<name_entry_fade_in>(),
                                   game::address_of<name_entry_input>(),
                                   game::address_of<name_entry_wait>(),
                                   0,
                                   0,
                                   game::address_of<name_entry_leave>()};
        for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(base + D::kStateTable + 4 * i, modes[i]);
        add_overlay_kind(kScreenKind, kRom);
        // The children's own code is elsewhere: they stand idle here.
        for (const uint16_t kind : {D::kCursorKind, D::kTextKind, D::kFadeKind})
            add_kind_with_init(kind, game::address_of<removal_routine_empty>());
    }
    uint32_t base = 0;
};

TEST_P(NameEntryScene, FadesInTakesKeysLeavesAndGivesItsMemoryBack) {
    // Writing the save reaches the cartridge's EEPROM, which no scene has.
    replace<save_data_write>("save");
    const uint32_t free_before = heap_free();
    const uint32_t screen = place(kScreenKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(screen));
    const uint32_t w = get(screen, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, W::buffers[0]), 0u);
    EXPECT_NE(get(w, W::buffers[1]), 0u);
    EXPECT_EQ(children(screen).size(), 3u);
    EXPECT_EQ(get(get(w, W::cursor), GameObject::kind_code), D::kCursorKind);
    EXPECT_EQ(get(get(w, W::text), GameObject::kind_code), D::kTextKind);
    EXPECT_LT(heap_free(), free_before);

    const uint32_t gfx = get(screen, GameObject::gfx);
    put(gfx, game::ObjGfx::prim_colour[3], uint8_t{64});
    step(4);
    EXPECT_EQ(get(screen, GameObject::mode), D::kInputMode);

    // To the lower row's end key and confirm.
    put(pad(), game::PadState::move_y, int8_t{-1});
    step(6);
    put(pad(), game::PadState::move_y, int8_t{0});
    put(pad(), game::PadState::move_x, int8_t{1});
    step(5);
    put(pad(), game::PadState::move_x, int8_t{0});
    EXPECT_EQ(get(w, W::cursor_x), 4.0f);
    EXPECT_EQ(get(w, W::cursor_y), 5.0f);
    put(pad(), game::PadState::pressed, D::kConfirm);
    caller.call(name_entry_input, screen);
    put(pad(), game::PadState::pressed, uint16_t{0});
    EXPECT_EQ(get(screen, GameObject::mode), D::kLeavingMode);
    const uint32_t fade = get(w, W::fade);
    ASSERT_NE(fade, 0u);
    EXPECT_EQ(get(fade, GameObject::parent), screen);

    put(GameGlobals::kAddress, GameGlobals::stage_mode, 0);
    put(get(fade, GameObject::gfx), game::ObjGfx::prim_colour[3], uint8_t{200});
    step(20);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), 1);
    // The game-state request: the ranking, code 0.
    const uint32_t descs = GameGlobals::stage_descs.at(GameGlobals::kAddress);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::requested_mode), 0);
    EXPECT_EQ(get(descs, game::StageDescSet::codes[get(GameGlobals::kAddress, GameGlobals::next_play_index)]),
              D::kRankingState);

    caller.call(object_destroy, screen);
    step(3);
    EXPECT_FALSE(live(screen));
    EXPECT_EQ(heap_free(), free_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, NameEntryScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
