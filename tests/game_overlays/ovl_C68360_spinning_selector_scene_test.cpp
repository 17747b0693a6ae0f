// The spinning selector in a scene on the real object core, speed easing and
// sound requests, at its link address and elsewhere: placed, it makes its
// four pieces (kinds of its own overlay) and the fade panel; the panel fades
// out while the highlight runs round the pieces with a tick at each change;
// A slows the spin, and the piece it stops on becomes the drop kind; after
// a pause the panel fades back in.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/spinning_selector.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::SpinningSelectorOverlay;

constexpr uint32_t kRom = 0xC68360, kLink = 0x8051EA00;
constexpr uint16_t kPanelKind = D::kPanelId >> 16;

class SpinningSelectorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinningSelectorScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {
            0,
            game::address_of<spinning_selector_piece_state_show>(),
            game::address_of<spinning_selector_state_fade_out>(),
            game::address_of<spinning_selector_state_spin>(),
            game::address_of<spinning_selector_state_slow>(),
            game::address_of<spinning_selector_state_pause>(),
            game::address_of<spinning_selector_state_fade_in>(),
        };
        for (uint32_t m = 0; m < 7; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + D::kSlowingStep, 0.25f);
        mem().write<float>(base + D::kPlainScale, 1.0f);
        mem().write<float>(base + D::kHighlightScale, 1.5f);
        pad = scene_memory(game::PadState::kSize);
        put(GameGlobals::kAddress, GameGlobals::pad_state, pad);
        add_overlay_kind(D::kSelector, kRom);
        for (uint16_t kind = D::kFirstPiece; kind <= D::kLastPiece; kind++) add_overlay_kind(kind, kRom);
        // The panel's code is in an overlay of its own, not loaded here.
        add_kind_with_init(kPanelKind, routine("panel").addr());
    }
    uint8_t panel_level(uint32_t o) { return get(get(children(o).back(), GameObject::gfx), ObjGfx::prim_colour[3]); }
    int highlighted(const std::vector<uint32_t>& pieces) {
        for (size_t i = 0; i < pieces.size(); i++)
            if (get(pieces[i], GameObject::local_scale[0]) == 1.5f) return static_cast<int>(i);
        return -1;
    }
    uint32_t pad = 0, base = 0;
};

TEST_P(SpinningSelectorScene, SpinsUntilAThenChoosesThePieceItStopsOn) {
    const uint32_t o = place(D::kSelector, 160.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> made = children(o);
    ASSERT_EQ(made.size(), D::kPieces + 1);
    const std::vector<uint32_t> pieces(made.begin(), made.begin() + D::kPieces);
    for (uint32_t i = 0; i < D::kPieces; i++) {
        EXPECT_EQ(get(pieces[i], GameObject::kind_code), D::kFirstPiece + i) << i;
        EXPECT_EQ(x(pieces[i]), D::kPieceX[i]) << i;
    }
    EXPECT_EQ(panel_level(o), 255);

    step(10);
    EXPECT_EQ(panel_level(o), 255 - 10 * D::kFadeStep) << "fading out";
    EXPECT_EQ(get(pieces[2], GameObject::hidden), 0) << "the pieces shown";
    EXPECT_GE(highlighted(pieces), 0);
    step(50);
    EXPECT_EQ(get(o, GameObject::mode), D::kSpinning);
    EXPECT_EQ(panel_level(o), 0);
    const std::vector<int32_t> ticks = one_shots();
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), static_cast<int32_t>(D::kTickSound)), 8)
        << "a tick at each change";

    put(pad, game::PadState::pressed, uint16_t{0x8000});
    step();
    put(pad, game::PadState::pressed, uint16_t{0});
    EXPECT_EQ(get(o, GameObject::mode), D::kSlowing);
    for (int i = 0; i < 20 && get(o, GameObject::mode) == D::kSlowing; i++) step();
    ASSERT_EQ(get(o, GameObject::mode), D::kPause);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::drop_kind), highlighted(pieces)) << "the piece it stopped on";
    const std::vector<int32_t> sounds = one_shots();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), static_cast<int32_t>(D::kStopPressSound)), 1);
    EXPECT_EQ(sounds.back(), static_cast<int32_t>(D::kChosenSound));

    step(D::kPauseFrames);
    EXPECT_EQ(get(o, GameObject::mode), D::kFadeIn);
    step(10);
    EXPECT_EQ(panel_level(o), 10 * D::kFadeStep) << "fading back in";
    step(50);
    EXPECT_EQ(panel_level(o), 255);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningSelectorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
