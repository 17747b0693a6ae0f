// The camera-pinned panels in a scene on the real object core, hierarchy,
// heap, camera and sound requests, at the overlay's link address and
// elsewhere, under a stand-in for the stage controller (its work is the
// record the panels read): the icon row and the counter fade in with the
// show flags and go when they clear; the banner drops in with three
// landing sounds and leaves, hiding its companions; the backdrop fades
// with its child and the board fades its children. The children of other
// overlays' kinds are stand-ins, and the text cells are recorded (their
// glyphs are ROM data).
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_panels.h"
#include "game/records/stage_controller.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::StageCtlWork;
using Data = game::ScreenPanelsOverlay;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint16_t kControllerKind = 0x4480;
constexpr uint16_t kIconKinds[] = {0x4101, 0x4102, 0x4103, 0x4104};

class PanelsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PanelsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // One descriptor stands for each banner sub state: 0 resting, 1 dropping, 2 leaving. The
        // table loop below stores their addresses in that order.
        const uint32_t descriptors = scene_memory(3 * game::MotionDescriptor::kSize);
        // The banner's: dropping at most 8 a frame, 1 more each; leaving at most 6, 0.5 more each.
        mem().write<float>(descriptors + game::MotionDescriptor::kSize + 12, 8.0f);
        mem().write<float>(descriptors + game::MotionDescriptor::kSize + 24, 1.0f);
        mem().write<float>(descriptors + 2 * game::MotionDescriptor::kSize + 12, 6.0f);
        mem().write<float>(descriptors + 2 * game::MotionDescriptor::kSize + 36, 0.5f);
        for (uint32_t sub = 0; sub < 3; sub++)
            word(Data::kBannerMotions + 4 * sub, descriptors + game::MotionDescriptor::kSize * sub);
        // The factor is negative and a half: a fall at 8 would turn into a rise at 4, so each
        // bounce is lower than the last until the banner rests.
        mem().write<float>(base + Data::kBounce, -0.5f);
        mem().write<float>(base + Data::kBannerScale, 1.0f);
        mem().write<float>(base + Data::kBoardScaleX, 1.0f);
        mem().write<float>(base + Data::kBoardScaleY, 1.0f);
        // In these tables the position is the sub state. Entry 0 is the state at rest, 1 the fade
        // in or drop, and 2 the fade out or leaving; the backdrop alone has a fourth, waiting.
        routines(Data::kIconRoutines, Data::kIconRoutineRow,
                 {game::address_of<icon_row_state_shown>(), game::address_of<icon_row_state_fade_in>(),
                  game::address_of<icon_row_state_fade_out>()});
        routines(Data::kCounterRoutines, Data::kCounterRoutineRow,
                 {game::address_of<count_panel_state_shown>(), game::address_of<count_panel_state_fade_in>(),
                  game::address_of<count_panel_state_fade_out>()});
        routines(Data::kBannerRoutines, Data::kBannerRoutineRow,
                 {game::address_of<bouncing_banner_state_resting>(), game::address_of<bouncing_banner_state_dropping>(),
                  game::address_of<bouncing_banner_state_leaving>()});
        routines(Data::kBackdropRoutines, Data::kBackdropRoutineRow,
                 {game::address_of<panel_backdrop_state_idle>(), game::address_of<panel_backdrop_state_fade_in>(),
                  game::address_of<panel_backdrop_state_fade_out>(), game::address_of<panel_backdrop_state_wait>()});
        routines(Data::kBoardRoutines, Data::kBoardRoutineRow,
                 {game::address_of<ranking_board_state_resting>(), game::address_of<ranking_board_state_fade_in>(),
                  game::address_of<ranking_board_state_fade_out>()});
        for (uint32_t i = 0; i < Data::kIcons; i++)
            mem().write<uint16_t>(base + Data::kIconKinds + 2 * i, kIconKinds[i]);
        for (uint16_t kind :
             {Data::kIconRowKind, Data::kCounterKind, Data::kBannerKind, Data::kBackdropKind, Data::kRankingBoardKind})
            add_overlay_kind(kind, kRom);
        // Kinds from other overlays get this one recorded routine as their init. They exist as
        // real objects in the hierarchy but do nothing of their own, so a change in their alpha or
        // hidden byte comes from the panel above them.
        const uint32_t idle = routine("stand-in kind").addr();
        for (uint16_t kind : {kControllerKind, Data::kNumberKind, Data::kRowsTextKind, Data::kLineTextKind,
                              Data::kCompanionKindA, Data::kCompanionKindB, Data::kFadingChildKind})
            add_kind_with_init(kind, idle);
        for (uint16_t kind : kIconKinds) add_kind_with_init(kind, idle);
        // The glyph painter is replaced before a panel exists, so the recorded calls begin with
        // the counter's first cell.
        cells = &replace<text_window_glyph_paint>("text cell");
        controller = place(kControllerKind, 0.0f, 0.0f);
        // The work record is allocated here, before a test measures the free heap, and so does not
        // upset the comparison made at the end.
        ctl_work = scene_memory(0x17000);
        put(controller, GameObject::work, ctl_work);
        step();
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Stores the routines as consecutive words from the table's row offset; the list's order
    // becomes the sub state numbers.
    void routines(uint32_t table, uint32_t row, std::vector<uint32_t> subs) {
        for (uint32_t sub = 0; sub < subs.size(); sub++) word(table + row + 4 * sub, subs[sub]);
    }
    // An object of the kind made as the stage controller makes them, a child
    // of `parent`.
    uint32_t child_of(uint32_t parent, uint16_t kind) {
        // An id of 0 means that nothing was created, so it is checked before the object is
        // attached.
        const uint32_t o = create(new_id(kind), 0.0f, 0.0f);
        EXPECT_NE(o, 0u);
        caller.call(object_child_attach, parent, o);
        return o;
    }
    uint8_t alpha(uint32_t o) const { return get(get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
    uint32_t base = 0, controller = 0, ctl_work = 0;
    zadove::test::FakeFunction* cells = nullptr;
};

TEST_P(PanelsScene, IconRowAndCounterFollowTheShowFlags) {
    // Free heap and records in use are noted before the first panel is made. Both must return to
    // these values, which proves that the panels gave back what they took.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    put(ctl_work, StageCtlWork::display_flag_a, 1);
    put(ctl_work, StageCtlWork::display_flag_b, 1);
    put(ctl_work, StageCtlWork::sub_slot_copy, 1u);
    // The choice is 1, so the counter shows entry 1 of the counts: 42, as the three digits 0, 4
    // and 2.
    put(game::GameGlobals::kAddress, game::GameGlobals::stage_counts[1], 42u);
    const uint32_t row = child_of(controller, Data::kIconRowKind);
    std::vector<uint32_t> icons;
    for (uint16_t kind : kIconKinds) icons.push_back(child_of(row, kind));
    const uint32_t counter = child_of(controller, Data::kCounterKind);
    const uint32_t number = child_of(counter, Data::kNumberKind);
    // Eight frames bring the row to full alpha, while the counter is still on its way at 204,
    // which is four steps of 51. The number must carry that same unfinished value, so it is seen
    // to follow during the fade.
    step(8);
    EXPECT_EQ(alpha(row), 255);
    EXPECT_EQ(alpha(counter), 204);
    EXPECT_EQ(alpha(number), 204);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(get(icons[i], GameObject::hidden), i == 1 ? 0 : 1) << i;
        EXPECT_EQ(alpha(icons[i]), 255);
    }
    // The row was created at 0, so a world x equal to the camera's corner shows that it is placed
    // from the camera.
    EXPECT_FLOAT_EQ(world_x(row), get(camera(), game::CameraRecord::top_left[0]));
    // The checks below read calls 1 and 5, so at least six must exist. A digit's glyph is the
    // digit plus 16: 0 gives 16 and 2 gives 18.
    ASSERT_GE(cells->call_count(), 6u);
    EXPECT_EQ(cells->calls()[1].arg(1), 16u) << "0 hundreds";
    EXPECT_EQ(cells->calls()[5].arg(1), 18u) << "2 ones";

    put(ctl_work, StageCtlWork::display_flag_a, 0);
    put(ctl_work, StageCtlWork::display_flag_b, 0);
    // Ten frames are enough for both fades, for the release of the panels and for their children
    // to go with them.
    step(10);
    EXPECT_FALSE(live(row));
    EXPECT_FALSE(live(counter));
    for (uint32_t icon : icons) EXPECT_FALSE(live(icon));
    EXPECT_FALSE(live(number));
    EXPECT_TRUE(children(controller).empty());
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(PanelsScene, BannerBouncesInWithItsSoundsAndLeaves) {
    const int16_t records_before = records_in_use();
    const uint32_t banner = child_of(controller, Data::kBannerKind);
    std::vector<uint32_t> companions;
    for (uint16_t kind : {Data::kRowsTextKind, Data::kLineTextKind, Data::kCompanionKindA, Data::kCompanionKindB})
        companions.push_back(child_of(banner, kind));
    // The limit of 200 frames makes a banner that does not settle fail the checks below instead of
    // looping for ever.
    for (int i = 0;
         i < 200 && get(banner, GameObject::state_routine) != game::address_of<bouncing_banner_state_resting>(); i++)
        step();
    EXPECT_EQ(get(banner, GameObject::pivot[1]), 147.0f);
    // Exactly three equal requests are expected, one for each landing. A sound repeated while the
    // banner rests would make the list longer.
    EXPECT_EQ(one_shots(), (std::vector<int32_t>(3, static_cast<int32_t>(Data::kLandingSound))));
    // The test takes the controller's part here: it writes the sub state, and the banner picks the
    // leaving routine from its table.
    put(banner, GameObject::sub_state, Data::kBannerSubLeaving);
    for (int i = 0; i < 200 && live(banner); i++) step();
    EXPECT_FALSE(live(banner));
    step(3);  // the released records' countdown
    for (uint32_t c : companions) EXPECT_FALSE(live(c));
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(PanelsScene, BackdropAndBoardFadeTheirChildren) {
    const uint32_t backdrop = child_of(controller, Data::kBackdropKind);
    const uint32_t fading = child_of(backdrop, Data::kFadingChildKind);
    const uint32_t board = child_of(controller, Data::kRankingBoardKind);
    std::vector<uint32_t> texts;
    for (uint16_t kind : {Data::kRowsTextKind, Data::kLineTextKind, Data::kCompanionKindA})
        texts.push_back(child_of(board, kind));
    // The panels run one frame first, so that the sub states written next reach objects already
    // set up.
    step();
    put(backdrop, GameObject::sub_state, Data::kBackdropSubFadeIn);
    put(board, GameObject::sub_state, uint8_t{1});
    // Sixteen frames cover the whole fade and the return to sub state 0, which the state routines
    // are checked for below.
    step(16);
    EXPECT_EQ(alpha(backdrop), 255);
    EXPECT_EQ(alpha(fading), 255);
    // The three texts are direct children of the board, and each must reach the board's full
    // alpha.
    for (uint32_t t : texts) EXPECT_EQ(alpha(t), 255);
    EXPECT_EQ(get(backdrop, GameObject::state_routine), game::address_of<panel_backdrop_state_idle>());
    EXPECT_EQ(get(board, GameObject::state_routine), game::address_of<ranking_board_state_resting>());
    EXPECT_FLOAT_EQ(world_y(board), get(camera(), game::CameraRecord::top_left[1]));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PanelsScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
