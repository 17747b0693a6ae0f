// The paired-piece creature in a scene on the real object core and screen
// bounds: placed through the overlay's entry it makes and poses its two
// pieces, walks with the default motion, and is released once it is off
// the screen.
//
// The overlay is linked among the scene's stand-in routines, so it runs at
// two addresses below them.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/paired_piece.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::PairedPieceOverlay;
using W = game::PairedPieceWork;
using P = game::PairedPiecePlacement;

constexpr uint32_t kRom = 0xEBB730;
constexpr uint16_t kBodyKind = 0x46E9;

class PairedPieceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PairedPieceScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {game::address_of<paired_piece_walk>(), game::address_of<paired_piece_turn>(),
                                    game::address_of<paired_piece_run>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * i, states[i]);
        mem().write<float>(base + D::kScale, 1.0f);
        mem().write<float>(base + D::kPlacements + P::x.offset, 6.0f);
        mem().write<float>(base + D::kPlacements + P::kSize + P::y.offset, -4.0f);
        add_overlay_kind(kBodyKind, kRom);
        for (const uint16_t kind : {D::kPieceA, D::kPieceB})
            add_kind_with_init(kind, game::address_of<removal_routine_empty>());
    }
    uint32_t base = 0;
};

TEST_P(PairedPieceScene, PosesItsPiecesAndGoesOffScreen) {
    const uint32_t body = place(kBodyKind, 160.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    const uint32_t a = get(w, W::piece_a), b = get(w, W::piece_b);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(children(body).size(), 2u);
    EXPECT_EQ(get(a, GameObject::kind_code), D::kPieceA);
    EXPECT_EQ(y(body), 96.0f) << "the default height offset";
    EXPECT_EQ(x(a), 6.0f);
    EXPECT_EQ(y(b), -4.0f);
    step(10);
    EXPECT_TRUE(live(body));
    put(body, GameObject::local_pos[0], 5000.0f);
    step(3);
    EXPECT_FALSE(live(body));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PairedPieceScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
