// The hovering carrier's init in a scene on the real object core (work
// memory, creation, instance numbers, attach, category lists) and the real
// motion load, at the overlay's link address and elsewhere: on its first
// frame it sets itself up, hangs a cargo of its kind from itself, and
// runs its phase-0 routine from the next frame on.
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CarrierWork;
using game::GameObject;
using K = game::CarrierData;

constexpr uint32_t kRom = 0xE00200, kLink = 0x806EBF50;
constexpr uint16_t kCarrierKind = 0x45E5, kCargoKind = 0x45E3;

class HoveringCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoveringCarrierScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        phase0 = &routine("phase 0");
        const game::CarrierKindData& k = K::kHovering;
        mem().write<uint32_t>(base + k.state_table + 4 * K::kPhases, phase0->addr());
        // Phase 0's motion: sinking at most 0.5 a frame, 0.125 at a time.
        const uint32_t motions = scene_memory(2 * K::kMotionSize);
        mem().write<float>(motions + 8 + 4, -0.5f);
        mem().write<float>(motions + 8 + 16, -0.125f);
        for (uint32_t p = 0; p < K::kPhases; p++) mem().write<uint32_t>(base + k.motion_tables + 4 * p, motions);
        add_kind_with_init(kCarrierKind, game::address_of<hovering_carrier_init>());
        add_kind_with_init(kCargoKind, routine("cargo").addr());
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* phase0 = nullptr;
};

TEST_P(HoveringCarrierScene, FirstFrameSetsUpAndHangsOneCargoThenPhaseZeroRuns) {
    const uint32_t o = place(kCarrierKind, 200.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, CarrierWork::home_x), 200.0f);
    EXPECT_EQ(get(w, CarrierWork::home_y), 80.0f);
    EXPECT_EQ(get(o, GameObject::target_velocity[1]), -0.5f);
    EXPECT_EQ(get(o, GameObject::velocity_step[1]), -0.125f);
    const std::vector<uint32_t> held = children(o);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t cargo = held[0];
    EXPECT_EQ(get(cargo, GameObject::kind_code), kCargoKind);
    EXPECT_EQ(get(cargo, GameObject::parent), o);
    const uint32_t instance = get(cargo, GameObject::id) & game::ObjId::kInstanceMask;
    EXPECT_GE(instance, game::ObjId::kFirstInstance);
    EXPECT_LE(instance, game::ObjId::kLastInstance);
    EXPECT_EQ(objects_of_kind(kCargoKind), held);
    EXPECT_EQ(get(o, GameObject::state_routine), phase0->addr());

    step(2);
    EXPECT_EQ(phase0->call_count(), 2u);
    EXPECT_EQ(children(o), held) << "the cargo stays hung";

    // A second carrier's cargo gets an instance of its own.
    const uint32_t other = place(kCarrierKind, 400.0f, 80.0f);
    step();
    ASSERT_TRUE(live(other));
    ASSERT_EQ(children(other).size(), 1u);
    EXPECT_NE(get(children(other)[0], GameObject::id), get(cargo, GameObject::id));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoveringCarrierScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
