// Surface factors of the ground tile and entering or leaving a medium tile.
#include <functional>

#include "game/records/surface_strip.h"
#include "probe_fixture.h"

namespace collision_test {
namespace {

constexpr uint32_t kDrawState = 0x80340000, kService = 0x80340080, kSplasher = 0x80340100, kWork = 0x80340400;
constexpr uint32_t kRegistry = 0x80341000, kRegistrySlots = 0x80341100;

class SurfaceTest : public ProbeTest {
protected:
    SurfaceTest() {
        // The sound call stands in: the tests watch which sound is asked for.
        sound_ = &replace<sfx_play>("sound");
        splash_ = &fake(0x80406000, "splash");
        // Width selects the pair of sounds: 40 plays 45 on entering and 46 on leaving, while 48
        // plays 47 and 48.
        put(kObject, GameObject::width, 40);
    }
    // The published word names the surface's service block, whose first
    // word is the surface object, whose work holds the splash routine.
    void splash_service() {
        // Each link is stored in the record before it: globals, draw state, service block, surface
        // object, work. A zero at any of them ends the search for the splash routine, which lets a
        // test cut the chain at one chosen place.
        put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, kDrawState);
        put(kDrawState, game::ScreenDrawState::surface_service, kService);
        put(kService, game::SurfaceService::surface, kSplasher);
        put(kSplasher, GameObject::work, kWork);
        put(kWork, game::ObjWork::splash_argument, 0x1234u);
        put(kWork, game::ObjWork::splash_routine, splash_->addr());
    }
    void track(uint16_t c) { caller.call(surface_medium_track, kProbeSet, kObject, c); }
    uint8_t byte(game::Field<uint8_t> field) { return get(kProbeSet, field); }

    FakeFunction* sound_ = nullptr;
    FakeFunction* splash_ = nullptr;
};

// Effects belong to the change of state and not to the tile itself, so 0x1300 after 0x1234 plays
// nothing more.
TEST_F(SurfaceTest, EnteringAndLeavingTheMediumPlaysBySize) {
    FakeFunction hook(0x80407000, "hook");
    put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
    put(kRegistry, game::ObjList::slots, kRegistrySlots);
    mem().write<uint32_t>(kRegistrySlots + 4 * game::ServiceRegistry::kSplashSlot, hook.addr());
    track(0x0000);
    track(0x1234);
    EXPECT_EQ(byte(ObjProbeSet::in_medium), 1);
    EXPECT_EQ(byte(ObjProbeSet::in_medium_before), 0);
    EXPECT_EQ(byte(ObjProbeSet::effect_counter), 5);
    ASSERT_EQ(sound_->call_count(), 1u);
    EXPECT_EQ(sound_->last_call().arg(0), 45u);
    EXPECT_EQ(sound_->last_call().arg(1), 0x800F95B0u);
    ASSERT_EQ(hook.call_count(), 1u);
    // The hook is handed the addresses of the object's position and scale, not copies of their
    // values.
    EXPECT_EQ(hook.last_call().arg(0), GameObject::world_pos.at(kObject));
    EXPECT_EQ(hook.last_call().arg(1), GameObject::local_scale.at(kObject));
    EXPECT_EQ(hook.last_call().arg(2), 2u);
    track(0x1300);  // still in the medium: nothing
    EXPECT_EQ(sound_->call_count(), 1u);
    track(0xFFFF);
    EXPECT_EQ(sound_->last_call().arg(0), 46u);
    put(kObject, GameObject::width, 48);
    track(0x1000);
    EXPECT_EQ(sound_->last_call().arg(0), 47u);
    track(0);
    EXPECT_EQ(sound_->last_call().arg(0), 48u);
    // Two entries and two exits have happened by now, so a count of 2 shows that the hook runs on
    // entering only.
    EXPECT_EQ(hook.call_count(), 2u);
}

TEST_F(SurfaceTest, ContactBitsSuppressTheEffectsButNotTheTracking) {
    splash_service();
    put(kProbeSet, ObjProbeSet::contact, 0x100);
    track(0x1234);
    // The state must still change here. If it did not, the medium would look newly entered once
    // the contact bit was gone.
    EXPECT_EQ(byte(ObjProbeSet::in_medium), 1);
    EXPECT_EQ(sound_->call_count(), 0u);
    EXPECT_EQ(splash_->call_count(), 0u);
}

TEST_F(SurfaceTest, AnyMissingLinkOfTheSurfaceChainMeansNoSplash) {
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"no draw state", [&] { put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, 0u); }},
        {"no service block", [&] { put(kDrawState, game::ScreenDrawState::surface_service, 0u); }},
        {"no surface", [&] { put(kService, game::SurfaceService::surface, 0u); }},
        {"no work", [&] { put(kSplasher, GameObject::work, 0u); }},
    };
    for (const auto& [what, cut] : cuts) {
        // Restores the whole chain before each cut, so that just one link is missing in each
        // round.
        splash_service();
        cut();
        const size_t sounds = sound_->call_count();
        track(0x1000);
        // Leaving the medium plays the second sound and also resets the state, so the next round
        // starts with a true entry.
        track(0);
        EXPECT_EQ(splash_->call_count(), 0u) << what;
        EXPECT_EQ(sound_->call_count(), sounds + 2) << what << ": the sounds all the same";
    }
    // With the chain whole again an entry does splash, which shows that the zero counts above came
    // from the cuts.
    splash_service();
    track(0x1000);
    EXPECT_EQ(splash_->call_count(), 1u);
}

TEST_F(SurfaceTest, SplashSizeFollowsVerticalSpeedAndThePlayerMakesNoSound) {
    splash_service();
    put(kObject, GameObject::kind_code, game::ObjId::kPlayerKind);
    put(kObject, GameObject::world_pos[0], 77.0f);
    // Pairs of vertical speed and expected size: speed 1 gives 5, speed 4 gives 10, and a downward
    // speed of 10 gives 20.
    for (auto [speed, size] : {std::pair{1.0f, 5.0f}, {-10.0f, 20.0f}, {4.0f, 10.0f}}) {
        put(kObject, GameObject::velocity[1], speed);
        track(0x1000);
        track(0);
        // Entering and leaving each splash once, so the second call from the end is the one made
        // on entering.
        const auto& c = splash_->calls()[splash_->call_count() - 2];
        EXPECT_EQ(c.arg(0), 0x1234u);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(1)), 77.0f);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(2)), 2.0f);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(c.arg(3)), size) << speed;
    }
    EXPECT_EQ(sound_->call_count(), 0u);
}

TEST_F(SurfaceTest, FactorsByClassMediumAndSlope) {
    // Byte offset into tables of floats with 17 classes to a row and two rows, out of and in the
    // medium, for each mode. Mode 1, in the medium, class 3 is float (1 * 2 + 1) * 17 + 3 = 54, at
    // byte 216.
    auto idx = [](int mode, int m, int c) { return 4u * static_cast<uint32_t>((mode * 2 + m) * 17 + c); };
    mem().write<float>(ProbeData::kSpeeds + idx(1, 1, 3), 0.5f);
    mem().write<float>(ProbeData::kMovements + idx(1, 1, 3), 0.25f);
    // The drift table has just two rows, chosen by slope: sloped ground uses the first, ground
    // within the flat limits the second.
    mem().write<float>(ProbeData::kDrifts + 4 * 3, 2.0f);         // sloped row
    mem().write<float>(ProbeData::kDrifts + 4 * (17 + 3), 7.0f);  // flat row
    put(ProbeData::flat_high, 10.0f);
    put(ProbeData::flat_low, -10.0f);
    put(kProbeSet, ObjProbeSet::in_medium, 1);
    // The factors are multiplied into what is already there, so they have to start at 1 for the
    // table values to show.
    record<GameObject>(kObject).set(GameObject::velocity_factor, {1.0f, 1.0f, 1.0f});
    put(kObject, GameObject::ground_angle, 30.0f);
    // Tile 0x1812 belongs to class 3. The speed value goes into the first factor, and the movement
    // value into the other two.
    caller.call(surface_factors_apply, kObject, kProbeSet, 0x1812, 1);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_factor[0]), 0.5f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_factor[1]), 0.25f);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_factor[2]), 0.25f);
    EXPECT_NEAR(get(kObject, GameObject::displacement[0]), 1.0f, 1e-5);  // 2 * sin 30
    put(kObject, GameObject::ground_angle, 0.0f);
    caller.call(surface_factors_apply, kObject, kProbeSet, 0x1812, 1);
    EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_factor[0]), 0.25f);  // products accumulate
    // At angle 0 the flat row applies, and its 7 is added whole, without a sine, to the 1 left by
    // the first call.
    EXPECT_NEAR(get(kObject, GameObject::displacement[0]), 8.0f, 1e-5);
    // These codes take no part in the factors, so the product from the two calls above must stay
    // at 0.25.
    for (uint16_t skipped : {0x0000, 0xFFFF, 0x3812, 0x4101}) {
        caller.call(surface_factors_apply, kObject, kProbeSet, skipped, 1);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity_factor[0]), 0.25f) << skipped;
    }
}

}  // namespace
}  // namespace collision_test
