// The hub cursor in a scene on the real object core and hierarchy, at its
// link address and elsewhere: hung on the first figure, it finds the
// figures' group through the game's kind search and stays over that
// figure; the stick moves it to the nearest figure that way, with its
// sound, and A chooses the figure under it.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/object_kinds.h"
#include "game/records/pad.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CursorWork;
using game::FigureWork;
using game::GameGlobals;
using game::GameObject;
using game::HubFigure;
using Data = game::CursorOverlay;

constexpr uint32_t kRom = 0xC03C50, kLink = 0x804A3A00;
constexpr uint16_t kCursorKind = 0x41FA;
constexpr int32_t kMoveSound = 516, kChooseSound = 515;
constexpr uint16_t kButtonA = 0x8000;
constexpr uint8_t kWaitRelease = 1, kWaitInput = 2, kChosen = 3;

class HubCursorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HubCursorScene() {
        zadove::test::SceneSetup setup;
        setup.player = false;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Mode 0 places it once; mode 1 is the selection.
        image_word(Data::kStateTable + 4, game::address_of<hub_cursor_place_on_target>());
        const uint32_t states[] = {
            game::address_of<hub_cursor_state_move>(), game::address_of<hub_cursor_state_wait_release>(),
            game::address_of<hub_cursor_state_wait_input>(), game::address_of<hub_cursor_state_chosen>(),
            game::address_of<hub_cursor_state_wait_drop_in>()};
        for (uint32_t s = 0; s < Data::kStates; s++) image_word(Data::kStateTable + 4 * (Data::kStates + s), states[s]);
        const uint32_t entry = base + Data::kStepEntries, poses = scene_memory(16);
        put(entry, game::StepChain::step_count, 2u);
        put(entry, game::StepChain::ticks_per_step, 4u);
        put(entry, game::ObjStateEntry::start_routine, game::function_address<object_steps_start_forward>);
        put(entry, game::ObjStateEntry::frame_ids, poses);
        add_overlay_kind(kCursorKind, kRom);
        // The group and its figures are another overlay's: here they only
        // stand, the figures with their work records.
        add_kind_with_init(HubFigure::kGroupKind, routine("group").addr());
        zadove::test::FakeFunction& figure = routine("figure").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            if (GameObject::work.get(rdram, o) == 0) game::call<object_work_alloc>(rdram, ctx, o, FigureWork::kSize);
        });
        for (uint16_t n = 0; n < 3; n++)
            add_kind_with_init(static_cast<uint16_t>(HubFigure::kFirstKind + n), figure.addr());
        pad = scene_memory(game::PadState::kSize);
        put(GameGlobals::kAddress, GameGlobals::pad_state, pad);
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0, pad = 0;
};

TEST_P(HubCursorScene, MovesToTheNearestFigureTheStickPointsAtAndChoosesIt) {
    const uint32_t group = place(HubFigure::kGroupKind, 0.0f, 0.0f);
    step();
    // Three figures in a row, the middle one nearer the first than the last.
    const float xs[] = {100.0f, 160.0f, 260.0f};
    uint32_t figures[3];
    for (uint16_t n = 0; n < 3; n++) {
        figures[n] = create(new_id(static_cast<uint16_t>(HubFigure::kFirstKind + n)), xs[n], 120.0f);
        ASSERT_NE(figures[n], 0u);
        caller.call(object_child_attach, group, figures[n]);
    }
    step();
    for (uint32_t fig : figures) ASSERT_NE(get(fig, GameObject::work), 0u);

    // The group makes the cursor hung on its first child.
    const uint32_t cursor = create(new_id(kCursorKind), 0.0f, 0.0f);
    ASSERT_NE(cursor, 0u);
    caller.call(object_child_attach, figures[0], cursor);
    step(3);
    ASSERT_TRUE(live(cursor));
    const uint32_t w = get(cursor, GameObject::work);
    EXPECT_EQ(get(w, CursorWork::target), figures[0]);
    EXPECT_EQ(get(cursor, GameObject::parent), figures[0]) << "hanging over the first figure";
    EXPECT_EQ(get(cursor, GameObject::sub_state), kWaitInput);
    EXPECT_EQ(get(cursor, GameObject::hidden), 0u);
    EXPECT_TRUE(one_shots().empty());

    // Stick right: over the nearest figure to the right, with the sound.
    put(pad, game::PadState::stick_x, int8_t{80});
    step(2);
    EXPECT_EQ(get(w, CursorWork::target), figures[1]);
    EXPECT_EQ(get(cursor, GameObject::parent), figures[1]);
    EXPECT_EQ(get(get(figures[1], GameObject::work), FigureWork::cursor), FigureWork::kCursorOn);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kMoveSound});
    step(3);
    EXPECT_EQ(get(cursor, GameObject::sub_state), kWaitRelease) << "until the stick is let go";
    EXPECT_EQ(get(w, CursorWork::target), figures[1]);

    put(pad, game::PadState::stick_x, int8_t{0});
    step(2);
    EXPECT_EQ(get(cursor, GameObject::sub_state), kWaitInput);
    put(pad, game::PadState::pressed, kButtonA);
    step();
    put(pad, game::PadState::pressed, uint16_t{0});
    EXPECT_EQ(get(cursor, GameObject::sub_state), kChosen);
    EXPECT_EQ(get(get(figures[1], GameObject::work), FigureWork::cursor), FigureWork::kChosen);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::current_slot), 1);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kMoveSound, kChooseSound}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HubCursorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
