// The warp tube in a scene on the real object core, tile map, shared states
// and sound requests, at its link address and elsewhere: placed, it writes
// its cells into the map and hangs one mouth as its child; the player
// standing on it with the stick down is taken over, drawn in and handed to
// the transition its kind names; destroyed, it and its mouth give back what
// they held.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/warp_tube.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::WarpTubeWork;
using Data = game::WarpTubeOverlay;

constexpr uint32_t kRom = 0xC77CA0, kLink = 0x80530DF0;
constexpr uint16_t kTubeKind = 0x4302;
constexpr float kTubeX = 96.0f, kTubeY = 144.0f;

class WarpTubeScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WarpTubeScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {
            game::address_of<warp_tube_state_idle_a>(), game::address_of<warp_tube_state_draw_in_a>(),
            game::address_of<warp_tube_state_transition>(), game::address_of<warp_tube_state_push_out_a>()};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStatesA + 4 * i, states[i]);
        mem().write<int32_t>(base + Data::kTileRows, 3);
        mem().write<float>(base + Data::kBaseOffsets, -16.0f);
        const uint32_t templates = scene_memory(3 * 64);
        for (uint32_t q = 0; q < 3; q++) mem().write<uint32_t>(base + Data::kQuadTemplates + 4 * q, templates + 64 * q);
        mem().write<uint32_t>(base + Data::kMouthStates, game::address_of<removal_routine_empty>());
        const std::pair<uint32_t, float> values[] = {{Data::kPullStep, 64.0f},   {Data::kMinScale, 0.25f},
                                                     {Data::kIdleHigh, 0.1f},    {Data::kIdleLow, -0.1f},
                                                     {Data::kMouthDepth, -1.0f}, {Data::kEnterDepth, -1.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        tube_kind = add_overlay_kind(kTubeKind, kRom);
        add_overlay_kind(Data::kMouthKind, kRom);
        // The kind's transition record; its handler 2 of the game's table.
        transition = scene_memory(0x20);
        mem().write<uint8_t>(transition + WarpTubeWork::kTransitionHandler, uint8_t{2});
        put(tube_kind, game::ObjKindDesc::kind_params, transition);
        handler = &routine("transition handler");
        put(game::ViewHelperData::dispatch_routines[2], handler->addr());
    }
    uint32_t base = 0, tube_kind = 0, transition = 0;
    zadove::test::FakeFunction* handler = nullptr;
};

TEST_P(WarpTubeScene, WritesItsCellsHangsItsMouthAndGivesBackWhatItHeld) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t tube = place(kTubeKind, kTubeX, kTubeY);
    step();
    ASSERT_TRUE(live(tube));
    ASSERT_NE(get(tube, GameObject::work), 0u);
    // Two columns of three cells from its place upward, the tube's tile.
    const int c = static_cast<int>(kTubeX) / 16, r = static_cast<int>(kTubeY) / 16;
    for (int dc : {0, 1})
        for (int dr : {0, 1, 2}) EXPECT_EQ(grid().at(c + dc, r - dr) & 0x7FF, Data::kTubeTile) << dc << " " << dr;
    EXPECT_NE(grid().at(c + 2, r) & 0x7FF, Data::kTubeTile);
    step(3);
    ASSERT_EQ(children(tube).size(), 1u) << "one mouth, however many frames";
    const uint32_t mouth = children(tube)[0];
    EXPECT_EQ(get(mouth, GameObject::kind_code), Data::kMouthKind);
    EXPECT_EQ(y(mouth), get(get(tube, GameObject::work), WarpTubeWork::base) - world_y(tube));

    caller.call(object_destroy, tube);
    step(3);
    EXPECT_FALSE(live(tube));
    EXPECT_FALSE(live(mouth));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(WarpTubeScene, ThePlayerGoesInAndOnToTheTransition) {
    const uint32_t tube = place(kTubeKind, kTubeX, kTubeY);
    step(2);
    put(player, GameObject::mode, uint8_t{1});
    // The player's height, probe 4's y offset, as its kind's probe data gives it.
    const uint32_t header = get(get(player, GameObject::probe_set), ObjProbeSet::header);
    ASSERT_NE(header, 0u);
    const uint32_t offsets = scene_memory(0x20);
    mem().write<float>(offsets + 0x10, 8.0f);
    put(header, game::ProbeHeader::y_offsets, offsets);
    put(get(player, GameObject::probe_set), ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::y, int16_t{-60});
    caller.call(warp_tube_contact_a, tube, player);
    ASSERT_EQ(get(tube, GameObject::sub_state), 1);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_NE(get(pw, ObjWork::shared_state), 0u) << "the player is taken over";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{Data::kEnterSound}));
    int frames = 0;
    while (get(tube, GameObject::sub_state) != 0 && frames < 200) {
        step();
        frames++;
    }
    EXPECT_EQ(handler->call_count(), 1u);
    EXPECT_EQ(get(pw, ObjWork::exit_pending), 1);
    EXPECT_EQ(x(player), world_x(tube)) << "pulled to the tube";
    EXPECT_LT(get(get(tube, GameObject::work), WarpTubeWork::scale), 1.0f) << "shrunk on the way in";
    EXPECT_EQ(get(player, GameObject::local_scale[0]), 0.0f) << "its base scale times the factor";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WarpTubeScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
