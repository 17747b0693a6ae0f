// The bouncing banner at the link address and elsewhere: its init, the
// drop with three sounded landings (quiet once the results are entered, or
// without a controller), the rest that swallows a command given while it
// drops, and the leave that hides its companions and releases it.
#include <algorithm>
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_panels.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::StageCtlWork;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;

// Drives a falling and rising banner object frame by frame against hand-built motion data. The
// fixture fills the routine and motion tables inside the loaded overlay, then runs the init, which
// picks the dropping state from those tables. From there each frame calls whatever routine the
// banner currently holds, so a state change made in one frame takes effect in the next. Tests
// steer the banner through its sub state and its controller's work, and read the outcome from its
// record and from faked sound, hide and release calls.
constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kBanner = 0x80300000, kGfx = 0x80300400, kCompanions = 0x80301000;
constexpr uint32_t kCtl = 0x80303000, kCtlWork = 0x80310000, kCamera = 0x80304000, kMotions = 0x80305000;

class BannerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Tables, camera and fakes have to be in place before the init at the end, because it takes
    // its state routine and speed limit from them.
    BannerTest() {
        base = GetParam();
        // This check only records a failure and lets the constructor go on, as the ASSERT macros
        // return from a function and cannot be used in a constructor.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBanner)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kCtl)
            .set(GameObject::local_scale, {1.0f, 2.0f, 1.0f});
        make<GameObject>(kCtl).set(GameObject::work, kCtlWork);
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        // The array order is the sub state number: 0 resting, 1 dropping, 2 leaving. Real routine
        // addresses are stored so that frame() can call them and the tests can compare against
        // them.
        const uint32_t routines[] = {game::address_of<bouncing_banner_state_resting>(),
                                     game::address_of<bouncing_banner_state_dropping>(),
                                     game::address_of<bouncing_banner_state_leaving>()};
        for (uint32_t sub = 0; sub < 3; sub++) {
            mem().write<uint32_t>(base + Data::kBannerRoutines + Data::kBannerRoutineRow + 4 * sub, routines[sub]);
            const uint32_t d = kMotions + game::MotionDescriptor::kSize * sub;
            mem().write<uint32_t>(base + Data::kBannerMotions + 4 * sub, d);
            // Each descriptor starts as all zeros, so the few values written below are the only
            // ones that shape the motion.
            for (uint32_t i = 0; i < game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(d + i, 0);
        }
        // Dropping: speed limit 8, fall 1 a frame; leaving: limit 6, rise 0.5.
        mem().write<float>(kMotions + game::MotionDescriptor::kSize + 12, 8.0f);
        mem().write<float>(kMotions + game::MotionDescriptor::kSize + 24, 1.0f);
        mem().write<float>(kMotions + 2 * game::MotionDescriptor::kSize + 12, 6.0f);
        mem().write<float>(kMotions + 2 * game::MotionDescriptor::kSize + 36, 0.5f);
        mem().write<float>(base + Data::kBounce, -0.5f);
        mem().write<float>(base + Data::kBannerScale, 3.0f);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
        // With the release faked, the banner's record stays readable after it has been let go,
        // which the leaving test relies on for its final height.
        release = &replace<object_tree_release>("release");
        drop = &replace<text_window_display_drop>("hide");
        sound = &replace<sound_request_effect>("sound");
        caller.call(bouncing_banner_init, kBanner);
    }
    // Calls through the stored routine instead of a fixed function, so the banner walks through
    // its states by itself.
    void frame() { caller.call_addr(get(kBanner, GameObject::state_routine), kBanner); }
    float height() const { return get(kBanner, GameObject::pivot[1]); }
    bool resting() const {
        return get(kBanner, GameObject::state_routine) == game::address_of<bouncing_banner_state_resting>();
    }
    uint32_t base = 0;
    FakeFunction *release, *drop, *sound;
};

TEST_P(BannerTest, InitDropsInFromTheTop) {
    EXPECT_EQ(get(kBanner, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kBannerGfxRecord);
    EXPECT_EQ(get(kBanner, GameObject::state_routine), game::address_of<bouncing_banner_state_dropping>());
    EXPECT_EQ(get(kBanner, GameObject::target_velocity[1]), 8.0f) << "the dropping descriptor";
    EXPECT_EQ(get(kBanner, GameObject::pivot[0]), -159.0f);
    EXPECT_EQ(height(), 280.0f);
    // The fixture gave x and y the scales 1 and 2. With the overlay factor of 3 they become 3 and
    // 6, so unequal axes show that both are multiplied and not overwritten.
    EXPECT_EQ(get(kBanner, GameObject::local_scale[0]), 3.0f);
    EXPECT_EQ(get(kBanner, GameObject::local_scale[1]), 6.0f);
    EXPECT_EQ(get(kBanner, GameObject::draw_group), 1);
}

TEST_P(BannerTest, ThreeLandingsThenRestAtItsHeight) {
    // results entered, has a controller -> landing sounds
    const std::tuple<int32_t, bool, size_t> cases[] = {{0, true, 3}, {1, true, 0}, {0, false, 0}};
    for (const auto& [entered, controlled, sounds] : cases) {
        // One banner record serves all three cases, so the work pointer and the speed left from
        // the previous run are cleared before init is called again.
        record<GameObject>(kBanner).set(GameObject::work, 0u).set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        caller.call(bouncing_banner_init, kBanner);
        put(kBanner, GameObject::parent, controlled ? kCtl : 0u);
        put(kCtlWork, StageCtlWork::results_entered, entered);
        const size_t before = sound->call_count();
        // Read only after the init, because the pointer was zeroed above.
        const uint32_t w = get(kBanner, GameObject::work);
        int third = -1, rest = -1;
        float lowest = 1000.0f;
        // The limit of 400 frames turns a banner that never rests into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 400 && rest < 0; i++) {
            frame();
            lowest = std::min(lowest, height());
            // The guard on third keeps the first frame in which the count reads 3, not a later
            // one.
            if (third < 0 && get(w, game::BannerWork::landings) == 3) third = i;
            if (resting()) rest = i;
        }
        ASSERT_GE(third, 0);
        EXPECT_EQ(rest, third + 1) << "rests in the frame after the third landing";
        EXPECT_EQ(height(), 147.0f);
        // The banner has to pass below its resting height at some point. Ending at exactly 147
        // therefore means it was put back there.
        EXPECT_LT(lowest, 147.0f);
        EXPECT_EQ(sound->call_count() - before, sounds) << entered << " " << controlled;
        if (sounds != 0) {
            EXPECT_EQ(sound->last_call().arg(0), Data::kLandingSound);
        }
    }
}

TEST_P(BannerTest, CommandWhileDroppingIsLost) {
    frame();
    // Written after one dropping frame, so the command arrives while the drop is under way.
    put(kBanner, GameObject::sub_state, Data::kBannerSubLeaving);
    for (int i = 0; i < 400 && !resting(); i++) frame();
    ASSERT_TRUE(resting());
    EXPECT_EQ(get(kBanner, GameObject::sub_state), Data::kBannerSubResting);
    // One more frame shows that the leave command was overwritten and not merely delayed.
    frame();
    EXPECT_TRUE(resting());
}

TEST_P(BannerTest, LeavesUpwardHidesItsCompanionsAndGoes) {
    for (int i = 0; i < 400 && !resting(); i++) frame();
    // Companions of three of the four kinds, in slots out of the hiding order.
    const uint16_t kinds[] = {Data::kCompanionKindB, Data::kRowsTextKind, Data::kCompanionKindA};
    // Slots 0, 1 and 2 get kind B, the rows text and kind A. The hide calls below come for slots
    // 1, 2 and 0, so the order follows the kinds and not the slots.
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t c = kCompanions + GameObject::kSize * i;
        make<GameObject>(c).set(GameObject::kind_code, kinds[i]);
        put(kBanner, GameObject::children[i], c);
    }
    put(kBanner, GameObject::sub_state, Data::kBannerSubLeaving);
    // The resting routine sees the command in this frame and only switches state, so the speeds
    // are collected from the next frame on.
    frame();
    EXPECT_EQ(get(kBanner, GameObject::state_routine), game::address_of<bouncing_banner_state_leaving>());
    EXPECT_EQ(get(kBanner, GameObject::target_velocity[1]), 6.0f) << "the leaving descriptor";
    std::vector<float> speeds;
    for (int i = 0; i < 200 && release->call_count() == 0; i++) {
        frame();
        speeds.push_back(get(kBanner, GameObject::velocity[1]));
    }
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_GE(height(), 280.0f);
    EXPECT_EQ(speeds[1] - speeds[0], 0.5f) << "rises by its descriptor's step";
    // From a standstill, steps of 0.5 reach 6 in 12 frames, after about 39 units of the 133
    // between 147 and 280, so the limit is met well before the banner goes.
    EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 6.0f) << "up to its limit";
    ASSERT_EQ(drop->call_count(), 3u);
    EXPECT_EQ(drop->calls()[0].arg(0), kCompanions + GameObject::kSize * 1);
    EXPECT_EQ(drop->calls()[1].arg(0), kCompanions + GameObject::kSize * 2);
    EXPECT_EQ(drop->calls()[2].arg(0), kCompanions);
}

// Running at a second address shows that nothing depends on the overlay sitting at its link
// address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BannerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
