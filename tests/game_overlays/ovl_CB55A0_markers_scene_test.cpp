// The decorations in a scene on the real object core and step routines, at
// the overlay's link address and elsewhere: placed, kinds 0x40EE and 0x4710
// play their state entry's poses round and round (0x4710 without the
// second display word), and kind 0x40EF blinks every 20 frames.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_panels.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::ScreenPanelsOverlay;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;

class DecorationsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DecorationsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t descriptors = scene_memory(game::MotionDescriptor::kSize);
        // Three poses with a count of 2 give the cycle of six frames that the test compares.
        const uint32_t entries = forward_entry({30, 31, 32}, 2);
        // The state routines sit at index kMode of their tables, so the slot is four bytes times
        // the mode past the table's start.
        word(Data::kDecorationRoutines + 4 * Data::kMode, game::address_of<panel_decoration_state>());
        word(Data::kBlinkerRoutines + 4 * Data::kMode, game::address_of<blinking_decoration_state>());
        // Both families share one descriptor and one entry, since the test is about stepping and
        // blinking and not about separate data.
        for (uint32_t t : {Data::kDecorationMotions, Data::kBlinkerMotions}) word(t, descriptors);
        for (uint32_t t : {Data::kDecorationEntries, Data::kBlinkerEntries}) word(t, entries);
        for (uint16_t kind : {Data::kDecorationKind, Data::kPlainDecorationKind, Data::kBlinkerKind})
            add_overlay_kind(kind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
};

TEST_P(DecorationsScene, DecorationsStepThroughTheirPosesAndTheBlinkerBlinks) {
    const uint32_t full = place(Data::kDecorationKind, 100.0f, 50.0f);
    const uint32_t plain = place(Data::kPlainDecorationKind, 140.0f, 50.0f);
    const uint32_t blinker = place(Data::kBlinkerKind, 180.0f, 50.0f, 3.0f);
    // One frame passes before the fields are read, so that the placed objects have been set up.
    step();
    EXPECT_EQ(get(get(full, GameObject::gfx), ObjGfx::extra), base + Data::kMarkerExtra);
    EXPECT_EQ(get(get(plain, GameObject::gfx), ObjGfx::extra), 0u);
    EXPECT_EQ(get(full, GameObject::local_rot[2]), 90.0f);
    std::vector<uint16_t> poses;
    std::vector<uint8_t> hidden;
    for (int i = 0; i < 40; i++) {
        step();
        poses.push_back(get(full, GameObject::frame_id));
        // The two decorations were placed together and share an entry, so they must show the same
        // pose in each frame.
        EXPECT_EQ(get(plain, GameObject::frame_id), poses.back());
        hidden.push_back(get(blinker, GameObject::hidden));
    }
    // Two neighbouring windows of six frames are compared instead of a fixed list, so the test
    // does not depend on which pose the first recorded frame shows.
    EXPECT_EQ(std::vector<uint16_t>(poses.begin(), poses.begin() + 6),
              (std::vector<uint16_t>(poses.begin() + 6, poses.begin() + 12)))
        << "round and round";
    for (uint16_t p : poses) EXPECT_TRUE(p >= 30 && p <= 32) << p;
    // Forty frames are one full blink, 20 shown and 20 hidden. The count is therefore 20 wherever
    // in the cycle the recording begins.
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), 1), 20) << "hidden half the time";
    EXPECT_TRUE(live(full) && live(plain) && live(blinker));
}

// The second address moves the overlay away from its link address, which shows that the pointers
// inside it were relocated.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DecorationsScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
