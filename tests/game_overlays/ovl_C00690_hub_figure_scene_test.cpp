// The hub figures in a scene on the real object core and hierarchy, at the
// overlay's link address and elsewhere: made in their group, each takes a
// companion as a child, lists the group's other figures as its neighbours
// (never itself, nor a marker), and idles; the cursor coming onto one makes
// it wait under the cursor.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FigureWork;
using game::GameGlobals;
using game::GameObject;
using game::HubFigure;
using Data = game::FigureOverlay;

constexpr uint32_t kRom = 0xC00690, kLink = 0x804A0440;
constexpr uint8_t kStartUp = 0, kIdle = 1, kCursorWait = 15;

class HubFigureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HubFigureScene() {
        zadove::test::SceneSetup setup;
        setup.player = false;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kStateTable + 4 * Data::kStates;  // mode 1
        mem().write<uint32_t>(row + 4 * kStartUp, game::address_of<hub_figure_state_start_up>());
        mem().write<uint32_t>(row + 4 * kIdle, game::address_of<hub_figure_state_idle>());
        mem().write<uint32_t>(row + 4 * kCursorWait, routine("waiting under the cursor").addr());
        mem().write<float>(base + Data::kScaleGain, 1.0f / 140.0f);
        for (uint16_t n = 0; n < 3; n++) add_overlay_kind(static_cast<uint16_t>(HubFigure::kFirstKind + n), kRom);
        // The group, its marker and the companions are other overlays'.
        for (uint16_t kind : {HubFigure::kGroupKind, HubFigure::kMarkerKind, HubFigure::kCompanionKind})
            add_kind_with_init(kind, routine("stands").addr());
    }
    uint32_t base = 0;
};

TEST_P(HubFigureScene, ListsTheOtherFiguresIdlesAndWaitsUnderTheCursor) {
    const uint32_t group = place(HubFigure::kGroupKind, 0.0f, 0.0f);
    step();
    const float xs[] = {100.0f, 160.0f, 220.0f};
    uint32_t figures[3];
    for (uint16_t n = 0; n < 3; n++) {
        figures[n] = create(new_id(static_cast<uint16_t>(HubFigure::kFirstKind + n)), xs[n], 140.0f);
        ASSERT_NE(figures[n], 0u);
        caller.call(object_child_attach, group, figures[n]);
    }
    const uint32_t marker = create(new_id(HubFigure::kMarkerKind), 40.0f, 140.0f);
    caller.call(object_child_attach, group, marker);
    step(3);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::scene_hook), game::address_of<hub_figure_music_mask_hook>());
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t fig = figures[i], w = get(fig, GameObject::work);
        ASSERT_NE(w, 0u) << i;
        const std::vector<uint32_t> held = children(fig);
        ASSERT_EQ(held.size(), 1u) << i;
        EXPECT_EQ(get(held[0], GameObject::kind_code), HubFigure::kCompanionKind) << i;
        EXPECT_EQ(get(fig, GameObject::sub_state), kIdle) << i;
        // The other two, in the group's order.
        std::vector<uint32_t> listed, want;
        for (uint32_t k = 0; k < FigureWork::kNeighbours; k++)
            if (const uint32_t nb = get(w, FigureWork::neighbours[k]); nb != 0) listed.push_back(nb);
        for (uint32_t j = 0; j < 3; j++)
            if (j != i) want.push_back(figures[j]);
        EXPECT_EQ(listed, want) << i;
    }

    put(get(figures[1], GameObject::work), FigureWork::cursor, FigureWork::kCursorOn);
    step();
    EXPECT_EQ(get(figures[1], GameObject::sub_state), kCursorWait);
    EXPECT_EQ(get(figures[0], GameObject::sub_state), kIdle);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HubFigureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
