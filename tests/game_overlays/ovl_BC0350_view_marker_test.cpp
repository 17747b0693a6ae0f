// The view-target marker at its link address and elsewhere: the init, the
// two state routines following the view flag, and the list it draws.
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/view.h"
#include "game/records/view_marker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ViewRecord;
using Data = game::ViewMarkerOverlay;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xBC0350, kLink = 0x804600F0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kView = 0x80301000, kContext = 0x80302000, kList = 0x80310000;

class ViewMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ViewMarkerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The image's table: sub-state 0 shows, 1 hides.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow, game::address_of<view_marker_state_shown>());
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<view_marker_state_hidden>());
        // The two routines and the kind word start out non-zero, so the zeros expected after the
        // init can only come from the init itself.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::motion_routine, 0x80012345u)
            .set(GameObject::offscreen_routine, 0x80012345u)
            .set(GameObject::kind_word, 4);
        record<game::ObjGfx>(kGfx).set(game::ObjGfx::draw_b, 0u);
        make<ViewRecord>(kView).set(ViewRecord::target, {10.0f, 20.0f, 30.0f});
        put(game::GameGlobals::kAddress, game::GameGlobals::view, kView);
    }
    // The routine is read from the object on each call. A state change made in one frame therefore
    // takes effect in the next, which the step by step checks below depend on.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    std::vector<float> position() const { return record<GameObject>(kObj).get_all(GameObject::local_pos); }

    uint32_t base = 0;
};

TEST_P(ViewMarkerTest, EntryAndInitGiveAHiddenMarkerDrawnByItsCallback) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), game::address_of<view_marker_init>());
    caller.call_addr(game::address_of<view_marker_init>(), kObj);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    // The init enters sub-state 0, the showing one, yet sets hidden. The marker thus stays unseen
    // until its first frame has read the view's flag and placed it.
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<view_marker_state_shown>());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObj, GameObject::offscreen_routine), 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<view_marker_draw>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(ViewMarkerTest, FollowsTheTargetWhileTheFlagIsOnAndKeepsItsPlaceWhileHidden) {
    caller.call(view_marker_init, kObj);
    // Bit 0 is set along with the marker bit, and stays set when the marker bit goes off below, so
    // a routine that tested the whole word for zero would not pass.
    put(kView, ViewRecord::flags, uint16_t{ViewRecord::kMarkerShown | 1});
    frame();
    // The screen centre is (160, 120) and y is turned over: 160 + 10 = 170 across, 120 - 20 = 100
    // down. Depth is copied as it is.
    EXPECT_EQ(position(), (std::vector<float>{170.0f, 100.0f, 30.0f}));
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    // The flag goes off: the showing routine still places it, then leaves.
    ViewRecord::target.set(rdram(), kView, 0, -10.0f);
    put(kView, ViewRecord::flags, uint16_t{1});
    frame();
    EXPECT_EQ(position(), (std::vector<float>{150.0f, 100.0f, 30.0f}));
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    // The target moves while the marker is in its hidden sub-state. That routine sets hidden and
    // does not place the object, so the old position has to survive the frame.
    ViewRecord::target.set(rdram(), kView, 1, 500.0f);
    frame();
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(position(), (std::vector<float>{150.0f, 100.0f, 30.0f}));
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    // Coming back takes two frames. The hidden routine only switches to sub-state 0 and leaves
    // hidden at 1; the showing routine then places the marker, at y = 120 - 500 = -380.
    put(kView, ViewRecord::flags, uint16_t{ViewRecord::kMarkerShown});
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    frame();
    EXPECT_EQ(position(), (std::vector<float>{150.0f, -380.0f, 30.0f}));
}

TEST_P(ViewMarkerTest, DrawsTheShadedPyramidAndAdvancesTheCursor) {
    put(kContext, game::GfxBuffer::cursor, kList);
    caller.call(view_marker_draw, kContext, kObj);
    // Eighteen commands of eight bytes. The vertex command loads six vertices, and the triangle
    // commands hold doubled indices: 0x00000204 is the triangle 0, 1, 2 and 0x000A0204 is 5, 1, 2.
    // Four triangles go round vertex 0 and four round vertex 5, sharing the ring 1 to 4. The
    // vertex address has to move with the overlay's base.
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kList + 18 * 8);
    const List expected = {{0xB6000000, 0x001F3205}, {0xE7000000, 0x00000000}, {0xBA000018, 0x00000C80},
                           {0xB9000003, 0x00552078}, {0xB900031D, 0x00552078}, {0xFCFFFFFF, 0xFFFE793C},
                           {0xB7000000, 0x00000205}, {0xBB000000, 0x80008000}, {0x0400185F, base + Data::kVertices},
                           {0xBF000000, 0x00000204}, {0xBF000000, 0x00000406}, {0xBF000000, 0x00000608},
                           {0xBF000000, 0x00000802}, {0xBF000000, 0x000A0204}, {0xBF000000, 0x000A0406},
                           {0xBF000000, 0x000A0608}, {0xBF000000, 0x000A0802}, {0xE7000000, 0x00000000}};
    EXPECT_EQ(display_list(kList, kList + 18 * 8), expected);
}

// The second address differs from the link address, so an absolute address inside the overlay that
// was not relocated would show up as a mismatch.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ViewMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
