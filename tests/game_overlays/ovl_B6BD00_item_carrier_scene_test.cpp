// The floating item carrier in a scene on the real object core, at its link
// address and elsewhere: placed, it makes its content as a child and bobs
// with it; collected, it lets the content go into the world, bursts and is
// released with everything it held.
#include <algorithm>
#include <cmath>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_carrier.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::ItemCarrierOverlay;
using W = game::ItemCarrierWork;

constexpr uint32_t kRom = 0xB6BD00, kLink = 0x80400040;
constexpr uint16_t kCarrierKind = 0x41D7;  // holds a content child of sub-kind 0

class ItemCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ItemCarrierScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The image's data: the drift, burst and boxed-drift states, the
        // colour fades, and the steps the states read.
        const uint32_t states[] = {game::address_of<item_carrier_state_line_drift>(),
                                   game::address_of<item_carrier_state_burst>(),
                                   game::address_of<item_carrier_state_box_drift>()};
        for (uint32_t sub = 1; sub <= 3; sub++) image_word(D::kStateTable + D::kStateRow + 4 * sub, states[sub - 1]);
        for (uint32_t p = 0; p < W::kPhases; p++) {
            image_word(D::kFadeRoutines + 4 * p, p % 2 == 0 ? game::address_of<item_carrier_fade_up>()
                                                            : game::address_of<item_carrier_fade_down>());
            image_word(D::kFadeComponents + 4 * p, p % 4);
        }
        mem().write<float>(base + D::kVelocityStep, 0.25f);
        mem().write<float>(base + D::kBurstGrowth, 0.25f);
        add_overlay_kind(kCarrierKind, kRom);
        // The content's code is in an overlay of its own, not loaded here.
        content_frame = &routine("content");
        add_kind_with_init(D::kContentKind, content_frame->addr());
        // Four probes: the drift reads its wall probes.
        set_probe_points(kCarrierKind, {{-8, 0, 0}, {8, 0, 0}, {-16, 0, 0}, {16, 0, 0}});
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // The player's boost with the camera shaking collects what is on screen.
    void shake() {
        put(GameGlobals::kAddress, GameGlobals::boost_timer, 5);
        put(camera(), game::CameraRecord::shake_left, uint8_t{5});
    }

    uint32_t base = 0;
    FakeFunction* content_frame = nullptr;
};

TEST_P(ItemCarrierScene, ContentHangsOnTheCarrierUntilCollectedThenItBurstsAndGoes) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t carrier = place(kCarrierKind, 160.0f, 80.0f);
    step();
    ASSERT_TRUE(live(carrier));
    EXPECT_EQ(get(carrier, GameObject::state_routine), game::address_of<item_carrier_state_line_drift>()) << "drifting";
    const std::vector<uint32_t> held = children(carrier);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t content = held[0];
    EXPECT_EQ(get(content, GameObject::kind_code), D::kContentKind);
    EXPECT_EQ(get(content, GameObject::sub_state), 0);
    EXPECT_EQ(records_in_use(), records_before + 2);

    // It bobs about its home height, the content with it.
    float low = 80.0f, high = 80.0f;
    for (int frame = 0; frame < 270; frame++) {
        step();
        low = std::min(low, y(carrier));
        high = std::max(high, y(carrier));
        ASSERT_EQ(world_y(content), world_y(carrier)) << frame;
    }
    EXPECT_EQ(x(carrier), 160.0f);
    EXPECT_NEAR(high, 84.0f, 0.01f);
    EXPECT_NEAR(low, 76.0f, 0.01f);
    EXPECT_GE(content_frame->call_count(), 270u) << "the content runs as part of the carrier's tree";

    // Collected: the content goes into the world where it hung; the
    // carrier bursts, growing, and goes with what it held.
    shake();
    step();
    EXPECT_TRUE(children(carrier).empty());
    EXPECT_EQ(get(content, GameObject::parent), 0u);
    const std::vector<uint32_t> top = listed();
    EXPECT_NE(std::find(top.begin(), top.end(), content), top.end()) << "the content is listed on its own";
    EXPECT_EQ(x(content), world_x(carrier));
    ASSERT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kCollectSound)});
    EXPECT_EQ(sounds()[0].pan_x, 160 * 10 / 25) << "from where it was on screen";
    put(GameGlobals::kAddress, GameGlobals::boost_timer, 0);
    for (int frame = 0; frame < 12 && live(carrier); frame++) step();
    EXPECT_FALSE(live(carrier));
    step(3);  // the released countdown
    EXPECT_EQ(get(carrier, GameObject::local_scale[0]), 1.75f) << "three growth steps";
    EXPECT_EQ(records_in_use(), records_before + 1);
    EXPECT_TRUE(live(content));

    caller.call(object_destroy, content);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "work, display records and probe sets all given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemCarrierScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
