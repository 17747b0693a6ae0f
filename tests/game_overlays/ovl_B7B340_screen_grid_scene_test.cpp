// The screen grid in a scene on the real object core and heap, at its link
// address and elsewhere: placed as the fading variant, it borrows a frame
// from the frame pool, holds back pop-ups and lays its grid over the frame;
// it shows on its first step, hides at its 117th and at its 120th gives
// the frame back to the pool, lets pop-ups go and is gone with its work.
#include "game/records/frame_record.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/screen_grid.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::ScreenGridOverlay;

constexpr uint32_t kRom = 0xB7B340, kLink = 0x8040F680;
constexpr uint16_t kKind = 0x40CC;
constexpr int32_t kFadeVariant = 1;

class ScreenGridScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenGridScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow, game::address_of<screen_grid_state_animate>());
        // The frame pool belongs to the video thread, which no scene runs:
        // one frame to lend, and the pool as it is given back.
        frame = scene_memory(game::FrameRecord::kSize);
        put(frame, game::FrameRecord::pixels, scene_memory(D::kScreenWidth * D::kScreenHeight * 2));
        replace<frame_pool_take>("frame pool take").returns(frame);
        replace<frame_pool_jam>("frame pool give back").does([this](uint8_t* rdram, zadove_context* ctx) {
            pool.push_back(game::arg_u32(rdram, ctx, 0));
        });
        add_overlay_kind(kKind, kRom);
    }

    uint32_t base = 0, frame = 0;
    std::vector<uint32_t> pool;
};

TEST_P(ScreenGridScene, BorrowsAFrameFadesOverItAndGivesItBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t grid = place(kKind, 0.0f, 0.0f);
    put(grid, GameObject::kind_word, kFadeVariant);  // the creation word picks the variant
    step();
    ASSERT_TRUE(live(grid));
    const uint32_t w = get(grid, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, game::ScreenGridWork::frame_record), frame);
    EXPECT_EQ(get(w, game::ScreenGridWork::variant), kFadeVariant);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pop_blocked), 1);
    const uint32_t g = get(w, game::ScreenGridWork::grid);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(get(g, game::ScreenGrid::frame_buffer), get(frame, game::FrameRecord::pixels));
    EXPECT_EQ(get(g, game::ScreenGrid::width), D::kScreenWidth);
    EXPECT_TRUE(one_shots().empty());

    int shown_at = -1, hidden_at = -1, gone_at = -1;
    for (int n = 1; n <= 130 && gone_at < 0; n++) {
        const uint8_t hidden_before = get(grid, GameObject::hidden);
        step();
        if (!live(grid)) {
            gone_at = n;
            break;
        }
        const uint8_t hidden = get(grid, GameObject::hidden);
        if (hidden_before == 1 && hidden == 0) shown_at = n;
        if (hidden_before == 0 && hidden == 1) hidden_at = n;
    }
    EXPECT_EQ(shown_at, D::kShowAt);
    EXPECT_EQ(hidden_at, D::kHideAt);
    EXPECT_EQ(gone_at, D::kEndAt);
    EXPECT_EQ(pool, std::vector<uint32_t>{frame}) << "the frame back in the pool";
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pop_blocked), 0);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenGridScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
