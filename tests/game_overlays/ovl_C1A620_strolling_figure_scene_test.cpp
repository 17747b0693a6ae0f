// The strolling figure in a scene on the real object core and the game's
// random numbers, at its link address and elsewhere: placed, it makes its
// companion as a child, idles, sets off walking on a draw of the dice, dims
// away from the middle, turns at the screen's edge onto a new height and
// idles again; with a second object attached it stops in full brightness.
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/strolling_figure.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::HubFigure;
using game::ObjGfx;
using D = game::StrollerOverlay;
using W = game::StrollerWork;

constexpr uint32_t kRom = 0xC1A620, kLink = 0x804BAB60;
constexpr uint8_t kIdle = 0, kWalk = 1, kNewHeight = 2, kStop = 3;

class StrollingFigureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StrollingFigureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + D::kStateTable + D::kStateRow;
        mem().write<uint32_t>(row + 4 * kIdle, game::address_of<strolling_figure_state_idle>());
        mem().write<uint32_t>(row + 4 * kWalk, game::address_of<strolling_figure_state_walk>());
        mem().write<uint32_t>(row + 4 * kNewHeight, game::address_of<strolling_figure_state_new_height>());
        mem().write<uint32_t>(row + 4 * kStop, game::address_of<strolling_figure_state_stop>());
        mem().write<float>(base + D::kChildScaleX, 0.5f);
        mem().write<float>(base + D::kChildScaleY, 0.5f);
        mem().write<float>(base + D::kScalePerHeight, 1.0f / 140.0f);
        for (uint32_t at : {D::kDimLeft, D::kDimRight, D::kDimTop, D::kDimBottom}) mem().write<float>(base + at, 0.01f);
        add_overlay_kind(HubFigure::kFirstKind, kRom);
        // The companion's and the second object's code are in overlays not loaded here.
        add_kind_with_init(HubFigure::kCompanionKind, routine("companion").addr());
        add_kind_with_init(HubFigure::kMarkerKind, routine("second").addr());
    }
    uint32_t base = 0;
};

TEST_P(StrollingFigureScene, IdlesWalksTurnsAtTheEdgeOntoANewHeightAndStopsWhenJoined) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(HubFigure::kFirstKind, 60.0f, 144.0f);
    for (uint32_t i = 0; i < 3; i++) put(o, GameObject::base_scale[i], 1.0f);  // its kind's data
    step();
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> held = children(o);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(get(held[0], GameObject::kind_code), HubFigure::kCompanionKind);
    EXPECT_EQ(get(held[0], GameObject::base_scale[0]), 0.5f);
    EXPECT_EQ(get(o, GameObject::sub_state), kIdle);

    // Sooner or later the dice send it walking; it turns at the left edge.
    int frames = 0;
    bool walked = false;
    while (get(o, GameObject::sub_state) != kNewHeight && frames < 2000) {
        step();
        frames++;
        walked = walked || get(o, GameObject::sub_state) == kWalk;
    }
    ASSERT_TRUE(walked);
    ASSERT_EQ(get(o, GameObject::sub_state), kNewHeight);
    EXPECT_LT(x(o), -20.0f) << "past the left edge";
    EXPECT_EQ(get(o, GameObject::pose), 1) << "facing right now";
    EXPECT_LT(get(get(o, GameObject::gfx), ObjGfx::prim_colour[0]), 255) << "dimmed out there";
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), kIdle);
    EXPECT_GE(y(o), 100.0f);
    EXPECT_LT(y(o), 180.0f) << "a new height";

    while (get(o, GameObject::sub_state) != kWalk && frames < 4000) {
        step();
        frames++;
    }
    ASSERT_EQ(get(o, GameObject::sub_state), kWalk);
    const uint32_t second = create(new_id(HubFigure::kMarkerKind), 0.0f, 0.0f);
    ASSERT_NE(second, 0u);
    caller.call(object_child_attach, o, second);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), kStop) << "joined, it stops";
    EXPECT_EQ(get(get(o, GameObject::work), W::attached), 1);
    EXPECT_EQ(get(get(o, GameObject::gfx), ObjGfx::prim_colour[0]), 255) << "in full brightness";

    caller.call(func_800445A4, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StrollingFigureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
