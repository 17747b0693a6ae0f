// The jointed arm in a scene on the real object core, creation,
// attachment, contact lists, angle math and the player, at its link address
// and elsewhere: placed away from the player it stays coiled below its
// rest; placed near him it rises to its rest, curls and sways with the tip
// riding at the end of its chain; a strike on the tip makes it straighten,
// fall over and go with its tip, the hit effect through the service slot.
// Without a number for its tip the arm does not stay.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/jointed_arm.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::JointedArmOverlay;
using W = game::JointedArmWork;

constexpr uint32_t kRom = 0xEA18E0, kLink = 0x807A9C40;
constexpr uint16_t kStriker = 0x4510;

class JointedArmScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JointedArmScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t arm[6] = {0,
                                 game::address_of<jointed_arm_rise>(),
                                 game::address_of<jointed_arm_curl>(),
                                 game::address_of<jointed_arm_sway>(),
                                 game::address_of<jointed_arm_straighten>(),
                                 game::address_of<jointed_arm_fall>()};
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(base + D::kArmStateTable + 24 + 4 * i, arm[i]);
        mem().write<uint32_t>(base + D::kTipStateTable + 12, game::address_of<jointed_arm_tip_state>());
        const std::pair<uint32_t, float> values[] = {{D::kAimLimit, 180.0f},     {D::kRiseTolerance, 0.001f},
                                                     {D::kRiseStep, 0.05f},      {D::kCurlLimit, 0.001f},
                                                     {D::kCurlStep, 0.1f},       {D::kSwayOutTolerance, 0.001f},
                                                     {D::kSwayOutStep, 0.05f},   {D::kSwayBackLimit, 0.001f},
                                                     {D::kSwayBackStep, 0.05f},  {D::kStraightenTolerance, 0.001f},
                                                     {D::kStraightenStep, 0.1f}, {D::kFallStep, 0.5f},
                                                     {D::kHitDepth, 2.0f}};
        for (const auto& [offset, v] : values) mem().write<float>(base + offset, v);
        add_overlay_kind(D::kArmKind, kRom);
        add_overlay_kind(D::kTipKind, kRom);
        add_kind_with_init(kStriker, routine("striker").addr());
        effect = &routine("effect by kind");
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4u * D::kEffectByKindSlot, effect->addr());
        player = get(game::ObjListSet::kAddress, game::ObjListSet::player);
    }
    uint32_t base = 0, player = 0;
    zadove::test::FakeFunction* effect = nullptr;
};

TEST_P(JointedArmScene, AwayFromThePlayerItStaysCoiledBelowItsRest) {
    const uint32_t arm = place(D::kArmKind, x(player) + 300.0f, 100.0f);
    step(30);
    ASSERT_TRUE(live(arm));
    EXPECT_FLOAT_EQ(y(arm), 228.0f);
    EXPECT_EQ(get(arm, GameObject::sub_state), D::kRise);
    EXPECT_EQ(get(get(arm, GameObject::work), W::woken), 0u);
}

TEST_P(JointedArmScene, NearThePlayerItRisesSwaysAndFallsWhenItsTipIsStruck) {
    const uint32_t arm = place(D::kArmKind, x(player) + 150.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(arm));
    const uint32_t w = get(arm, GameObject::work);
    const uint32_t tip = get(w, W::tip);
    ASSERT_NE(tip, 0u);
    EXPECT_EQ(children(arm), (std::vector<uint32_t>{tip}));
    EXPECT_EQ(get(tip, GameObject::kind_code), D::kTipKind);
    EXPECT_EQ(get(w, W::woken), 1u);
    EXPECT_EQ(one_shots().front(), static_cast<int32_t>(D::kWakeSound));
    // 64 frames of 2 up to the rest; progress is full after 20.
    step(70);
    EXPECT_FLOAT_EQ(y(arm), 100.0f);
    EXPECT_NE(get(arm, GameObject::sub_state), D::kRise);
    step(40);
    EXPECT_EQ(get(arm, GameObject::sub_state), D::kSway);
    // Swaying: the arm's angle moves, the tip turned as its aim says.
    const float angle = get(arm, GameObject::local_rot[2]);
    step(7);
    EXPECT_NE(get(arm, GameObject::local_rot[2]), angle);
    EXPECT_EQ(get(tip, GameObject::local_rot[2]), get(w, W::tip_angle));

    const uint32_t striker = place(kStriker, world_x(tip), world_y(tip));
    step();
    put(striker, GameObject::mode, D::kHittingMode);
    caller.call_addr(
        get(get(get(tip, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::contact_routine), tip,
        striker);
    EXPECT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(effect->last_call().arg(2), D::kHitEffectKind);
    step();
    EXPECT_FALSE(live(striker));
    EXPECT_EQ(get(arm, GameObject::sub_state), D::kStraighten);
    step(200);
    EXPECT_FALSE(live(arm));
    EXPECT_FALSE(live(tip));
}

TEST_P(JointedArmScene, WithoutANumberForItsTipTheArmGoes) {
    uint32_t next = 1;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 0) == D::kTipKind ? 1023 : next++;
    });
    const uint32_t arm = place(D::kArmKind, 300.0f, 100.0f);
    step(2);
    EXPECT_FALSE(live(arm));
    EXPECT_TRUE(objects_of_kind(D::kTipKind).empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedArmScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
