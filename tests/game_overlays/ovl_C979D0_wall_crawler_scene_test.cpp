// The wall crawler in a scene on the real object core, creation, attach,
// probes, shared-state setters, display-list builders and sound requests,
// at its link address and elsewhere: it makes its two weak points, runs up
// recording its path and drawing its strip, hurts the player it passes,
// takes three hits on a weak point (each with its guard), shrinks, and
// with the last collapses and is gone with everything it held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/wall_crawler.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::WallCrawlerOverlay;
using W = game::WallCrawlerWork;

constexpr uint32_t kRom = 0xC979D0, kLink = 0x80550B20;

class WallCrawlerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WallCrawlerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 200.0f;
        setup.player_y = 40.0f;
        start_scene(setup);
        place_sine_table_for_scene();
        base = load_overlay(kRom, GetParam());
        word(D::kStateRoutines + D::kStateRow + 4, game::address_of<wall_crawler_state_run>());
        word(D::kStateRoutines + D::kStateRow + 8, game::address_of<wall_crawler_state_collapse>());
        word(D::kWeakPointStates + D::kWeakPointStateRow + 4, game::address_of<wall_crawler_weak_point_idle>());
        const uint32_t walls[4] = {game::address_of<wall_crawler_wall_down>(),
                                   game::address_of<wall_crawler_wall_left>(), game::address_of<wall_crawler_wall_up>(),
                                   game::address_of<wall_crawler_wall_right>()};
        const uint32_t speeds[4] = {
            game::address_of<wall_crawler_run_plus_y>(), game::address_of<wall_crawler_run_minus_x>(),
            game::address_of<wall_crawler_run_minus_y>(), game::address_of<wall_crawler_run_plus_x>()};
        for (uint32_t d = 0; d < 4; d++) {
            word(D::kWallRoutines + 4 * d, walls[d]);
            word(D::kDirectionRoutines + 4 * d, speeds[d]);
            mem().write<float>(base + D::kTurnSteps + 4 * d, 1.0f);
        }
        const float flash[4] = {0.9f, 0.1f, 0.25f, 0.125f};
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + D::kRunningFlash + 4 * i, flash[i]);
            mem().write<float>(base + D::kCollapseFlash + 4 * i, flash[i]);
        }
        mem().write<float>(base + D::kShrinkStep, 0.05f);
        mem().write<float>(base + D::kEndScale, 0.3f);
        // Probes above, below, on the -x and the +x side.
        set_probe_points(D::kOtherKind, {{0, -8, 0}, {0, 8, 0}, {-8, 0, 0}, {8, 0, 0}});
        const uint32_t kind = add_overlay_kind(D::kOtherKind, kRom);
        put(kind, game::ObjKindDesc::image_data, scene_memory(2 * D::kTextureSize));
        put(kind, game::ObjKindDesc::images, scene_memory(0x4000));
        add_overlay_kind(D::kWeakPointKind, kRom);
        add_kind_with_init(D::kAttacker, routine("the attacker's behaviour").addr());
        // The player stands where it is put.
        player_frame = [this](uint32_t p) {
            put(p, GameObject::local_pos[1], 40.0f);
            put(p, GameObject::velocity[1], 0.0f);
        };
        list = scene_memory(0x400);
        context = scene_memory(0x40);
    }
    void place_sine_table_for_scene() {
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // A frame, and the crawler's strip drawn as the display build draws it.
    void frame(uint32_t crawler) {
        step();
        if (!live(crawler)) return;
        put(context, game::GfxBuffer::cursor, list);
        caller.call_addr(get(get(crawler, GameObject::gfx), game::ObjGfx::draw_b), context, crawler);
    }
    void strike(uint32_t weak_point, uint32_t attacker) {
        const uint32_t header = get(get(weak_point, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), weak_point, attacker, 0u, 0u);
    }
    int count(int32_t sound) const {
        const auto s = one_shots();
        return static_cast<int>(std::count(s.begin(), s.end(), sound));
    }
    uint32_t base = 0, list = 0, context = 0;
};

TEST_P(WallCrawlerScene, RunsHurtsTakesThreeHitsAndCollapses) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t crawler = place(D::kOtherKind, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(crawler));
    const uint32_t w = get(crawler, GameObject::work);
    ASSERT_NE(w, 0u);
    const std::vector<uint32_t> weak = children(crawler);
    ASSERT_EQ(weak.size(), 2u);
    for (uint32_t p : weak) EXPECT_EQ(get(p, GameObject::kind_code), D::kWeakPointKind);
    EXPECT_EQ(get(w, W::direction), 2) << "the second kind starts up";

    // It runs up, recording its path and growing.
    for (int i = 0; i < 10; i++) frame(crawler);
    EXPECT_LT(y(crawler), 120.0f - 30.0f);
    EXPECT_EQ(get(w, W::length), D::kStartLength + 10);
    EXPECT_NE(get(context, game::GfxBuffer::cursor), list) << "its strip drawn";

    // Its body, trailing behind the head, passes the player: the player is
    // hurt, the crawler stops.
    int frames = 0;
    for (; frames < 120 && get(w, W::hurt) == 0; frames++) frame(crawler);
    ASSERT_LT(frames, 120) << "it never touched the player";
    EXPECT_EQ(get(get(player, GameObject::work), game::ObjWork::shared_state_priority), 2);
    EXPECT_EQ(count(D::kHurtSound), 1);
    EXPECT_EQ(count(D::kHitSound), 1);

    // Three strikes on a weak point, each once its guard is out.
    const uint32_t attacker = create(new_id(D::kAttacker), 0.0f, 0.0f);
    ASSERT_NE(attacker, 0u);
    put(attacker, GameObject::mode, D::kAttacking);
    for (int hit = 1; hit <= 3; hit++) {
        SCOPED_TRACE(hit);
        strike(weak[0], attacker);
        strike(weak[0], attacker);  // guarded: no effect
        EXPECT_EQ(get(w, W::hit_points), 3 - hit);
        EXPECT_EQ(count(D::kWeakPointSound), hit);
        for (int i = 0; i <= D::kGuardFrames && live(crawler); i++) frame(crawler);
    }

    // With the last it shrinks and waits its delay, then collapses and goes.
    for (frames = 0; frames < 400 && live(crawler) && get(crawler, GameObject::sub_state) != 2; frames++)
        frame(crawler);
    ASSERT_TRUE(live(crawler));
    EXPECT_EQ(get(crawler, GameObject::sub_state), 2);
    EXPECT_EQ(get(w, W::length), D::kShortest);
    for (frames = 0; frames < 60 && live(crawler); frames++) frame(crawler);
    EXPECT_FALSE(live(crawler));
    for (uint32_t p : weak) EXPECT_FALSE(live(p)) << "released with it";
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(count(D::kGoneSound), 1);
    EXPECT_GT(count(D::kSparkleSound), 0) << "sparkling, with no sparkle service to make them";

    caller.call(object_destroy, attacker);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WallCrawlerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
