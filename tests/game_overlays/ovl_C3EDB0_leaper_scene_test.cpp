// The leaper in a scene on the real object core, pool, sound requests and
// the depth effects' overlay for its splash, at its link address and
// elsewhere: placed, it waits hidden at home with its follower riding on
// it, leaps out with a sound, leaves trail effects that go after 40 frames,
// makes one splash in the splash colours coming back down and waits hidden
// again at home.
#include <algorithm>

#include "game/overlay_functions/ovl_C2E050.h"
#include "game/records/depth_effect.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/leaper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_pool.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::LeaperWork;
using game::MotionDescriptor;
using game::ObjGfx;
using D = game::LeaperOverlay;
using Splash = game::DepthEffectOverlay;

constexpr uint32_t kRom = 0xC3EDB0, kLink = 0x804EED90;
// The splash overlay stays at one fixed address while the leaper's own address changes with the
// test parameter.
constexpr uint32_t kSplashRom = 0xC2E050, kSplashAt = 0x80680000;
constexpr uint8_t kMode = 1;
// These number the words in a row of the leaper's state table as well as its motions and entries,
// so they must match the order the overlay uses.
constexpr uint8_t kLeapRight = 0, kLeapLeft = 1, kWaitLeft = 2, kWaitRight = 3;
constexpr int32_t kLeapSound = 32, kSplashSound = 2;

class LeaperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LeaperScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Writes one routine into the row for kMode. The row size comes from the overlay's own
        // constant, and each sub-state takes one word.
        const auto leaper_state = [&](uint8_t sub, uint32_t routine) {
            mem().write<uint32_t>(base + D::kLeaperStates + D::kLeaperStateRow * kMode + 4u * sub, routine);
        };
        leaper_state(kLeapRight, game::address_of<leaper_state_leap_right>());
        leaper_state(kLeapLeft, game::address_of<leaper_state_leap_left>());
        leaper_state(kWaitLeft, game::address_of<leaper_state_wait_left>());
        leaper_state(kWaitRight, game::address_of<leaper_state_wait_right>());
        // Leaps: 1 a frame sideways, 8 up (halved at the start), falling
        // back a half a frame.
        const uint32_t leaps = scene_memory(MotionDescriptor::kSize);
        // Descriptor parameters are stored as words, so the floats go in by their bits. Up is
        // negative y, so -8 rises and the +0.5 pulls back down.
        put(leaps, MotionDescriptor::params[0], std::bit_cast<uint32_t>(-1.0f));
        put(leaps, MotionDescriptor::params[1], std::bit_cast<uint32_t>(-8.0f));
        put(leaps, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.5f));
        const uint32_t still = scene_memory(MotionDescriptor::kSize);
        const uint32_t entry = forward_entry({1}, 1);
        // All four sub-states share one frame entry and differ in their motion: the waits get a
        // descriptor with no leap parameters written to it.
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(base + D::kLeaperMotions + 4u * sub,
                                  sub == kWaitLeft || sub == kWaitRight ? still : leaps);
            mem().write<uint32_t>(base + D::kLeaperEntries + 4u * sub, entry);
        }
        mem().write<float>(base + D::kOddLeapFactor, 0.5f);
        mem().write<float>(base + D::kTopFactor, 1.0f);
        mem().write<float>(base + D::kAngleEasing, 0.5f);
        mem().write<float>(base + D::kFollowerZ, 0.25f);
        mem().write<uint32_t>(base + D::kFollowerStates + 4u * kMode, game::address_of<leaper_follower_state_ride>());
        mem().write<uint32_t>(base + D::kFollowerEntries, entry);
        mem().write<float>(base + D::kFollowerScales, 1.5f);
        mem().write<uint32_t>(base + D::kTrailStates + 4u * kMode, game::address_of<leaper_trail_state_fade>());
        mem().write<uint32_t>(base + D::kTrailMotions, scene_memory(MotionDescriptor::kSize));
        mem().write<uint32_t>(base + D::kTrailEntries, entry);
        mem().write<float>(base + D::kTrailScales, 1.0f);
        // Each byte is different, so the test can tell that the splash took these parameters: byte
        // 1, 0xC1, is looked for in its colour.
        for (uint32_t i = 0; i < 8; i++)
            mem().write<uint8_t>(base + D::kSplashParameters + i, static_cast<uint8_t>(0xC0 + i));
        for (uint16_t kind : {D::kLeaperKind, D::kFollowerKind, D::kTrailKind}) add_overlay_kind(kind, kRom);

        // The splash, by the depth effects' service.
        const uint32_t splash = load_overlay(kSplashRom, kSplashAt);
        // The splash overlay needs its own state, motion and entry tables filled, or the splash
        // could not play out and leave the scene.
        mem().write<uint32_t>(
            splash + Splash::kStateTable + Splash::kStateRow * Splash::kModeRunning + 4u * Splash::kSubKindA,
            game::address_of<depth_effect_state_play>());
        mem().write<uint32_t>(splash + Splash::kMotions + 4u * Splash::kSubKindA,
                              scene_memory(MotionDescriptor::kSize));
        mem().write<uint32_t>(splash + Splash::kEntries + 4u * Splash::kSubKindA, forward_entry({4, 5}, 4));
        add_overlay_kind(Splash::kKindA, kSplashRom);
        // The camera pans (its view marked moved): what is made in the middle
        // of a frame is projected anew on its first one.
        put(get(game::GameGlobals::kAddress, game::GameGlobals::view), game::ViewRecord::moved, 1u);
    }
    // Objects of a kind may still be listed when they are no longer live, so those are dropped
    // before counting.
    std::vector<uint32_t> live_of(uint16_t kind) {
        std::vector<uint32_t> out = objects_of_kind(kind);
        std::erase_if(out, [this](uint32_t o) { return !live(o); });
        return out;
    }
    uint32_t base = 0;
};

TEST_P(LeaperScene, WaitsLeapsWithATrailSplashesOnceAndWaitsAgainAtHome) {
    const uint32_t leaper = place(D::kLeaperKind, 200.0f, 150.0f);
    // The first step runs the init, so the work and the follower can be looked at only after it.
    step();
    ASSERT_TRUE(live(leaper));
    const uint32_t w = get(leaper, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(leaper, GameObject::hidden), 1);
    ASSERT_EQ(children(leaper).size(), 1u);
    const uint32_t follower = children(leaper)[0];
    EXPECT_EQ(get(follower, GameObject::kind_code), D::kFollowerKind);

    // Together with the first step this makes 50 frames, and the leaper is still waiting in
    // silence. The leap comes within the next two.
    step(49);
    EXPECT_EQ(get(leaper, GameObject::sub_state), kWaitLeft);
    EXPECT_TRUE(one_shots().empty());
    step(2);
    EXPECT_EQ(get(leaper, GameObject::sub_state), kLeapLeft);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kLeapSound});
    EXPECT_EQ(get(leaper, GameObject::hidden), 0);
    step(3);
    EXPECT_LT(y(leaper), 150.0f) << "up from home";
    EXPECT_LT(x(leaper), 200.0f);
    EXPECT_EQ(get(follower, GameObject::hidden), 0) << "shown with it";
    // The leaper moves 1 to the left each frame, after the follower has taken its place. If it
    // goes from 198 to 197, the follower is at 198.
    EXPECT_EQ(x(follower), x(leaper) + 1.0f) << "riding on it, where it was before its motion";
    EXPECT_EQ(get(follower, GameObject::local_scale[0]), 1.5f);

    // Smaller y is higher, so the highest point is the minimum.
    float highest = y(leaper);
    size_t trails = 0;
    // The limit of 40 passes keeps a leap that does not end from hanging the test; the sub-state
    // check below then fails.
    for (int i = 0; i < 40 && get(leaper, GameObject::sub_state) == kLeapLeft; i++) {
        step();
        highest = std::min(highest, y(leaper));
        trails = std::max(trails, live_of(D::kTrailKind).size());
    }
    EXPECT_EQ(get(leaper, GameObject::sub_state), kWaitLeft) << "back below home";
    // Even with the 8 halved to 4, losing 0.5 a frame gives a rise of at least 3.5 + 3 + ... + 0.5
    // = 14, so more than 10 is expected.
    EXPECT_LT(highest, 150.0f - 10.0f);
    EXPECT_GE(trails, 1u) << "a trail while above home";
    EXPECT_EQ(get(leaper, GameObject::hidden), 1);
    EXPECT_EQ(x(leaper), 200.0f) << "back at home";
    const std::vector<int32_t> sounds = one_shots();
    // The list also holds the leap's sound, so just the splash's number is counted. A second
    // splash in the same leap would make it 2.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSplashSound), 1) << "one splash a leap";
    const std::vector<uint32_t> splashes = objects_of_kind(Splash::kKindA);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(get(get(splashes[0], GameObject::gfx), ObjGfx::prim_colour[1]), 0xC1) << "in the splash colours";

    // 45 steps outlast the trail's 40 frames but are fewer than the 50 the leaper waited before
    // its first leap, so no new trail should be in the way.
    step(45);
    EXPECT_TRUE(live_of(D::kTrailKind).empty()) << "the trail gone after its 40 frames";
    // The trail objects must also have given back their pool elements, since one kept for each
    // effect would use up the pool over many leaps.
    EXPECT_EQ(get(base + D::kTrailPool, game::ObjPool::in_use), 0);
    EXPECT_TRUE(live_of(Splash::kKindA).empty()) << "the splash played out";
}

// At the second address, a state routine or table reached through an address that was not
// relocated would fail.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LeaperScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
