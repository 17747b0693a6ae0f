// The number selector in a scene on the real object core and the game's own
// state requests, at its link address and elsewhere: placed, it takes its
// start number from the stage's request values (raised to the lowest), the
// pad steps it with auto-repeat and wrapping, and A asks for the change of
// state that carries it. Its read-out's kind is not in the scene's set, so
// it runs without one, as it does when the read-out cannot be made.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/number_selector.h"
#include "game/records/pad.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::PadButton;
using game::PadState;
using game::StageDescSet;
using D = game::NumberSelector;
using W = game::NumberSelectorWork;

constexpr uint32_t kRom = 0xC284A0, kLink = 0x804CC130;
constexpr uint16_t kKind = 0x41B0;
constexpr uint32_t G = GameGlobals::kAddress;

class NumberSelectorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    NumberSelectorScene() {
        start_scene();
        load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
        pad = scene_memory(PadState::kSize);
        put(G, GameGlobals::pad_state, pad);
    }
    uint32_t start_number_at() const {
        return StageDescSet::request_values.at(GameGlobals::stage_descs.at(G), D::kRequestCode);
    }
    // One frame with these buttons held; pressed are those not held the frame before.
    void frame(uint16_t held) {
        put(pad, PadState::pressed, static_cast<uint16_t>(held & ~last_));
        put(pad, PadState::buttons, held);
        last_ = held;
        step();
    }
    uint8_t number(uint32_t o) const { return get(get(o, GameObject::work), W::number); }
    uint32_t pad = 0;
    uint16_t last_ = 0;
};

TEST_P(NumberSelectorScene, StepsWrapsAndRepeatsAndConfirmsThroughTheGamesRequest) {
    wr<uint8_t>(rdram(), start_number_at(), 5);
    const uint32_t o = place(kKind, 100.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(number(o), D::kLowest) << "a start number below the lowest is raised";
    EXPECT_EQ(rd<uint8_t>(rdram(), start_number_at()), D::kLowest) << "where it is stored too";
    EXPECT_EQ(get(get(o, GameObject::work), W::display), 0u);

    frame(PadButton::kDDown);
    EXPECT_EQ(number(o), D::kHighest) << "down from the lowest wraps to the highest";
    frame(0);
    frame(PadButton::kDUp);
    EXPECT_EQ(number(o), D::kLowest) << "and up wraps back";
    // Held: again after the first repeat delay, then every few frames.
    for (int32_t i = 1; i < D::kFirstRepeat; i++) frame(PadButton::kDUp);
    EXPECT_EQ(number(o), D::kLowest);
    frame(PadButton::kDUp);
    EXPECT_EQ(number(o), D::kLowest + 1);
    for (int32_t i = 0; i < 2 * D::kRepeat; i++) frame(PadButton::kDUp);
    EXPECT_EQ(number(o), D::kLowest + 3);
    frame(0);
    EXPECT_EQ(get(get(o, GameObject::work), W::idle_frames), 1);

    put(G, GameGlobals::game_mode, uint8_t{1});
    frame(PadButton::kA);
    EXPECT_EQ(get(G, GameGlobals::requested_mode), D::kRequestCode);
    EXPECT_EQ(rd<uint8_t>(rdram(), start_number_at()), D::kLowest + 3) << "the number carried by the request";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, NumberSelectorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
