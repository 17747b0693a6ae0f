// The backdrop, the relay and the static panel at the link address and
// elsewhere: their inits, the backdrop's commands, its fades with its
// child (and without one), its wait for the child, the relay's hand-over
// and the static panel's pin.
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_panels.h"
#include "game/records/text_windows.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::ScreenPanelsOverlay;
using Work = game::PanelWork;

// Runs the state routines of three screen panels directly on a panel and a child object built by
// hand. The overlay's routine tables are filled with marker addresses, so a change of state is
// seen as a new value in state_routine and the test itself decides which routine to call next.
// Commands arrive through the panel's sub_state, the child is found in its child slot 3, and a
// fade's progress is kept in the counter of the panel's work. An init must come first, since it
// provides that work.
constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kPanel = 0x80300000, kGfx = 0x80300400, kChild = 0x80300800, kChildGfx = 0x80300C00;
constexpr uint32_t kChildWork = 0x80301000, kText = 0x80301100, kCamera = 0x80302000;
constexpr uint32_t kRoutine0 = 0x807E0000;  // sub-state n's routine: kRoutine0 + 0x100 * n

class BackdropsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BackdropsTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kPanel).set(GameObject::gfx, kGfx).set(GameObject::local_scale, {1.0f, 2.0f, 1.0f});
        make<GameObject>(kChild).set(GameObject::gfx, kChildGfx).set(GameObject::kind_code, Data::kFadingChildKind);
        // Both display records start zeroed, so the alphas begin at a known 0.
        for (uint32_t i = 0; i < 0x80; i += 4) {
            mem().write<uint32_t>(kGfx + i, 0);
            mem().write<uint32_t>(kChildGfx + i, 0);
        }
        // The backdrop has four sub-states and the relay two, so the relay's row is filled for the
        // first two alone.
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(base + Data::kBackdropRoutines + Data::kBackdropRoutineRow + 4 * sub, routine(sub));
            if (sub < 2)
                mem().write<uint32_t>(base + Data::kRelayRoutines + Data::kRelayRoutineRow + 4 * sub, routine(sub));
        }
        mem().write<uint32_t>(base + Data::kStaticRoutines + 4 * Data::kMode, routine(0));
        mem().write<float>(base + Data::kStaticScaleY, 0.5f);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        // The camera's top left corner is where a pinned panel must end up: 64 across, 32 down,
        // with the depth taken from kPanelPin.
        make<game::CameraRecord>(kCamera).set(game::CameraRecord::top_left, {64.0f, 32.0f, 0.0f});
        mem().write<float>(base + Data::kPanelPin, 10.0f);
    }
    // Gives each sub-state its own address. These are compared and not run.
    static uint32_t routine(uint32_t sub) { return kRoutine0 + 0x100 * sub; }
    // Attaching the child is a separate step, so that a test can first see what a panel does
    // without it.
    void adopt() { put(kPanel, GameObject::children[3], kChild); }
    uint8_t alpha(uint32_t gfx) const { return get(gfx, ObjGfx::prim_colour[3]); }
    uint32_t base = 0;
};

TEST_P(BackdropsTest, InitsPlaceEachPanel) {
    // init, display record, pivot, scale x, y after, alpha
    const std::tuple<zadove_func_ptr, uint32_t, float, float, float, float, uint8_t> cases[] = {
        {panel_backdrop_init, Data::kBackdropGfxRecord, 11.0f, 2.0f, 15.0f, 6.0f, 9},
        {static_panel_init, Data::kStaticGfxRecord, 12.0f, -31.0f, 14.0f, 1.0f, 200}};
    // The backdrop's init leaves the alpha of 9 alone while the static panel's sets 200. The
    // height scale starts at 2 in both: the backdrop ends with 6, the static panel with 2 x 0.5 =
    // 1.
    for (const auto& [init, gfx_record, px, py, sx, sy, a] : cases) {
        // Put back for each case, because the init before it changed the scales. The two routine
        // fields get a value other than 0 so that their clearing can be seen.
        record<GameObject>(kPanel)
            .set(GameObject::local_scale, {1.0f, 2.0f, 1.0f})
            .set(GameObject::hidden, uint8_t{1})
            .set(GameObject::offscreen_routine, 0x80001000u)
            .set(GameObject::motion_routine, 0x80001000u)
            .set(GameObject::work, 0u);
        put(kGfx, ObjGfx::prim_colour[3], uint8_t{9});
        caller.call(init, kPanel);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + gfx_record);
        EXPECT_EQ(get(kPanel, GameObject::hidden), 0);
        EXPECT_EQ(get(kPanel, GameObject::offscreen_routine), 0u);
        EXPECT_EQ(get(kPanel, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(0));
        EXPECT_EQ(get(kPanel, GameObject::pivot[0]), px);
        EXPECT_EQ(get(kPanel, GameObject::pivot[1]), py);
        EXPECT_EQ(get(kPanel, GameObject::local_scale[0]), sx);
        EXPECT_EQ(get(kPanel, GameObject::local_scale[1]), sy);
        EXPECT_EQ(get(kPanel, GameObject::draw_group), 1);
        EXPECT_EQ(alpha(kGfx), a);
    }
    EXPECT_EQ(get(kPanel, GameObject::world_pos[0]), 0.0f) << "pinned only by its state";
    // The position is still 0 after the init and moves to the camera's corner with the first call
    // of the state.
    caller.call(static_panel_state, kPanel);
    EXPECT_EQ(get(kPanel, GameObject::world_pos[0]), 64.0f);
    EXPECT_EQ(get(kPanel, GameObject::world_pos[2]), 10.0f);
    // A leftover command, which the relay's init has to clear or its first frame would act on it.
    put(kPanel, GameObject::sub_state, uint8_t{3});
    caller.call(panel_relay_init, kPanel);
    EXPECT_EQ(get(kPanel, GameObject::sub_state), 0);
    EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(0));
}

TEST_P(BackdropsTest, FadesTakeFourteenFramesWithTheChild) {
    caller.call(panel_backdrop_init, kPanel);
    adopt();
    const uint32_t w = get(kPanel, GameObject::work);
    for (uint8_t command : {Data::kBackdropSubFadeIn, Data::kBackdropSubFadeOut}) {
        // A leftover count, as if an earlier fade had stopped halfway; the idle state must clear
        // it when it takes the command.
        put(w, Work::counter, 7.0f);
        put(kPanel, GameObject::sub_state, command);
        caller.call(panel_backdrop_state_idle, kPanel);
        EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(command));
        EXPECT_EQ(get(w, Work::counter), 0.0f) << "the fade starts from 0";
        std::vector<int> alphas;
        const auto fade =
            command == Data::kBackdropSubFadeIn ? panel_backdrop_state_fade_in : panel_backdrop_state_fade_out;
        // Calls 1 to 14 each move the alpha, and the 15th goes back to idle. The child is compared
        // in all 15, so it may not lag by a frame.
        for (int frame = 0; frame < 15; frame++) {
            caller.call(fade, kPanel);
            if (frame < 14) alphas.push_back(alpha(kGfx));
            EXPECT_EQ(alpha(kChildGfx), alpha(kGfx));
        }
        EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(0)) << "idle in the 15th frame";
        std::vector<int> expected;
        // Whole-number division: fading in gives 18, 36 and so on up to 255 at k = 14, and fading
        // out gives 237, 219 and so on down to 0.
        for (int k = 1; k <= 14; k++)
            expected.push_back(command == Data::kBackdropSubFadeIn ? 255 * k / 14 : 255 - 255 * k / 14);
        EXPECT_EQ(alphas, expected);
    }
}

TEST_P(BackdropsTest, FadeWithoutTheChildWaitsPinned) {
    caller.call(panel_backdrop_init, kPanel);
    put(kPanel, GameObject::sub_state, Data::kBackdropSubFadeIn);
    caller.call(panel_backdrop_state_idle, kPanel);
    // Twenty calls are more than a whole fade takes, yet the state stays and the alpha remains 0,
    // while the panel still follows the camera.
    for (int frame = 0; frame < 20; frame++) caller.call(panel_backdrop_state_fade_in, kPanel);
    EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(Data::kBackdropSubFadeIn));
    EXPECT_EQ(alpha(kGfx), 0);
    EXPECT_EQ(get(kPanel, GameObject::local_pos[1]), 32.0f);
    adopt();
    caller.call(panel_backdrop_state_fade_in, kPanel);
    // 255 / 14 = 18 is the first step of a fade, so the count did not run on while the child was
    // absent.
    EXPECT_EQ(alpha(kGfx), 18);
}

TEST_P(BackdropsTest, WaitHandsTheReadyChildOn) {
    caller.call(panel_backdrop_init, kPanel);
    adopt();
    put(kChild, GameObject::work, kChildWork);
    put(kChildWork, game::TextWindowWork::text, kText);
    // Text codes are 16 bits wide, so index 2 reads the one at kText + 4, which each case writes
    // below.
    put(kChildWork, game::TextWindowWork::index, 2);
    // child mode, its counting word, its next text code, child has work -> handed on
    const std::tuple<uint8_t, int32_t, uint16_t, bool, bool> cases[] = {
        {2, 1, 5, true, true},       {1, 1, 5, true, false}, {2, 0, 5, true, false},
        {2, 1, 0xFFFF, true, false}, {2, 1, 0, true, true},  {2, 1, 5, false, false}};
    // The child is handed on when it has work, is in mode 2, has a counting word other than 0 and
    // its next code is not 0xFFFF. A code of 0 does not hold it back. The middle cases break one
    // of these conditions each.
    for (const auto& [mode, counting, code, has_work, handed] : cases) {
        // The panel is put back into its wait each time, since a hand-over returns it to idle.
        put(kPanel, GameObject::state_routine, routine(3));
        put(kChild, GameObject::mode, mode);
        put(kChild, GameObject::kind_word, counting);
        put(kChild, GameObject::work, has_work ? kChildWork : 0u);
        mem().write<uint16_t>(kText + 4, code);
        caller.call(panel_backdrop_state_wait, kPanel);
        // When a condition fails, neither the child's mode nor the panel's state may change.
        EXPECT_EQ(get(kChild, GameObject::mode), handed ? Data::kChildGoMode : mode) << int{mode} << " " << code;
        EXPECT_EQ(get(kPanel, GameObject::state_routine), handed ? routine(0) : routine(3));
    }
}

TEST_P(BackdropsTest, RelayStartsItsChildWhileTheCommandStands) {
    caller.call(panel_relay_init, kPanel);
    put(kPanel, GameObject::sub_state, uint8_t{1});
    caller.call(panel_relay_state, kPanel);
    // The command is present here and still the relay does not move on, so it can wait for a child
    // that is attached later.
    EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(0)) << "no child: nothing";
    adopt();
    put(kPanel, GameObject::sub_state, uint8_t{0});
    caller.call(panel_relay_state, kPanel);
    EXPECT_EQ(get(kChild, GameObject::mode), 0) << "no command: nothing";
    put(kPanel, GameObject::sub_state, uint8_t{1});
    caller.call(panel_relay_state, kPanel);
    EXPECT_EQ(get(kPanel, GameObject::state_routine), routine(1));
    EXPECT_EQ(get(kChild, GameObject::mode), Data::kChildGoMode);
    // Taken out of the go mode by hand, to show that the commanded state writes it again and does
    // not rely on the first write.
    put(kChild, GameObject::mode, uint8_t{0});
    caller.call(panel_relay_state_commanded, kPanel);
    EXPECT_EQ(get(kChild, GameObject::mode), Data::kChildGoMode) << "again each frame";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BackdropsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
