// The camera-riding marker in a scene on the real object core, camera
// record, player and sound requests, at its link address and elsewhere: it
// slides up to 70 below the camera's centre, waits, drifts and blinks with
// its sound while the player runs freely, and shrinks away once the
// stage's count ends.
#include <vector>

#include "game/records/camera.h"
#include "game/records/camera_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using D = game::CameraMarkerOverlay;
using W = game::CameraMarkerWork;

constexpr uint32_t kRom = 0xEBCB60, kLink = 0x807C5DF0;
constexpr uint16_t kKind = 0x4730;

// The marker's states run here frame by frame through the object core. Most of its timing comes
// from the numbers set up in this constructor, so the step counts in the tests must change along
// with them.
class CameraMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CameraMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Entry 2 of the row stays 0, as neither test puts the marker in that sub-state.
        const uint32_t routines[5] = {game::address_of<camera_marker_slide_in>(),
                                      game::address_of<camera_marker_wait>(), 0,
                                      game::address_of<camera_marker_blink>(), game::address_of<camera_marker_exit>()};
        // A mode's row is five routine addresses of 4 bytes, hence the 20 bytes per mode.
        for (uint32_t s = 0; s < 5; s++)
            mem().write<uint32_t>(base + D::kStateTable + 20 * D::kMode + 4 * s, routines[s]);
        const std::pair<uint32_t, float> floats[] = {{D::kSlideShrink, 0.1f},
                                                     {D::kDriftA, 1.0f},
                                                     {D::kDriftB, -1.0f},
                                                     {D::kSmallestScale, 0.2f},
                                                     {D::kExitShrink, 0.2f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The marker reads the count record through the globals, so writing its state later is
        // enough to send the marker away.
        count = scene_memory(16);
        put(GameGlobals::kAddress, GameGlobals::count_record, count);
        // The marker's own init is not here: its set-up as the kind's data
        // starts it, 40 below its place and twice its size.
        add_kind_with_init(kKind, routine("init")
                                      .does([](uint8_t* rdram, zadove_context* ctx) {
                                          const uint32_t o = game::arg_u32(rdram, ctx, 0);
                                          // The allocation stores the work pointer in the object,
                                          // so it is read back from there before the fields are
                                          // filled.
                                          game::call<object_work_alloc>(rdram, ctx, o, W::kSize);
                                          const uint32_t w = GameObject::work.get(rdram, o);
                                          // The interval also runs down during the slide. From
                                          // -110 to -70 at 2 a frame takes about 20 frames, which
                                          // leaves roughly 10 of the 30 for the wait.
                                          W::interval_timer.set(rdram, w, 30);
                                          W::offset_x.set(rdram, w, 20.0f);
                                          W::offset_y.set(rdram, w, -110.0f);
                                          GameObject::local_scale.set(rdram, o, 0, 2.0f);
                                          GameObject::local_scale.set(rdram, o, 1, 2.0f);
                                          // The state is set last, once the offsets and the timer
                                          // that the slide works on are in place.
                                          game::call<camera_marker_set_state>(rdram, ctx, o, 1u, 0u);
                                      })
                                      .addr());
    }
    uint32_t base = 0, count = 0;
};

TEST_P(CameraMarkerScene, SlidesInBlinksAndShrinksAwayAtTheEnd) {
    const uint32_t marker = place(kKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(marker));
    const uint32_t c = camera();
    const float cx = get(c, CameraRecord::centre[0]), cy = get(c, CameraRecord::centre[1]);
    // 25 more frames are enough for the slide to end, yet too few for the interval of 30 to run
    // out, so the marker must be waiting. Its scale went from 2 to 1 at 0.1 a frame and stopped
    // there.
    step(25);
    EXPECT_EQ(get(marker, GameObject::sub_state), D::kWaitSubState);
    EXPECT_EQ(x(marker), cx + 20.0f);
    EXPECT_EQ(y(marker), cy - 70.0f);
    EXPECT_EQ(get(marker, GameObject::local_scale[0]), 1.0f);
    for (int i = 0; i < 20 && get(marker, GameObject::sub_state) != D::kBlinkSubState; i++) step();
    ASSERT_EQ(get(marker, GameObject::sub_state), D::kBlinkSubState);
    // Sounds requested earlier stay in the list, so only those after this count are looked at.
    const size_t before = one_shots().size();
    // With a flip every 6 frames and a sound on every second one, 48 frames give 4 sounds. A drift
    // of 1 a frame moves the marker 48 to the side.
    step(48);
    int blinks = 0;
    const std::vector<int32_t> sounds = one_shots();
    for (size_t i = before; i < sounds.size(); i++) blinks += sounds[i] == static_cast<int32_t>(D::kBlinkSound);
    EXPECT_EQ(blinks, 4) << "every 12 frames";
    EXPECT_EQ(x(marker), cx + 20.0f + 48.0f);

    put(count, game::CountRecord::state, D::kLeaveState);
    step();
    EXPECT_EQ(get(marker, GameObject::sub_state), D::kExitSubState);
    // From a scale of 1 at 0.2 a frame, at most five shrinks reach the smallest scale, and the
    // frame after that releases the marker, so ten are enough.
    step(10);
    EXPECT_FALSE(live(marker));
}

TEST_P(CameraMarkerScene, ThroughItsEntryItStartsBelowItsPlaceAndSlidesIn) {
    constexpr uint16_t kEntryKind = 0x4731;
    add_overlay_kind(kEntryKind, kRom);
    const uint32_t c = camera();
    const float cx = get(c, CameraRecord::centre[0]);
    // Init takes the sideways offset from the marker's own x less the camera's centre, so 12 to
    // the right is kept as 12. The height given here is not kept, as the slide sets it from the
    // camera.
    const uint32_t marker = place(kEntryKind, cx + 12.0f, 0.0f);
    step();
    ASSERT_TRUE(live(marker));
    const uint32_t w = get(marker, GameObject::work);
    // Still the full 1500: the slide, which counts it down, has not run yet.
    EXPECT_EQ(get(w, W::interval_timer), 1500);
    EXPECT_EQ(get(w, W::offset_x), 12.0f);
    EXPECT_EQ(get(marker, GameObject::sub_state), 0);
    // From 150 below the centre, 2 a frame, to its place 70 below.
    step(41);
    EXPECT_EQ(get(marker, GameObject::sub_state), D::kWaitSubState);
    // The slide can write the position before it limits the offset to -70, so one frame of the
    // wait is needed to put the marker exactly on its place.
    step();
    EXPECT_EQ(y(marker), get(c, CameraRecord::centre[1]) - 70.0f);
    EXPECT_EQ(x(marker), get(c, CameraRecord::centre[0]) + 12.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CameraMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
