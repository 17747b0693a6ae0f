// A layer gate in a scene on the real object core, creation, hierarchy,
// world positions and tile map, at its link address and elsewhere: the gate
// makes its side platform through the hook the platform's entry filled, and
// as the player passes it writes the tiles of its opening into the map and
// moves the player's layer, opens with the stick pushed up, and lets the
// player back on every layer past its edge.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_gate.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LayerGateWork;
using game::ObjProbeSet;
using game::StickInput;
using L = game::LayerGateOverlay;

constexpr uint32_t kRom = 0xC6C3C0, kLink = 0x80525510;
constexpr uint16_t kGateKind = 0x41E8;  // variant 0: a platform on side 0

class LayerGateScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LayerGateScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + L::kZone1, -16.0f);
        mem().write<float>(base + L::kZone2, 16.0f);
        mem().write<float>(base + L::kZone3, 48.0f);
        mem().write<float>(base + L::kZone4, -48.0f);
        mem().write<float>(base + L::kSecondTileX, 16.0f);
        for (uint32_t open = 0; open < 2; open++) {
            mem().write<uint16_t>(base + L::kTiles + 4 * open, static_cast<uint16_t>(0x0510 + open));
            mem().write<uint16_t>(base + L::kTiles + 4 * open + 2, static_cast<uint16_t>(0x0520 + open));
        }
        mem().write<uint8_t>(base + L::kLayers, ObjProbeSet::kFirstLayer);
        mem().write<uint8_t>(base + L::kLayers + 1, ObjProbeSet::kSecondLayer);
        mem().write<float>(base + L::kPlatformX, -24.0f);
        add_overlay_kind(L::kPlatformKind, kRom);
        add_overlay_kind(kGateKind, kRom);
    }
    uint32_t tile_at(float x, float y) { return call_u32(tile_map_read_point, x, y) & 0xFFFF; }
    uint8_t player_layer() const { return get(get(player, GameObject::probe_set), ObjProbeSet::layer); }
    void stick(int16_t y) { put(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y, y); }
    uint32_t base = 0;
};

TEST_P(LayerGateScene, MakesItsPlatformAndMovesThePlayerBetweenLayers) {
    const uint32_t gate = place(kGateKind, 200.0f, 96.0f);
    step();
    ASSERT_TRUE(live(gate));
    const std::vector<uint32_t> parts = children(gate);
    ASSERT_EQ(parts.size(), 1u) << "the platform through its hook";
    const uint32_t platform = parts[0];
    EXPECT_EQ(get(platform, GameObject::kind_code), L::kPlatformKind);
    EXPECT_EQ(get(platform, GameObject::state_routine), game::address_of<layer_gate_platform_state>());
    EXPECT_EQ(x(platform), -24.0f);
    step();
    EXPECT_EQ(tile_at(200.0f, 96.0f), 0u) << "the player is far";

    put(player, GameObject::local_pos[0], 204.0f);
    step();
    EXPECT_EQ(tile_at(200.0f, 96.0f), 0x0510u);
    EXPECT_EQ(tile_at(216.0f, 96.0f), 0x0520u);
    EXPECT_EQ(player_layer(), ObjProbeSet::kFirstLayer);

    stick(-6);
    step();
    stick(0);
    const uint32_t w = get(gate, GameObject::work);
    EXPECT_EQ(get(w, LayerGateWork::open), 1);
    step();
    EXPECT_EQ(tile_at(200.0f, 96.0f), 0x0511u) << "opened";
    EXPECT_EQ(player_layer(), ObjProbeSet::kSecondLayer);

    put(player, GameObject::local_pos[0], 170.0f);
    step();
    EXPECT_EQ(get(w, LayerGateWork::exited), 1);
    EXPECT_EQ(player_layer(), ObjProbeSet::kEveryLayer);
    EXPECT_EQ(get(w, LayerGateWork::open), 0) << "closed behind the player";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayerGateScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
