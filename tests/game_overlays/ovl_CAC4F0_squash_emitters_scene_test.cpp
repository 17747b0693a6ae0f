// The emitters and receivers in a scene on the real object core, pools and
// sound requests, at their link address and elsewhere, with the movers'
// overlay loaded beside them: an emitter squashes out a platform through
// the movers' pooled-kind service each cycle, and a receiver touched by
// one catches it with its sound and squash, the platform shrinking away
// into its pool.
#include "game/overlay_functions/ovl_CAD550.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_movers.h"
#include "game/records/squash_emitters.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjPool;
using D = game::SquashEmitterOverlay;
using M = game::PooledMoverOverlay;

constexpr uint32_t kRom = 0xCAC4F0, kLink = 0x80566550;
// The movers' overlay goes 0x40000 bytes above the higher of the two addresses the emitters are
// loaded at, so both overlays stay in memory together.
constexpr uint32_t kMoversRom = 0xCAD550, kMoversAt = 0x80640000;

class SquashEmitterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The mode tables and tuning values are written by the test after each overlay is loaded,
    // since the load sets the base they are offset from. The kinds are added last, so an entry
    // that runs then finds its data in place.
    SquashEmitterScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Indexed by mode. Slot 0 has no routine, and the idle routine serves two modes, 3 for a
        // visible receiver's wait and 7 for a hidden one's.
        const uint32_t states[9] = {0,
                                    game::address_of<emitter_state_emit>(),
                                    game::address_of<emitter_state_emit_mirrored>(),
                                    game::address_of<emitter_state_idle>(),
                                    game::address_of<emitter_state_catch>(),
                                    game::address_of<emitter_state_hidden_up>(),
                                    game::address_of<emitter_state_hidden_down>(),
                                    game::address_of<emitter_state_idle>(),
                                    game::address_of<emitter_state_hidden_catch>()};
        for (uint32_t m = 0; m < 9; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        // Nine squash steps of two frames each, at scale 1.0 but step 4's.
        for (uint32_t d = 0; d < 9; d++) {
            // Nine steps of two frames make 18 frames of squash. With the pause of 50 that
            // follows, the next emission comes some 67 frames after the first, which the frame
            // counts in the test rely on.
            mem().write<float>(base + D::kSquashScales + 8 * d, d == 4 ? 0.5f : 1.0f);
            mem().write<float>(base + D::kSquashScales + 8 * d + 4, 1.0f);
            mem().write<int32_t>(base + D::kSquashTimes + 4 * d, 2);
            mem().write<float>(base + D::kCatchScales + 8 * d, 0.8f);
            mem().write<float>(base + D::kCatchScales + 8 * d + 4, 1.0f);
            mem().write<int32_t>(base + D::kCatchTimes + 4 * d, 1);
        }
        mem().write<float>(base + D::kLargeScale, 1.5f);
        for (uint16_t kind : {uint16_t{0x4174}, D::kReceiver}) add_overlay_kind(kind, kRom);

        movers = load_overlay(kMoversRom, kMoversAt);
        // A 0x4159 platform goes from rising to vanishing here, so just these two slots are
        // filled. A test that takes a mover into another mode must fill that mode's slot too.
        mem().write<uint32_t>(movers + M::kStateTable + 4 * M::kModeRise, game::address_of<mover_state_rise>());
        mem().write<uint32_t>(movers + M::kStateTable + 4 * M::kModeVanish, game::address_of<mover_state_vanish>());
        mem().write<float>(movers + M::kVanishScale, 0.25f);
        mem().write<float>(movers + M::kVanishStep, 0.25f);
        add_overlay_kind(0x4159, kMoversRom);  // its entry sets up the pool and the service
    }
    // Counts the one-shot requests with this id; requests of another kind are left out even if the
    // id matches.
    int count_sounds(int32_t id) const {
        int n = 0;
        for (const zadove::test::SoundRequest& r : sounds())
            if (r.kind == zadove::test::SoundRequest::kOneShot && r.id == id) n++;
        return n;
    }
    uint32_t base = 0, movers = 0;
};

TEST_P(SquashEmitterScene, EmittedPlatformsAreCaughtByTheReceiver) {
    const uint32_t emitter = place(0x4174, 200.0f, 150.0f);
    const uint32_t receiver = place(D::kReceiver, 200.0f, 40.0f);
    const uint32_t pool = movers + M::kPools;
    step();
    ASSERT_TRUE(live(emitter));
    EXPECT_EQ(get(receiver, GameObject::mode), D::kModeWait);
    int frames = 0;
    // The first emission is due when step 3 begins, after 2 + 2 + 2 frames. The limit of 40 ends
    // the loop if the pool never gives out an element.
    for (; frames < 40 && get(pool, ObjPool::in_use) == 0; frames++) step();
    ASSERT_LT(frames, 40) << "nothing emitted";
    EXPECT_EQ(count_sounds(D::kEmitSound), 1);
    // The service hands a new object to the pending list, so one more frame runs before the object
    // lists are searched for it.
    step();
    const std::vector<uint32_t> platforms = objects_of_kind(0x4159);
    ASSERT_EQ(platforms.size(), 1u);
    const uint32_t platform = platforms[0];
    EXPECT_EQ(get(platform, GameObject::local_scale[0]), 1.5f) << "the large line's scale";
    EXPECT_NEAR(y(platform), 150.0f - 8.0f, 1.0f) << "just above the emitter";
    // 61 frames after the emission the cycle has passed its last step but not its pause, so a
    // second element in use would mean it fired twice.
    step(60);
    EXPECT_EQ(get(pool, ObjPool::in_use), 1) << "once a cycle";

    // The contact routine is called directly, receiver first, so the outcome doesn't hang on the
    // platform's path meeting the receiver.
    caller.call_addr(game::address_of<emitter_receiver_contact>(), receiver, platform);
    EXPECT_EQ(get(receiver, GameObject::mode), D::kModeCatch);
    EXPECT_EQ(count_sounds(D::kCatchSound), 1);
    // The catch takes nine one-frame steps. The platform loses 1.5 x 0.25 = 0.375 of its scale a
    // frame and is gone after about four, so 12 frames cover both.
    step(12);
    EXPECT_EQ(get(receiver, GameObject::mode), D::kModeWait) << "its squash done";
    EXPECT_FALSE(live(platform)) << "shrunk away";
    step(3);
    EXPECT_LE(get(pool, ObjPool::in_use), 1) << "its element back (the next cycle may have made one)";
    EXPECT_TRUE(live(emitter));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashEmitterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
