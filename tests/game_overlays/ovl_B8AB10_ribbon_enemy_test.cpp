// The ribbon-bodied creature at its link address and elsewhere: its strip
// mesh and display lists, the deformations, hits, states and defeat.
#include <cmath>
#include <map>
#include <set>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/ribbon_bodied_creature.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using Data = game::RibbonBodiedOverlay;
using Mesh = game::RibbonMesh;
using Shape = game::RibbonShape;
using Work = game::RibbonBodiedWork;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xB8AB10, kLink = 0x8042A8A0;

// The overlay's own code runs on hand-made records at fixed addresses, with the heap, sine, sound,
// view and player search replaced by fakes. Tables and tuning values in the overlay's data are
// overwritten with small numbers, so the expected results can be worked out by hand.
class RibbonTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObj = 0x80300000, kWork = 0x80302000, kGfx = 0x80303000, kKind = 0x80304000;
    static constexpr uint32_t kChild = 0x80306000, kPlayer = 0x80307000, kOther = 0x80308000;
    static constexpr uint32_t kProbes = 0x80309000, kHeader = 0x80309100;
    static constexpr uint32_t kDescs = 0x80340000, kEntries = 0x80341000, kTexture = 0x80380000;
    static constexpr uint32_t kHeap = 0x80500000;

    void SetUp() override {
        // The overlay has to be in memory before the writes below, since they go into its data and
        // loading afterwards would undo them.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // Each state gets its own made-up routine address, so a test can tell from state_routine
        // alone which state was entered. Those addresses are compared and not run. Motions and
        // entries can share one record each.
        for (uint32_t s = 0; s < 10; s++) {
            data_word(Data::kStateRoutines + 4 * s, state_routine(s));
            data_word(Data::kMotions + 4 * s, kDescs);
            data_word(Data::kEntries + 4 * s, kEntries);
        }
        // Two strips: 3 and 2 texture rows, one row each of 2 and 1 quads.
        const std::pair<uint32_t, uint32_t> tables[] = {{Data::kStripRows, 3}, {Data::kStripRows + 4, 2},
                                                        {Data::kRowCounts, 1}, {Data::kRowCounts + 4, 1},
                                                        {Data::kRowQuads, 2},  {Data::kRowQuads + 4, 1}};
        for (const auto& [offset, v] : tables) data_word(offset, v);
        // Three quads of two triangles need 18 indices. The pattern i % 6 gives each quad the
        // triangles (0, 1, 2) and (3, 4, 5), which the display list test looks for.
        for (uint32_t i = 0; i < 18; i++) data_word(Data::kTriangles + 4 * i, i % 6);
        // Apart from the shrink limit, these values are exact in binary, so results built from
        // them can be compared with EXPECT_EQ. The limit of 0.3 is a threshold and is not part of
        // a result.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kWaveSpeed, 0.5f},       {Data::kWaveSpeedDecay, 0.5f}, {Data::kHurtDamping, 0.5f},
            {Data::kWobbleDecay, 0.75f},    {Data::kShrinkStep, 0.25f},    {Data::kShrinkLimit, 0.3f},
            {Data::kApproachDamping, 0.5f}, {Data::kEffectDepth, 4.0f},    {Data::kEffectScale, 1.5f},
            {Data::kSteerFar, 3.0f},        {Data::kSteerNear, 1.0f},      {Data::kSteerBrake, 0.5f},
            {Data::kSteerRise, 0.25f},      {Data::kSteerRiseLimit, 2.0f}};
        for (const auto& [offset, v] : floats) mem().write<float>(base() + offset, v);
        // The x and y scales differ on purpose: the build test can then see which of them reaches
        // the mesh. The screen position is used by the sound test.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kKind)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::height, int16_t{20})
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 50);
        // This colour returns as the word 0x11223344 in the display lists.
        record<game::ObjGfx>(kGfx).set(game::ObjGfx::prim_colour, {0x11, 0x22, 0x33, 0x44});
        make<game::ObjKindDesc>(kKind).set(game::ObjKindDesc::images, kTexture);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        make<GameObject>(kChild);
        make<GameObject>(kPlayer);
        make<GameObject>(kOther);
        // A heap that only moves forward, so no address is handed out twice. Each block is
        // recorded with the size asked for, while the next address is rounded up to 16: a request
        // of 280 bytes is recorded as 280 and moves next_block by 288. With fail_after at n, n
        // requests succeed and later ones return 0; a negative value means no failure.
        alloc = &replace<heap_alloc>("heap allocate").does([this](uint8_t*, zadove_context* ctx) {
            if (fail_after >= 0 && int(allocated.size()) >= fail_after) {
                ctx->r2 = 0;
                return;
            }
            const uint32_t at = next_block;
            next_block += (uint32_t(ctx->r4) + 15) & ~15u;
            allocated[at] = uint32_t(ctx->r4);
            ctx->r2 = at;
        });
        // Freeing only records the call. Tests compare the addresses passed here with the keys of
        // allocated.
        freed = &replace<heap_release>("heap free");
        // The angle arrives in degrees in f12 and the result goes back in f0. The host's sine
        // stands in for the game's table, so tests compare whole-number vertices rather than raw
        // sines.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = float(std::sin(double(zadove_freg(ctx, 12).fl) * M_PI / 180.0));
        });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = float(std::cos(double(zadove_freg(ctx, 12).fl) * M_PI / 180.0));
        });
        pan = &replace<sound_args_pan>("pan").returns(0x800F95B0);
        sound = &replace<sound_request_effect>("sound");
        framing_near = &replace<view_nearest_set>("nearest framing");
        framing_far = &replace<view_farthest_set>("farthest framing");
        // A player is found by default. Tests for the case without one switch this to return 0.
        player = &replace<player_find>("player").returns(kPlayer);
    }
    uint32_t base() const { return GetParam(); }
    void data_word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base() + offset, v); }
    static uint32_t state_routine(uint32_t s) { return 0x80407000 + 4 * s; }

    // The creature's work and mesh as the build leaves them.
    uint32_t build() {
        // The mesh build is called directly, without the init, so there is no child, no copy of
        // the rest shape and no state entered. The result is 0 when the build failed.
        make<Work>(kWork).set(Work::facing, 1);
        put(kObj, GameObject::work, kWork);
        caller.call(ribbon_enemy_mesh_build, kObj, kWork, 64u, 2u, base() + Data::kStripRows, base() + Data::kRowCounts,
                    base() + Data::kRowQuads, 2u, base() + Data::kTriangles);
        return get(kWork, Work::mesh);
    }
    // A vertex is 16 bytes: x and y at 0 and 2, texture coordinates at 8 and 10, colour bytes from
    // 12. Even indices are the left side of the body, odd ones the right.
    uint32_t vtx(uint32_t mesh, uint32_t b, uint32_t i) { return get(mesh, Mesh::vertices[b]) + 16 * i; }
    int16_t vx(uint32_t mesh, uint32_t b, uint32_t i) { return mem().read<int16_t>(vtx(mesh, b, i)); }
    int16_t vy(uint32_t mesh, uint32_t b, uint32_t i) { return mem().read<int16_t>(vtx(mesh, b, i) + 2); }

    uint32_t next_block = kHeap;
    int fail_after = -1;
    std::map<uint32_t, uint32_t> allocated;
    FakeFunction *alloc = nullptr, *freed = nullptr, *pan = nullptr, *sound = nullptr, *player = nullptr;
    FakeFunction *framing_near = nullptr, *framing_far = nullptr;
};

TEST_P(RibbonTest, EntryAnswersTheInit) {
    EXPECT_EQ(call_u32(ribbon_enemy_entry, 0x40B5u), base() + Data::kInit);
    EXPECT_EQ(game::address_of<ribbon_enemy_init>(), base() + Data::kInit);
}

TEST_P(RibbonTest, BuildMakesTheVerticesOfBothBuffersFromTheTables) {
    const uint32_t mesh = build();
    ASSERT_NE(mesh, 0u);
    // 3 quads in all over 2 strips: 2 x (3 + 1) + 2 vertices.
    EXPECT_EQ(get(mesh, Mesh::vertex_count), 10);
    // The scale moves from the object into the mesh: the vertices are already multiplied by 2, so
    // the object's own scales go back to 1 and the body is not scaled a second time. The y scale
    // of 3 is not used; heights are multiplied by 2 as well, -10 becoming -20.
    EXPECT_EQ(get(mesh, Mesh::scale), 2.0f);
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 1.0f);
    // Both buffers are ready but none has been flipped yet, so next and drawn both name buffer 0.
    EXPECT_EQ(std::tuple(get(mesh, Mesh::next), get(mesh, Mesh::drawn), get(mesh, Mesh::buffers)), std::tuple(0, 0, 2));
    // Strip 0 from y0 = -10 over 3 rows in 2 quads: y = -10, -9, -7; strip 1
    // from -7 over 2 rows in one quad: -7, -5. Scaled by 2.
    const int16_t ys[] = {-20, -18, -14, -14, -10};
    // A texture row counts 64 here. Strip 0 has its edges at rows 0, 1 and 3, giving 0, 64 and
    // 192; strip 1 starts again at 0 and ends at row 2, giving 128.
    const int16_t ts[] = {0, 64, 192, 0, 128};
    // Both buffers have to start out alike, because either may be the one written or drawn after a
    // flip.
    for (uint32_t b = 0; b < 2; b++) {
        for (uint32_t p = 0; p < 5; p++) {
            SCOPED_TRACE(testing::Message() << b << " " << p);
            EXPECT_EQ(vx(mesh, b, 2 * p), -64);
            EXPECT_EQ(vx(mesh, b, 2 * p + 1), 64);
            EXPECT_EQ(vy(mesh, b, 2 * p), ys[p]);
            EXPECT_EQ(mem().read<int16_t>(vtx(mesh, b, 2 * p + 1) + 8), 64 * 64);
            EXPECT_EQ(mem().read<int16_t>(vtx(mesh, b, 2 * p) + 10), ts[p]);
            EXPECT_EQ(mem().read<uint32_t>(vtx(mesh, b, 2 * p) + 12), 0xFFFFFFFFu);
        }
    }
    const uint32_t rest = get(mesh, Mesh::rest);
    // The rest shape keeps its coordinates as 32-bit words in one array per axis, already scaled.
    // Vertex 4 is the left end of strip 0's last edge, at -14, and vertex 9 the right end of the
    // last edge, at 64.
    EXPECT_EQ(mem().read<int32_t>(get(rest, Shape::coords[1]) + 4 * 4), -14);
    EXPECT_EQ(mem().read<int32_t>(get(rest, Shape::coords[0]) + 4 * 9), 64);
}

TEST_P(RibbonTest, DisplayListLoadsEachStripsTextureAndDrawsItsRows) {
    const uint32_t mesh = build();
    ASSERT_NE(mesh, 0u);
    for (uint32_t b = 0; b < 2; b++) {
        SCOPED_TRACE(b);
        const uint32_t list = get(mesh, Mesh::lists[b]);
        // The list's block holds L + 1 commands: 8 + (7 + 2*2 + 3) + (7 + 2 + 3) = 34.
        EXPECT_EQ(allocated[list], 35u * 8);
        // The list uses 31 of the 35 commands it has room for: 8 of setup, 12 for strip 0, 10 for
        // strip 1 and the end command.
        const auto dl = display_list(list, list + 31 * 8);
        ASSERT_EQ(dl.size(), 31u);
        EXPECT_EQ(dl[0], std::pair(0xE7000000u, 0u));
        EXPECT_EQ(dl[5], std::pair(0xFA000000u, 0x11223344u));
        EXPECT_EQ(dl[7], std::pair(0xBB000001u, 0x80008000u));
        EXPECT_EQ(dl[8], std::pair(0xFD900000u, kTexture));
        // 4 rows of 64 texels: ((256 + 1) >> 1) - 1 = 127; dxt 256.
        EXPECT_EQ(dl[11], std::pair(0xF3000000u, 0x07000000u | 127u << 12 | 256u));
        // A row of 64 one-byte texels is 8 words of 8 bytes, hence 8 in the line field.
        EXPECT_EQ(dl[13], std::pair(0xF5880000u | 8u << 9, 0u));
        // The tile size is in quarter texels: 252 is 63 * 4 and 12 is 3 * 4, so the tile is 64 by
        // 4.
        EXPECT_EQ(dl[14], std::pair(0xF2000000u, 252u << 12 | 12u));
        // Six vertices for three edges, with a byte length of 6 * 16 - 1 = 95. Each buffer's list
        // names its own vertices, which is why there are two lists.
        EXPECT_EQ(dl[15], std::pair(0x04000000u | 6u << 10 | 95u, vtx(mesh, b, 0)));
        // Triangle indices are doubled in the command: (0, 1, 2) becomes 0, 2, 4, and (3, 4, 5)
        // further down becomes 6, 8, 10.
        EXPECT_EQ(dl[16], std::pair(0xBF000000u, 0u << 16 | 2u << 8 | 4u));
        EXPECT_EQ(dl[19], std::pair(0xBF000000u, 6u << 16 | 8u << 8 | 10u));
        EXPECT_EQ(dl[20], std::pair(0xFD900000u, kTexture + 64 * 3)) << "the strips share a texture row";
        // Strip 1 has 2 rows and loads 3: 192 texels, ((192 + 1) >> 1) - 1 = 95.
        EXPECT_EQ(dl[23], std::pair(0xF3000000u, 0x07000000u | 95u << 12 | 256u));
        // Strip 1 starts at vertex 6, with its own copy of the edge it shares with strip 0. Four
        // vertices give 4 * 16 - 1 = 63.
        EXPECT_EQ(dl[27], std::pair(0x04000000u | 4u << 10 | 63u, vtx(mesh, b, 6)));
        EXPECT_EQ(dl[30], std::pair(0xB8000000u, 0u));
    }
}

TEST_P(RibbonTest, BuildWithoutMemoryGivesBackWhatItHadAndInitDestroys) {
    // The build is cut off at its first allocation, after three and after six, so that the
    // clean-up is tried with nothing, some and more of the blocks in hand.
    for (int fail : {0, 3, 6}) {
        SCOPED_TRACE(fail);
        // fail_after is compared with the size of this map, so it has to be emptied for each round
        // to count from zero.
        allocated.clear();
        fail_after = fail;
        const size_t frees = freed->call_count();
        EXPECT_EQ(build(), 0u);
        // Everything had (non-zero) is given back.
        std::set<uint32_t> given;
        for (size_t i = frees; i < freed->call_count(); i++) given.insert(freed->calls()[i].arg(0));
        // The order of the frees does not matter here, only that each block handed out comes back.
        for (const auto& [at, size] : allocated) EXPECT_TRUE(given.count(at)) << std::hex << at;
    }
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<object_draw_type_change>("draw type");
    replace<object_work_alloc>("work").returns(kWork);
    fail_after = 0;
    // The work area is not assumed to be zeroed. A stale pointer left here would be passed to the
    // heap by the release, so the init has to clear it even when the mesh fails.
    put(kWork, Work::rest_copy, 0x80123456u);  // what the work area held before
    caller.call(ribbon_enemy_init, kObj);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kWork, Work::rest_copy), 0u) << "nothing for the release to free";
    // Without a work area there is nothing to build on, and the init destroys the object in this
    // case too.
    replace<object_work_alloc>("work").returns(0);
    caller.call(ribbon_enemy_init, kObj);
    EXPECT_EQ(destroy.call_count(), 2u);
}

TEST_P(RibbonTest, InitSetsUpStateMeshChildAndView) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<object_draw_type_change>("draw type");
    replace<random_next>("random").returns(0x1234);
    replace<kind_free_instance_number>("instance").returns(0x55);
    replace<object_create>("create").returns(kChild);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& view = replace<view_second_object_set>("view object");
    // All ten low bits start set, so the check below shows that they are replaced by the instance
    // number 0x55 and not merely combined with it, while the upper bits 0x1C00 stay.
    put(kChild, GameObject::id_low, uint16_t{0x1C00 | 0x3FF});
    put(kObj, GameObject::local_pos[0], 400.0f);
    put(kObj, GameObject::local_pos[1], 30.0f);
    caller.call(ribbon_enemy_init, kObj);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<ribbon_enemy_draw>());
    EXPECT_EQ(get(kObj, GameObject::hit_points), 3);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(0));
    EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<ribbon_enemy_work_release>());
    // The random draw 0x1234 leaves 0x34 = 52, which lies in the wave's range of 0 to 72.
    EXPECT_EQ(get(kWork, Work::wave_phase), 0x34);
    EXPECT_EQ(get(kWork, Work::facing), 1);
    // Home lies 288 to the left of the spawn point, 400 - 288 = 112, at the same height.
    EXPECT_EQ(get(kWork, Work::home_x), 112.0f);
    EXPECT_EQ(get(kWork, Work::home_y), 30.0f);
    const uint32_t mesh = get(kWork, Work::mesh), copy = get(kWork, Work::rest_copy);
    ASSERT_NE(copy, 0u);
    // The copy has arrays of its own but the same contents: vertex 4's height is compared, 4 * 4 =
    // 16 bytes in.
    EXPECT_EQ(mem().read<int32_t>(get(copy, Shape::coords[1]) + 16),
              mem().read<int32_t>(get(get(mesh, Mesh::rest), Shape::coords[1]) + 16));
    // The build leaves the vertices white; the init recolours them to the resting grey, 160 in
    // each colour byte. Buffer 1 is looked at, so the recolouring has to reach both buffers.
    EXPECT_EQ(mem().read<uint32_t>(vtx(mesh, 1, 3) + 12), 0xA0A0A0FFu);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<ribbon_enemy_contact>());
    EXPECT_EQ(get(kWork, Work::child), kChild);
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x1C55u);
    EXPECT_EQ(attach.last_call().arg(1), kChild);
    // The child is placed relative to its parent: these are fixed local offsets, not derived from
    // 400 and 30.
    EXPECT_EQ(get(kChild, GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(kChild, GameObject::local_pos[1]), -80.0f);
    EXPECT_EQ(view.last_call().arg(0), kObj);
    EXPECT_EQ(framing_near->last_call().f12, 250.0f);

    // The release frees every block the creature had.
    const size_t frees = freed->call_count();
    // The release gets only the work area, so everything it frees has to be reachable from there:
    // the mesh with its buffers, lists and rest shape, and the copy.
    caller.call(ribbon_enemy_work_release, kWork);
    std::set<uint32_t> given;
    for (size_t i = frees; i < freed->call_count(); i++) given.insert(freed->calls()[i].arg(0));
    for (const auto& [at, size] : allocated) EXPECT_TRUE(given.count(at)) << std::hex << at;
}

TEST_P(RibbonTest, FlipAlternatesAndDrawCallsTheDrawnList) {
    const uint32_t mesh = build();
    constexpr uint32_t kContext = 0x80390000, kCursor = 0x80391000;
    // The context keeps its write cursor at offset 8.
    put(kContext, game::Field<uint32_t>{8}, kCursor);
    // A flip makes the buffer just written the drawn one and hands out the other for writing.
    // Starting from next = 0, three flips draw 0, 1 and 0, and the two fields differ after each.
    for (int32_t expect_drawn : {0, 1, 0}) {
        caller.call(ribbon_enemy_mesh_flip, mesh);
        EXPECT_EQ(get(mesh, Mesh::drawn), expect_drawn);
        EXPECT_EQ(get(mesh, Mesh::next), 1 - expect_drawn);
    }
    caller.call(ribbon_enemy_draw, kContext, kObj);
    // One 8-byte command is written, a call of the drawn buffer's list, and the cursor moves on by
    // that much.
    EXPECT_EQ(mem().read<uint32_t>(kCursor), 0x06000000u);
    EXPECT_EQ(mem().read<uint32_t>(kCursor + 4), get(mesh, Mesh::lists[0]));
    EXPECT_EQ(get(kContext, game::Field<uint32_t>{8}), kCursor + 8);
}

TEST_P(RibbonTest, LeanBendsByTheSpeedForwardUpToFiveBackwardHalf) {
    build();
    // The bend is replaced, so only the step chosen by the lean is seen.
    FakeFunction& bend = replace<ribbon_enemy_bend>("bend");
    struct Case {
        float speed;
        int32_t facing;
        float step;
    };
    // With facing 0 a positive speed is halved and held at 5 (12 would give 6), and a negative one
    // is divided by four (-4 gives -1). Facing 1 reverses the sign first: 4 gives -1, and -20
    // gives 10, held at 5.
    const Case cases[] = {{12.0f, 0, 5.0f}, {-4.0f, 0, -1.0f}, {4.0f, 0, 2.0f}, {4.0f, 1, -1.0f}, {-20.0f, 1, 5.0f}};
    for (const Case& c : cases) {
        put(kObj, GameObject::velocity[0], c.speed);
        put(kWork, Work::facing, c.facing);
        caller.call(ribbon_enemy_lean, kObj);
        // The step is passed as float bits in an integer register, so it has to be reinterpreted
        // and not converted.
        EXPECT_EQ(std::bit_cast<float>(bend.last_call().arg(1)), c.step) << c.speed << " " << c.facing;
    }
}

TEST_P(RibbonTest, BendWithoutAStepKeepsTheLowestPairsOnALine) {
    // A mesh of 16 vertices: pairs at y = 0, 4, ... 28, half width 6.
    const uint32_t mesh = 0x80700000, shape = 0x80701000;
    make<Work>(kWork).set(Work::mesh, mesh);
    put(kObj, GameObject::work, kWork);
    // The mesh is made by hand because the one from build() has 10 vertices, too few for the bend.
    make<Mesh>(mesh).set(Mesh::rest, shape).set(Mesh::vertices, 0, 0x80702000u).set(Mesh::vertex_count, 16);
    for (uint32_t c = 0; c < 3; c++) put(shape, Shape::coords[c], 0x80703000u + 0x100 * c);
    for (uint32_t i = 0; i < 16; i++) {
        mem().write<int32_t>(0x80703000 + 4 * i, i % 2 ? 6 : -6);
        mem().write<int32_t>(0x80703100 + 4 * i, int32_t(4 * (i / 2)));
    }
    caller.call(ribbon_enemy_bend, kObj, 0.0f);
    // From vertex 14's height (28) down by 4 a link.
    for (uint32_t k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        const uint32_t left = 10 - 2 * k;
        EXPECT_EQ(vx(mesh, 0, left), -6);
        EXPECT_EQ(vx(mesh, 0, left + 1), 6);
        EXPECT_EQ(vy(mesh, 0, left), int16_t(24 - 4 * k));
    }
    // A step of 90: the first link turns flat, the next folds back.
    caller.call(ribbon_enemy_bend, kObj, 90.0f);
    // The first link runs sideways from (0, 28) to (4, 28). The pair's half width of 6 now stands
    // upright about that point, giving 28 - 6 = 22 for the left vertex and 28 + 6 = 34 for the
    // right.
    EXPECT_EQ(vx(mesh, 0, 10), 4);
    EXPECT_EQ(vy(mesh, 0, 10), 22);
    EXPECT_EQ(vy(mesh, 0, 11), 34);
    // A mesh too small for the bend's fifteen vertices is left alone.
    put(mesh, Mesh::vertex_count, 14);
    caller.call(ribbon_enemy_bend, kObj, 0.0f);
    // A bend with step 0 would have put this vertex back to -6, so 4 shows that nothing was
    // written.
    EXPECT_EQ(vx(mesh, 0, 10), 4);
}

TEST_P(RibbonTest, WavePhaseRunsToSeventyTwoThenStartsAgain) {
    const uint32_t mesh = build();
    struct Case {
        int32_t before, after;
    };
    // The phase takes 73 values: 72 is still reached, and the frame after it starts again at 0.
    for (const Case& c : {Case{0, 1}, Case{71, 72}, Case{72, 0}}) {
        put(kWork, Work::wave_phase, c.before);
        caller.call(ribbon_enemy_wave, kObj);
        EXPECT_EQ(get(kWork, Work::wave_phase), c.after);
    }
    // With 10 vertices nothing above vertex 16 moves.
    EXPECT_EQ(vx(mesh, 0, 9), 64);
}

TEST_P(RibbonTest, ThreeHitsHurtTwiceThenDefeat) {
    put(kObj, GameObject::hit_points, 3);
    make<Work>(kWork).set(Work::facing, 1);
    put(kObj, GameObject::work, kWork);
    const uint32_t expect[] = {4, 4, 5};
    for (uint32_t hit = 0; hit < 3; hit++) {
        SCOPED_TRACE(hit);
        // The state is set back to following before each hit, since a creature still in state 4 or
        // 5 would ignore it. The count is set to 9 to show that entering a state clears it.
        put(kObj, GameObject::sub_state, uint8_t{6});
        put(kObj, GameObject::kind_word, 9);
        caller.call(ribbon_enemy_take_hit, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), expect[hit]);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(expect[hit]));
        // The motion index of the new state is the facing from the work area, here 1.
        EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        EXPECT_EQ(get(kWork, Work::wobble), 10.0f);
    }
    EXPECT_EQ(framing_near->last_call().f12, 500.0f);
    EXPECT_EQ(framing_far->last_call().f12, 500.0f);
    // The framing is changed by the third hit alone; the two hurting hits leave the view as it
    // was.
    EXPECT_EQ(framing_near->call_count(), 1u);
    EXPECT_EQ(sound->calls()[0].arg(0), 529u);
    EXPECT_EQ(sound->calls()[1].arg(0), 633u);
    // While hurt or defeated hits are ignored.
    caller.call(ribbon_enemy_take_hit, kObj);
    // The creature is still in state 5 from the last hit. The count stays at 0 and does not go
    // below it.
    EXPECT_EQ(get(kObj, GameObject::hit_points), 0);
}

TEST_P(RibbonTest, OnlyAStrikingObjectInItsModeHits) {
    make<Work>(kWork);
    put(kObj, GameObject::work, kWork);
    FakeFunction& hit = replace<ribbon_enemy_take_hit>("hit reaction");
    constexpr uint32_t kMessage = 0x80395000;
    FakeFunction& message = fake(kMessage, "message routine");
    put(kOther, GameObject::message_routine, kMessage);
    put(kObj, GameObject::world_pos[0], 100.0f);
    struct Case {
        uint16_t kind;
        uint8_t mode;
        float x, push;
    };
    // The kind code and the mode both have to match; the last two cases each miss one. The striker
    // is pushed away from the creature at x = 100: from 50 to the left with -1, from 150 to the
    // right with +1.
    const Case cases[] = {{0x4002, 104, 50.0f, -1.0f},
                          {0x4002, 104, 150.0f, 1.0f},
                          {0x4002, 103, 50.0f, 0.0f},
                          {0x4001, 104, 50.0f, 0.0f}};
    for (const Case& c : cases) {
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::world_pos[0], c.x);
        put(kOther, GameObject::velocity[0], 0.0f);
        put(kOther, GameObject::sub_state, uint8_t{0});
        const size_t hits = hit.call_count();
        caller.call(ribbon_enemy_contact, kObj, kOther);
        // A push of 0 marks the cases that are not hits.
        const bool hits_it = c.push != 0.0f;
        EXPECT_EQ(hit.call_count(), hits + hits_it);
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.push);
        EXPECT_EQ(get(kOther, GameObject::sub_state), hits_it ? 1u : 0u);
    }
    // A striker is told through its own message routine, once for each of the two hits, with 1 as
    // the message argument.
    EXPECT_EQ(message.call_count(), 2u);
    EXPECT_EQ(message.last_call().arg(1), 1u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 80u);
}

TEST_P(RibbonTest, HurtBodyFlashesEveryFourFramesForTheFirstFiftyOne) {
    const uint32_t mesh = build();
    replace<ribbon_enemy_rewrite_list>("list rewrite");
    put(kWork, Work::child, kChild);
    put(kChild, GameObject::sub_state, uint8_t{3});
    for (int32_t n = 0; n < 60; n++) {
        put(kObj, GameObject::kind_word, n);
        // The routine flips the mesh itself, so next has to be read again after each call.
        caller.call(ribbon_enemy_hurt_body, kObj, 56u);
        // The colours go to the buffer the flip made next.
        const uint32_t b = U32(get(mesh, Mesh::next));
        // Bit 2 of the count is set for four frames in eight: 4 to 7, 12 to 15 and so on up to 44
        // to 47. Frames 52 to 55 have the bit too but lie past the limit of 50, so they show the
        // resting colour.
        const bool flash = n <= 50 && (n & 4) != 0;
        EXPECT_EQ(mem().read<uint8_t>(vtx(mesh, b, 5) + 14), flash ? 128u : 160u) << n;
        EXPECT_EQ(mem().read<uint8_t>(vtx(mesh, b, 5) + 12), flash ? 255u : 160u) << n;
    }
    EXPECT_EQ(get(kChild, GameObject::sub_state), 0u);
    // Without a child nothing is written for it.
    put(kWork, Work::child, 0u);
    // With a child pointer of 0 the call has to come through without writing a sub-state through
    // it.
    caller.call(ribbon_enemy_hurt_body, kObj, 56u);
}

TEST_P(RibbonTest, ApproachPlacesTheChildOnlyWhenThereIsOne) {
    build();
    FakeFunction& steer = replace<ribbon_enemy_steer>("steer");
    replace<ribbon_enemy_rewrite_list>("list rewrite");
    replace<object_mirror_flag>("mirrored").returns(1);
    // Frame 7 with a count of 3 brings the approach to its end, so a single call both damps the
    // speed and enters state 2.
    put(kObj, GameObject::frame_id, uint16_t{7});
    put(kObj, GameObject::velocity[0], 4.0f);
    put(kObj, GameObject::velocity[1], -2.0f);
    put(kWork, Work::child, kChild);
    put(kObj, GameObject::kind_word, 3);
    caller.call(ribbon_enemy_state_approach, kObj);
    // The steering is replaced, so the speeds below change by the damping of 0.5 alone: 4 becomes
    // 2 and -2 becomes -1.
    EXPECT_EQ(steer.last_call().arg(1), GameObject::world_pos.at(kPlayer));
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 2.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), -1.0f);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(2));
    EXPECT_EQ(get(kChild, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kChild, GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(kChild, GameObject::local_pos[1]), -80.0f);

    // No child, no player: home, and still state 2.
    put(kWork, Work::child, 0u);
    player->returns(0);
    // The first call entered a new state, so the count and the state routine are set again before
    // the second.
    put(kObj, GameObject::kind_word, 3);
    put(kObj, GameObject::state_routine, 0u);
    caller.call(ribbon_enemy_state_approach, kObj);
    // The address of home_x is passed as the target point; home_y has to follow it directly in the
    // work area, since the steering reads two floats from there.
    EXPECT_EQ(steer.last_call().arg(1), Work::home_x.at(kWork));
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(2));
}

TEST_P(RibbonTest, WalkInMovesFor482FramesAndBeginsThePlayAfter636) {
    build();
    FakeFunction& event = replace<sound_request_event>("sound event");
    FakeFunction& start = replace<sound_request_table_start_free>("table sound").returns(4);
    replace<stage_trigger_hook_call>("stage hook");
    replace<sound_request_table_busy>("table sound busy").returns(1);
    FakeFunction& stop = replace<sound_request_table_stop>("stop table sound");
    FakeFunction& shared = replace<shared_state_request_scripted_end>("player shared state");
    FakeFunction& lock = replace<view_lock_set>("view lock");
    // The low byte of the draw, r, gives the aim as 2r - 256. Here r is 0, so the aim is -256, the
    // far end of its range.
    replace<random_next>("random").returns(0x100);
    put(kObj, GameObject::local_pos[0], 500.0f);
    for (int32_t n = 1; n <= 637; n++) caller.call(ribbon_enemy_state_walk_in, kObj);
    // 482 frames of half a unit are 241; the remaining calls do not move the creature.
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 500.0f - 241.0f);
    ASSERT_EQ(event.call_count(), 2u);
    EXPECT_EQ(event.calls()[0].arg(0), 27u);
    EXPECT_EQ(event.calls()[1].arg(0), 28u);
    EXPECT_EQ(start.last_call().arg(0), 104u);
    // The stop gets the 4 that starting the table sound returned, so the walk-in has to keep that
    // handle over the frames in between.
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
    EXPECT_EQ(shared.last_call().arg(0), kPlayer);
    EXPECT_EQ(lock.last_call().arg(0), 1u);
    // The last call ends the walk-in: it locks the view, enters state 6 with a fresh aim and
    // clears the count.
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kWork, Work::aim_x), -256.0f);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(6));
    EXPECT_EQ(get(game::GameGlobals::kAddress, game::GameGlobals::transition_end), 1u);
}

TEST_P(RibbonTest, DefeatFlashesThenTellsTheStageThenShrinksAway) {
    build();
    replace<ribbon_enemy_rewrite_list>("list rewrite");
    replace<sound_request_event>("sound event");
    FakeFunction& lock = replace<view_lock_set>("view lock");
    FakeFunction& release = replace<object_tree_restore_and_release>("release subtree");
    put(kObj, GameObject::kind_word, 120);
    // No defeat hook set: the stage is not told.
    caller.call(ribbon_enemy_state_defeat_flash, kObj);
    // The waiting and shrinking routines are set by their own addresses and not taken from the
    // state table, so they are compared with address_of.
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<ribbon_enemy_state_defeat_wait>());
    EXPECT_EQ(lock.last_call().arg(0), 0u);
    constexpr uint32_t kHook = 0x80396000;
    FakeFunction& hook = fake(kHook, "defeat hook");
    put(game::GameGlobals::kAddress, game::GameGlobals::pan_event_hook, kHook);
    // The first call advanced the count, so it is put back to 120 to run the same last frame
    // again, this time with a hook.
    put(kObj, GameObject::kind_word, 120);
    caller.call(ribbon_enemy_state_defeat_flash, kObj);
    EXPECT_EQ(hook.last_call().arg(0), kObj);
    EXPECT_EQ(hook.last_call().arg(1), 1u);
    EXPECT_EQ(get(kObj, GameObject::run_level), 1u);

    // From 298 the first call still waits and the second moves on to the shrinking.
    put(kObj, GameObject::kind_word, 298);
    caller.call(ribbon_enemy_state_defeat_wait, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<ribbon_enemy_state_defeat_wait>());
    caller.call(ribbon_enemy_state_defeat_wait, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<ribbon_enemy_state_shrink>());

    put(kObj, GameObject::local_scale[0], 1.0f);
    put(kObj, GameObject::local_scale[1], 1.0f);
    int frames = 0;
    // The frame limit ends the loop if the release is never called, so the count below fails
    // instead of the test hanging.
    while (release.call_count() == 0 && frames < 10) {
        caller.call(ribbon_enemy_state_shrink, kObj);
        frames++;
    }
    EXPECT_EQ(frames, 3) << "1.0 less 0.25 a frame passes below 0.3 on the third";
}

TEST_P(RibbonTest, FollowTurnsAfter150FramesWhenThePlayerIsBehind) {
    build();
    FakeFunction& steer = replace<ribbon_enemy_steer>("steer");
    put(kObj, GameObject::world_pos[0], 100.0f);
    struct Case {
        int32_t frames, facing;
        float player_x;
        bool turns;
        uint32_t direction;
    };
    // The count is tested before it is raised: 149 does not turn, 150 does. With facing 1 a player
    // at 50 is behind the creature at 100, with facing 0 a player at 150 is.
    const Case cases[] = {{149, 1, 50.0f, false, 0},
                          {150, 1, 50.0f, true, 1},
                          {150, 1, 150.0f, false, 0},
                          {150, 0, 150.0f, true, 0},
                          {150, 0, 50.0f, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " " << c.facing << " " << c.player_x);
        put(kObj, GameObject::kind_word, c.frames);
        put(kWork, Work::facing, c.facing);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        // Zero is no state's routine, so it still being there afterwards means that no state was
        // entered.
        put(kObj, GameObject::state_routine, 0u);
        caller.call(ribbon_enemy_state_follow, kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), c.turns ? state_routine(8) : 0u);
        if (c.turns) {
            EXPECT_EQ(get(kObj, GameObject::motion_index), int32_t(c.direction));
        }
        // Entering the turn does not clear the count; it runs on in each case.
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.frames + 1);
    }
    EXPECT_EQ(steer.last_call().arg(1), GameObject::world_pos.at(kPlayer));
    EXPECT_EQ(framing_near->last_call().f12, 250.0f);
    EXPECT_EQ(framing_far->last_call().f12, 500.0f);
}

TEST_P(RibbonTest, StandAndHurtReturnToFollowing) {
    build();
    replace<ribbon_enemy_rewrite_list>("list rewrite");
    replace<random_next>("random").returns(0x1FF);  // r = 255: aim 254
    put(kObj, GameObject::frame_id, uint16_t{0});
    put(kObj, GameObject::velocity[0], 3.0f);
    put(kObj, GameObject::kind_word, 3);
    caller.call(ribbon_enemy_state_stand, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(6));
    EXPECT_EQ(get(kWork, Work::aim_x), 254.0f);

    put(kObj, GameObject::state_routine, 0u);
    put(kObj, GameObject::velocity[0], 4.0f);
    put(kWork, Work::wobble, 8.0f);
    // The hurt state ends when it is called with a count of 120: the first call damps and raises
    // 119 to 120, the second goes back to state 6 and clears the count. The speed halves and the
    // wobble keeps three quarters, 8 * 0.75 = 6.
    put(kObj, GameObject::kind_word, 119);
    caller.call(ribbon_enemy_state_hurt, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 2.0f);
    EXPECT_EQ(get(kWork, Work::wobble), 6.0f);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 120);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    caller.call(ribbon_enemy_state_hurt, kObj);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(6));
}

TEST_P(RibbonTest, EffectNearThePlayerAndTheLouderCall) {
    constexpr uint32_t kRegistry = 0x80398000, kSlots = 0x80398100, kService = 0x80399000, kMade = 0x8039A000;
    put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
    make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
    // The effect is made by a service looked up in the registry by slot number, so the fake has to
    // sit in that slot of a list with enough capacity.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kService);
    std::array<float, 5> seen{};
    // The position and scale are passed by address, so they are copied during the call and not
    // read after it, when the caller's storage may have been reused.
    FakeFunction& service = fake(kService, "effect service").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) seen[i] = rd<float>(rdram, uint32_t(ctx->r4) + 4 * i);
        for (uint32_t i = 0; i < 2; i++) seen[3 + i] = rd<float>(rdram, uint32_t(ctx->r5) + 4 * i);
        ctx->r2 = kMade;
    });
    make<GameObject>(kMade);
    replace<random_next>("random").returns(0x1F4);  // & 0x7F = 116
    record<GameObject>(kPlayer).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
    caller.call(ribbon_enemy_effect_near_player, kObj);
    ASSERT_EQ(service.call_count(), 1u);
    EXPECT_EQ(service.last_call().arg(2), 1u);
    // The draw of 116 puts x at 10 + (116 - 64) = 62. The height is 100 more than the player's 20,
    // and the depth is 30 less the 4 set in the overlay's data.
    EXPECT_EQ(seen, (std::array<float, 5>{62.0f, 120.0f, 26.0f, 1.5f, 1.5f}));
    EXPECT_EQ(get(kMade, GameObject::view_half_w), 256);
    EXPECT_EQ(get(kMade, GameObject::view_half_h), 256);
    player->returns(0);
    caller.call(ribbon_enemy_effect_near_player, kObj);
    // Without a player there is no place for the effect, and the service is not called again.
    EXPECT_EQ(service.call_count(), 1u);

    FakeFunction& args = replace<sound_args_pan_param>("sound args").returns(0x800F95C0);
    put(kObj, GameObject::hit_points, 1);
    caller.call(ribbon_enemy_call_sound, kObj);
    EXPECT_EQ(args.last_call().arg(0), 2u);
    // This is the screen_x of 100 given to the creature in SetUp.
    EXPECT_EQ(args.last_call().arg(1), 100u);
    EXPECT_EQ(sound->last_call().arg(0), 523u);
    EXPECT_EQ(sound->last_call().arg(1), 0x800F95C0u);
}

TEST_P(RibbonTest, SteeringIsFastFarSlowNearAndBrakesClose) {
    make<Work>(kWork).set(Work::aim_x, 10.0f).set(Work::aim_y, -5.0f);
    put(kObj, GameObject::work, kWork);
    record<GameObject>(kObj).set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
    constexpr uint32_t kTarget = 0x8039B000;
    struct Case {
        float tx, ty, vx0, vx, vy;
        int32_t facing;
    };
    // Aim point = target + (10, -5); rise 0.25 of the height, within 2.
    const Case cases[] = {{400.0f, 55.0f, 0.0f, 3.0f, 0.0f, 1},
                          {-200.0f, 75.0f, 0.0f, -3.0f, 2.0f, 0},
                          {50.0f, 51.0f, 0.0f, -1.0f, -1.0f, 0},
                          {100.0f, 0.0f, 2.0f, 1.0f, -2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx);
        mem().write<float>(kTarget, c.tx);
        mem().write<float>(kTarget + 4, c.ty);
        put(kObj, GameObject::velocity[0], c.vx0);
        caller.call(ribbon_enemy_steer, kObj, kTarget);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.vx);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.vy);
        // The pose follows the side the aim point is on: 1 to the right, 0 to the left.
        EXPECT_EQ(get(kObj, GameObject::pose), c.facing);
    }
}

TEST_P(RibbonTest, RoamCallsAtOneFiftyApproachesANearPlayerFromThreeHundredAndMovesOnAtFourHundred) {
    build();
    FakeFunction& steer = replace<ribbon_enemy_steer>("steer");
    FakeFunction& random = replace<random_next>("random");
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    struct Case {
        int32_t frames;  // before this one
        bool with_player;
        float dx, dy;
        uint32_t draw;
        int32_t state;  // -1: stays
    };
    // The count is raised first, so 299 acts as frame 300. Near means less than 80 across and less
    // than 96 in height: -79 and 95 pass, 80 and -96 do not. At 400 the draw decides: 0x1FF leads
    // to state 7 and 0x1FE to state 6. Without a player the creature does not approach but still
    // moves on at 400.
    const Case cases[] = {
        {149, true, 0.0f, 0.0f, 0, -1},      {298, true, 0.0f, 0.0f, 0, -1},     {299, true, -79.0f, 95.0f, 0, 3},
        {299, true, 80.0f, 0.0f, 0, -1},     {350, true, 0.0f, -96.0f, 0, -1},   {399, true, 200.0f, 0.0f, 0x1FF, 7},
        {399, true, 200.0f, 0.0f, 0x1FE, 6}, {399, false, 0.0f, 0.0f, 0x1FE, 6}, {350, false, 0.0f, 0.0f, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " " << c.dx << " " << c.dy);
        const size_t calls = sound->call_count();
        player->returns(c.with_player ? kPlayer : 0);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.dx);
        put(kPlayer, GameObject::world_pos[1], 50.0f + c.dy);
        random.returns(c.draw);
        // The marker 7 shows whether a new aim was taken; entering state 6 does so, the other
        // outcomes leave it alone.
        put(kWork, Work::aim_x, 7.0f);
        put(kObj, GameObject::kind_word, c.frames);
        put(kObj, GameObject::state_routine, 0u);
        caller.call(ribbon_enemy_state_roam, kObj);
        EXPECT_EQ(steer.last_call().arg(1), c.with_player ? GameObject::world_pos.at(kPlayer) : Work::home_x.at(kWork));
        EXPECT_EQ(get(kObj, GameObject::state_routine), c.state < 0 ? 0u : state_routine(uint32_t(c.state)));
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.state < 0 ? c.frames + 1 : 0);
        // Following anew takes a fresh aim: r = 254 gives 252.
        EXPECT_EQ(get(kWork, Work::aim_x), c.state == 6 ? 252.0f : 7.0f);
        // The call is heard on frame 150 alone.
        EXPECT_EQ(sound->call_count(), calls + (c.frames == 149 ? 1 : 0));
    }
    EXPECT_EQ(sound->calls()[0].arg(0), 523u);
    EXPECT_EQ(framing_near->last_call().f12, 250.0f);
    EXPECT_EQ(framing_far->last_call().f12, 256.0f);
}

TEST_P(RibbonTest, TurnSlowsDownThenFacesTheOtherWayAndFollows) {
    build();
    replace<random_next>("random").returns(0x80);  // aim 0
    // These three values are used by the turning alone and are therefore set here and not in
    // SetUp.
    mem().write<float>(base() + Data::kTurnBrakeX, 0.5f);
    mem().write<float>(base() + Data::kTurnBrakeY, 0.25f);
    mem().write<float>(base() + Data::kTurnStop, 0.5f);
    for (const auto& [facing, vx] : {std::pair{1, 2.0f}, std::pair{0, -2.0f}}) {
        put(kWork, Work::facing, facing);
        put(kObj, GameObject::velocity[0], vx);
        put(kObj, GameObject::velocity[1], 4.0f);
        put(kObj, GameObject::state_routine, 0u);
        put(kObj, GameObject::kind_word, 5);
        // The speed across goes 2, 1, 0.5, 0.25. Exactly 0.5 does not count as stopped, so the
        // third call makes the turn. The same holds for -2, so it is the size of the speed that is
        // compared.
        caller.call(ribbon_enemy_state_turn, kObj);  // 1.0
        caller.call(ribbon_enemy_state_turn, kObj);  // 0.5: not below the stop speed
        // Two calls, each keeping a quarter: 4 * 0.25 * 0.25.
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 4.0f / 16.0f);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << facing;
        EXPECT_EQ(get(kWork, Work::facing), facing);
        caller.call(ribbon_enemy_state_turn, kObj);
        EXPECT_EQ(get(kWork, Work::facing), 1 - facing);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(6));
        EXPECT_EQ(get(kObj, GameObject::motion_index), 1 - facing) << "the motion of the new facing";
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        EXPECT_EQ(get(kWork, Work::aim_x), 0.0f);
    }
}

TEST_P(RibbonTest, ClosingNarrowsTheSidesColoursToTheRestingOneAndFollowsAfterSixty) {
    const uint32_t mesh = build();
    FakeFunction& colours = replace<ribbon_enemy_set_colours>("colours");
    replace<random_next>("random").returns(0x81);  // aim 2
    FakeFunction& step = fake(0x807E0400, "step");
    // The pose step is called through the object's step block, so it can be counted; the chain has
    // to point at an entry with a frame list.
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::routine, step.addr());
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::chain, kEntries);
    put(kEntries, game::ObjStateEntry::frame_ids, kEntries + 0x100);
    // Left side then right side: (fade, 160 -/+ (600 - 10 n) / 2, 160 -/+ (180 - 3 n) / 2).
    struct Case {
        int32_t n;
        uint32_t left[3], right[3];
    };
    // At n = 45 the offsets are (600 - 450) / 2 = 75 and (180 - 135) / 2 = 22, the half dropped:
    // left 85 and 138, right 235 and 182. At 60 both offsets are 0 and the sides meet at 160.
    const Case cases[] = {{45, {255, 85, 138}, {255, 235, 182}},
                          {50, {255, 110, 145}, {255, 210, 175}},
                          {60, {255, 160, 160}, {255, 160, 160}}};
    put(kObj, GameObject::kind_word, 43);
    caller.call(ribbon_enemy_state_closing, kObj);
    EXPECT_EQ(colours.call_count(), 0u) << "frame 44 keeps its colours";
    for (const Case& c : cases) {
        // The routine raises the count before using it, so it is set one lower.
        put(kObj, GameObject::kind_word, c.n - 1);
        caller.call(ribbon_enemy_state_closing, kObj);
        ASSERT_GT(colours.call_count(), 0u);
        const auto& call = colours.last_call();
        EXPECT_EQ(call.arg(0), mesh);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(call.arg(1 + i), c.left[i]) << c.n << " " << i;
            EXPECT_EQ(call.arg(4 + i), c.right[i]) << c.n << " " << i;
        }
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << c.n;
    }
    const size_t coloured = colours.call_count();
    // The last case left the count at 60. This call makes it 61, which enters state 6 without
    // another colouring.
    caller.call(ribbon_enemy_state_closing, kObj);
    EXPECT_EQ(colours.call_count(), coloured);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(6));
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kWork, Work::aim_x), 2.0f);
    // One call at frame 44, three from the cases and the last one make five.
    EXPECT_EQ(step.call_count(), 5u) << "the pose runs every frame";
}

// The second address shows that pointers into the overlay are relocated: an address fixed at link
// time would miss the data written at base().
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
