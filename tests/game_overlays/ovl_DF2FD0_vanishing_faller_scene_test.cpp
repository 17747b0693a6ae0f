// The vanishing faller in a scene on the real object core, speed approach,
// default motion and probe handlers, at its link address and elsewhere: it
// falls faster up to its speed with its probes on, a carried one stays as
// its carrier holds it, and at the vanishing moment both go in a puff with
// the scatter hook called (the services standing in for the overlays that
// fill them).
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/vanishing_faller.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::VanishingFallerOverlay;

constexpr uint32_t kRom = 0xDF2FD0, kLink = 0x806D6850;
constexpr uint16_t kKind = 0x45B2, kCarrierKind = 0x45B3;

class VanishingFallerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    VanishingFallerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kCarrierKind, routine("carrier").addr());
        mem().write<uint32_t>(base + Data::kStates + 4, game::address_of<vanishing_faller_state_fall>());
        mem().write<float>(base + Data::kFallStep, 0.25f);
        mem().write<float>(base + Data::kLandingDamping, 0.5f);
        mem().write<float>(base + Data::kPuffDepth, 1.0f);
    }
    uint32_t header_of(uint32_t o) const { return get(get(o, GameObject::probe_set), game::ObjProbeSet::header); }
    uint32_t base = 0;
};

TEST_P(VanishingFallerScene, FallsUntilTheMomentAndGoesInAPuff) {
    const uint32_t o = place(kKind, 200.0f, 20.0f);
    const uint32_t carrier = place(kCarrierKind, 100.0f, 20.0f);
    const uint32_t held = create(new_id(kKind), 0.0f, 0.0f);
    ASSERT_NE(held, 0u);
    caller.call(object_child_attach, carrier, held);
    caller.call(vanishing_faller_init, held);
    step();
    ASSERT_TRUE(live(o));
    step(4);
    EXPECT_EQ(get(header_of(o), game::ProbeHeader::kind_bits) & 0xF, 1) << "probes on once not rising";
    EXPECT_EQ(get(o, GameObject::velocity[1]), 1.0f);
    step(30);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 6.0f);
    EXPECT_GT(y(o), 20.0f + 80.0f);
    EXPECT_EQ(get(held, GameObject::velocity[1]), 0.0f) << "carried, it does not fall";
    EXPECT_EQ(get(header_of(held), game::ProbeHeader::kind_bits) & 0xF, 0);

    FakeFunction& scatter = routine("scatter");
    FakeFunction& puff = routine("puff");
    put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, scatter.addr());
    const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
    mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kPuffSlot, puff.addr());
    const int32_t slot = get(GameGlobals::kAddress, GameGlobals::current_slot);
    mem().write<int32_t>(GameGlobals::slot_counters.at(GameGlobals::kAddress) + 4 * static_cast<uint32_t>(slot), 9);
    player_frame = [this](uint32_t p) {
        put(p, GameObject::mode, Data::kPlayerMode);
        put(p, GameObject::sub_state, Data::kPlayerSubState);
        put(camera(), game::CameraRecord::landed, uint8_t{1});
    };
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(held));
    EXPECT_TRUE(live(carrier));
    EXPECT_EQ(scatter.call_count(), 2u);
    EXPECT_EQ(puff.call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, VanishingFallerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
