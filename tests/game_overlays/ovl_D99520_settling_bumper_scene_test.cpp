// The bumpers in a scene on the real object core, probes, push-outs, tile
// angles, random numbers and player, at their link address and elsewhere:
// an upright bumper falls onto the floor, settles there, stops and keeps
// wobbling; a hanging ceiling bumper waits while the player is far, shakes
// when the player comes near, drops onto the floor and is kicked off it
// spinning.
#include <set>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/settling_bumper.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::SettlingBumperOverlay;
using CeilingWork = game::CeilingBumperWork;

// The suite runs at kLink and at one other address, so the overlay's tables are reached as base
// plus an offset and kLink itself serves only as a parameter.
constexpr uint32_t kRom = 0xD99520, kLink = 0x80672FE0;
// World y grows downward: a bumper placed at y 100 has its foot at 100 + 16 = 116, and so 44 left
// to fall to the floor at 160.
constexpr float kFloorTop = 160.0f, kFoot = 16.0f, kStartX = 300.0f;

class SettlingBumperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SettlingBumperScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Every sub-state falls (up to 4, 0.5 a frame) but the hang and the
        // shake, which stand.
        const uint32_t falls = scene_memory(5 * MotionDescriptor::kSize),
                       stands = scene_memory(5 * MotionDescriptor::kSize);
        // Word 3 of a descriptor is the target y speed and word 6 the step toward it. The other
        // words, and the whole of the standing list, stay as scene_memory hands them out.
        for (uint32_t n = 0; n < 5; n++) {
            mem().write<float>(falls + MotionDescriptor::kSize * n + 4 * 3, 4.0f);
            mem().write<float>(falls + MotionDescriptor::kSize * n + 4 * 6, 0.5f);
        }
        const uint32_t settles[] = {
            game::address_of<settling_bumper_settle_down>(), game::address_of<settling_bumper_settle_up>(),
            game::address_of<settling_bumper_settle_side_a>(), game::address_of<settling_bumper_settle_side_b>(),
            game::address_of<settling_bumper_state_rest>()};
        const uint32_t ceiling[] = {
            game::address_of<ceiling_bumper_state_rise>(), game::address_of<ceiling_bumper_state_hang>(),
            game::address_of<ceiling_bumper_state_shake>(), game::address_of<ceiling_bumper_state_fall>(),
            game::address_of<ceiling_bumper_state_tumble>()};
        for (uint32_t s = 0; s < 5; s++) {
            word(Data::kStateTable + Data::kStateRow + 4 * s, settles[s]);
            word(Data::kCeilingStateTable + Data::kStateRow + 4 * s, ceiling[s]);
            word(Data::kMotions + 4 * s, falls);
            word(Data::kCeilingMotions + 4 * s, s == Data::kSubHang || s == Data::kSubShake ? stands : falls);
        }
        // A wobble of four pictures; the one entry of each kind.
        const uint32_t pictures = scene_memory(8);
        for (uint32_t i = 0; i < 4; i++) mem().write<uint16_t>(pictures + 2 * i, static_cast<uint16_t>(20 + i));
        // Both kinds share one picture list but start their wobble through their own routine. An
        // entry holds the picture count at 0, the start routine at 8 and the list at 12.
        for (const uint32_t entries : {Data::kEntries, Data::kCeilingEntries}) {
            word(entries, 4);
            word(entries + 8, entries == Data::kEntries ? game::address_of<settling_bumper_wobble_start>()
                                                        : game::address_of<ceiling_bumper_wobble_start>());
            word(entries + 12, pictures);
        }
        // Both sizes are 1, so whichever size is drawn the foot stays 16 from the centre and the
        // floor checks hold. Scale 2 less offset 1 turns a unit random number into a sideways kick
        // between -1 and 1.
        const std::pair<uint32_t, float> floats[] = {{Data::kSizeSmall, 1.0f},       {Data::kSizeLarge, 1.0f},
                                                     {Data::kTurnUpperA, -150.0f},   {Data::kTurnStepA, 10.0f},
                                                     {Data::kTurnLowerB, 150.0f},    {Data::kTurnStepB, 10.0f},
                                                     {Data::kKickScale, 2.0f},       {Data::kKickOffset, 1.0f},
                                                     {Data::kKickAngleFactor, 0.1f}, {Data::kBounceFactor, -0.5f}};
        for (const auto& [offset, v] : floats) mem().write<float>(base + offset, v);
        // Foot, head and two sides, as the kinds' resource data and the
        // overlay's table give them.
        const std::vector<zadove::test::ProbePoint> points = {
            {0, static_cast<int16_t>(kFoot), 0}, {0, -16, 0}, {16, 0, 0}, {-16, 0, 0}};
        // A table point takes 6 bytes, x at 0 and y at 2, so point 1 starts at offset 6. The kinds
        // below get the same points, so the two sources agree.
        for (uint32_t i = 0; i < points.size(); i++) {
            mem().write<int16_t>(base + Data::kProbePoints + 6 * i, points[i].x);
            mem().write<int16_t>(base + Data::kProbePoints + 6 * i + 2, points[i].y);
        }
        for (const uint16_t kind : {Data::kUpright, Data::kCeiling}) {
            add_overlay_kind(kind, kRom);
            set_probe_points(kind, points);
        }
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t routine(uint32_t o) const { return get(o, GameObject::state_routine); }

    uint32_t base = 0;
};

TEST_P(SettlingBumperScene, AnUprightBumperSettlesOnTheFloorAndWobbles) {
    const uint32_t bumper = place(Data::kUpright, kStartX, 100.0f);
    step();
    ASSERT_TRUE(live(bumper));
    EXPECT_EQ(get(bumper, GameObject::sub_state), 0);
    // The fall takes about 15 frames: speeds 0.5, 1.0 and so on up to 4.0 cover 18 of the 44 in
    // eight frames, and 4 a frame covers the rest in seven. The limit of 40 ends the loop if the
    // bumper never settles.
    for (int i = 0; i < 40 && get(bumper, GameObject::sub_state) != Data::kSubSettled; i++) step();
    ASSERT_EQ(get(bumper, GameObject::sub_state), Data::kSubSettled);
    EXPECT_NEAR(y(bumper) + kFoot, kFloorTop, 4.0f) << "against the floor";
    EXPECT_EQ(get(bumper, GameObject::motion_routine), 0u) << "stopped";
    EXPECT_EQ(get(bumper, GameObject::local_rot[2]), 0.0f) << "a level floor";
    const uint32_t header = get(get(bumper, GameObject::probe_set), game::ObjProbeSet::header);
    EXPECT_EQ(get(header, game::ProbeHeader::want_list1), 1) << "touchable";
    const float rest = y(bumper);
    std::set<uint16_t> pictures;
    // At its slowest, five frames a picture, the wobble goes through 20 21 22 23 22 21 in 30
    // frames, so 60 frames show all four wherever the random start lies.
    for (int i = 0; i < 60; i++) {
        step();
        pictures.insert(get(bumper, GameObject::frame_id));
    }
    EXPECT_EQ(y(bumper), rest);
    EXPECT_EQ(pictures, (std::set<uint16_t>{20, 21, 22, 23})) << "wobbling through all four";
}

TEST_P(SettlingBumperScene, ACeilingBumperDropsWhenThePlayerComesNear) {
    const uint32_t bumper = place(Data::kCeiling, kStartX, 100.0f);
    step();
    ASSERT_TRUE(live(bumper));
    EXPECT_EQ(get(bumper, GameObject::local_rot[2]), 180.0f) << "upside down";
    // Hanging where it is (this scene has no ceiling to rise to).
    caller.call(ceiling_bumper_set_mode, bumper, uint32_t{Data::kMode}, uint32_t{Data::kSubHang}, 0u);
    // Takes away any speed the rise has given it, so that y can be compared with exactly 100 after
    // the wait.
    put(bumper, GameObject::velocity[1], 0.0f);
    step(30);
    EXPECT_EQ(routine(bumper), game::address_of<ceiling_bumper_state_hang>()) << "the player is far";
    EXPECT_EQ(y(bumper), 100.0f);

    // 60 away is inside the distance of 84 at which the hang gives way to the shake.
    float player_x = kStartX - 60.0f;
    player_frame = [&](uint32_t p) { put(p, GameObject::local_pos[0], player_x); };
    step(2);
    ASSERT_EQ(routine(bumper), game::address_of<ceiling_bumper_state_shake>());
    const int32_t timer = get(bumper, GameObject::kind_word);
    // The timer is drawn from 60 to 90, and one shake frame may already have passed in the two
    // steps above, which lowers the least value to 59.
    EXPECT_GE(timer, 59);
    EXPECT_LE(timer, 90);
    // A timer of N lets go in frame N + 1, so this many steps end right at the change to the fall.
    step(timer + 1);
    ASSERT_EQ(routine(bumper), game::address_of<ceiling_bumper_state_fall>());
    for (int i = 0; i < 60 && routine(bumper) == game::address_of<ceiling_bumper_state_fall>(); i++) step();
    ASSERT_EQ(routine(bumper), game::address_of<ceiling_bumper_state_tumble>());
    EXPECT_NEAR(y(bumper) + kFoot, kFloorTop, 8.0f) << "kicked off the floor";
    EXPECT_LT(get(bumper, GameObject::velocity[1]), 0.0f) << "bounced up";
    const float spin = get(get(bumper, GameObject::work), CeilingWork::spin);
    // Spin is 38u - 19 for a unit random number u below 1, so -19 can occur and 19 cannot.
    EXPECT_GE(spin, -19.0f);
    EXPECT_LT(spin, 19.0f);
    const float before = get(bumper, GameObject::local_rot[2]);
    step();
    EXPECT_NE(get(bumper, GameObject::local_rot[2]), before) << "spinning";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SettlingBumperScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
