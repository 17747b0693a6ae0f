// The six-part actor in a scene on the real object core, creation,
// attachment, view record and sound requests, at its link address and
// elsewhere: placed by the stage it makes its six parts, holds the view on
// itself, poses the parts round itself key by key and moves on at its key
// steps; with instance numbers for two parts only it runs with those two;
// hovering it keeps its looping sound playing.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/six_part_actor.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::KeyAnimation;
using game::PartKey;
using Data = game::SixPartActorOverlay;
using Work = game::SixPartActorWork;

constexpr uint32_t kRom = 0xE8F5A0, kLink = 0x80790350;
constexpr float kX = 200.0f, kY = 100.0f;

class SixPartActorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SixPartActorScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Still motion for every sub-state; two key frames of three frames
        // each, keys 0 and 1, for every sub-state.
        const uint32_t motions = scene_memory(2 * 44);
        const uint32_t durations = scene_memory(4), keys = scene_memory(4);
        mem().write<uint8_t>(durations, 3);
        mem().write<uint8_t>(durations + 1, 3);
        mem().write<uint16_t>(keys, 0);
        mem().write<uint16_t>(keys + 2, 1);
        for (uint32_t s = 0; s < 37; s++) mem().write<uint32_t>(base + Data::kMotionLists + 4 * s, motions);
        for (uint32_t s = 0; s < 36; s++) {
            const uint32_t anim = base + Data::kAnimations + KeyAnimation::kSize * s;
            put(anim, KeyAnimation::durations, durations);
            put(anim, KeyAnimation::count, uint8_t{2});
            put(anim, KeyAnimation::keys, keys);
        }
        // Key 0: the parts in a row 10 apart; key 1: 20 apart and 5 up.
        for (uint32_t key = 0; key < 2; key++)
            for (uint32_t i = 0; i < 6; i++) {
                const uint32_t r = base + Data::kPartKeys + PartKey::kSize * (key * 6 + i);
                put(r, PartKey::x, static_cast<int16_t>((key + 1) * 10 * i));
                put(r, PartKey::y, static_cast<int16_t>(key == 0 ? 0 : -5));
                put(r, PartKey::scale_x, 1.0f);
                put(r, PartKey::scale_y, 1.0f);
                put(r, PartKey::frame, static_cast<int16_t>(key));
            }
        for (uint32_t s = 0; s < 36; s++) state(s, game::address_of<six_part_actor_state_still>());
        add_overlay_kind(Data::kKind, kRom);
        add_overlay_kind(Data::kPartKind, kRom);
    }
    void state(uint32_t sub, uint32_t routine) { mem().write<uint32_t>(base + Data::kStateTable + 4 * sub, routine); }
    uint32_t base = 0;
};

TEST_P(SixPartActorScene, ItMakesItsPartsHoldsTheViewAndPosesThemKeyByKey) {
    state(1, game::address_of<six_part_actor_state_rise>());
    const uint32_t actor = place(Data::kKind, kX, kY);
    step();
    ASSERT_TRUE(live(actor));
    const std::vector<uint32_t> parts = children(actor);
    ASSERT_EQ(parts.size(), 6u);
    for (const uint32_t part : parts) {
        EXPECT_EQ(get(part, GameObject::kind_code), Data::kPartKind);
        EXPECT_EQ(get(part, GameObject::sub_state), Data::kPartState);
    }
    const uint32_t view = get(GameGlobals::kAddress, GameGlobals::view);
    EXPECT_EQ(get(view, game::ViewRecord::second_object), actor);
    EXPECT_EQ(get(view, game::ViewRecord::nearest), 500.0f);
    EXPECT_EQ(get(actor, GameObject::sub_state), 1);
    const uint32_t w = get(actor, GameObject::work);
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(get(w, Work::parts[i]), parts[i]);

    step(2);
    EXPECT_FLOAT_EQ(world_x(parts[3]), kX + 30.0f) << "key 0";
    EXPECT_EQ(get(actor, GameObject::sub_state), 1);
    step(3);  // the third frame of key 0 steps to key 1: on to state 8, from its key 0 again
    EXPECT_EQ(get(actor, GameObject::sub_state), 8);
    EXPECT_FLOAT_EQ(world_x(parts[3]), kX + 30.0f);
    EXPECT_FLOAT_EQ(world_y(parts[3]), kY);
}

TEST_P(SixPartActorScene, WithNumbersForTwoPartsItRunsWithThoseTwo) {
    // The opening animates every frame and changes nothing before 280.
    state(1, game::address_of<six_part_actor_state_opening>());
    uint32_t next = 600, parts_given = 0;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        const bool part = game::arg_u32(rdram, ctx, 0) == Data::kPartKind;
        ctx->r2 = part && parts_given++ >= 2 ? game::ObjId::kNoInstance : next++;
    });
    const uint32_t actor = place(Data::kKind, kX, kY);
    step();
    ASSERT_TRUE(live(actor));
    const std::vector<uint32_t> parts = children(actor);
    ASSERT_EQ(parts.size(), 2u);
    step(4);
    EXPECT_TRUE(live(actor));
    EXPECT_FLOAT_EQ(world_x(parts[1]), kX + 20.0f) << "posed at key 1";
    EXPECT_FLOAT_EQ(world_y(parts[1]), kY - 5.0f);
}

TEST_P(SixPartActorScene, HoveringItKeepsItsLoopPlaying) {
    state(1, game::address_of<six_part_actor_state_hover>());
    state(19, game::address_of<six_part_actor_state_hover>());
    const uint32_t actor = place(Data::kKind, kX, kY);
    step(10);
    ASSERT_TRUE(live(actor));
    const auto playing = table_sounds_playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].first, static_cast<int32_t>(Data::kRowHover));
    EXPECT_EQ(playing[0].second, get(actor, GameObject::sound_column));
    EXPECT_EQ(get(actor, GameObject::sub_state), 19);
    caller.call(six_part_actor_loop_stop, actor, Data::kRowHover);
    EXPECT_TRUE(table_sounds_playing().empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SixPartActorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
