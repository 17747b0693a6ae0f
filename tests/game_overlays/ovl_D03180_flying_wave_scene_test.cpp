// The flying-wave family in a scene on the real object core, pools, lists,
// hierarchy, motion, registry slots, screen registrations and sound
// requests, at its link address and elsewhere: a generator near the player
// starts its emitter, which stays on the view and sends bobbers across from
// the player's far side with their looping sound, and stops it when the
// player crosses back; a swinger hit by a thrown object is carried off by a
// carrier and goes with it; a swooper drops the rider it was given after
// its first 60 frames of swing, the rider the timed burster's service
// gives it, which falls once let go; an emitter sends the drifting strips
// that slot 37 offers.
#include <algorithm>
#include <vector>

#include "game/overlay_functions/ovl_DF5640.h"
#include "game/overlay_functions/ovl_DFD1F0.h"
#include "game/records/drifting_strip.h"
#include "game/records/flying_wave.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/timed_burster.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::FlyingWaveOverlay;
using W = game::FlyingWaveFlyerWork;

constexpr uint32_t kRom = 0xD03180, kLink = 0x805D1A30;
constexpr uint16_t kGenerator = 0x4569;  // starts emitter 0x4527, watching x
constexpr uint32_t kBursterRom = 0xDF5640, kStripRom = 0xDFD1F0, kBursterOffset = 0x10000;

class FlyingWaveScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlyingWaveScene() {
        start_scene();
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, scene_memory(game::ScreenDrawState::kSize));
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[12] = {game::address_of<flying_wave_emit_swingers>(),
                                       game::address_of<flying_wave_emit_bobbers>(),
                                       game::address_of<flying_wave_emit_swimmers>(),
                                       game::address_of<flying_wave_emit_strips>(),
                                       game::address_of<flying_wave_emit_swoopers>(),
                                       game::address_of<flying_wave_state_swing_rise>(),
                                       game::address_of<flying_wave_state_swing_fall>(),
                                       game::address_of<flying_wave_state_carry>(),
                                       game::address_of<flying_wave_state_bob>(),
                                       game::address_of<flying_wave_state_swoop_wait>(),
                                       game::address_of<flying_wave_state_generator_first>(),
                                       game::address_of<flying_wave_state_generator_watch>()};
        for (uint32_t i = 0; i < 12; i++) word(D::kStateTable + D::kStateRow + 4 * i, routines[i]);
        // Descriptor 0 crosses toward -x at 2 a frame, 1 toward +x; both
        // start the one step entry, which has no step routine.
        const uint32_t motions = scene_memory(2 * game::MotionDescriptor::kSize);
        for (uint32_t n = 0; n < 2; n++) {
            const uint32_t m = motions + game::MotionDescriptor::kSize * n;
            put(m, game::MotionDescriptor::pose, static_cast<int32_t>(n));
            mem().write<float>(m + 8, n == 0 ? -2.0f : 2.0f);   // target speed x
            mem().write<float>(m + 20, n == 0 ? -2.0f : 2.0f);  // its step
        }
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(16));
        for (uint32_t sub = 0; sub < 12; sub++) {
            word(D::kMotions + 4 * sub, motions);
            word(D::kEntries + 4 * sub, entry);
        }
        for (uint32_t i = 0; i < 18; i++) mem().write<float>(base + D::kBobValues + 4 * i, 1.0f);
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + D::kSwingValues + 4 * i, 1.0f);
        mem().write<float>(base + D::kSwingRadius, 4.0f);
        mem().write<float>(base + D::kRadiusShrink, 0.0f);
        mem().write<float>(base + D::kCarrierFall, 0.5f);
        for (const uint16_t kind : {kGenerator, D::kEmitter1, D::kBobber, D::kSwinger, D::kCarrier, D::kSwooper})
            add_overlay_kind(kind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t registered(uint16_t kind) { return static_cast<uint32_t>(caller.call(screen_slot_find, kind)); }
    int16_t in_pool(uint32_t pool) { return get(base + pool, game::ObjPool::in_use); }
    uint32_t spawn(zadove_func_ptr service, float x, float y) {
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, x);
        mem().write<float>(at + 4, y);
        return static_cast<uint32_t>(caller.call(service, at));
    }
    bool bobber_sound() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kBobberSoundRow); });
    }
    uint32_t base = 0;
};

TEST_P(FlyingWaveScene, AGeneratorRunsItsEmitterWhileThePlayerIsBelowItsLine) {
    const uint32_t g = place(kGenerator, 150.0f, 144.0f);  // the player is at 64, within 128
    step(2);                                               // listed and set up; its first frame starts the emitter
    ASSERT_TRUE(live(g));
    EXPECT_EQ(get(g, GameObject::state_routine), game::address_of<flying_wave_state_generator_watch>());
    const uint32_t emitter = registered(D::kEmitter1);
    ASSERT_NE(emitter, 0u);
    step(2);
    ASSERT_TRUE(live(emitter));
    EXPECT_EQ(get(emitter, GameObject::state_routine), game::address_of<flying_wave_emit_bobbers>());
    EXPECT_EQ(get(emitter, GameObject::hidden), 1);

    step(30);
    const auto bobbers = objects_of_kind(D::kBobber);
    ASSERT_EQ(bobbers.size(), 1u) << "one launch in 30 frames";
    const uint32_t b = bobbers[0];
    EXPECT_EQ(in_pool(D::kBobberPool), 1);
    // The player is on the left: it comes in from 240 right of the view's
    // centre and crosses toward the player, with its sound.
    EXPECT_GT(x(b), x(emitter) + 200.0f);
    const float x0 = x(b);
    step(5);
    EXPECT_LT(x(b), x0);
    EXPECT_TRUE(bobber_sound());

    // Across the line by more than 10: the emitter stops and goes; the
    // bobbers already out fly on.
    player_frame = [this](uint32_t p) { put(p, GameObject::local_pos[0], 400.0f); };
    step(3);
    EXPECT_EQ(registered(D::kEmitter1), 0u);
    EXPECT_FALSE(live(emitter));
    ASSERT_TRUE(live(b));
    const size_t out = objects_of_kind(D::kBobber).size();
    step(60);
    EXPECT_EQ(objects_of_kind(D::kBobber).size(), out) << "no emitter, no more launches";

    // Back below the line: an emitter again, one of its kind.
    player_frame = [this](uint32_t p) { put(p, GameObject::local_pos[0], 100.0f); };
    step(3);
    EXPECT_NE(registered(D::kEmitter1), 0u);

    for (const uint32_t o : objects_of_kind(D::kBobber)) caller.call(object_tree_release, o);
    step(3);
    EXPECT_EQ(in_pool(D::kBobberPool), 0);
    EXPECT_FALSE(bobber_sound()) << "stopped by its removal";
}

TEST_P(FlyingWaveScene, AHitSwingerIsCarriedOffAndGoesWithItsCarrier) {
    const uint32_t swinger = spawn(flying_wave_spawn_swinger, 300.0f, 100.0f);
    ASSERT_NE(swinger, 0u);
    step(2);
    ASSERT_TRUE(live(swinger));
    EXPECT_EQ(get(swinger, GameObject::sub_state), D::kSwingRise);
    const uint32_t header = get(get(swinger, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t contact = get(header, game::ProbeHeader::contact_routine);
    ASSERT_EQ(contact, game::address_of<flying_wave_swinger_contact>());

    caller.call_addr(contact, swinger, player);
    EXPECT_EQ(get(swinger, GameObject::hidden), 0) << "the player is not thrown";
    put(player, GameObject::mode, D::kThrownMode);
    caller.call_addr(contact, swinger, player);
    put(player, GameObject::mode, uint8_t{0});
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(D::kHitSound)});
    const uint32_t carrier = get(swinger, GameObject::parent);
    ASSERT_NE(carrier, 0u);
    EXPECT_EQ(get(carrier, GameObject::kind_code), D::kCarrier);
    EXPECT_EQ(get(swinger, GameObject::hidden), 1);
    step(3);
    ASSERT_TRUE(live(carrier));
    EXPECT_EQ(get(carrier, GameObject::sub_state), D::kCarried);
    EXPECT_GT(get(carrier, GameObject::local_rot[2]), 0.0f) << "it spins";
    EXPECT_TRUE(live(swinger));
    EXPECT_EQ(in_pool(D::kCarrierPool), 1);

    caller.call(object_tree_release, carrier);
    step(3);
    EXPECT_FALSE(live(swinger));
    EXPECT_EQ(in_pool(D::kCarrierPool), 0);
    EXPECT_EQ(in_pool(D::kSwingerPool), 0);
}

// The rider is the real one slot 34 offers: a timed burster, held while
// the swooper carries it and falling once dropped.
TEST_P(FlyingWaveScene, ASwooperDropsItsRiderAfterSixtyFrames) {
    load_overlay(kBursterRom, GetParam() + kBursterOffset);
    add_overlay_kind(game::TimedBursterOverlay::kKind, kBursterRom);
    const uint32_t s = spawn(flying_wave_spawn_swooper, 300.0f, 60.0f);
    ASSERT_NE(s, 0u);
    step(2);
    ASSERT_TRUE(live(s));
    const uint32_t rider = get(get(s, GameObject::work), W::rider);
    ASSERT_NE(rider, 0u);
    EXPECT_EQ(get(rider, GameObject::kind_code), game::TimedBursterOverlay::kKind);
    EXPECT_EQ(get(rider, GameObject::parent), s);
    EXPECT_EQ(get(rider, GameObject::state_routine), game::address_of<timed_burster_state_held>());
    EXPECT_EQ(get(s, GameObject::state_routine), game::address_of<flying_wave_swoop_narrow>())
        << "the player is within 320";
    EXPECT_EQ(get(s, GameObject::motion_index), 0) << "to its right";
    step(60);
    EXPECT_EQ(get(s, GameObject::state_routine), game::address_of<flying_wave_swoop_widen>());
    EXPECT_EQ(get(rider, GameObject::parent), 0u) << "dropped";
    ASSERT_TRUE(live(rider));
    step(2);
    EXPECT_EQ(get(rider, GameObject::state_routine), game::address_of<timed_burster_state_fall>());
    step(60);
    EXPECT_EQ(get(s, GameObject::state_routine), game::address_of<flying_wave_swoop_coast>());
    caller.call(object_tree_release, s);
    caller.call(object_tree_release, rider);
    step(3);
    EXPECT_EQ(in_pool(D::kSwooperPool), 0);
}

// The strips come from the real service in slot 37, made ready at the
// emitter and put 240 beside it, on the player's side.
TEST_P(FlyingWaveScene, AnEmitterSendsStripsThroughSlot37) {
    const uint32_t strip_base = load_overlay(kStripRom, GetParam() + kBursterOffset);
    mem().write<uint32_t>(strip_base + game::DriftingStripOverlay::kStateTable + 4,
                          game::address_of<drifting_strip_state>());
    add_overlay_kind(game::DriftingStripOverlay::kKind, kStripRom);
    add_overlay_kind(game::DriftingStripOverlay::kRiderKind, kStripRom);
    add_overlay_kind(D::kEmitter3, kRom);
    const uint32_t e = place(D::kEmitter3, 0.0f, 0.0f);
    step(2);
    ASSERT_EQ(get(e, GameObject::state_routine), game::address_of<flying_wave_emit_strips>());
    step(118);
    EXPECT_TRUE(objects_of_kind(game::DriftingStripOverlay::kKind).empty());
    step();
    const auto strips = objects_of_kind(game::DriftingStripOverlay::kKind);
    ASSERT_EQ(strips.size(), 1u) << "on the 120th frame";
    EXPECT_NEAR(x(strips[0]), x(e) - 240.0f, 1.0f) << "the player is on the left (a frame's drift at most)";
    EXPECT_EQ(get(strips[0], GameObject::pose), 1) << "the side given to the service";
    EXPECT_EQ(objects_of_kind(game::DriftingStripOverlay::kRiderKind).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyingWaveScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
