// The pause board in a scene on the real object core, pool, service
// registry, creation, attachment and text panels, at its link address and
// elsewhere: made through the service its entry offers (once: the pool
// holds one), it follows the camera closed; START pauses the game and shows
// its parts, START again hands the game back and hides them.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/pause_board.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::PauseBoardOverlay;
using Work = game::PauseBoardWork;

constexpr uint32_t kRom = 0xEABA90, kLink = 0x807B4800;

// The constructor builds the scene and loads the overlay, make() creates a board through the
// registered service, and press_start() runs one step with the button down. Most results come from
// stepping the real object core, not from calling the board's routines directly.
class PauseBoardScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PauseBoardScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The mode table has to hold the state routines before a board is made, because the board
        // takes its running routine from there.
        mem().write<uint32_t>(base + Data::kModeTable + 4 * Data::kClosed,
                              game::address_of<pause_board_state_closed>());
        mem().write<uint32_t>(base + Data::kModeTable + 4 * Data::kOpen, game::address_of<pause_board_state_open>());
        add_overlay_kind(Data::kKind, kRom);
        for (const uint16_t kind : {uint16_t{0x402C}, uint16_t{0x4025}, Data::kMarkKind})
            add_kind_with_init(kind, routine("a part's init").addr());
        // A closed board ignores START while transition_end is 0. The tally of 2 is the number of
        // marks the opened board should show.
        put(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
        put(GameGlobals::kAddress, GameGlobals::tallies[2], 2);
    }
    // The service is looked up in the registry slot as a caller in the game would do, so this also
    // covers the entry's registration. Its argument points to 12 bytes, room for three floats.
    uint32_t make() {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kServiceSlot);
        EXPECT_EQ(service, game::address_of<pause_board_spawn>()) << "the entry offered its service";
        const uint32_t at = scene_memory(12);
        return static_cast<uint32_t>(caller.call_addr(service, at));
    }
    void press_start() {
        const uint32_t pad = get(GameGlobals::kAddress, GameGlobals::pad_state);
        put(pad, game::PadState::pressed, Data::kStart);
        step();
        // Without this release the next step would see START again and switch the board back.
        put(pad, game::PadState::pressed, uint16_t{0});
    }
    uint32_t base = 0;
};

TEST_P(PauseBoardScene, StartPausesAndShowsTheBoardAndStartAgainHandsTheGameBack) {
    const uint32_t board = make();
    ASSERT_NE(board, 0u);
    EXPECT_EQ(make(), 0u) << "the pool holds one";
    // Spawning yields only the board; its init makes the work and the parts, so they are read
    // after a step has run.
    step();
    ASSERT_TRUE(live(board));
    const uint32_t w = get(board, GameObject::work);
    const uint32_t frame = get(w, Work::frame);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(get(frame, GameObject::parent), board);
    EXPECT_NE(get(w, Work::marks[2]), 0u) << "play mode 0 has its marks";
    const uint32_t camera = get(GameGlobals::kAddress, GameGlobals::camera);
    step(2);
    EXPECT_EQ(x(board), get(camera, game::CameraRecord::centre[0])) << "following the camera";
    put(frame, GameObject::hidden, uint8_t{1});  // as its kind's own init leaves it

    press_start();
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), Data::kPaused);
    EXPECT_EQ(get(board, GameObject::mode), Data::kOpen);
    EXPECT_EQ(get(frame, GameObject::hidden), 0);
    EXPECT_EQ(get(get(w, Work::marks[0]), GameObject::hidden), 0);
    EXPECT_EQ(get(get(w, Work::marks[1]), GameObject::hidden), 0);
    EXPECT_EQ(get(get(w, Work::marks[2]), GameObject::hidden), 1) << "two marks to show";
    // The open state adds one to kind_word per step, and the step that opened the board left it at
    // 0, so five steps give 5. A board stopped by its own pause would stay at 0 and could never
    // see the second START.
    step(5);
    EXPECT_EQ(get(board, GameObject::mode), Data::kOpen) << "the board runs while the game is paused";
    EXPECT_EQ(get(board, GameObject::kind_word), 5);

    press_start();
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 0);
    EXPECT_EQ(get(board, GameObject::mode), Data::kClosed);
    EXPECT_EQ(get(frame, GameObject::hidden), 1);
}

// Both bases use the same scene, so the registered service and the mode table entries must be
// right for the place where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PauseBoardScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
