// The light source in a scene on the real object core, at its link address
// and elsewhere: placed, a pulsing light grows and shrinks with its phase;
// under a lamp, a light is dimmed by its height; destroyed, it gives its
// work back. (As the flyer's companion it is also in the flyer's scene.)
#include "game/records/game_object.h"
#include "game/records/light_source.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::LightSourceOverlay;
using W = game::LightSourceWork;

constexpr uint32_t kRom = 0xC23320, kLink = 0x804C3FF0;
constexpr uint16_t kPulsingKind = 0x4120;

class LightSourceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LightSourceScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<light_source_state_shine>());
        mem().write<float>(base + D::kPulseSlope, 0.01f);
        mem().write<float>(base + D::kPulseBase, 0.5f);
        mem().write<float>(base + D::kHeightFactor, 0.01f);
        add_overlay_kind(kPulsingKind, kRom);
        add_overlay_kind(D::kColouredKind, kRom);
        // The lamp's code is in an overlay not loaded here: it stands still.
        add_kind_with_init(D::kLampKind, routine("lamp").addr());
    }
    uint32_t base = 0;
};

TEST_P(LightSourceScene, APulsingLightFollowsItsPhaseAndGivesItsWorkBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kPulsingKind, 120.0f, 80.0f);
    for (uint32_t i = 0; i < 3; i++) put(o, GameObject::base_scale[i], 2.0f);  // its kind's data
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    ASSERT_NE(header, 0u);
    EXPECT_EQ(get(header, game::ProbeHeader::contact_routine_a), game::address_of<light_source_contact>())
        << "it hears of what it touches";
    // The phase steps by 2 a frame: |phase - 128| x slope + base, times the base size.
    step(10);
    EXPECT_EQ(get(w, W::phase), 20);
    EXPECT_FLOAT_EQ(get(o, GameObject::local_scale[0]), (108 * 0.01f + 0.5f) * 2.0f);
    step(54);
    EXPECT_EQ(get(w, W::phase), 128);
    EXPECT_FLOAT_EQ(get(o, GameObject::local_scale[1]), 0.5f * 2.0f) << "smallest mid-phase";
    step(64);
    EXPECT_EQ(get(w, W::phase), 0) << "round again";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(LightSourceScene, UnderALampTheLightDimsWithItsHeight) {
    const uint32_t lamp = place(D::kLampKind, 120.0f, 80.0f);
    step();
    const uint32_t light = call_u32(child_create_attached, lamp, uint32_t{D::kColouredKind});
    ASSERT_NE(light, 0u);
    for (uint32_t i = 0; i < 3; i++) put(light, GameObject::base_scale[i], 1.0f);
    put(light, GameObject::local_pos[1], 30.0f);
    step(2);
    EXPECT_EQ(get(light, GameObject::hidden), 1) << "the coloured kind is not drawn itself";
    const uint32_t w = get(light, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_FLOAT_EQ(get(w, W::brightness), 1.0f - 30.0f * 0.01f);
    EXPECT_FLOAT_EQ(get(light, GameObject::local_scale[0]), 1.0f - 30.0f * 0.01f) << "its size follows";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LightSourceScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
