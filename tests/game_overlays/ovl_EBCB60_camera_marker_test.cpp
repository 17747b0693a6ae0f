// The camera-riding marker at its link address and elsewhere: the slide-in
// to its place below the camera's centre, the leave check, the player
// watch, the waits with their intervals, the blink that sounds every second
// flip, and the exit that shrinks and leaves a vanish effect.
#include <vector>

#include "game/records/camera.h"
#include "game/records/camera_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using D = game::CameraMarkerOverlay;
using W = game::CameraMarkerWork;

constexpr uint32_t kRom = 0xEBCB60, kLink = 0x807C5DF0;
constexpr uint32_t kMarker = 0x80300000, kCamera = 0x80300400, kCount = 0x80300800, kPlayer = 0x80300C00;
constexpr uint32_t kRegistry = 0x80301000, kServiceSlots = 0x80301100, kVanish = 0x807E0000;

// Each test sets up the work record by hand and calls one state routine at a time, with the
// camera's centre at (160, 120). By default there is no player, the count has not ended and no
// service is registered, so a test changes just the condition it is about.
class CameraMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0, w = 0;
    FakeFunction* find_player = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Sub-state 0 has no routine by default, because the slide test calls its routine directly
        // and the entry test puts in an address of its own.
        const uint32_t routines[5] = {0, game::address_of<camera_marker_wait>(), 0,
                                      game::address_of<camera_marker_blink>(), game::address_of<camera_marker_exit>()};
        for (uint32_t s = 0; s < 5; s++) wr<uint32_t>(rdram(), table(s), routines[s]);
        // The steps are fractions that a float holds exactly, so sums such as 24 times 0.5 can be
        // compared for equality. The 0.3 is a limit to compare against and is not added up.
        const std::pair<uint32_t, float> floats[] = {{D::kSlideShrink, 0.25f},
                                                     {D::kDriftA, 0.5f},
                                                     {D::kDriftB, -0.5f},
                                                     {D::kSmallestScale, 0.3f},
                                                     {D::kExitShrink, 0.125f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        make<GameObject>(kMarker);
        w = GameObject::inline_work.at(kMarker);
        put(kMarker, GameObject::work, w);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<CameraRecord>(kCamera).set(CameraRecord::centre, {160.0f, 120.0f, 0.0f});
        put(GameGlobals::kAddress, GameGlobals::count_record, kCount);
        put(kCount, game::CountRecord::state, 0);
        make<GameObject>(kPlayer);
        find_player = &replace<player_find>("player").returns(0);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kServiceSlots).set(ObjList::capacity, int16_t{50});
        // Slots are cleared one by one so that a service looked up by its slot number is found to
        // be absent unless a test registers it.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kServiceSlots + 4 * i, 0u);
    }
    uint32_t table(uint32_t sub) const { return base + D::kStateTable + 20 * D::kMode + 4 * sub; }
    // Going through the real state setter keeps sub_state and state_routine in step, which writing
    // the sub-state alone would not do.
    void in_state(uint8_t sub) { caller.call(camera_marker_set_state, kMarker, uint32_t{D::kMode}, uint32_t{sub}); }
    void run(uint32_t routine) { caller.call_addr(routine, kMarker); }
};

TEST_P(CameraMarkerTest, SlidesUpShrinkingIntoItsPlace) {
    put(w, W::offset_x, 8.0f);
    // An odd start makes the slide overshoot: steps of 2 go from -79 to -71 and then -69, past the
    // place at -70.
    put(w, W::offset_y, -79.0f);
    put(w, W::interval_timer, 1500);
    // The x scale alone is set, and the y scale is read back: the slide shrinks one value and
    // writes it to both.
    put(kMarker, GameObject::local_scale[0], 1.5f);
    std::vector<float> ys, sizes;
    for (int i = 0; i < 5; i++) {
        caller.call(camera_marker_slide_in, kMarker);
        ys.push_back(get(kMarker, GameObject::local_pos[1]));
        sizes.push_back(get(kMarker, GameObject::local_scale[1]));
    }
    // The last height is 120 - 69, not 120 - 70, because the position is written before the offset
    // is limited. The stored offset is already -70, so the next state's frame corrects it.
    EXPECT_EQ(ys, (std::vector<float>{120.0f - 77, 120.0f - 75, 120.0f - 73, 120.0f - 71, 120.0f - 69}));
    EXPECT_EQ(sizes, (std::vector<float>{1.25f, 1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(get(kMarker, GameObject::local_pos[0]), 168.0f);
    EXPECT_EQ(get(w, W::offset_y), -70.0f);
    EXPECT_EQ(get(w, W::interval_timer), 1495);
    EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kWaitSubState);
    EXPECT_EQ(get(kMarker, GameObject::state_routine), game::address_of<camera_marker_wait>());
}

// The leave check comes first in all three routines and ends the call, which is why the offset and
// the timer must be untouched afterwards.
TEST_P(CameraMarkerTest, AnEndedCountSendsItToTheExitFromEveryState) {
    for (uint32_t routine : {game::address_of<camera_marker_slide_in>(), game::address_of<camera_marker_wait>(),
                             game::address_of<camera_marker_blink>()}) {
        SCOPED_TRACE(routine);
        put(kCount, game::CountRecord::state, D::kLeaveState);
        put(w, W::offset_y, -90.0f);
        put(w, W::interval_timer, 5);
        run(routine);
        EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kExitSubState);
        EXPECT_EQ(get(kMarker, GameObject::state_routine), game::address_of<camera_marker_exit>());
        EXPECT_EQ(get(w, W::offset_y), -90.0f);
        EXPECT_EQ(get(w, W::interval_timer), 5) << "nothing else that frame";
    }
    // No count record published: nothing to leave for.
    put(GameGlobals::kAddress, GameGlobals::count_record, 0u);
    // The loop left the marker in the exit sub-state, so it is put back to waiting; otherwise
    // staying in the wait could not be told from a fresh change of state.
    in_state(D::kWaitSubState);
    caller.call(camera_marker_wait, kMarker);
    EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kWaitSubState);
    // The timer goes from 5 to 4, so without a count record the wait carries on as usual.
    EXPECT_EQ(get(w, W::interval_timer), 4);
}

TEST_P(CameraMarkerTest, APlayerHeldInTheWatchedModeStopsTheWaits) {
    struct Case {
        bool with_player;
        uint8_t mode, sub_state;
        int32_t held_before;
        bool stops;
    };
    // Mode 10 is the watched one. In it sub-states 0x07 and 0x20 stop the waits, while 0x01 stops
    // them only if held was already 1. Outside mode 10 nothing is stopped, but a held of 1 stays
    // 1, so it still counts when the player returns to that mode.
    const Case cases[] = {{false, 10, 0x07, 0, false}, {true, 9, 0x07, 0, false}, {true, 10, 0x01, 0, false},
                          {true, 10, 0x07, 0, true},   {true, 10, 0x20, 0, true}, {true, 10, 0x01, 1, true},
                          {true, 9, 0x01, 1, false}};
    for (uint32_t routine : {game::address_of<camera_marker_wait>(), game::address_of<camera_marker_blink>()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << routine << " " << c.with_player << " " << int{c.mode} << " "
                                            << int{c.sub_state} << " " << c.held_before);
            find_player->returns(c.with_player ? kPlayer : 0);
            put(kPlayer, GameObject::mode, c.mode);
            put(kPlayer, GameObject::sub_state, c.sub_state);
            put(w, W::held, c.held_before);
            // At 50 the timer is far from running out, so a change of 1 can come from nothing but
            // the countdown, and no change of state mixes in.
            put(w, W::interval_timer, 50);
            run(routine);
            EXPECT_EQ(get(w, W::interval_timer), c.stops ? 50 : 49);
            EXPECT_EQ(get(w, W::held), c.stops ? 1 : c.held_before);
        }
    }
}

TEST_P(CameraMarkerTest, WaitsItsIntervalThenDriftsAndBlinks) {
    in_state(D::kWaitSubState);
    put(w, W::interval_timer, 2);
    run(get(kMarker, GameObject::state_routine));
    EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kWaitSubState);
    // 120 - 70 = 50, although this test sets no height offset: the wait puts the marker at its
    // place by itself.
    EXPECT_EQ(get(kMarker, GameObject::local_pos[1]), 50.0f);
    run(get(kMarker, GameObject::state_routine));
    EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kBlinkSubState);
    // The call that takes the timer to 0 also reloads it and picks the first drift, so the blink
    // starts with a full interval.
    EXPECT_EQ(get(w, W::interval_timer), D::kInterval);
    EXPECT_EQ(get(w, W::drift), 0.5f);

    FakeFunction& sound = replace<sound_request_effect>("sound");
    put(kMarker, GameObject::screen_x, 100);
    std::vector<int> flips, sounded;
    for (int i = 1; i <= 24; i++) {
        // The picture and the sound count are read before the call, so a change belongs to exactly
        // this frame i.
        const uint16_t frame = get(kMarker, GameObject::frame_id);
        const size_t sounds = sound.call_count();
        run(get(kMarker, GameObject::state_routine));
        if (get(kMarker, GameObject::frame_id) != frame) flips.push_back(i);
        if (sound.call_count() != sounds) sounded.push_back(i);
    }
    // The blink timer starts at 0, so the first frame flips at once and further flips follow every
    // 6 frames. The first flip is silent and the second sounds, which gives frames 7 and 19.
    EXPECT_EQ(flips, (std::vector<int>{1, 7, 13, 19}));
    EXPECT_EQ(sounded, (std::vector<int>{7, 19}));
    EXPECT_EQ(sound.last_call().arg(0), D::kBlinkSound);
    EXPECT_EQ(get(w, W::offset_x), 0.5f * 24);
    EXPECT_EQ(get(kMarker, GameObject::local_pos[0]), 160.0f + 12.0f);
    EXPECT_EQ(get(w, W::interval_timer), D::kInterval - 24);
    // With 1 left, this call ends the interval. The drift changes sides before it is added, so the
    // offset goes from 12 to 11.5 and not to 12.5.
    put(w, W::interval_timer, 1);
    run(get(kMarker, GameObject::state_routine));
    EXPECT_EQ(get(w, W::interval_timer), D::kInterval);
    EXPECT_EQ(get(w, W::drift), -0.5f);
    EXPECT_EQ(get(w, W::offset_x), 12.0f - 0.5f);
}

TEST_P(CameraMarkerTest, ExitShrinksThenGoesWithTheVanishEffect) {
    for (bool service : {true, false}) {
        SCOPED_TRACE(service);
        FakeFunction& release = replace<object_tree_release>("release");
        FakeFunction& vanish = fake(kVanish, "vanish");
        // The effect is reached through a registry slot. With 0 in it the call is left out, and
        // the marker must still be released.
        wr<uint32_t>(rdram(), kServiceSlots + 4 * D::kVanishSlot, service ? kVanish : 0u);
        // The round before ended at 0.25, so the scale is set again to give both rounds the same
        // two shrinks.
        put(kMarker, GameObject::local_scale[0], 0.5f);
        std::vector<float> sizes;
        for (int i = 0; i < 2; i++) {
            caller.call(camera_marker_exit, kMarker);
            sizes.push_back(get(kMarker, GameObject::local_scale[1]));
        }
        EXPECT_EQ(sizes, (std::vector<float>{0.375f, 0.25f}));
        EXPECT_EQ(release.call_count(), 0u);
        // The limit is checked at the start of a call: 0.375 is above 0.3 and shrinks to 0.25, and
        // this third call finds 0.25 below it and releases instead of shrinking.
        caller.call(camera_marker_exit, kMarker);
        ASSERT_EQ(release.call_count(), 1u);
        EXPECT_EQ(release.last_call().arg(0), kMarker);
        ASSERT_EQ(vanish.call_count(), service ? 1u : 0u);
        if (service) {
            // The effect gets the address of the marker's position rather than the coordinates
            // themselves.
            EXPECT_EQ(vanish.last_call().arg(0), GameObject::local_pos.at(kMarker));
            EXPECT_EQ(vanish.last_call().arg(1), base + D::kEffectArgs);
            EXPECT_EQ(vanish.last_call().arg(2), D::kVanishKind);
        }
    }
}

TEST_P(CameraMarkerTest, EntryGivesTheInitThatStartsTheSlideOrDestroysWithoutWork) {
    wr<uint16_t>(rdram(), 0x80304000, 0x4731);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<camera_marker_init>());
    const uint32_t slide = 0x807E1000;
    // This address is only compared and not called; it shows that init takes the slide's routine
    // from the table's entry 0.
    wr<uint32_t>(rdram(), table(0), slide);
    // Filling the work with ones first means that a 0 found later was written by init and was not
    // simply there already.
    for (uint32_t i = 0; i < W::kSize; i += 4) wr<uint32_t>(rdram(), w + i, 0xFFFFFFFFu);
    replace<object_work_alloc>("work").returns(w);
    put(kMarker, GameObject::local_pos[0], 150.0f);
    caller.call(camera_marker_init, kMarker);
    EXPECT_EQ(get(w, W::first), 0);
    EXPECT_EQ(get(w, W::blink_timer), 0);
    EXPECT_EQ(get(w, W::held), 0);
    EXPECT_EQ(get(w, W::interval_timer), 1500);
    // 150 - 160 = -10: the marker keeps the sideways distance from the camera's centre that it was
    // placed with.
    EXPECT_EQ(get(w, W::offset_x), -10.0f);
    // The test fixes only that the start lies below the final place at -70; the height must then
    // agree with whatever offset init stored.
    EXPECT_LT(get(w, W::offset_y), -70.0f);
    EXPECT_EQ(get(kMarker, GameObject::local_pos[1]), 120.0f + get(w, W::offset_y));
    EXPECT_EQ(get(kMarker, GameObject::fullness), 0xFF);
    EXPECT_EQ(get(kMarker, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kMarker, GameObject::state_routine), slide);

    // Without work there is nowhere to keep the offsets and timers, so init destroys the object.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(camera_marker_init, kMarker);
    EXPECT_EQ(destroy.call_count(), 1u);
}

// The second address shows that the state table, the floats and the effect's arguments are found
// relative to where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CameraMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
