// The rising panel in a scene on the real object core, step chains, sound
// requests and state requests, at its link address and elsewhere: it grows
// up from its start scale with its start sound, holds, fades out, hides,
// and then asks for the change of game state.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/rising_panel.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::RisingPanelOverlay;

constexpr uint32_t kRom = 0xBD12A0, kLink = 0x80471040;
constexpr uint16_t kKind = 0x4318;
constexpr int32_t kStartSound = 84;

class RisingPanelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingPanelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {
            game::address_of<rising_panel_state_grow>(), game::address_of<rising_panel_state_hold>(),
            game::address_of<rising_panel_state_fade>(), game::address_of<rising_panel_state_request_change>()};
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(base + Data::kStateTable + 4 * m, states[m]);
        // The step entry plays its poses forward with the game's own chain.
        const uint32_t entry = base + Data::kStepEntry;
        const uint32_t poses = scene_memory(16);
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(poses + 2 * i, static_cast<uint16_t>(40 + i));
        put(entry, game::ObjStateEntry::start_routine, game::function_address<object_steps_start_forward>);
        put(entry, game::ObjStateEntry::frame_ids, poses);
        mem().write<float>(base + Data::kStartScale, 0.25f);
        mem().write<float>(base + Data::kSoundScale, 0.25f);
        mem().write<float>(base + Data::kGrowth, 0.25f);
        add_overlay_kind(kKind, kRom);
    }
    float scale_y(uint32_t o) const { return GameObject::local_scale.get(rdram(), o, 1); }
    uint32_t base = 0;
};

TEST_P(RisingPanelScene, GrowsHoldsFadesAndAsksForTheChange) {
    const uint32_t panel = place(kKind, 160.0f, 200.0f);
    step();
    ASSERT_TRUE(live(panel));
    EXPECT_EQ(scale_y(panel), 0.25f);
    EXPECT_EQ(get(panel, GameObject::frame_id), 40u) << "the entry's first pose";
    put(get(panel, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});

    // Three frames of growth to full height, the top rising with it; the
    // start sound at the start scale only.
    step(3);
    EXPECT_EQ(scale_y(panel), 1.0f);
    EXPECT_EQ(y(panel), 175.0f);
    EXPECT_EQ(get(panel, GameObject::mode), 1u);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kStartSound});

    step(159);
    EXPECT_EQ(get(panel, GameObject::mode), 1u) << "still holding";
    step();
    EXPECT_EQ(get(panel, GameObject::mode), 2u);
    EXPECT_EQ(get(panel, GameObject::hidden), 0u);

    int frames = 0;
    for (; frames < 100 && get(panel, GameObject::hidden) == 0; frames++) step();
    EXPECT_EQ(frames, 63) << "255 down by 4 a frame until below 4";
    EXPECT_EQ(get(get(panel, GameObject::gfx), ObjGfx::prim_colour[3]), 0u);
    EXPECT_EQ(get(panel, GameObject::mode), 3u);

    const uint32_t descs = GameGlobals::stage_descs.at(GameGlobals::kAddress);
    put(descs, game::StageDescSet::request_values[0], uint8_t{0});
    step();
    EXPECT_EQ(get(descs, game::StageDescSet::request_values[0]), 4u) << "the change of state asked for";
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::requested_mode), 0u);
    EXPECT_TRUE(live(panel));
    EXPECT_EQ(one_shots().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingPanelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
