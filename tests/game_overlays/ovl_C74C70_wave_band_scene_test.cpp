// The wave band in a scene on the real object core, at its link address and
// elsewhere: placed, it takes its work record from the game heap, follows
// the camera a frame late and rebuilds its edge; the player's reach dipped
// into it hooks the real player's extension; destroyed, it gives back what
// it held.
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/wave_band.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameObject;
using game::ObjWork;
using game::WaveBandWork;
using Data = game::WaveBandOverlay;

constexpr uint32_t kRom = 0xC74C70, kLink = 0x8052DDC0;
constexpr float kHome = 500.0f;

class WaveBandScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WaveBandScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4,
                              game::address_of<wave_band_state_frame>());
        const std::pair<uint32_t, float> values[] = {{Data::kRelaxGain, 0.25f},   {Data::kSnapLower, -0.125f},
                                                     {Data::kNegativeBias, 7.0f}, {Data::kLeftSpread, 0.5f},
                                                     {Data::kRightSpread, 0.25f}, {Data::kKindTuning, 0.5f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(Data::kDownwardBlue, kRom);
        add_kind_with_init(Data::kReachKind, routine("the reach's init").addr());
    }
    void camera_at(float x) { put(camera(), CameraRecord::centre[0], x); }
    uint32_t base = 0;
};

TEST_P(WaveBandScene, FollowsTheCameraAndGivesBackItsWork) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t band = place(Data::kDownwardBlue, kHome, 100.0f);
    step();
    ASSERT_TRUE(live(band));
    const uint32_t w = get(band, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_LT(heap_free(), heap_before) << "the work record is a heap block";
    EXPECT_EQ(get(band, GameObject::state_routine), game::address_of<wave_band_state_frame>());
    const uint32_t header = get(get(band, GameObject::probe_set), game::ObjProbeSet::header);
    EXPECT_EQ(get(header, game::ProbeHeader::contact_routine), game::address_of<wave_band_contact_downward>());

    // u = 500 - 160 - 500 + 240 = 80: sample 10 first; x = 500 rounded down to 8.
    camera_at(kHome);
    step();
    EXPECT_EQ(get(w, WaveBandWork::first), 10);
    EXPECT_EQ(x(band), kHome) << "applied a frame late";
    step();
    EXPECT_EQ(x(band), 496.0f);
    EXPECT_EQ(WaveBandWork::masks.get(rdram(), w, 0) & 0x7, 0x6) << "buffers 1 and 2 built so far";
    EXPECT_EQ(WaveBandWork::masks.get(rdram(), w, 20), 0) << "a flat edge draws one quad";

    caller.call(object_destroy, band);
    step(3);
    EXPECT_FALSE(live(band));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(WaveBandScene, TheReachDippedInHooksThePlayersExtension) {
    const uint32_t band = place(Data::kDownwardBlue, kHome, 100.0f);
    step();
    const uint32_t reach = create(new_id(Data::kReachKind), 200.0f, 100.0f);
    ASSERT_NE(reach, 0u);
    const uint32_t pw = get(player, GameObject::work);
    ASSERT_NE(pw, 0u);
    put(pw, ObjWork::extension_state, uint8_t{2});
    // Offset (0, 4) below the edge; the second vector's y 150 puts it 17 deep.
    const uint32_t vectors = scene_memory(0x20);
    mem().write<float>(vectors + 4, 4.0f);
    mem().write<float>(vectors + 0x14, 150.0f);
    caller.call(wave_band_contact_downward, band, reach, vectors, vectors + 0x10);
    EXPECT_EQ(get(pw, ObjWork::extension_state), 3);
    EXPECT_EQ(get(pw, ObjWork::extension_hooked_frames), 8);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WaveBandScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
