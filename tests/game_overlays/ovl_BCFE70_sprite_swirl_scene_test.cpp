// The sprite swirl in a scene on the real object core, hierarchy and the
// game's parking of a parent, at its link address and elsewhere: attached
// to a running parent, it takes the parent's frame into its grid, parks the
// parent (still, hidden) and twists the grid into its centre; once through,
// it hands the parent back, running again, and goes with its work.
#include <cstdlib>

#include "game/records/game_object.h"
#include "game/records/sprite_swirl.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::SwirlWork;
using Data = game::SpriteSwirlOverlay;

constexpr uint32_t kRom = 0xBCFE70, kLink = 0x8046FC10;
constexpr uint16_t kSwirl = 0x4320, kParentKind = 0x4321;

class SpriteSwirlScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpriteSwirlScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 8, game::address_of<sprite_swirl_state_start>());
        mem().write<uint32_t>(base + Data::kStateTable + 12, game::address_of<sprite_swirl_state_run>());
        mem().write<float>(base + Data::kScaleFactor, 1.0f);
        mem().write<float>(base + Data::kDistanceFactor, 0.01f);
        mem().write<float>(base + Data::kAmplitudeFactor, 0.04f);
        add_overlay_kind(kSwirl, kRom);
        // The parent's own code is elsewhere: it walks a unit a frame.
        zadove::test::FakeFunction& walk = routine("parent walk").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            GameObject::local_pos.set(rdram, o, 0, GameObject::local_pos.get(rdram, o, 0) + 1.0f);
        });
        zadove::test::FakeFunction& init = routine("parent init").does([&walk](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            GameObject::state_routine.set(rdram, o, walk.addr());
            GameObject::mode.set(rdram, o, 1);
        });
        add_kind_with_init(kParentKind, init.addr());
    }
    uint32_t base = 0;
};

TEST_P(SpriteSwirlScene, ParksItsParentWhileItTwistsThenHandsItBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t parent = place(kParentKind, 100.0f, 100.0f);
    step(3);
    ASSERT_EQ(x(parent), 102.0f) << "the parent walks";
    GameObject::local_scale.set(rdram(), parent, 0, 2.0f);
    put(parent, GameObject::width, int16_t{16});
    put(parent, GameObject::height, int16_t{16});

    const uint32_t swirl = create(new_id(kSwirl), 0.0f, 0.0f);
    ASSERT_NE(swirl, 0u);
    caller.call(object_child_attach, parent, swirl);
    step(3);
    ASSERT_TRUE(live(swirl));
    const uint32_t w = get(swirl, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, SwirlWork::width), 16);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), swirl, 0), 2.0f) << "the parent's scale";
    EXPECT_EQ(get(parent, GameObject::hidden), 1u) << "parked";
    EXPECT_EQ(get(swirl, GameObject::hidden), 0u);
    const float parked_x = x(parent);
    step(40);
    EXPECT_EQ(x(parent), parked_x) << "a parked parent stands";

    // The twist closes the grid on its centre: late on, the corners are
    // nearer it than they rest.
    step(100);
    const uint32_t grid = SwirlWork::buffer(w, static_cast<uint32_t>(get(w, SwirlWork::written)));
    const int16_t rest = SwirlWork::rest_x.get(rdram(), w, 0);
    const int32_t cx = get(w, SwirlWork::centre_x);
    EXPECT_LT(std::abs(mem().read<int16_t>(grid) - cx), std::abs(rest - cx));

    step(20);
    EXPECT_FALSE(live(swirl)) << "through and gone";
    EXPECT_EQ(get(parent, GameObject::hidden), 0u);
    const float back_x = x(parent);
    step(3);
    EXPECT_EQ(x(parent), back_x + 3.0f) << "walking again";
    EXPECT_EQ(records_in_use(), records_before + 1);
    caller.call(object_destroy, parent);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpriteSwirlScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
