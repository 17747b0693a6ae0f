// The beam backdrop in a scene on the real object core, at its link address
// and elsewhere: the controller placed by the stage makes its six beams,
// the tint band and the wave through the game's creation and attach, keeps
// to the middle of the view while the beams keep within reach of it, all
// four draw through the game's own view-record and sine routines, and
// removed, the backdrop gives back every record and heap block it held.
#include "game/records/beam_backdrop.h"
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/scene_fixture.h"

#include <cmath>

namespace {

using game::BeamBackdropWork;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ScreenWaveWork;
using game::TintBandWork;
using Data = game::BeamBackdropOverlay;

constexpr uint32_t kRom = 0xCD9B20, kLink = 0x805A3390;

class BeamBackdropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BeamBackdropScene() {
        start_scene();
        zadove::test::place_trig_constants(mem());
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[4] = {
            game::address_of<beam_backdrop_controller_frame>(), game::address_of<beam_backdrop_beam_frame>(),
            game::address_of<beam_backdrop_tint_frame>(), game::address_of<beam_backdrop_wave_frame>()};
        for (uint32_t i = 0; i < 4; i++)
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * i, routines[i]);
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kSwayAmplitudes + 4 * i, 0.5f * i);
        mem().write<float>(base + Data::kWaveFalloff, 0.98f);
        mem().write<float>(base + Data::kWavePeriod, 6.2831855f);
        mem().write<float>(base + Data::kDepthOffset, 50.0f);
        mem().write<float>(base + Data::kWaveDepth, -10.0f);
        mem().write<float>(base + Data::kWaveSpeed, 0.1f);
        mem().write<float>(base + Data::kWidthStart, 1.1f);
        const float gains[6] = {0.002f, 0.004f, 0.0005f, 0.001f, 0.001f, 0.002f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kWidthGain + 4 * i, gains[i]);
        for (uint16_t kind :
             {Data::kControllerKind, Data::kBeamKind, Data::kTintKind, Data::kWaveKind, Data::kWaveChildKind})
            add_overlay_kind(kind, kRom);
    }
    // A frame buffer of the scene's with room for the list and frame memory.
    uint32_t frame_buffer() {
        const uint32_t buffer = scene_memory(0x20), area = scene_memory(0x4000);
        put(game::FrameBuild::current_buffer, buffer);
        put(buffer, GfxBuffer::cursor, area);
        put(buffer, GfxBuffer::end, area + 0x4000);
        return buffer;
    }
    // The object's draw routine through the buffer; the commands it added.
    size_t draw(uint32_t buffer, uint32_t o) {
        const uint32_t before = get(buffer, GfxBuffer::cursor);
        caller.call_addr(get(get(o, GameObject::gfx), ObjGfx::draw_b), buffer, o);
        return (get(buffer, GfxBuffer::cursor) - before) / 8;
    }
    uint32_t base = 0;
};

TEST_P(BeamBackdropScene, TheControllersChildrenFollowItAndAllGoBackWhenItGoes) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t c = place(Data::kControllerKind, 100.0f, 120.0f, 20.0f);
    step();
    ASSERT_TRUE(live(c));
    EXPECT_EQ(get(c, GameObject::sub_state), Data::kSubController);
    ASSERT_EQ(get(c, GameObject::child_count), 8) << "six beams, the tint band, the wave";
    const std::vector<uint32_t> beams = objects_of_kind(Data::kBeamKind);
    ASSERT_EQ(beams.size(), 6u);
    const uint32_t w = get(c, GameObject::work);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(get(w, BeamBackdropWork::beams[i]), beams[i]) << i;
        EXPECT_EQ(get(beams[i], GameObject::parent), c);
        EXPECT_EQ(get(beams[i], GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(get(beams[i], GameObject::local_pos[2]), 20.0f - 50.0f);
    }
    const std::vector<uint32_t> tints = objects_of_kind(Data::kTintKind);
    const std::vector<uint32_t> waves = objects_of_kind(Data::kWaveChildKind);
    ASSERT_EQ(tints.size(), 1u);
    ASSERT_EQ(waves.size(), 1u);
    const uint32_t tint = tints[0], wave = waves[0];
    EXPECT_NE(get(get(tint, GameObject::work), TintBandWork::mesh), 0u);
    EXPECT_EQ(get(wave, GameObject::sub_state), Data::kSubWave);

    // The controller keeps to the middle of the view; the beams, spread
    // over 600 to its right, jump round it by 600 at a time: none ends more
    // than 240 + a jump's overshoot away.
    std::vector<float> start;
    for (uint32_t b : beams) start.push_back(x(b));
    step(60);
    const uint32_t camera_record = camera();
    const float middle =
        (get(camera_record, game::CameraRecord::top_left[0]) + get(camera_record, game::CameraRecord::top_right[0])) *
        0.5f;
    EXPECT_EQ(x(c), middle);
    for (uint32_t i = 0; i < beams.size(); i++) {
        const uint32_t b = beams[i];
        ASSERT_TRUE(live(b));
        EXPECT_LT(std::abs(x(b) - x(c)), 360.0f) << i;
        EXPECT_EQ(std::fmod(x(b) - start[i], 600.0f), 0.0f) << i;
        const int32_t alpha = get(get(b, GameObject::work), game::LightBeamWork::top_colour[3]);
        EXPECT_GE(alpha, 0);
        EXPECT_LE(alpha, 100);
    }
    EXPECT_EQ(world_x(tint), x(c)) << "the tint band and the wave ride at the controller's offset";
    EXPECT_EQ(world_x(wave), x(c));

    // Each draws its commands: the band and a beam their quads, the tint
    // band its cells, the wave its lines.
    const uint32_t buffer = frame_buffer();
    EXPECT_EQ(draw(buffer, c), 12u);
    EXPECT_EQ(draw(buffer, beams[0]), 12u);
    put(tint, GameObject::screen_y, 120);
    EXPECT_EQ(draw(buffer, tint), 11u + 12 * 11);
    put(wave, GameObject::screen_y, 100);
    put(wave, GameObject::proj_scale, 1.0f);
    EXPECT_GT(draw(buffer, wave), 5u + 1 + 7);
    EXPECT_EQ(get(get(wave, GameObject::work), ScreenWaveWork::bottom), 132);

    caller.call(object_destroy, c);
    step(3);
    EXPECT_FALSE(live(c));
    EXPECT_TRUE(objects_of_kind(Data::kBeamKind).empty());
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the tint band's mesh went back with its work";
}

TEST_P(BeamBackdropScene, AWavePlacedAloneRunsItsPhase) {
    const uint32_t wave = place(Data::kWaveKind, 160.0f, 60.0f);
    step(2);
    ASSERT_TRUE(live(wave));
    EXPECT_EQ(get(wave, GameObject::sub_state), Data::kSubWave);
    EXPECT_EQ(get(wave, GameObject::work), GameObject::inline_work.at(wave)) << "40 bytes fit the inline area";
    EXPECT_FLOAT_EQ(get(get(wave, GameObject::work), ScreenWaveWork::phase), 0.1f);
    step(70);
    const float phase = get(get(wave, GameObject::work), ScreenWaveWork::phase);
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 6.2831855f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BeamBackdropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
