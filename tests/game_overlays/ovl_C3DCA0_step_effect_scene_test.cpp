// The step-animated effects in a scene on the real object core, pool, step
// routines and view, at the overlay's link address and elsewhere: the kind's
// build offers the service; a request makes an effect in the kind's pool at
// the place and scale asked, which plays its entry once, its second colour
// following the step, and goes, giving its element back. The screen kind
// goes at once off screen; the facing kind stays there.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/step_effect.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using D = game::StepEffectOverlay;

constexpr uint32_t kRom = 0xC3DCA0, kLink = 0x804E7860;

class StepEffectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StepEffectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = D::kStateRow * D::kModeRunning + 4u * D::kSubKind;
        mem().write<uint32_t>(base + D::kStateTableScreen + row, game::address_of<step_effect_state_play>());
        mem().write<uint32_t>(base + D::kStateTableFacing + row, game::address_of<step_effect_facing_state_play>());
        mem().write<uint32_t>(base + D::kMotions + 4u * D::kSubKind, scene_memory(game::MotionDescriptor::kSize));
        // Four poses of two frames; step n's colour n * 16 + channel.
        mem().write<uint32_t>(base + D::kEntries + 4u * D::kSubKind, forward_entry({20, 21, 22, 23}, 2));
        for (uint32_t s = 0; s < D::kColourCount; s++)
            for (uint32_t c = 0; c < 3; c++)
                mem().write<uint8_t>(base + D::kColours + D::kColourSize * s + c, static_cast<uint8_t>(16 * s + c));
        // The camera pans (its view marked moved): what is made in the middle
        // of a frame is projected anew on its first one.
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
        mem().write<float>(base + D::kYawScale, 1.0f);
        mem().write<float>(base + D::kPitchScale, 1.0f);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t make(uint16_t kind, float at_x, float at_y, float scale = 0.0f) {
        const uint32_t position = scene_memory(12), scales = scale == 0.0f ? 0 : scene_memory(12);
        mem().write<float>(position, at_x);
        mem().write<float>(position + 4, at_y);
        for (uint32_t i = 0; scales != 0 && i < 3; i++) mem().write<float>(scales + 4 * i, scale);
        return static_cast<uint32_t>(caller.call_addr(service(), position, scales, kind));
    }
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(StepEffectScene, AnEffectPlaysOnceItsColourFollowingTheStepAndGoes) {
    add_overlay_kind(D::kKindScreen, kRom);
    ASSERT_EQ(service(), game::address_of<step_effect_service_make>()) << "the build offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = make(D::kKindScreen, 100.0f, 80.0f, 1.5f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(in_pool(), 1);
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 1.5f);
    const uint32_t gfx = get(o, GameObject::gfx);
    std::vector<uint16_t> poses;
    std::vector<uint8_t> greens;
    for (int i = 0; i < 12 && (i == 0 || live(o)); i++) {
        step();
        poses.push_back(get(o, GameObject::frame_id));
        greens.push_back(get(gfx, ObjGfx::env_colour[1]));
    }
    EXPECT_FALSE(live(o)) << "its entry played once";
    ASSERT_GE(poses.size(), 7u);
    EXPECT_EQ(poses[0], 20);
    EXPECT_EQ(poses[2], 21);
    EXPECT_EQ(greens[2], 16 * 1 + 1) << "the colour of step 1";
    EXPECT_EQ(greens[4], 16 * 2 + 1);
    step(3);
    EXPECT_TRUE(objects_of_kind(D::kKindScreen).empty());
    EXPECT_EQ(in_pool(), 0) << "the element given back";
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(StepEffectScene, OffScreenTheScreenKindGoesAtOnceAndTheFacingKindStays) {
    add_overlay_kind(D::kKindScreen, kRom);
    const uint32_t gone = make(D::kKindScreen, 5000.0f, 80.0f);
    ASSERT_NE(gone, 0u);
    step(2);
    EXPECT_FALSE(live(gone));

    add_overlay_kind(D::kKindFacing, kRom);
    const uint32_t stays = make(D::kKindFacing, 5000.0f, 80.0f);
    ASSERT_NE(stays, 0u);
    step(2);
    EXPECT_TRUE(live(stays)) << "the facing kind is kept off screen";
    EXPECT_EQ(get(stays, GameObject::frame_id), 20);
    step(10);
    EXPECT_FALSE(live(stays)) << "but goes at its entry's end";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StepEffectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
