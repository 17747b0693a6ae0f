// Beaten objects leaving play in a scene on the real object core, hierarchy,
// category lists and sound requests: an enemy carried by another object and
// beaten by a thrown one is taken off its carrier into the list, credited to
// the thrower's chain and logged on the player, spins and falls with its
// sound for 23 frames and vanishes in the stage's puff twice its size, its
// record and blocks given back. One landed on is squashed to nothing in 8
// frames with its rumble and the defeat sound; one hit away is told so and
// falls out of play with the hit sound.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::DefeatData;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::PickupTables;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kEnemyKind = 0x4114, kCarrierKind = 0x4115, kThrownKind = 0x4116;
constexpr uint32_t kEnemyClass = 3;
constexpr int32_t kPoints = 5;

class BeatenObjectScene : public zadove::test::SceneTest {
protected:
    BeatenObjectScene() {
        start_scene();
        add_kind_with_init(kEnemyKind, routine("enemy").addr());
        add_kind_with_init(kCarrierKind, routine("carrier").addr());
        add_kind_with_init(kThrownKind, routine("thrown object").addr());
        put(DefeatData::spin_fall_step, 0.5f);
        put(DefeatData::hit_away_step, 0.25f);
        put(PickupTables::masks[0], 0xFu);
        put(PickupTables::shifts[0], 0u);
        put(PickupTables::points[kEnemyClass], kPoints);
        put(G, GameGlobals::current_slot, 0);
        FakeFunction& puff = routine("puff effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0), size = game::arg_u32(rdram, ctx, 1);
            puffs.push_back(
                {rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, size), game::arg_u32(rdram, ctx, 2)});
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * DefeatData::kPuffService, puff.addr());
        messages_to_enemy = &routine("enemy messages").does([this](uint8_t* rdram, zadove_context* ctx) {
            messages.push_back(game::arg_u32(rdram, ctx, 1));
        });
    }
    uint32_t enemy_at(float x, float y) {
        const uint32_t o = place(kEnemyKind, x, y);
        step();
        const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
        EXPECT_NE(header, 0u);
        put(header, game::ProbeHeader::item_bits, kEnemyClass);
        put(o, GameObject::message_routine, messages_to_enemy->addr());
        for (uint32_t i = 0; i < 3; i++) {
            put(o, GameObject::base_scale[i], 1.5f);
            put(o, GameObject::local_scale[i], 1.5f);
        }
        return o;
    }
    struct Puff {
        float x, y, size;
        uint32_t kind;
    };
    std::vector<Puff> puffs;
    std::vector<uint32_t> messages;
    FakeFunction* messages_to_enemy = nullptr;
};

TEST_F(BeatenObjectScene, ACarriedEnemyBeatenByAThrowSpinsAndFallsOffItsCarrierAndVanishesInAPuff) {
    set_probe_points(kEnemyKind, {{0, 0, 0}});
    const uint32_t carrier = place(kCarrierKind, 100.0f, 100.0f);
    const uint32_t thrown = place(kThrownKind, 40.0f, 100.0f);
    step();
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t enemy = enemy_at(120.0f, 80.0f);
    caller.call(object_child_adopt, carrier, enemy);
    put(enemy, GameObject::local_pos[0], 20.0f);
    put(enemy, GameObject::local_pos[1], -20.0f);
    step();
    ASSERT_EQ(get(enemy, GameObject::parent), carrier);
    put(get(thrown, GameObject::probe_set), ObjProbeSet::chain_counter, uint8_t{1});

    caller.call(defeat_spin_fall, enemy, thrown);
    EXPECT_EQ(get(enemy, GameObject::mode), DefeatData::kModeSpin);
    EXPECT_EQ(get(enemy, GameObject::parent), 0u) << "off its carrier";
    EXPECT_EQ(get(carrier, GameObject::child_count), 0);
    EXPECT_EQ(world_x(enemy), 120.0f);
    EXPECT_EQ(x(enemy), 120.0f) << "where it was in the world";
    // Credited to the thrower's chain: 4 times the points, logged on the
    // player; the enemy goes on with the chain and sounds with it.
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyCategory5Points]), 4 * kPoints);
    const uint32_t w = get(player, GameObject::work);
    ASSERT_EQ(get(w, ObjWork::event_pending), 1);
    EXPECT_EQ(get(ObjWork::events.at(w, 0), game::PickupEvent::code), kEnemyClass);
    EXPECT_EQ(get(ObjWork::events.at(w, 0), game::PickupEvent::word), 4u);
    EXPECT_EQ(get(get(enemy, GameObject::probe_set), ObjProbeSet::chain_counter), 2);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{0x22D}));

    step();  // off the detached list into the current one, after the frame's pass
    EXPECT_EQ(get(enemy, GameObject::local_rot[2]), 0.0f);
    std::vector<float> ys, world_ys, angles;
    int frames = 0;
    while (live(enemy) && frames < 40) {
        step();
        frames++;
        if (live(enemy)) {
            ys.push_back(y(enemy));
            world_ys.push_back(world_y(enemy));
            angles.push_back(get(enemy, GameObject::local_rot[2]));
        }
    }
    EXPECT_EQ(frames, 23) << "256 down by 10 a frame, gone below 32";
    ASSERT_GE(ys.size(), 8u);
    // Its speed multipliers come from the draw state, which the scene does
    // not have, until its first motion step sets them.
    EXPECT_LT(ys[2], ys[0]) << "it hops up first";
    EXPECT_GT(ys.back(), ys[0]) << "and falls";
    EXPECT_EQ(angles[0], 16.0f);
    EXPECT_EQ(angles[1], 32.0f) << "it spins 16 degrees a frame";
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0].kind, 0x400Eu);
    EXPECT_EQ(puffs[0].size, 3.0f) << "twice its base size";
    EXPECT_EQ(puffs[0].x, 120.0f);
    EXPECT_EQ(puffs[0].y, world_ys.back()) << "where it had fallen to";
    EXPECT_EQ(messages, (std::vector<uint32_t>{0xFF})) << "told it is gone";
    step(4);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "its blocks came back";
}

TEST_F(BeatenObjectScene, AnEnemyLandedOnIsSquashedToNothingInEightFramesWithItsRumble) {
    const uint32_t enemy = enemy_at(120.0f, 140.0f);
    const float base_y = get(enemy, GameObject::base_scale[1]);
    caller.call(defeat_squash, enemy, 0u);
    EXPECT_EQ(get(enemy, GameObject::mode), DefeatData::kModeSquash);
    EXPECT_EQ(get(game::Rumble::strength[0]), 60);
    EXPECT_EQ(get(game::Rumble::hold[0]), 0);
    EXPECT_EQ(get(game::Rumble::decay[0]), 1);
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyCategory5Points]), 0) << "nobody to credit";

    std::vector<float> heights;
    int frames = 0;
    while (live(enemy) && frames < 20) {
        step();
        frames++;
        heights.push_back(get(enemy, GameObject::local_scale[1]) / base_y);
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(heights[0], 1.0f);
    EXPECT_EQ(heights[1], 224.0f / 256.0f);
    EXPECT_EQ(heights[6], 64.0f / 256.0f);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{0x22F, 36})) << "the squash, then the defeat sound";
    EXPECT_EQ(puffs.size(), 1u);
    EXPECT_EQ(x(enemy), 120.0f) << "a squashed object does not move";
}

TEST_F(BeatenObjectScene, AnEnemyHitAwayIsToldAndFallsOutOfPlayWithTheHitSound) {
    const uint32_t enemy = enemy_at(120.0f, 100.0f);
    caller.call(defeat_hit_away_sound, enemy, 0u);
    EXPECT_EQ(get(enemy, GameObject::mode), DefeatData::kModeHitAway);
    EXPECT_EQ(messages, (std::vector<uint32_t>{DefeatData::kModeHitAway}));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{0x3B}));
    std::vector<float> vy;
    for (int i = 0; i < 4; i++) {
        step();
        vy.push_back(get(enemy, GameObject::velocity[1]));
    }
    EXPECT_EQ(vy, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f})) << "it falls by its step";
    EXPECT_EQ(x(enemy), 120.0f);
    EXPECT_GT(y(enemy), 100.0f);
}

}  // namespace
