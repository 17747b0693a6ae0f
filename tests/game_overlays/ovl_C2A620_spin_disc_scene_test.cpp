// The spun disc in a scene on the real object core and rider placement, at
// its link address and elsewhere: placed, it makes its decoration as a child
// through the game's own creation and rests; ridden left of its centre, it
// spins up to its cap, showing its wheel angle, with the rider carried on
// its circle; left alone again, the spin runs down; destroyed, it gives
// everything back.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/spun_disc.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::SpinDecay;
using game::SpinDrive;
using D = game::SpunDiscOverlay;
using W = game::SpunDiscWork;

constexpr uint32_t kRom = 0xC2A620, kLink = 0x804CE2B0;
constexpr game::SpunDiscData kData = game::kPlainDiscData;

class SpinDiscScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinDiscScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + kData.routines + D::kDiscRoutineRow,
                              game::address_of<spin_disc_plain_state_free>());
        mem().write<uint32_t>(base + kData.routines + D::kDiscRoutineRow + 4,
                              game::address_of<spin_disc_plain_state_ridden>());
        for (uint32_t sub = 0; sub < 2; sub++)
            mem().write<uint32_t>(base + kData.motions + 4 * sub, scene_memory(MotionDescriptor::kSize));
        mem().write<uint32_t>(base + D::kDecorationRoutines + 4, game::address_of<spin_disc_decoration_do_nothing>());
        put(base + kData.drive, SpinDrive::cap, 5.0f);
        put(base + kData.drive, SpinDrive::step_up, 0.5f);
        put(base + kData.drive, SpinDrive::floor, -5.0f);
        put(base + kData.drive, SpinDrive::step_down, 0.5f);
        put(base + kData.decay, SpinDecay::rest, 0.1f);
        put(base + kData.decay, SpinDecay::floor, 0.0f);
        put(base + kData.decay, SpinDecay::step_down, 0.25f);
        put(base + kData.decay, SpinDecay::ceiling, 0.0f);
        put(base + kData.decay, SpinDecay::step_up, 0.25f);
        add_overlay_kind(D::kDiscKind, kRom);
        add_overlay_kind(D::kDecorationKind, kRom);
        set_probe_points(D::kDiscKind, {{0, 0, 0}});
    }
    uint32_t base = 0;
};

TEST_P(SpinDiscScene, SpinsUpUnderItsRiderAndRunsDownWhenLeft) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t disc = place(D::kDiscKind, 160.0f, 120.0f);
    step();
    ASSERT_TRUE(live(disc));
    const std::vector<uint32_t> held = children(disc);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(get(held[0], GameObject::kind_code), D::kDecorationKind);
    EXPECT_EQ(x(held[0]), -2.0f);
    const uint32_t w = get(disc, GameObject::work);
    ASSERT_NE(w, 0u);
    step(10);
    EXPECT_EQ(get(w, W::speed), 0.0f) << "at rest";

    // The player on it, left of the centre.
    caller.call(object_child_adopt, disc, player);
    put(player, GameObject::local_pos[0], -10.0f);
    step(2);
    EXPECT_EQ(get(disc, GameObject::sub_state), 1) << "ridden";
    step(20);
    EXPECT_EQ(get(w, W::speed), 5.0f) << "spun up to its cap";
    EXPECT_GT(get(w, W::angle), 0.0f);
    EXPECT_LT(get(w, W::angle), 360.0f);
    EXPECT_EQ(get(disc, GameObject::local_rot[2]), get(w, W::angle)) << "its wheel shows the angle";

    caller.call(object_detach, player);
    step(2);
    EXPECT_EQ(get(disc, GameObject::sub_state), 0) << "free again";
    step(30);
    EXPECT_EQ(get(w, W::speed), 0.0f) << "run down";
    const float angle = get(w, W::angle);
    step(5);
    EXPECT_EQ(get(w, W::angle), angle);

    caller.call(object_destroy, disc);
    step(3);
    EXPECT_FALSE(live(disc));
    EXPECT_FALSE(live(held[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinDiscScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
