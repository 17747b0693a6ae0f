// The wobbling pieces in a scene on the real object core, pools, creation,
// hierarchy and angle math, at their link address and elsewhere: the
// controller streams plain pieces from its pool, which rise and go at the
// top of the area; it puts down a wobbling piece that grows in and swings,
// counts down to a stream of pooled pieces, and fades its whole group out
// and goes with it, leaving the heap and the pool as they were.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/wobbling_pieces.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::WobblingPiecesOverlay;

constexpr uint32_t kRom = 0xE9FF30, kLink = 0x807A5D00;

class WobblingPiecesScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WobblingPiecesScene() {
        start_scene();
        place_series_trig_constants();
        base = load_overlay(kRom, GetParam());
        word(D::kPlainStates + 4, game::address_of<wobbling_pieces_plain_rise>());
        word(D::kPooledStates + 4, game::address_of<wobbling_pieces_pooled_drift>());
        const uint32_t wobbler[3] = {game::address_of<wobbling_pieces_wobbler_grow>(),
                                     game::address_of<wobbling_pieces_wobbler_decay>(),
                                     game::address_of<wobbling_pieces_wobbler_build_up>()};
        for (uint32_t s = 0; s < 3; s++) word(D::kWobblerStates + D::kWobblerRow + 4 * s, wobbler[s]);
        const uint32_t controller[6] = {game::address_of<wobbling_pieces_controller_idle>(),
                                        game::address_of<wobbling_pieces_controller_plain_stream>(),
                                        game::address_of<wobbling_pieces_controller_place_wobbler>(),
                                        game::address_of<wobbling_pieces_controller_count_down>(),
                                        game::address_of<wobbling_pieces_controller_pooled_stream>(),
                                        game::address_of<wobbling_pieces_controller_fade_out>()};
        for (uint32_t r = 0; r < 6; r++) word(D::kControllerStates + D::kControllerRow + 4 * r, controller[r]);
        // The area: upright lines at x 0 and 320.
        const float keys[8] = {0.0f, 0.0f, 0.0f, 200.0f, 320.0f, 0.0f, 320.0f, 200.0f};
        for (uint32_t i = 0; i < 8; i++) f32(D::kLeftLine + 4 * i, keys[i]);
        const std::pair<uint32_t, float> values[] = {
            {D::kPlainSpeed, 3.0f},      {D::kPlainSpeedSpread, 0.5f}, {D::kPlainScale, 0.5f},
            {D::kPlainFallStep, 0.05f},  {D::kPlainSpin, 10.0f},       {D::kPlainScaleStep, 0.05f},
            {D::kPlainScaleLimit, 1.0f}, {D::kGrowth, 0.1f},           {D::kGrowthEnd, 1.0f},
            {D::kDecayStep, 0.05f},      {D::kRestScale, 1.0f},        {D::kSquash, 0.2f},
            {D::kDecaySwing, -0.1f},     {D::kSettledScale, 1.0f},     {D::kSettleDamping, 0.9f},
            {D::kBuildStep, 0.01f},      {D::kBuildSwingPlain, -0.1f}, {D::kBuildSwingNumbered, -0.2f},
            {D::kMadeScale, 0.2f},       {D::kPooledSpring, -0.01f},   {D::kPooledFallStep, 0.1f},
            {D::kPooledFallLimit, 1.5f}, {D::kPooledScale, 1.0f},      {D::kFadeRate, -5.0f}};
        for (const auto& [offset, value] : values) f32(offset, value);
        for (uint16_t kind : {D::kControllerKind, D::kWobblerKind, D::kPooledKind, D::kPlainKind})
            add_overlay_kind(kind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void f32(uint32_t offset, float value) { mem().write<float>(base + offset, value); }
    std::vector<uint32_t> held_of(uint32_t controller, uint16_t kind) const {
        std::vector<uint32_t> out;
        for (uint32_t c : children(controller))
            if (get(c, GameObject::kind_code) == kind) out.push_back(c);
        return out;
    }
    void request(uint32_t controller, uint8_t r) { put(controller, GameObject::sub_state, r); }
    uint32_t base = 0;
};

TEST_P(WobblingPiecesScene, StreamsPlacesAWobblerAndFadesTheGroupOut) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t controller = place(D::kControllerKind, 160.0f, 150.0f);
    step(2);
    ASSERT_TRUE(live(controller));
    EXPECT_EQ(get(controller, GameObject::hidden), 1);

    // Plain pieces every second frame, rising from the controller; those
    // that reach the top of the area go, and the pool's fifteen are never
    // passed.
    request(controller, D::kPlainStream);
    step(11);
    std::vector<uint32_t> plain = held_of(controller, D::kPlainKind);
    EXPECT_EQ(plain.size(), 5u);
    for (uint32_t p : plain) {
        EXPECT_EQ(get(p, GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_LT(y(p), 150.0f) << "rising";
        EXPECT_LE(get(p, GameObject::velocity[1]), -1.0f);
    }
    // The first piece goes at the top; its pool element comes back at the
    // controller for a later piece.
    const uint32_t first = plain.front();
    float last_y = y(first), top = last_y;
    bool gone = false;
    size_t most = 0;
    for (int i = 0; i < 120; i++) {
        step();
        most = std::max(most, held_of(controller, D::kPlainKind).size());
        if (!gone && (!live(first) || y(first) > last_y + 50.0f)) gone = true;
        if (!gone) top = y(first);
        last_y = y(first);
    }
    EXPECT_LT(top, 6.0f + 3.0f) << "within a frame of the top";
    EXPECT_LE(most, D::kPoolElements);
    EXPECT_TRUE(gone);

    // The wobbler, 30 above the controller, grows in and swings.
    request(controller, D::kPlaceWobbler);
    for (int i = 0; i < 300 && !held_of(controller, D::kPlainKind).empty(); i++) step();
    ASSERT_TRUE(held_of(controller, D::kPlainKind).empty()) << "the stream stopped and its pieces went";
    EXPECT_TRUE(held_of(controller, D::kWobblerKind).empty()) << "it waits";
    request(controller, D::kCountDown);
    step();
    const std::vector<uint32_t> wobblers = held_of(controller, D::kWobblerKind);
    ASSERT_EQ(wobblers.size(), 1u);
    const uint32_t wobbler = wobblers.front();
    EXPECT_EQ(get(wobbler, GameObject::local_pos[1]), 120.0f);
    EXPECT_EQ(get(wobbler, GameObject::hidden), 0);
    step(9);
    EXPECT_EQ(get(wobbler, GameObject::sub_state), D::kDecay) << "grown from 0.2 in steps of 0.1";
    step(30);
    EXPECT_EQ(get(controller, GameObject::sub_state), D::kPooledStream) << "after its count";
    step(40);
    EXPECT_EQ(get(wobbler, GameObject::sub_state), D::kBuildUp);
    const std::vector<uint32_t> pooled = held_of(controller, D::kPooledKind);
    ASSERT_EQ(pooled.size(), 3u) << "one every fifteenth frame";
    for (uint32_t p : pooled) {
        EXPECT_GT(y(p), 7.0f) << "falling from the top";
        EXPECT_GE(x(p), 0.0f);
        EXPECT_LE(x(p), 330.0f);
    }

    // The fade: 44 frames on every held piece, then the group goes.
    request(controller, D::kFadeOut);
    step(2);
    const uint32_t gfx = get(wobbler, GameObject::gfx);
    EXPECT_EQ(get(gfx, game::ObjGfx::prim_colour[3]), 223);
    step(10);
    EXPECT_EQ(get(gfx, game::ObjGfx::prim_colour[3]), 173);
    step(33);
    EXPECT_TRUE(live(controller));
    step();
    EXPECT_FALSE(live(controller));
    EXPECT_FALSE(live(wobbler));
    for (uint32_t p : pooled) EXPECT_FALSE(live(p));
    step(10);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WobblingPiecesScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
