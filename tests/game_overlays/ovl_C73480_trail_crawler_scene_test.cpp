// A trail crawler in a scene on the real object core, creation, attach,
// default motion, trigonometry, display-list builders and sound requests, at
// its link address and elsewhere: the head makes its body and tail, crawls
// toward the player with its sound while its body and tail follow on its
// trail, the body draws its strip, and removed, the head takes its parts
// with it, stops its sound and gives back its memory.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/trail_crawler.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::TrailCrawlerOverlay;
using W = game::TrailCrawlerWork;

constexpr uint32_t kRom = 0xC73480, kLink = 0x8052C5D0;

class TrailCrawlerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrailCrawlerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 60.0f;
        setup.player_y = 100.0f;
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        base = load_overlay(kRom, GetParam());
        // The state tables and the cycle routines, as the loader relocates them.
        word(D::kHeadStates + 0xC, game::address_of<trail_crawler_state_head>());
        word(D::kBodyStates + 0xC, game::address_of<trail_crawler_state_body>());
        word(D::kTailStates + 0xC, game::address_of<trail_crawler_state_tail>());
        word(D::kCycles, game::address_of<trail_crawler_cycle_walk>());
        word(D::kCycles + 4, game::address_of<trail_crawler_cycle_turnabout>());
        for (const uint16_t kind : {D::kHeadKind, D::kBodyKind, D::kTailKind}) {
            const uint32_t k = add_overlay_kind(kind, kRom);
            put(k, game::ObjKindDesc::images, scene_memory(0x1000));
            put(k, game::ObjKindDesc::image_data, scene_memory(0x200));
        }
        list = scene_memory(0x800);
        context = scene_memory(0x40);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kSoundRow); });
    }
    uint32_t base = 0, list = 0, context = 0;
};

TEST_P(TrailCrawlerScene, CrawlsTowardThePlayerWithItsBodyOnItsTrail) {
    const uint32_t heap_before = heap_free();
    const uint32_t head = place(D::kHeadKind, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(head));
    const uint32_t w = get(head, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t body = get(w, W::body), tail = get(w, W::tail);
    ASSERT_TRUE(live(body));
    ASSERT_TRUE(live(tail));
    const auto kids = children(head);
    EXPECT_NE(std::find(kids.begin(), kids.end(), body), kids.end());
    EXPECT_NE(std::find(kids.begin(), kids.end(), tail), kids.end());
    EXPECT_TRUE(sound_playing());

    // The player stands in its way: the body presses it as it comes by.
    player_frame = [this](uint32_t p) {
        put(p, GameObject::local_pos[0], 60.0f);
        put(p, GameObject::local_pos[1], 100.0f);
    };
    const uint32_t pw = get(player, GameObject::work);
    bool pressed = false;
    for (int i = 0; i < 120; i++) {
        step();
        pressed = pressed || get(pw, game::ObjWork::shared_state_priority) == 2;
    }
    EXPECT_FALSE(pressed) << "not yet there";
    EXPECT_LT(x(head), 300.0f - 100.0f) << "crawling toward the player on its -x side";
    // The tail lies 384 trail entries behind, so well back along the way it came.
    EXPECT_GT(get(tail, GameObject::local_pos[0]), 50.0f);

    put(context, game::GfxBuffer::cursor, list);
    caller.call_addr(get(get(body, GameObject::gfx), game::ObjGfx::draw_b), context, body);
    EXPECT_GT(get(context, game::GfxBuffer::cursor), list + 8 * 60) << "its strip drawn";

    for (int i = 0; i < 200 && !pressed; i++) {
        step();
        pressed = get(pw, game::ObjWork::shared_state_priority) == 2;
    }
    EXPECT_TRUE(pressed) << "the body pressed the player";

    caller.call(object_destroy, head);
    step(3);
    EXPECT_FALSE(live(head));
    EXPECT_FALSE(live(body));
    EXPECT_FALSE(live(tail));
    EXPECT_FALSE(sound_playing()) << "stopped by its removal";
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailCrawlerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
