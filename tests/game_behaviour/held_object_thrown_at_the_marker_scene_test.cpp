// An object thrown from the player's hand in a scene on the real object
// core, pools, hierarchy and aim marker: taken in hand from the fresh
// supply with the marker as the player's child, the hand given back with the
// object still in it, a new press of Z in the player's common checks throws
// it. What was in hand goes back to its pool, a free object from its own
// pool flies from the player toward where the marker stood, the marker is
// let go to count down on its own, and the player goes on in its state after
// a throw with its sound. The flight ends at the marker's place with the
// stage's arrival hook and its sound, and the object goes back to its pool.
// Without a new press nothing is thrown. A kind without a box record is
// thrown all the same, keeping the category lists it asks for.
#include <cmath>
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/kind_resources.h"
#include "game/records/move_data.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::CarriedWork;
using game::GameGlobals;
using game::GameObject;
using game::HoldData;
using game::ObjWork;
using zadove::test::FakeFunction;
using K = game::CarriedKinds;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kArrivalSound = 92, kThrowSound = 18;

class HeldObjectThrownScene : public player_state_scene::PlayerStateScene {
protected:
    HeldObjectThrownScene() {
        start_player_scene(144.0f);
        // The free object's box and probes: a thrown one takes part in the
        // contact lists and probes the map as it flies.
        set_box(K::kFree, 6, 6);
        const std::vector<zadove::test::ProbePoint> probes = {{0, 0, 0}, {0, 6, 0}, {6, 0, 0}, {-6, 0, 0}, {0, -6, 0}};
        set_probe_points(K::kFree, probes);
        set_pooled_probe_shapes(probes);
        for (uint16_t kind : {K::kFree, K::kHeld}) add_main_kind(kind, game::function_address<carried_kind_entry>);
        add_main_kind(K::kMarker, game::function_address<aim_marker_kind_entry>);
        // The game data: the states of the pooled kinds (at rest and in hand
        // they only follow the screen's colours), the marker's, and an
        // aiming chain that starts nothing.
        mem().write<uint32_t>(game::CarriedData::kStateRoutines, game::function_address<carried_state_fade_only>);
        mem().write<uint32_t>(game::CarriedData::kHeldRoutines + 4, game::function_address<carried_state_fade_only>);
        put(game::AimMarkerData::start_modes[0], uint8_t{0});
        put(game::AimMarkerData::start_modes[1], uint8_t{0});
        put(game::AimMarkerData::mode_routines[0], game::function_address<aim_marker_animate>);
        put(game::AimMarkerData::child_scale, 1.0f);
        put(game::AimMarkerData::band_high, 200.0f);
        for (uint32_t chain_at : {game::HandlerChains::kAim, game::HandlerChains::kAimAlternative}) {
            put(chain_at, game::StepChain::step_count, 1u);
            put(chain_at, game::StepChain::ticks_per_step, 1u);
        }
        put(HoldData::fresh_scale, 1.0f);
        put(HoldData::radians_divisor, static_cast<float>(M_PI));
        put(HoldData::throw_x, 6.0f);
        put(HoldData::throw_y, 6.0f);
        put(HoldData::thrown_depth, -1.0f);
        put(HoldData::throw_side[0], 0);
        put(HoldData::throw_side[1], 1);
        arrival = &routine("arrival hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            arrivals.push_back({game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1)});
        });
        put(G, GameGlobals::arrival_hook, arrival->addr());
        caller.call(mode_sub_state_set, player, 1u, 0u, 0u);
        // The fresh supply: a held object costs no follower.
        put(G, GameGlobals::boost_timer, 100);
    }
    int16_t in_use(uint16_t kind) const {
        for (const game::CarriedPool& p : K::kPools)
            if (p.kind == kind) return get(p.header, game::ObjPool::in_use);
        return -1;
    }
    void press(uint16_t buttons) {
        put(pad(), game::PadState::pressed, buttons);
        put(pad(), game::PadState::buttons, buttons);
    }
    // In hand with the marker out, and the hand given back with it.
    uint32_t take_in_hand() {
        press(HoldData::kThrowButtons & 0x2000);  // Z
        EXPECT_EQ(call_u32(hold_take_on_press, player), 1u);
        press(0);
        const uint32_t held = get(w, ObjWork::held_object);
        EXPECT_NE(held, 0u);
        EXPECT_EQ(get(held, GameObject::parent), player);
        step(2);
        caller.call(mode_restore_holding, player, w);
        EXPECT_EQ(get(player, GameObject::mode), 1);
        put(w, ObjWork::hold_mode, 1);
        return held;
    }
    struct Arrival {
        uint32_t object, result;
    };
    std::vector<Arrival> arrivals;
    FakeFunction* arrival = nullptr;
};

TEST_F(HeldObjectThrownScene, ANewPressOfZThrowsTheHeldObjectAtTheMarkerAndItArrivesThere) {
    const uint32_t held = take_in_hand();
    const uint32_t marker = get(w, ObjWork::aim_marker);
    ASSERT_NE(marker, 0u);
    EXPECT_EQ(get(marker, GameObject::parent), player);
    EXPECT_EQ(in_use(K::kHeld), 1);
    const float mx = world_x(marker), my = world_y(marker);
    const float px = world_x(player), py = world_y(player);
    const size_t sounds_before = one_shots().size();

    press(0x2000);
    EXPECT_EQ(call_u32(interrupt_check_list, player), 1u) << "the hold check of the common checks threw";
    press(0);
    EXPECT_EQ(get(w, ObjWork::held_object), 0u);
    EXPECT_EQ(get(w, ObjWork::aim_marker), 0u);
    EXPECT_EQ(get(marker, GameObject::parent), 0u) << "the marker let go";
    EXPECT_EQ(get(marker, GameObject::kind_word), game::AimMarkerData::kReleaseFrames);
    const std::vector<int32_t> shots = one_shots();
    ASSERT_EQ(shots.size(), sounds_before + 1);
    EXPECT_EQ(shots.back(), static_cast<int32_t>(kThrowSound));

    step();
    EXPECT_FALSE(live(held));
    const std::vector<uint32_t> thrown = objects_of_kind(K::kFree);
    ASSERT_EQ(thrown.size(), 1u);
    const uint32_t o = thrown[0];
    EXPECT_EQ(in_use(K::kFree), 1);
    const uint32_t cw = get(o, GameObject::work);
    EXPECT_EQ(get(cw, CarriedWork::target_x), mx);
    EXPECT_EQ(get(cw, CarriedWork::target_y), my);
    const float a = std::atan2(my - py, mx - px);
    EXPECT_NEAR(get(o, GameObject::velocity[0]), 6.0f * std::cos(a), 1e-3f) << "toward the marker";

    int frames = 0;
    for (; frames < 120 && live(o); frames++) step();
    ASSERT_FALSE(live(o)) << "it did not arrive";
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].object, o);
    EXPECT_EQ(arrivals[0].result, 0u) << "an ordinary slot";
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(kArrivalSound));
    step(3);
    EXPECT_EQ(in_use(K::kHeld), 0) << "what was in hand went back to its pool";
    EXPECT_EQ(in_use(K::kFree), 0) << "and the thrown object to its own";
}

TEST_F(HeldObjectThrownScene, AKindWithoutABoxIsThrownWithTheListsItAlreadyAsksFor) {
    const uint32_t r =
        game::KindResources::kTable + game::KindResources::kSize * (K::kFree - game::KindResources::kFirstKind);
    record<game::KindResources>(r).set(game::KindResources::counts, 0, 0u).set(game::KindResources::arrays, 0, 0u);
    take_in_hand();
    press(0x2000);
    EXPECT_EQ(call_u32(interrupt_check_list, player), 1u);
    press(0);
    step();
    const std::vector<uint32_t> thrown = objects_of_kind(K::kFree);
    ASSERT_EQ(thrown.size(), 1u);
    const uint32_t header = get(get(thrown[0], GameObject::probe_set), game::ObjProbeSet::header);
    EXPECT_EQ(get(header, game::ProbeHeader::box_record), 0u);
    // The lists 0 and 1 its spawn asked for.
    EXPECT_EQ(get(header, game::ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list1), 1);
    EXPECT_NE(get(thrown[0], GameObject::velocity[0]), 0.0f) << "it flies";
}

TEST_F(HeldObjectThrownScene, WithoutANewPressTheHeldObjectStaysInHand) {
    const uint32_t held = take_in_hand();
    press(0x2000);
    put(pad(), game::PadState::pressed, uint16_t{0});  // held from before
    EXPECT_EQ(call_u32(interrupt_check_list, player), 0u);
    EXPECT_EQ(get(w, ObjWork::held_object), held);
    EXPECT_NE(get(w, ObjWork::aim_marker), 0u);
    step();
    EXPECT_TRUE(live(held));
    EXPECT_TRUE(objects_of_kind(K::kFree).empty());
}

}  // namespace
