// The ribbon-bodied creature in a scene on the real object core, heap,
// table sine and sound requests, at its link address and elsewhere: made,
// it builds its strip mesh from the heap and holds its child; it heads for
// the player, its body waving; three hits defeat it, each heard; removed,
// it and its child give all the mesh's blocks back.
#include <cmath>
#include <numbers>

#include "game/records/game_object.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_math.h"
#include "game/records/ribbon_bodied_creature.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::RibbonBodiedOverlay;
using Mesh = game::RibbonMesh;
using Work = game::RibbonBodiedWork;

constexpr uint32_t kRom = 0xB8AB10, kLink = 0x8042A8A0;
constexpr uint16_t kKind = 0x40B5;
constexpr int32_t kHitSound = 529, kHitSound2 = 633;
constexpr float kStartX = 400.0f, kStartY = 100.0f;

class RibbonEnemyScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RibbonEnemyScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // It starts following; hurt and defeated as the game has them.
        const std::pair<uint32_t, uint32_t> states[] = {{0, game::address_of<ribbon_enemy_state_follow>()},
                                                        {4, game::address_of<ribbon_enemy_state_hurt>()},
                                                        {5, game::address_of<ribbon_enemy_state_defeat_flash>()},
                                                        {6, game::address_of<ribbon_enemy_state_follow>()}};
        for (const auto& [s, routine] : states) word(Data::kStateRoutines + 4 * s, routine);
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize), shown = forward_entry({0}, 1);
        for (uint32_t s = 0; s < 10; s++) {
            word(Data::kMotions + 4 * s, still);
            word(Data::kEntries + 4 * s, shown);
        }
        // Two strips: 3 and 2 texture rows, one row each of 2 and 1 quads.
        const std::pair<uint32_t, uint32_t> tables[] = {{Data::kStripRows, 3}, {Data::kStripRows + 4, 2},
                                                        {Data::kRowCounts, 1}, {Data::kRowCounts + 4, 1},
                                                        {Data::kRowQuads, 2},  {Data::kRowQuads + 4, 1}};
        for (const auto& [offset, v] : tables) word(offset, v);
        for (uint32_t i = 0; i < 18; i++) word(Data::kTriangles + 4 * i, i % 6);
        const std::pair<uint32_t, float> floats[] = {
            {Data::kWaveSpeed, 0.5f},       {Data::kWaveSpeedDecay, 0.5f}, {Data::kHurtDamping, 0.5f},
            {Data::kWobbleDecay, 0.75f},    {Data::kShrinkStep, 0.25f},    {Data::kShrinkLimit, 0.3f},
            {Data::kApproachDamping, 0.5f}, {Data::kEffectDepth, 4.0f},    {Data::kEffectScale, 1.5f},
            {Data::kSteerFar, 3.0f},        {Data::kSteerNear, 1.0f},      {Data::kSteerBrake, 0.5f},
            {Data::kSteerRise, 0.25f},      {Data::kSteerRiseLimit, 2.0f}};
        for (const auto& [offset, v] : floats) mem().write<float>(base + offset, v);
        sine_table();
        // Moving a display record to another pool is display code: the
        // scene's display records hold no pool slot.
        replace<draw_pool_slot_release>("display pool slot").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ObjGfx::slot.set(rdram, GameObject::gfx.get(rdram, game::arg_u32(rdram, ctx, 0)), int32_t{-1});
        });
        replace<object_display_rebuild>("display record rebuild").returns(1);
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(Data::kChildKind, routine("child").addr());
    }
    // The quarter wave the table sine reads, and its degree and result
    // scales.
    void sine_table() {
        for (uint32_t i = 0; i < 1024; i++)
            put(game::GameMatrices::sine_table[i],
                static_cast<int16_t>(std::lround(32767.0 * std::sin(i * std::numbers::pi / 2048.0))));
        put(game::ObjectMathData::sin_factor, 65536.0f / 360.0f);
        put(game::ObjectMathData::sin_scale, 1.0f / 32767.0f);
        put(game::ObjectMathData::cos_factor, 65536.0f / 360.0f);
        put(game::ObjectMathData::cos_scale, 1.0f / 32767.0f);
    }
    void word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    uint32_t base = 0;
};

TEST_P(RibbonEnemyScene, BuildsItsBodyHeadsForThePlayerAndGivesAllBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, kStartX, kStartY);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t mesh = get(w, Work::mesh);
    ASSERT_NE(mesh, 0u) << "the mesh came from the heap";
    EXPECT_EQ(get(mesh, Mesh::vertex_count), 10);
    EXPECT_LT(heap_free(), heap_before);
    const std::vector<uint32_t> held = children(o);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(get(held[0], GameObject::kind_code), Data::kChildKind);
    EXPECT_EQ(get(w, Work::child), held[0]);
    EXPECT_EQ(get(o, GameObject::hit_points), 3);

    // The player is over 200 to the left: the far speed, 3 a frame.
    step(10);
    EXPECT_NEAR(x(o), kStartX - 30.0f, 3.0f);
    EXPECT_LT(x(o), kStartX - 20.0f);
    EXPECT_EQ(get(o, GameObject::pose), 0) << "facing its way";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(held[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "mesh, buffers, lists, shapes and work all given back";
}

// Each hit is heard twice; the first two hurt it, the third defeats it.
TEST_P(RibbonEnemyScene, ThreeHitsDefeatIt) {
    const uint32_t o = place(kKind, kStartX, kStartY);
    step();
    ASSERT_TRUE(live(o));
    const uint8_t expect[] = {4, 4, 5};
    for (uint32_t hit = 0; hit < 3; hit++) {
        caller.call(ribbon_enemy_take_hit, o);
        EXPECT_EQ(get(o, GameObject::sub_state), expect[hit]) << hit;
        EXPECT_EQ(get(o, GameObject::hit_points), 2 - static_cast<int32_t>(hit)) << hit;
        if (hit < 2) step(130);  // over the hurt, back to following
    }
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kHitSound, kHitSound2, kHitSound, kHitSound2, kHitSound, kHitSound2}));
    step(5);
    EXPECT_TRUE(live(o)) << "flashing";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonEnemyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
