// The fading burst piece in a scene on the real pool, lists, object run
// and releases, at its link address and elsewhere: the hook its entry
// leaves makes ten pieces and refuses an eleventh; they fade for 64 frames
// and go, and their elements carry new pieces again.
#include <bit>
#include <vector>

#include "game/records/fading_burst_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::FadingBurstPieceOverlay;

constexpr uint32_t kRom = 0xE7EC40, kLink = 0x8077DDE0;
constexpr uint16_t kKind = 0x401B;

class FadingBurstPieceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FadingBurstPieceScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
    }
    int32_t make(float x, float y) {
        const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::effect_hook);
        return static_cast<int32_t>(caller.call_addr(hook, x, y, std::bit_cast<uint32_t>(0.0f)));
    }
    uint32_t base = 0;
};

TEST_P(FadingBurstPieceScene, TenPiecesFadeForSixtyFourFramesAndGo) {
    ASSERT_EQ(get(GameGlobals::kAddress, GameGlobals::effect_hook), game::address_of<fading_burst_piece_make>());
    for (int i = 0; i < 10; i++) ASSERT_EQ(make(100.0f + 4.0f * i, 80.0f), 1) << i;
    EXPECT_EQ(make(50.0f, 50.0f), 0) << "the pool holds ten";
    step();
    const std::vector<uint32_t> pieces = objects_of_kind(kKind);
    ASSERT_EQ(pieces.size(), 10u);
    const uint32_t g = get(pieces[0], GameObject::gfx);
    EXPECT_EQ(get(g, ObjGfx::prim_colour[3]), 255) << "untouched until its first frame of life";
    EXPECT_FLOAT_EQ(x(pieces[0]), 100.0f);
    step(63);
    ASSERT_TRUE(live(pieces[0]));
    EXPECT_EQ(get(g, ObjGfx::prim_colour[3]), 3);
    step();
    for (const uint32_t p : pieces) EXPECT_FALSE(live(p));
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_EQ(make(60.0f, 60.0f), 0) << "their elements are freed with the release, three frames on";
    step(3);
    EXPECT_EQ(make(60.0f, 60.0f), 1) << "the elements are free again";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingBurstPieceScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
