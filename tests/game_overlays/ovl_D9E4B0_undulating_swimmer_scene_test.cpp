// The undulating swimmer in a scene on the real object core, pool, tile map,
// display-list builders and sound requests, at its link address and
// elsewhere: launched through the service its entry offers, it searches down
// into the water, swims the way it faces with its wave running and its end
// pieces riding the ribbon's ends, draws its ribbon and plays its sound;
// released, it takes its ends with it, stops the sound and gives its work
// and element back. The pool holds three.
#include <algorithm>
#include <cmath>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/tile_grid.h"
#include "game/records/undulating_swimmer.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::UndulatingSwimmerOverlay;
using W = game::UndulatingSwimmerWork;

constexpr uint32_t kRom = 0xD9E4B0, kLink = 0x80677F70;
constexpr uint16_t kWater = game::TileCode::kMediumClass << 8;
constexpr int kWaterTop = 6, kFloorRow = 10;  // water in rows 6-9

class UndulatingSwimmerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    UndulatingSwimmerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 600.0f;
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        shape(0, [](int, int) { return false; });
        for (int c = 0; c < grid().columns(); c++)
            for (int r = kWaterTop; r < kFloorRow; r++) grid().set(c, r, kWater);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<wave_swimmer_state_first_frame>());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<wave_swimmer_state_running>());
        mem().write<uint32_t>(base + D::kDisplay + 4, 1u);  // facing 1 is drawn mirrored
        mem().write<float>(base + D::kContactHeightScale, 0.02f);
        add_overlay_kind(D::kKind, kRom);
        buffer = scene_memory(0x40);
        list = scene_memory(0x1000);
        context = scene_memory(0x40);
        scratch = scene_memory(0x800);
    }
    // The end pieces' kinds (their own code lies outside this overlay).
    void add_end_kinds(bool tail = true) {
        add_kind_with_init(D::kHeadKind, game::address_of<wave_swimmer_end_state>());
        if (tail) add_kind_with_init(D::kTailKind, game::address_of<wave_swimmer_end_state>());
    }
    uint32_t launch(float at_x, float at_y, uint32_t facing) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<wave_swimmer_launch>()) << "the entry offers the launch";
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, at_x);
        mem().write<float>(at + 4, at_y);
        return static_cast<uint32_t>(caller.call_addr(service, at, facing));
    }
    void draw(uint32_t o) {
        put(buffer, game::GfxBuffer::cursor, scratch);
        put(buffer, game::GfxBuffer::end, scratch + 0x800);
        put(game::FrameBuild::current_buffer, buffer);
        put(context, game::GfxBuffer::cursor, list);
        caller.call_addr(get(get(o, GameObject::gfx), game::ObjGfx::draw_b), context, o);
    }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kSoundRow); });
    }
    int16_t in_pool() { return get(base + D::kPool, game::ObjPool::in_use); }
    uint32_t base = 0, buffer = 0, list = 0, context = 0, scratch = 0;
};

TEST_P(UndulatingSwimmerScene, SwimsInTheWaterWithItsEndsAndGoesWithThem) {
    add_end_kinds();
    const uint32_t heap_before = heap_free();
    const uint32_t o = launch(200.0f, 60.0f, 1);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(in_pool(), 1);
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t head = get(w, W::head_end), tail = get(w, W::tail_end);
    ASSERT_NE(head, 0u);
    ASSERT_NE(tail, 0u);
    EXPECT_EQ(get(head, GameObject::parent), o);
    EXPECT_EQ(get(tail, GameObject::kind_code), D::kTailKind);

    step();  // listed, and its first frame: down into the water
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<wave_swimmer_state_running>());
    EXPECT_EQ(y(o), 60.0f + 3 * 16.0f) << "the first water row is 6";
    const float start_x = x(o);
    for (int i = 0; i < 20; i++) step();
    ASSERT_TRUE(live(o));
    EXPECT_FLOAT_EQ(x(o), start_x + 20.0f) << "mirrored, it swims toward +x a unit a frame";
    EXPECT_TRUE(sound_playing());
    EXPECT_EQ(get(w, W::head), 64 - 20);
    EXPECT_EQ(get(head, GameObject::pose), 1) << "the ends face as the body does";
    EXPECT_GT(get(head, GameObject::local_pos[0]), 0.0f) << "mirrored, the first column leads toward +x";
    EXPECT_LT(get(tail, GameObject::local_pos[0]), 0.0f);

    draw(o);
    const auto drawn = display_list(list, get(context, game::GfxBuffer::cursor));
    EXPECT_EQ(drawn.size(), 8u + 31 * 3 + 1);

    caller.call(object_tree_release, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(head));
    EXPECT_FALSE(live(tail));
    EXPECT_FALSE(sound_playing()) << "stopped by its removal";
    EXPECT_EQ(heap_free(), heap_before);
    EXPECT_EQ(in_pool(), 0);
}

TEST_P(UndulatingSwimmerScene, ThreeAtOnceAndOneWithoutWaterGoes) {
    add_end_kinds();
    for (int i = 0; i < 3; i++) ASSERT_NE(launch(100.0f + 100.0f * static_cast<float>(i), 100.0f, 0), 0u) << i;
    EXPECT_EQ(launch(500.0f, 100.0f, 0), 0u) << "a fourth";
    EXPECT_EQ(in_pool(), 3);
    step(4);
    for (const uint32_t o : objects_of_kind(D::kKind)) EXPECT_EQ(get(o, GameObject::pose), 0);
    EXPECT_EQ(objects_of_kind(D::kKind).size(), 3u);

    // Above 15 rows of no water: it searches, finds none and goes.
    for (const uint32_t o : objects_of_kind(D::kKind)) caller.call(object_tree_release, o);
    step(4);
    EXPECT_EQ(in_pool(), 0);
    for (int c = 0; c < grid().columns(); c++)
        for (int r = kWaterTop; r < kFloorRow; r++) grid().set(c, r, 0);
    const uint32_t dry = launch(300.0f, 20.0f, 0);
    ASSERT_NE(dry, 0u);
    step(4);
    EXPECT_FALSE(live(dry));
    EXPECT_EQ(in_pool(), 0);
}

// Without a kind for the tail the set-up destroys the body (and the head
// made already); the launch refuses it and every element stays free, launch
// after launch.
TEST_P(UndulatingSwimmerScene, AFailedSetUpLeavesThePoolFree) {
    add_end_kinds(false);
    const uint32_t heap_before = heap_free();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(launch(200.0f, 100.0f, 0), 0u) << i;
        step(3);
        EXPECT_EQ(in_pool(), 0) << i;
    }
    EXPECT_TRUE(objects_of_kind(D::kHeadKind).empty());
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, UndulatingSwimmerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
