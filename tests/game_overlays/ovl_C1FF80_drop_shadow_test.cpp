// The drop shadow at its link address and elsewhere: the column of open
// cells under the parent sets its size and opacity, the probe steps find the
// ground, and the player's own states place it without a search.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/drop_shadow.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::DropShadowOverlay;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;

// The records sit at hand-picked, spaced-out addresses in emulated memory. The shadow leads to its
// gfx and to a probe set, header and entry; the parent leads to its gfx, its work and a table of y
// offsets. kRom picks the overlay to load, and kLink is one of the two addresses it is loaded at.
constexpr uint32_t kRom = 0xC1FF80;
constexpr uint32_t kLink = 0x804C04C0;
constexpr uint32_t kShadow = 0x80300000, kShadowGfx = 0x80300400, kShadowProbes = 0x80300600;
constexpr uint32_t kShadowHeader = 0x80300700, kShadowEntries = 0x80300800;
constexpr uint32_t kParent = 0x80301000, kParentGfx = 0x80301400, kParentProbes = 0x80301600;
constexpr uint32_t kParentHeader = 0x80301700, kParentWork = 0x80301800, kParentYOffsets = 0x80301C00;
// World y grows downward, so ground below the parent has a larger y than this.
constexpr float kParentY = 50.0f;

// The parameter is the load address. Expected addresses inside the overlay are built from base,
// not kLink, so the same checks hold at both places.
class DropShadowTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Tile codes from the top cell down. The column fake reads indices 0 to 4, so a test that
    // replaces this must supply at least five entries.
    std::vector<uint16_t> column = {0, 0, 0, 0, 0};
    // The default is out of reach of any step, so the search finds nothing unless a test lowers
    // it.
    float ground = 1e9f;  // the world y from which the probe finds a surface
    FakeFunction* world = nullptr;
    FakeFunction* read_column = nullptr;
    FakeFunction* probe_step = nullptr;
    FakeFunction* surface = nullptr;
    FakeFunction* push_out = nullptr;

    void SetUp() override {
        base = GetParam();
        // Loading comes first because the writes below go into the loaded image.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Offset 4 is entry 1 of the table, the routine that belongs to mode 1.
        wr<uint32_t>(rdram(), base + DropShadowOverlay::kStateTable + 4, game::address_of<drop_shadow_state_follow>());
        // Added to the parent's z: 3 + (-1) gives the 2 expected once ground is found.
        wr<float>(rdram(), base + DropShadowOverlay::kDepthOffset, -1.0f);
        wr<float>(rdram(), base + DropShadowOverlay::kHeightFactor, 0.5f);
        // Applied once per open cell: two cells give 0.5 * 0.5 = 0.25.
        wr<float>(rdram(), base + DropShadowOverlay::kCellShrink, 0.5f);
        wr<float>(rdram(), base + DropShadowOverlay::kStepShrink, 0.9f);
        make<GameObject>(kShadow)
            .set(GameObject::gfx, kShadowGfx)
            .set(GameObject::parent, kParent)
            .set(GameObject::probe_set, kShadowProbes)
            .set(GameObject::base_scale, {1.0f, 2.0f});
        record<ObjGfx>(kShadowGfx);
        make<ObjProbeSet>(kShadowProbes).set(ObjProbeSet::header, kShadowHeader);
        make<ProbeHeader>(kShadowHeader).set(ProbeHeader::entries, kShadowEntries);
        // The slope fake below answers 30 whatever it is passed, so this code does not decide the
        // expected rotation.
        make<ProbeEntry>(kShadowEntries).set(ProbeEntry::code, 0x1234);
        make<GameObject>(kParent)
            .set(GameObject::gfx, kParentGfx)
            .set(GameObject::work, kParentWork)
            .set(GameObject::probe_set, kParentProbes)
            .set(GameObject::kind_code, 0x4100)
            .set(GameObject::local_scale, {1.0f, 1.0f})
            .set(GameObject::ground_angle, 12.0f);
        record<ObjGfx>(kParentGfx);
        make<ObjProbeSet>(kParentProbes).set(ObjProbeSet::header, kParentHeader);
        make<ProbeHeader>(kParentHeader).set(ProbeHeader::y_offsets, kParentYOffsets);
        // Byte 16 is the fifth float, index 4. The player's placement uses it: 50 + 6 = 56.
        wr<float>(rdram(), kParentYOffsets + 16, 6.0f);
        record<ObjWork>(kParentWork).set(ObjWork::created, 1);

        // Writes x, y and z as three floats through the pointer in the first argument register.
        // Its call count also shows whether a frame got as far as asking for the position.
        world = &replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const auto v = static_cast<uint32_t>(ctx->r4);
            wr<float>(rdram, v, 100.0f);
            wr<float>(rdram, v + 4, kParentY);
            wr<float>(rdram, v + 8, 3.0f);
        });
        replace<object_kind_value>("kind value").returns(8);
        // The fourth argument is the cell count and the third the destination, two bytes a cell.
        // The count is checked on each call, so a different column length fails in whichever test
        // is running.
        read_column = &replace<tile_map_read_column>("tile column").does([this](uint8_t* rdram, zadove_context* ctx) {
            EXPECT_EQ(ctx->r7, 5);
            for (uint32_t i = 0; i < 5; i++) wr<uint16_t>(rdram, static_cast<uint32_t>(ctx->r6) + 2 * i, column[i]);
        });
        // Stands in for collision: it reads the shadow's own y, so the search must have moved the
        // shadow before each step. A step exactly at ground counts as a hit.
        probe_step = &replace<probe_set_step>("probe step").does([this](uint8_t* rdram, zadove_context*) {
            const float y = GameObject::local_pos.get(rdram, kShadow, 1);
            ProbeEntry::valid.set(rdram, kShadowEntries, y >= ground ? 1 : 0);
        });
        surface = &replace<probe_solid_callback>("surface distance");
        push_out = &replace<probe_solid_callback_push>("push out");
        replace<tile_angle_by_code>("tile slope").returns_f(30.0f);
    }

    // Calls the state directly, without init, so whatever the state reads has to come from SetUp
    // or from the test.
    void frame() { caller.call(drop_shadow_state_follow, kShadow); }
    zadove::test::Record<GameObject> shadow() { return record<GameObject>(kShadow); }
    uint8_t opacity() { return record<ObjGfx>(kShadowGfx).get(ObjGfx::prim_colour, 3); }
    // Set on the parent's probe set only; the state is expected to copy it to the shadow's.
    void set_layer(uint8_t layer) { record<ObjProbeSet>(kParentProbes).set(ObjProbeSet::layer, layer); }
};

TEST_P(DropShadowTest, InitEntersModeOneAndRunsItsPoseEntry) {
    FakeFunction& pose_start = fake(0x807E0000, "pose start");
    // Offset 8 in the first pose entry is its start routine. The fake placed there shows that init
    // really calls through the table.
    wr<uint32_t>(rdram(), base + DropShadowOverlay::kPoseEntries + 8, 0x807E0000u);
    // The inner call runs the overlay's entry point, which returns the address of the init
    // routine; the outer call then runs that routine on the shadow.
    caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kShadow);
    EXPECT_EQ(shadow().get(GameObject::state_routine), game::address_of<drop_shadow_state_follow>());
    EXPECT_EQ(shadow().get(GameObject::mode), 1);
    EXPECT_EQ(shadow().get(GameObject::fullness), 255);
    EXPECT_EQ(shadow().get(GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(rd<uint32_t>(rdram(), kShadow + 0x15C), base + DropShadowOverlay::kPoseEntries);
    EXPECT_EQ(record<ObjGfx>(kShadowGfx).get(ObjGfx::frame_flags), base + DropShadowOverlay::kGraphics);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 0), 0.5f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 1), 0.5f);
    EXPECT_NE(shadow().get(GameObject::work), 0u);
    ASSERT_EQ(pose_start.call_count(), 1u);
    EXPECT_EQ(pose_start.last_call().arg(0), kShadow);
}

// The open cells from the top, by the parent's layer, seen through the
// number of half-cell probe steps the search then takes (11 - 2n).
TEST_P(DropShadowTest, OpenCellsFollowTheLayerRule) {
    // The same column gives different counts by layer. Layer 0 passes 0x0100 and 0x2800 and stops
    // at 0x0200, three open cells; layer 1 already stops at 0x2800, two open cells.
    const std::vector<uint16_t> mixed = {0, 0x0100, 0x2800, 0x0200, 0};
    // Layer 2 turns the rule round: 0x2800 and 0x2D00 are open and the 0 closes the column, so the
    // later 0x2800 is not counted. Layer 3 has no open cells even over empty tiles.
    for (const auto& [layer, tiles, n] :
         {std::tuple{0, std::vector<uint16_t>{0, 0, 0, 0, 0}, 5},
          std::tuple{0, std::vector<uint16_t>{0x0200, 0, 0, 0, 0}, 0}, std::tuple{0, mixed, 3}, std::tuple{1, mixed, 2},
          std::tuple{2, std::vector<uint16_t>{0x2800, 0x2D00, 0, 0x2800, 0}, 2},
          std::tuple{3, std::vector<uint16_t>{0, 0, 0, 0, 0}, 0}}) {
        SCOPED_TRACE(::testing::Message() << "layer " << layer << " n " << n);
        column = tiles;
        set_layer(static_cast<uint8_t>(layer));
        // The fake keeps counting through the loop, so each case is measured as a difference.
        const size_t before = probe_step->call_count();
        frame();
        // The search starts half a cell above the end of the open cells and goes on to 4.5 cells.
        // With n = 3 it tries 2.5, 3, 3.5, 4 and 4.5, which is 11 - 6 = 5 steps.
        EXPECT_EQ(probe_step->call_count() - before, static_cast<size_t>(11 - 2 * n));
        EXPECT_EQ(record<ObjProbeSet>(kShadowProbes).get(ObjProbeSet::layer), layer);
        EXPECT_EQ(shadow().get(GameObject::hidden), 1);  // no ground anywhere
        // After a failed search the shadow stays where the last step put it: 50 + 4 + 72 = 126.
        EXPECT_FLOAT_EQ(shadow().get(GameObject::local_pos, 1), kParentY + 4.0f + 4.5f * 16.0f);
    }
    EXPECT_EQ(push_out->call_count(), 0u);
}

TEST_P(DropShadowTest, GroundFoundShowsTheShadowSizedByHeight) {
    column = {0, 0, 0x0200, 0, 0};  // two open cells: size 1/4, opacity 84
    // The surface lies exactly on a step. The search tries 1.5 cells, y 78, and misses, then 2
    // cells, y 86, and hits.
    ground = kParentY + 4.0f + 2.0f * 16.0f;
    shadow().set(GameObject::local_rot, 2, 10.0f);
    frame();
    EXPECT_EQ(shadow().get(GameObject::hidden), 0);
    EXPECT_EQ(opacity(), 140 - 28 * 2);
    // Steps at 1.5 and 2.0 cells: the size shrank once before the hit.
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 0), 0.25f * 0.9f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 1), 0.25f * 0.9f);
    // The old rotation and the slope are averaged, (10 + 30) / 2 = 20, so the shadow turns toward
    // the slope instead of snapping to it.
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_rot, 2), (10.0f + 30.0f) * 0.5f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_pos, 0), 100.0f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_pos, 2), 2.0f);
    EXPECT_EQ(probe_step->call_count(), 2u);
    ASSERT_EQ(surface->call_count(), 2u);
    EXPECT_EQ(surface->last_call().arg(2), game::function_address<probe_entry_push_layered_biased>);
    // The argument is recorded as a raw register word, so the float is compared by its bits.
    EXPECT_EQ(surface->last_call().arg(3), std::bit_cast<uint32_t>(2.0f));
    // The surface routine runs on both steps, but the push out runs once, only after the hit.
    ASSERT_EQ(push_out->call_count(), 1u);
    EXPECT_EQ(push_out->last_call().arg(2), game::function_address<removal_routine_empty>);
}

TEST_P(DropShadowTest, PlayerStatesPlaceTheShadowWithoutASearch) {
    record<GameObject>(kParent).set(GameObject::kind_code, game::KindCode::kPlayer);
    // With this contact bit set on a player, the shadow goes straight to the probe height at full
    // size and opacity.
    record<ObjWork>(kParentWork).set(ObjWork::contact_all, 0x200u);
    frame();
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_pos, 1), kParentY + 6.0f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 0), 1.0f);
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_scale, 1), 2.0f);
    // The parent's ground angle of 12 is taken with its sign reversed.
    EXPECT_FLOAT_EQ(shadow().get(GameObject::local_rot, 2), -12.0f);
    EXPECT_EQ(opacity(), 140);
    EXPECT_EQ(read_column->call_count(), 0u);

    // Standing off: the search starts at probe 4's height.
    record<ObjWork>(kParentWork).set(ObjWork::contact_all, 0u);
    // A closed first cell means no open cells, so the search starts at -0.5 cell: y 48 misses,
    // then y 56 meets the ground. With no open cells the opacity keeps its full 140.
    column = {0x0200, 0, 0, 0, 0};
    ground = kParentY + 6.0f;
    frame();
    EXPECT_EQ(probe_step->call_count(), 2u);  // -0.5 cell, then 0
    EXPECT_EQ(opacity(), 140);

    record<ObjWork>(kParentWork).set(ObjWork::created, 0);
    // Cleared first, so that the 1 checked below must come from this frame.
    shadow().set(GameObject::hidden, 0);
    frame();
    EXPECT_EQ(shadow().get(GameObject::hidden), 1);
    // The count is still the 2 of the frame before: a player whose created flag is 0 gets no
    // search.
    EXPECT_EQ(probe_step->call_count(), 2u);
}

// A hidden parent only hides the shadow, while a missing one makes the shadow release itself. Both
// are decided before the world position is asked for.
TEST_P(DropShadowTest, HiddenOrMissingParent) {
    record<GameObject>(kParent).set(GameObject::hidden, 1);
    frame();
    EXPECT_EQ(shadow().get(GameObject::hidden), 1);
    EXPECT_EQ(world->call_count(), 0u);

    FakeFunction& release = replace<object_tree_release>("release subtree");
    shadow().set(GameObject::parent, 0u);
    frame();
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kShadow);
    EXPECT_EQ(world->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropShadowTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
