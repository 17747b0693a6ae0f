// The screen particle layers in a scene on the real object core, camera
// and view, at their link address and elsewhere: each layer waits at the
// camera's centre until the save area says the particles start, then its
// particles fall in from above the screen, speeding up to the layer's
// fall; once all are on the screen it moves on steadily, wrapping its
// particles at the edges, and builds the list not shown each frame.
// Removed, it gives its work back.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/particle_layers.h"
#include "game/records/save_data.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ParticleLayerLayout;
using Data = game::ParticleLayerOverlay;

constexpr uint32_t kRom = 0xB93D10, kLink = 0x80433AB0;
constexpr float kFall = 4.0f;

struct Layer {
    const char* name;
    uint16_t kind;
    const ParticleLayerLayout& layout;
    uint32_t wait, fall_in, move, set_state;
};

class ParticleLayerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ParticleLayerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const Layer& l : layers()) {
            const uint32_t row = base + l.layout.states + Data::kRoutineRow * Data::kMode;
            mem().write<uint32_t>(row + 4 * Data::kSubWaiting, l.wait);
            mem().write<uint32_t>(row + 4 * Data::kSubFallingIn, l.fall_in);
            mem().write<uint32_t>(row + 4 * Data::kSubSteady, l.move);
            // Falling in: down at up to 4, gaining 1 a frame; steady: the
            // same fall.
            const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
            const uint32_t fall = scene_memory(game::MotionDescriptor::kSize);
            mem().write<float>(fall + 4 * 3, kFall);
            mem().write<float>(fall + 4 * 6, 1.0f);
            const uint32_t entry = still_entry();
            for (uint32_t sub = 0; sub < 3; sub++) {
                mem().write<uint32_t>(base + l.layout.motions + 4 * sub, sub == Data::kSubWaiting ? still : fall);
                mem().write<uint32_t>(base + l.layout.steps + 4 * sub, entry);
            }
            mem().write<float>(base + l.layout.impulse, 0.25f);
            mem().write<float>(base + l.layout.lower, -1.0f);
            mem().write<float>(base + l.layout.upper, 1.0f);
            add_overlay_kind(l.kind, kRom);
        }
        mem().write<float>(base + game::ParticleLayerData::kTwoPixelRight, 318.0f);
    }
    static std::vector<Layer> layers() {
        return {{"one pixel", Data::kOnePixelKind, game::kOnePixelLayer,
                 game::address_of<particle_layer_one_pixel_state_wait>(),
                 game::address_of<particle_layer_one_pixel_state_fall_in>(),
                 game::address_of<particle_layer_one_pixel_state_move>(),
                 game::address_of<particle_layer_one_pixel_set_state>()},
                {"two pixel", Data::kTwoPixelKind, game::kTwoPixelLayer,
                 game::address_of<particle_layer_two_pixel_state_wait>(),
                 game::address_of<particle_layer_two_pixel_state_fall_in>(),
                 game::address_of<particle_layer_two_pixel_state_move>(),
                 game::address_of<particle_layer_two_pixel_set_state>()},
                {"sprite", Data::kSpriteKind, game::kSpriteLayer, game::address_of<particle_layer_sprite_state_wait>(),
                 game::address_of<particle_layer_sprite_state_fall_in>(),
                 game::address_of<particle_layer_sprite_state_move>(),
                 game::address_of<particle_layer_sprite_set_state>()}};
    }
    float particle_y(const Layer& l, uint32_t w, uint32_t i) {
        return mem().read<float>(w + l.layout.positions + 8 * i + 4);
    }
    float particle_x(const Layer& l, uint32_t w, uint32_t i) {
        return mem().read<float>(w + l.layout.positions + 8 * i);
    }

    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0;
};

TEST_P(ParticleLayerScene, EachLayerFallsInOnTheSaveAreasWordAndWrapsOnTheScreen) {
    for (const Layer& l : layers()) {
        SCOPED_TRACE(l.name);
        put(game::SaveArea::kAddress, game::SaveArea::particles_start, 0u);
        const uint32_t heap_before = heap_free();
        const int16_t records_before = records_in_use();
        const uint32_t layer = place(l.kind, 0.0f, 0.0f);
        step();
        ASSERT_TRUE(live(layer));
        const uint32_t w = get(layer, GameObject::work);
        ASSERT_NE(w, 0u);
        step(5);
        EXPECT_EQ(get(layer, GameObject::sub_state), Data::kSubWaiting) << "waits for the word";

        put(game::SaveArea::kAddress, game::SaveArea::particles_start, 1u);
        step();
        ASSERT_EQ(get(layer, GameObject::sub_state), Data::kSubFallingIn);
        // The wait hands on its caller's a3 as the motion index, which the
        // scene's object run gives no meaning: the falling-in motion is set
        // again with the first index, as the stage's data would have it.
        caller.call_addr(l.set_state, layer, Data::kMode, Data::kSubFallingIn, 0u);
        for (uint32_t i = 0; i < l.layout.count; i++) {
            EXPECT_LT(particle_y(l, w, i), 0.0f) << i << ": above the screen";
            EXPECT_GE(particle_x(l, w, i), 0.0f) << i;
            EXPECT_LT(particle_x(l, w, i), Data::kScreenWidth) << i;
        }
        int frames = 0;
        for (; frames < 200 && get(layer, GameObject::sub_state) == Data::kSubFallingIn; frames++) step();
        EXPECT_EQ(get(layer, GameObject::sub_state), Data::kSubSteady);
        EXPECT_GE(frames, 240 / static_cast<int>(kFall) / 2) << "it took its time falling in";
        EXPECT_EQ(get(layer, GameObject::velocity[1]), kFall);

        const int32_t built = mem().read<int32_t>(w + l.layout.buffer_index);
        step();
        EXPECT_EQ(mem().read<int32_t>(w + l.layout.buffer_index), 1 - built) << "the other buffer built";
        step(150);
        for (uint32_t i = 0; i < l.layout.count; i++) {
            EXPECT_GE(particle_y(l, w, i), 0.0f) << i;
            EXPECT_LE(particle_y(l, w, i), Data::kScreenHeight) << i;
            EXPECT_GE(particle_x(l, w, i), 0.0f) << i;
            EXPECT_LE(particle_x(l, w, i), Data::kScreenWidth) << i;
        }

        caller.call(object_destroy, layer);
        step(3);
        EXPECT_FALSE(live(layer));
        EXPECT_EQ(records_in_use(), records_before);
        EXPECT_EQ(heap_free(), heap_before);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParticleLayerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
