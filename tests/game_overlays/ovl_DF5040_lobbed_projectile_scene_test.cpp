// The lobbed projectile in a scene on the real object core, creation,
// attach and detach, trig, contact lists and probes, at its link address
// and elsewhere, with the rotating thrower that carries it: made and lifted
// as the thrower's child it waits, is lobbed at the player when thrown,
// takes part in contacts past its top and bursts where it meets the floor.
// A projectile dropped by a stunned thrower goes at the top of its drop.
#include <algorithm>
#include <vector>

#include "game/overlay_functions/ovl_DF3330.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/lobbed_projectile.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rotating_thrower.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LobbedProjectileWork;
using game::ThrowerPose;
using zadove::test::FakeFunction;
using Data = game::LobbedProjectileOverlay;
using Thrower = game::RotatingThrowerOverlay;

constexpr uint32_t kRom = 0xDF5040, kThrowerRom = 0xDF3330;
constexpr uint16_t kThrowerKind = 0x45B4;

// Here the engine's object core runs both overlays, so the thrower and its projectile act on each
// other through the launch word and the parent link. Just the projectile's overlay moves with the
// test parameter; the thrower's stays at one address clear of both.
class LobbedProjectileScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The scene has to be started first, as the overlays, kinds and registry below are set up in
    // it. The puff fake exists already, because member initialisers run before the constructor's
    // body.
    LobbedProjectileScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        thrower_base = load_overlay(kThrowerRom, 0x80640000);
        add_overlay_kind(Thrower::kCarriedKind, kRom);
        add_overlay_kind(kThrowerKind, kThrowerRom);
        // The projectile gets a single probe, 4 below its origin, so its last probe is number 0
        // and one entry in the probe routine table is enough.
        set_probe_points(Thrower::kCarriedKind, {{0, 4, 0}});
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow, game::address_of<lobbed_projectile_state_held>());
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4,
                              game::address_of<lobbed_projectile_state_flying>());
        mem().write<uint32_t>(base + Data::kProbeRoutines, game::address_of<lobbed_projectile_probe_ground>());
        mem().write<float>(base + Data::kAimStepX, 0.25f);
        mem().write<float>(base + Data::kAimStepY, 0.25f);
        mem().write<float>(base + Data::kDropStepY, 0.25f);
        const uint32_t states[7] = {
            game::address_of<rotating_thrower_state_patrol>(), game::address_of<rotating_thrower_state_stand>(),
            game::address_of<rotating_thrower_state_chase>(),  game::address_of<rotating_thrower_state_turn>(),
            game::address_of<rotating_thrower_state_lift>(),   game::address_of<rotating_thrower_state_throw>(),
            game::address_of<rotating_thrower_state_stunned>()};
        for (uint32_t s = 0; s < 7; s++)
            mem().write<uint32_t>(thrower_base + Thrower::kStates + Thrower::kStateRow + 4 * s, states[s]);
        put(thrower_base + Thrower::kOwnPoses, ThrowerPose::scale_x, 1.0f);
        put(thrower_base + Thrower::kOwnPoses, ThrowerPose::scale_y, 1.0f);
        // Negative y is up, so the carried object is held 20 above the thrower.
        put(thrower_base + Thrower::kCarriedPoses, ThrowerPose::y, -20);
        put(thrower_base + Thrower::kCarriedPoses, ThrowerPose::scale_x, 1.0f);
        put(thrower_base + Thrower::kCarriedPoses, ThrowerPose::scale_y, 1.0f);
        mem().write<float>(thrower_base + Thrower::kThrowCarriedScale, 1.0f);
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        // Written into the slot table of the scene's own registry, through which the projectile
        // looks up its puff.
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kPuffSlot, puff.addr());
    }
    // Valid once the thrower has a work area, that is after its first step. The tests keep the
    // result, since the thrower drops this pointer when it lets go.
    uint32_t projectile_of(uint32_t thrower) const {
        return get(get(thrower, GameObject::work), game::RotatingThrowerWork::carried);
    }
    uint32_t base = 0, thrower_base = 0;
    FakeFunction& puff = routine("puff");
};

TEST_P(LobbedProjectileScene, ThrownAtThePlayerItBurstsOnTheFloor) {
    const uint32_t t = place(kThrowerKind, 200.0f, 100.0f);
    step();
    // 90 away: within the 100 at which the patrol notices the player, and between 60 and 120,
    // where the chase goes on to lift.
    put(player, GameObject::local_pos[0], 290.0f);
    put(player, GameObject::world_pos[0], 290.0f);
    // Noticing the player sets a countdown of 30, so the lift makes the object just after it has
    // run out.
    step(2 + 30);
    const uint32_t shot = projectile_of(t);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(get(shot, GameObject::parent), t);
    EXPECT_EQ(get(shot, GameObject::sub_state), Data::kHeld);
    const uint32_t w = get(shot, GameObject::work);
    EXPECT_EQ(get(w, LobbedProjectileWork::launch), LobbedProjectileWork::kNone);
    while (get(shot, GameObject::parent) == t && get(t, GameObject::sub_state) != Thrower::kChase) step();
    // The loop above also ends if the thrower gets back to its chase with the object still
    // attached, so the parent is checked to tell a throw from that.
    ASSERT_EQ(get(shot, GameObject::parent), 0u) << "thrown";
    EXPECT_EQ(get(w, LobbedProjectileWork::launch), LobbedProjectileWork::kAim);
    // The launch word is acted on by the projectile's own held state, which then passes to flying.
    step();
    EXPECT_EQ(get(shot, GameObject::sub_state), Data::kFlying);
    EXPECT_LT(get(shot, GameObject::velocity[1]), 0.0f) << "lobbed up";
    const float from = x(shot);
    int frames = 0;
    bool armed = false;
    while (live(shot) && frames < 200) {
        step();
        frames++;
        // Read while it is live, because the work area goes with the record once the projectile is
        // released.
        if (live(shot)) armed = armed || get(w, LobbedProjectileWork::armed) == 1;
    }
    EXPECT_FALSE(live(shot)) << "burst on the floor";
    EXPECT_TRUE(armed) << "in the contacts past its top";
    // The projectile is gone by now; this relies on its freed record still holding the last
    // position.
    EXPECT_GT(x(shot), from) << "toward the player";
    EXPECT_EQ(puff.call_count(), 1u);
}

TEST_P(LobbedProjectileScene, DroppedByAStunnedThrowerItGoesAtTheTopOfItsDrop) {
    const uint32_t t = place(kThrowerKind, 200.0f, 100.0f);
    step();
    put(player, GameObject::local_pos[0], 290.0f);
    put(player, GameObject::world_pos[0], 290.0f);
    // Twelve steps further than in the throw, so the stun comes while the object is still being
    // lifted.
    step(2 + 30 + 12);
    const uint32_t shot = projectile_of(t);
    ASSERT_NE(shot, 0u);
    // Raised for a single step, which is enough for the thrower to be stunned by the rotation and
    // let go.
    put(camera(), game::CameraRecord::landed, uint8_t{1});
    step();
    put(camera(), game::CameraRecord::landed, uint8_t{0});
    ASSERT_EQ(get(t, GameObject::sub_state), Thrower::kStunned);
    const uint32_t w = get(shot, GameObject::work);
    EXPECT_EQ(get(w, LobbedProjectileWork::launch), LobbedProjectileWork::kDrop);
    // Its record goes back to the free list (the thrower's next lift may
    // take it again): watch for the moment it goes.
    int frames = 0;
    // The step that stunned the thrower already took the speed from -1 to -0.75. The next four
    // give -0.5, -0.25, 0 and 0.25, and it goes at the first speed above 0. The limit of 12 leaves
    // room without letting the loop hang.
    while (live(shot) && frames < 12) {
        step();
        frames++;
    }
    EXPECT_EQ(frames, 4) << "from -1 up by a quarter a frame: gone once it falls";
    // A drop bursts instead of joining the contacts, so it is never armed on its way.
    EXPECT_EQ(get(w, LobbedProjectileWork::armed), 0);
    EXPECT_EQ(puff.call_count(), 1u);
}

// The first is the projectile's link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LobbedProjectileScene, ::testing::Values(0x806D88C0u, 0x80600000u));

}  // namespace
