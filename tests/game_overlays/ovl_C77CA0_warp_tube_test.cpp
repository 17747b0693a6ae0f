// The warp tube at its link address and elsewhere: the inits of its two
// families, its bodies and its mouth (a tube without its work record goes),
// its tiles and vertices, the display list it draws, the contact that lets
// the player in, the states that draw the player in, hand it to the
// transition and push an arriving one out, and the mouth it hangs in front
// of itself (no mouth without an instance number or a record).
#include <bit>
#include <functional>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/warp_tube.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::StickInput;
using game::Vtx;
using game::WarpTubeWork;
using zadove::test::FakeFunction;
using Data = game::WarpTubeOverlay;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Drives the tube's overlay code one routine at a time, with the engine calls around it replaced
// by fakes that record their arguments and return fixed answers. SetUp fills the overlay's tables
// with values that differ by index, then builds a family A tube, a player and a mouth record. Most
// tests go through init(), which follows the entry to the init for the tube's kind, and then call
// frame(), which runs the state routine the tube currently stores. No object pass runs here, so
// world positions change only where a test writes them. The suite repeats at two load addresses.
constexpr uint32_t kRom = 0xC77CA0;
constexpr uint32_t kLink = 0x80530DF0;
constexpr uint32_t kTube = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300540;
constexpr uint32_t kDesc = 0x80300600, kTransition = 0x80300700, kTemplates = 0x80300800;
constexpr uint32_t kWork = 0x80310000, kPlayer = 0x80320000, kPlayerProbes = 0x80320400, kPlayerHeader = 0x80320440,
                   kPlayerY = 0x80320500, kPlayerWork = 0x80330000;
constexpr uint32_t kMouth = 0x80340000, kMouthGfx = 0x80340400;
constexpr uint32_t kContext = 0x80350000, kList = 0x80351000, kKindAt = 0x80358000;
constexpr uint32_t kTextures = 0x80200000, kPalettes = 0x80210000;
constexpr uint32_t kTransitionRoutine = 0x807E0000, kMouthState0 = 0x807E0100, kMouthState1 = 0x807E0200,
                   kHandler = 0x807E0300;
constexpr float kTubeX = 64.0f, kTubeY = 200.0f, kTubeZ = 5.0f;
// Family A measures the player with entry 4 of its probe heights, at byte 0x10, and family B with
// entry 1, at byte 4. The values differ so that a mix-up would shift the positions checked later.
constexpr float kHeightA = 12.0f, kHeightB = 3.0f;  // the player's probe heights
// The stick belongs to the game's globals and not to the overlay, so its address does not depend
// on where the overlay is loaded.
const uint32_t kStick = StickInput::y.at(GameGlobals::stick.at(GameGlobals::kAddress));

class WarpTubeTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *collect = nullptr, *read_tile = nullptr, *write_tile = nullptr,
                 *unregister = nullptr, *takeover = nullptr, *sound = nullptr, *find = nullptr, *detach = nullptr,
                 *pop = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *dispatch = nullptr,
                 *launch_a = nullptr, *launch_b = nullptr;
    // Holds the points in the order they were written, since the inits are checked for their order
    // of columns and rows as well as for the cells.
    std::vector<std::pair<float, float>> tiles_written;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t states_a[] = {
            game::address_of<warp_tube_state_idle_a>(), game::address_of<warp_tube_state_draw_in_a>(),
            game::address_of<warp_tube_state_transition>(), game::address_of<warp_tube_state_push_out_a>()};
        // Family B's table has a fake at state 2, where family A's has the shared transition
        // state.
        const uint32_t states_b[] = {game::address_of<warp_tube_state_idle_b>(),
                                     game::address_of<warp_tube_state_draw_in_b>(), kTransitionRoutine,
                                     game::address_of<warp_tube_state_push_out_b>()};
        // A value read with the wrong sub-kind shows at once, because the rows differ: sub-kind 2
        // has palette 3, box value 30, height offset 3, four tile rows and base offset 102. Each
        // row of vertex heights is 24 bytes, twelve halfwords counting up from 1000 times the row
        // number.
        for (uint32_t i = 0; i < 4; i++) {
            word(Data::kStatesA + 4 * i, states_a[i]);
            word(Data::kStatesB + 4 * i, states_b[i]);
            half(Data::kPalettes + 2 * i, static_cast<uint16_t>(i + 1));
            half(Data::kBoxValues + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
            f32(Data::kHeightOffsets + 4 * i, 1.0f + static_cast<float>(i));
            word(Data::kTileRows + 4 * i, i + 2);
            f32(Data::kBaseOffsets + 4 * i, 100.0f + static_cast<float>(i));
            half(Data::kTexturePairs + 4 * i, static_cast<uint16_t>(0x100 * i));
            half(Data::kTexturePairs + 4 * i + 2, static_cast<uint16_t>(0x100 * i + 0x40));
            for (uint32_t v = 0; v < 12; v++)
                half(Data::kVertexRows + 24 * i + 2 * v, static_cast<uint16_t>(1000 * i + v));
        }
        // Three templates of four 16-byte vertices, where each halfword encodes its own place.
        // Vertex 5 is quad 1, corner 1, so its x at byte 0 is 0x700 + 16 + 4 = 0x714 and its s at
        // byte 8 is 0x71C. A field copied from the wrong vertex or offset thus has a different
        // number in these checks.
        for (uint32_t q = 0; q < 3; q++) {
            word(Data::kQuadTemplates + 4 * q, kTemplates + 64 * q);
            for (uint32_t j = 0; j < 4; j++)
                for (uint32_t b = 0; b < 16; b += 2)
                    wr<uint16_t>(rdram(), kTemplates + 64 * q + 16 * j + b,
                                 static_cast<uint16_t>(0x700 + 16 * q + 4 * j + b));
        }
        word(Data::kMouthStates, kMouthState0);
        word(Data::kMouthStates + 4, kMouthState1);
        const std::pair<uint32_t, float> floats[] = {
            {Data::kMouthOffsets, -8.0f}, {Data::kMouthOffsets + 4, 8.0f}, {Data::kMouthDepth, -2.0f},
            {Data::kEnterDepth, -1.0f},   {Data::kPullStep, 1.5f},         {Data::kMinScale, 0.25f},
            {Data::kArrivalScale, 0.5f},  {Data::kArrivalDepth, -3.0f},    {Data::kArrivalFactor, 0.4f},
            {Data::kIdleHigh, 0.1f},      {Data::kIdleLow, -0.1f},         {Data::kExitA, 10.0f},
            {Data::kExitA + 4, 20.0f},    {Data::kExitA + 8, 30.0f},       {Data::kExitB, 40.0f},
            {Data::kExitB + 4, 50.0f},    {Data::kExitB + 8, 60.0f}};
        for (const auto& [offset, value] : floats) f32(offset, value);
        tube(0x4302);
        wr<uint8_t>(rdram(), kTransition + WarpTubeWork::kTransitionHandler, uint8_t{3});
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::mode, 1)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::base_scale, {2.0f, 4.0f, 1.0f});
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::y_offsets, kPlayerY);
        wr<float>(rdram(), kPlayerY + 4, kHeightB);
        wr<float>(rdram(), kPlayerY + 0x10, kHeightA);
        zero(kPlayerWork, 0x1400);

        alloc = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        collect = &replace<stage_room_collect_for_arrival>("collect");
        // The tile read back has bits set above the low 11, so a test can see that these survive
        // when the tube's tile number is written.
        read_tile = &replace<tile_map_read_point>("read tile").returns(0x2B07);
        // The x and y of the point arrive in the float registers f12 and f14, so they are taken
        // from the context instead of the integer arguments.
        write_tile = &replace<tile_map_write_point>("write tile").does([this](uint8_t*, zadove_context* ctx) {
            tiles_written.emplace_back(ctx->f12.fl, ctx->f14.fl);
        });
        unregister = &replace<object_category_lists_unregister>("unregister");
        takeover = &replace<shared_state_request_takeover>("takeover").returns(1);
        sound = &replace<sound_request_effect>("sound");
        find = &replace<player_find>("player").returns(kPlayer);
        detach = &replace<object_detached_add>("detach").returns(1);
        pop = &replace<pop_list_pop_if_allowed>("pop");
        instance = &replace<kind_free_instance_number>("instance").returns(600);
        create = &replace<object_create>("create").returns(kMouth);
        // Of the attachment, the fake leaves just the child count on the tube. That count is what
        // a later frame can see of the mouth, as the child slot itself is not filled.
        attach = &replace<object_child_attach>("attach").does(
            [](uint8_t* rdram, zadove_context*) { GameObject::child_count.set(rdram, kTube, int16_t{1}); });
        dispatch = &replace<view_routine_dispatch>("dispatch").returns(1);
        launch_a = &replace<shared_state_request_launch_a>("launch a").returns(1);
        launch_b = &replace<shared_state_request_launch_b>("launch b").returns(1);
        fake(kTransitionRoutine, "family B's state 2");
        fake(kMouthState0, "mouth state 0");
        fake(kMouthState1, "mouth state 1");
        // The mouth shares the tube's kind record, so both take their palettes from the same image
        // data.
        make<GameObject>(kMouth).set(GameObject::gfx, kMouthGfx).set(GameObject::kind_desc, kDesc);
        zero(kMouthGfx, 0x80);
    }

    void zero(uint32_t at, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; i += 4) wr<uint32_t>(rdram(), at + i, 0u);
    }
    void word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void half(uint32_t offset, uint16_t v) { wr<uint16_t>(rdram(), base + offset, v); }
    void f32(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Starts a tube over: record, graphics, probes, kind record and work are reset and the list of
    // written tiles is emptied, so rows within a test do not see each other's results. It must
    // come before init(), which reads the kind from the record. Local and world positions start
    // equal, as for an object without a parent.
    void tube(uint16_t kind, float x = kTubeX) {
        make<GameObject>(kTube)
            .set(GameObject::kind_code, kind)
            .set(GameObject::id_low, uint16_t{0x2000 | 0x215})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {x, kTubeY, kTubeZ})
            .set(GameObject::world_pos, {x, kTubeY, kTubeZ});
        zero(kGfx, 0x80);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::honour_lists, 1);
        // The kind record is zeroed first, as the three fields set after it lie inside it.
        zero(kDesc, ObjKindDesc::kSize);
        put(kDesc, ObjKindDesc::kind_params, kTransition);
        put(kDesc, ObjKindDesc::images, kTextures);
        put(kDesc, ObjKindDesc::image_data, kPalettes);
        zero(kWork, WarpTubeWork::kSize);
        tiles_written.clear();
    }
    void init() {
        wr<uint16_t>(rdram(), kKindAt, get(kTube, GameObject::kind_code));
        // Two calls in one line: the entry, at the very start of the overlay, gets the address of
        // the kind code and answers an init, which then runs on the tube. The entry answers 0 for
        // kinds outside its ranges, so a test must set a kind it knows before calling this.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindAt)), kTube);
    }
    // Reads the state routine afresh, so a change of state made during one frame takes effect in
    // the next.
    void frame() { caller.call_addr(get(kTube, GameObject::state_routine), kTube); }
    uint32_t vertex(uint32_t v) const { return kWork + WarpTubeWork::kVertices + Vtx::kSize * v; }
    uint32_t state_a(uint32_t s) const { return rd<uint32_t>(rdram(), base + Data::kStatesA + 4 * s); }
    uint32_t state_b(uint32_t s) const { return rd<uint32_t>(rdram(), base + Data::kStatesB + 4 * s); }
    // The player as it stands on a family A tube, its stick pushed down.
    void ready_to_enter(uint32_t bits = ObjProbeSet::kFloorContact, int16_t stick = -40) {
        put(kPlayerProbes, ObjProbeSet::contact, bits);
        // Negative is down and positive is up on this stick. Family A wants -40 with floor
        // contact, family B 40 with ceiling contact.
        wr<int16_t>(rdram(), kStick, stick);
    }
};

TEST_P(WarpTubeTest, EntryAnswersTheInitOfEachRange) {
    // The rows sit on both sides of the range ends. Family A runs from 0x4302 to 0x4394, family B
    // from 0x43C1 to 0x43EA, the mouth is the single kind 0x440B, and the bodies run from 0x440C
    // to 0x440F. Kinds in the gaps get 0, which means no init.
    const std::pair<uint16_t, uint32_t> rows[] = {{0x4301, 0u},
                                                  {0x4302, game::address_of<warp_tube_init_a>()},
                                                  {0x4394, game::address_of<warp_tube_init_a>()},
                                                  {0x4395, 0u},
                                                  {0x43C1, game::address_of<warp_tube_init_b>()},
                                                  {0x43EA, game::address_of<warp_tube_init_b>()},
                                                  {0x43EB, 0u},
                                                  {0x440A, 0u},
                                                  {0x440B, game::address_of<warp_tube_mouth_init>()},
                                                  {0x440C, game::address_of<warp_tube_body_init>()},
                                                  {0x440F, game::address_of<warp_tube_body_init>()},
                                                  {0x4410, 0u}};
    for (const auto& [kind, init] : rows) {
        wr<uint16_t>(rdram(), kKindAt, kind);
        EXPECT_EQ(call_u32(warp_tube_entry, kKindAt), init) << std::hex << kind;
    }
}

TEST_P(WarpTubeTest, FamilyAInitTakesItsSubKindsValues) {
    // The first and last kind of each sub-kind: a limit moved by one would give one of these rows
    // its neighbour's values.
    const std::pair<uint16_t, int32_t> rows[] = {{0x4302, 0}, {0x433F, 0}, {0x4340, 1}, {0x4369, 1},
                                                 {0x436A, 2}, {0x437E, 2}, {0x437F, 3}, {0x4394, 3}};
    for (const auto& [kind, n] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << kind);
        tube(kind);
        // Cleared for each row, so the 1 checked below was set by this init.
        put(game::ObjectRun::change_flag, 0);
        init();
        const auto un = static_cast<uint32_t>(n);
        EXPECT_EQ(get(kTube, GameObject::entry_variant), n);
        EXPECT_EQ(get(kTube, GameObject::frame_id), 3) << "x 64: palette entry 2";
        EXPECT_EQ(get(kHeader, ProbeHeader::box_centre[1]), 10 * (n + 1));
        EXPECT_EQ(get(kTube, GameObject::sub_state), 0);
        EXPECT_EQ(get(kTube, GameObject::state_routine), state_a(0));
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<warp_tube_contact_a>());
        // The tube moves 8 to the right, which centres it on its two 16-wide columns. The columns
        // themselves are still counted from the x it was placed at.
        EXPECT_EQ(get(kTube, GameObject::local_pos[0]), kTubeX + 8.0f);
        EXPECT_EQ(get(kTube, GameObject::local_pos[1]), kTubeY + 1.0f + static_cast<float>(n));
        // The base is measured from the height the tube was placed at, not from the one it has
        // just been moved to. Sub-kind 0 gets 200 + 100 = 300, not 301.
        EXPECT_EQ(get(kWork, WarpTubeWork::base), kTubeY + 100.0f + static_cast<float>(n));
        EXPECT_EQ(get(kWork, WarpTubeWork::transition), kTransition);
        // The tube's low id word is 0x2215; the instance number is what remains without the 0x2000
        // bit.
        EXPECT_EQ(get(kWork, WarpTubeWork::instance), 0x215);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kTubeGraphics);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<warp_tube_draw>());
        EXPECT_EQ(get(kTube, GameObject::fullness), 255);
        EXPECT_EQ(get(kTube, GameObject::hidden), 0);
        EXPECT_EQ(get(kTube, GameObject::mode), 1);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        // The templates, each vertex's y from the sub-kind's row.
        for (uint32_t v : {0u, 5u, 11u}) {
            EXPECT_EQ(get(vertex(v), Vtx::y), static_cast<int16_t>(1000 * un + v));
            EXPECT_EQ(get(vertex(v), Vtx::x), static_cast<int16_t>(0x700 + 16 * (v / 4) + 4 * (v % 4)));
            EXPECT_EQ(get(vertex(v), Vtx::s), static_cast<int16_t>(0x700 + 16 * (v / 4) + 4 * (v % 4) + 8));
        }
        // Two columns of n + 2 cells, upward from where it was placed.
        std::vector<std::pair<float, float>> expected;
        // For sub-kind 0 the cells are (64, 200), (64, 184), (80, 200), (80, 184): one column is
        // finished before the next, and a smaller y is further up.
        for (float dx : {0.0f, 16.0f})
            for (int r = 0; r < n + 2; r++) expected.emplace_back(kTubeX + dx, kTubeY - 16.0f * static_cast<float>(r));
        EXPECT_EQ(tiles_written, expected);
        // The upper five bits of the old tile are kept and the lower eleven replaced: 0x2B07
        // leaves 0x2800, and with 0x701 that makes 0x2F01.
        EXPECT_EQ(write_tile->last_call().arg(2), (0x2B07u & 0xF800) | 0x701);
    }
    EXPECT_EQ(collect->last_call().arg(0), kTube);
    EXPECT_EQ(collect->last_call().arg(1), kWork);
}

TEST_P(WarpTubeTest, ThePaletteFollowsThePlace) {
    // The palette changes every 32 units of x and starts over after four: 95.9 / 32 cuts down to
    // entry 2, which holds palette 3, while 128 gives 4, which wraps to entry 0 and palette 1.
    const std::pair<float, uint16_t> rows[] = {{0.0f, 1}, {32.0f, 2}, {95.9f, 3}, {96.0f, 4}, {128.0f, 1}};
    for (const auto& [x, palette] : rows) {
        tube(0x4302, x);
        init();
        EXPECT_EQ(get(kTube, GameObject::frame_id), palette) << x;
    }
}

TEST_P(WarpTubeTest, FamilyBInit) {
    // Family B has no sub-kinds in these checks: it moves down by a fixed 24, puts its base 56
    // below the place, and writes four cells per column going down, at y 200, 216, 232 and 248.
    tube(0x43D0);
    init();
    EXPECT_EQ(get(kTube, GameObject::state_routine), state_b(0));
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<warp_tube_contact_b>());
    EXPECT_EQ(get(kHeader, ProbeHeader::box_centre[1]), 0) << "left as it was";
    EXPECT_EQ(get(kTube, GameObject::local_pos[1]), kTubeY + 24.0f);
    EXPECT_EQ(get(kWork, WarpTubeWork::base), kTubeY + 56.0f);
    // Here the template keeps its heights and the texture coordinates are replaced, the reverse of
    // family A. The four coordinate pairs repeat for each quad: vertex 6 is corner 2, so s is
    // 0x200 and t 0x240, while its y stays 0x700 + 16 + 8 + 2 = 0x71A.
    for (uint32_t v : {0u, 6u, 11u}) {
        EXPECT_EQ(get(vertex(v), Vtx::s), static_cast<int16_t>(0x100 * (v % 4)));
        EXPECT_EQ(get(vertex(v), Vtx::t), static_cast<int16_t>(0x100 * (v % 4) + 0x40));
        EXPECT_EQ(get(vertex(v), Vtx::y), static_cast<int16_t>(0x700 + 16 * (v / 4) + 4 * (v % 4) + 2));
    }
    std::vector<std::pair<float, float>> expected;
    for (float dx : {0.0f, 16.0f})
        for (int r = 0; r < 4; r++) expected.emplace_back(kTubeX + dx, kTubeY + 16.0f * static_cast<float>(r));
    EXPECT_EQ(tiles_written, expected);
}

TEST_P(WarpTubeTest, BodiesShowTheTubeWithoutEntering) {
    // The variant is the distance from the first body kind, 0x440E - 0x440C = 2. Bodies use family
    // A's tables with it: two columns of four cells, a base offset of 102 and a height offset of
    // 3. With no contact routine, the player standing on one cannot start the entry.
    tube(0x440E);
    init();
    EXPECT_EQ(get(kTube, GameObject::entry_variant), 2);
    EXPECT_EQ(get(kTube, GameObject::state_routine), game::address_of<warp_tube_body_state>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), 0u);
    EXPECT_EQ(tiles_written.size(), 8u);
    EXPECT_EQ(get(kWork, WarpTubeWork::base), kTubeY + 102.0f);
    EXPECT_EQ(get(kTube, GameObject::local_pos[1]), kTubeY + 3.0f);
}

TEST_P(WarpTubeTest, WithoutItsWorkRecordATubeGoes) {
    // The allocation fails for an init of each family and for a body. Destruction is faked, so the
    // record can still be read afterwards: no draw routine, no state and no tiles may have been
    // set before the init gave up.
    alloc->returns(0);
    for (uint16_t kind : {0x4302, 0x43C1, 0x440C}) {
        tube(kind);
        const size_t destroyed = destroy->call_count();
        init();
        EXPECT_EQ(destroy->call_count(), destroyed + 1) << std::hex << kind;
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
        EXPECT_EQ(get(kTube, GameObject::state_routine), 0u);
        EXPECT_TRUE(tiles_written.empty());
    }
    EXPECT_EQ(collect->call_count(), 0u);
}

TEST_P(WarpTubeTest, TheMouthTakesThePaletteItsTubeGaveIt) {
    // The tube passes its palette number in this word before the mouth first runs. Palettes are
    // 512 bytes apart, so number 3 lies 1536 bytes into the image data.
    put(kMouth, GameObject::kind_word, 3);
    put(game::ObjectRun::change_flag, 0);
    wr<uint16_t>(rdram(), kKindAt, Data::kMouthKind);
    caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindAt)), kMouth);
    EXPECT_EQ(get(kMouthGfx, ObjGfx::frame_flags), base + Data::kMouthGraphics);
    EXPECT_EQ(get(kMouthGfx, ObjGfx::palette), kPalettes + 3 * 512);
    EXPECT_EQ(get(kMouth, GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(kMouth, GameObject::mode), 1);
    EXPECT_EQ(get(kMouth, GameObject::fullness), 255);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // The second init is called directly, as the entry does not answer it. It points the graphics
    // at the tube's record instead of the mouth's.
    caller.call(warp_tube_mouth_init_tube_graphics, kMouth);
    EXPECT_EQ(get(kMouthGfx, ObjGfx::frame_flags), base + Data::kTubeGraphics);
}

TEST_P(WarpTubeTest, StateZeroHangsOneMouth) {
    init();
    frame();
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(instance->last_call().arg(0), Data::kMouthKind);
    // The id has the kind in its upper half and the instance number below the 0x2000 bit: with
    // 600, or 0x258, it is 0x440B2258.
    EXPECT_EQ(create->last_call().arg(0), 0x440B2000u | 600);
    EXPECT_EQ(attach->last_call().arg(0), kTube);
    EXPECT_EQ(attach->last_call().arg(1), kMouth);
    EXPECT_EQ(get(kMouth, GameObject::kind_word), 3);
    const float base_y = get(kWork, WarpTubeWork::base);
    EXPECT_EQ(get(kMouth, GameObject::local_pos[0]), 0.0f);
    // A child's position is relative to its parent, so the tube's world position is subtracted.
    // The base of 300 less 200, with the offset of -8, gives 92; in depth, -2 - 5 = -7 puts the
    // mouth at a world depth of -2.
    EXPECT_EQ(get(kMouth, GameObject::local_pos[1]), base_y - kTubeY - 8.0f);
    EXPECT_EQ(get(kMouth, GameObject::local_pos[2]), -2.0f - kTubeZ);
    EXPECT_EQ(get(kMouth, GameObject::state_routine), kMouthState0);
    frame();
    EXPECT_EQ(create->call_count(), 1u) << "no second mouth";
    // The idle state also calls this on the frame that makes no mouth, with the start of the work
    // record as its list.
    EXPECT_EQ(pop->last_call().arg(0), kWork);
    EXPECT_EQ(pop->last_call().arg(1), 1u);
}

TEST_P(WarpTubeTest, NoMouthWithoutAnInstanceNumberOrARecord) {
    init();
    // Two failures in turn: first no free instance number, so nothing is created, then a creation
    // that answers 0, so nothing is attached. The idle state tries again on the next frame, which
    // is why the second case needs no new init.
    instance->returns(game::ObjId::kNoInstance);
    frame();
    EXPECT_EQ(create->call_count(), 0u);
    instance->returns(600);
    create->returns(0);
    frame();
    EXPECT_EQ(create->call_count(), 1u);
    EXPECT_EQ(attach->call_count(), 0u);
    create->returns(kMouth);
    tube(0x43C1);
    init();
    frame();
    EXPECT_EQ(get(kMouth, GameObject::state_routine), kMouthState1) << "family B hangs variant 1";
}

TEST_P(WarpTubeTest, DrawsThreeTexturedQuads) {
    init();
    // No palette counts as loaded, so the expected list includes the load of palette 3.
    put(game::FrameBuild::cached_palette, 0u);
    put(kContext, game::GfxBuffer::cursor, kList);
    caller.call(warp_tube_draw, kContext, kTube);
    // The commands drawn are those between the start of the list and the cursor as the draw
    // routine leaves it.
    const Commands list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
    // These 14 commands set up drawing and load the palette once, ahead of the quads.
    Commands expected = {{0xE7000000, 0},          {0xB6000000, 0x001F3205}, {0xFCFFFFFF, 0xFFFCF279},
                         {0xBA000018, 0x0008AC80}, {0xB9000003, 0x00553048}, {0xB900031D, 0x00553048},
                         {0xB7000000, 0x00002204}, {0xBB000001, 0x80008000}, {0xFD100000, kPalettes + 3 * 512},
                         {0xE8000000, 0},          {0xF5000100, 0x07000000}, {0xE6000000, 0},
                         {0xF0000000, 0x073FC000}, {0xE7000000, 0}};
    // Quad i takes image i + 1, 640 bytes apart, so the first image is not used. Its vertices
    // start 64 * i bytes into the work's vertices, four of 16 bytes each.
    for (uint32_t i = 0; i < 3; i++) {
        const Commands quad = {{0xE7000000, 0},
                               {0xFD500000, kTextures + 640 * (i + 1)},
                               {0xF5500000, 0x07000000},
                               {0xE6000000, 0},
                               {0xF3000000, 0x0713F19A},
                               {0xE7000000, 0},
                               {0xF5480A00, 0},
                               {0xF2000000, 0x0009C03C},
                               {0x0400103F, kWork + WarpTubeWork::kVertices + 64 * i},
                               {0xB1000204, 0x00060004}};
        expected.insert(expected.end(), quad.begin(), quad.end());
    }
    EXPECT_EQ(list, expected);
}

TEST_P(WarpTubeTest, ThePlayerEntersOnlyWhenAllHolds) {
    struct Row {
        const char* what;
        std::function<void()> change;
        bool enters;
    };
    // Each row after the first breaks one condition of a setup that otherwise lets the player in,
    // so a refusal can be put down to that condition.
    const Row rows[] = {
        {"all holds", [] {}, true},
        {"not the player", [this] { put(kPlayer, GameObject::kind_code, uint16_t{0x4002}); }, false},
        {"not in mode 1", [this] { put(kPlayer, GameObject::mode, uint8_t{2}); }, false},
        {"not standing on it", [this] { ready_to_enter(ObjProbeSet::kCeilingContact); }, false},
        {"stick still", [this] { ready_to_enter(ObjProbeSet::kFloorContact, 0); }, false},
        {"stick up", [this] { ready_to_enter(ObjProbeSet::kFloorContact, 40); }, false},
        {"carrying", [this] { put(kPlayerWork, ObjWork::carried_piece, 1u); }, false},
        {"camera flag", [this] { put(kPlayerWork, ObjWork::camera_flag, uint8_t{1}); }, false},
        {"acting", [this] { put(kPlayerWork, ObjWork::action_flag, uint8_t{1}); }, false},
        {"holding", [this] { put(kPlayerWork, ObjWork::holding, uint8_t{1}); }, false},
        {"second chain", [this] { put(kPlayerWork, ObjWork::alternate_flag, uint8_t{1}); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        tube(0x4302);
        init();
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::mode, uint8_t{1});
        zero(kPlayerWork, 0x1400);
        // The row's change has to come after this and the resets above, which would otherwise undo
        // it.
        ready_to_enter();
        r.change();
        put(kPlayer, GameObject::local_pos[2], 7.0f);
        put(kPlayer, GameObject::world_pos[2], 9.0f);
        // The fake's calls add up over the rows, so an entry is seen as one call more than before.
        const size_t taken = takeover->call_count();
        caller.call(warp_tube_contact_a, kTube, kPlayer);
        EXPECT_EQ(takeover->call_count(), taken + (r.enters ? 1 : 0));
        if (!r.enters) {
            EXPECT_EQ(get(kTube, GameObject::state_routine), state_a(0));
            continue;
        }
        const auto& c = takeover->last_call();
        EXPECT_EQ(c.arg(0), kPlayer);
        EXPECT_EQ(c.arg(1), kTube);
        // In the MIPS calling convention a float that follows integer arguments travels in an
        // integer register, so its bits are compared.
        EXPECT_EQ(c.arg(2), std::bit_cast<uint32_t>(0.0f));
        EXPECT_EQ(c.arg(3), 4u);
        EXPECT_EQ(get(kTube, GameObject::sub_state), 1);
        EXPECT_EQ(get(kTube, GameObject::state_routine), state_a(1));
        // The wanted depth is a world depth, 5 - 1 = 4, while the player's local position is what
        // gets written. Its world depth is 9 and its local one 7, so the difference of 2 is taken
        // off and the result is 2.
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), kTubeZ - 1.0f - 9.0f + 7.0f);
        EXPECT_EQ(unregister->last_call().arg(0), kTube);
        // tube() had set this to 1. Together with the unregister call, it shows that the tube
        // leaves the category lists once the player goes in.
        EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 0);
        EXPECT_EQ(get(kWork, WarpTubeWork::scale), 1.0f);
        EXPECT_EQ(sound->last_call().arg(0), 500u);
    }
}

TEST_P(WarpTubeTest, FamilyBIsEnteredFromBelowPushingUp) {
    tube(0x43C1);
    init();
    // The first two attempts each get one half right, the stick and then the contact, and must
    // both be refused. The third has both right, along with a camera flag that would stop family
    // A.
    ready_to_enter(ObjProbeSet::kFloorContact, 40);
    caller.call(warp_tube_contact_b, kTube, kPlayer);
    EXPECT_EQ(takeover->call_count(), 0u);
    ready_to_enter(ObjProbeSet::kCeilingContact, -40);
    caller.call(warp_tube_contact_b, kTube, kPlayer);
    EXPECT_EQ(takeover->call_count(), 0u);
    put(kPlayerWork, ObjWork::camera_flag, uint8_t{1});  // not asked of family B
    ready_to_enter(ObjProbeSet::kCeilingContact, 40);
    caller.call(warp_tube_contact_b, kTube, kPlayer);
    ASSERT_EQ(takeover->call_count(), 1u);
    EXPECT_EQ(takeover->last_call().arg(3), 3u);
    EXPECT_EQ(get(kTube, GameObject::state_routine), state_b(1));
}

TEST_P(WarpTubeTest, DrawnInShrinkingThenHandedToTheTransition) {
    init();
    ready_to_enter();
    caller.call(warp_tube_contact_a, kTube, kPlayer);
    const float base_y = get(kWork, WarpTubeWork::base);
    // The player's height of 12 is taken off so that its probe point starts exactly at the base.
    // It stands 10 to the right of the tube's world x, which init() has not changed, so at 1.5 a
    // frame it is in line after seven frames.
    record<GameObject>(kPlayer).set(GameObject::local_pos, {kTubeX + 10.0f, base_y - kHeightA, 0.0f});
    record<GameObject>(kPlayer).set(GameObject::world_pos, {kTubeX + 10.0f, base_y - kHeightA, 0.0f});
    int frames = 0;
    // The limit of 100 frames makes a state that does not end fail the check below instead of
    // hanging the test.
    while (get(kTube, GameObject::sub_state) == 1 && frames < 100) {
        frame();
        // The test stands in for the world position the object pass updates.
        for (uint32_t i = 0; i < 2; i++) put(kPlayer, GameObject::world_pos[i], get(kPlayer, GameObject::local_pos[i]));
        frames++;
    }
    ASSERT_EQ(get(kTube, GameObject::sub_state), 2);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), get(kTube, GameObject::world_pos[0])) << "pulled to the tube";
    // The draw-in ends by distance: the player's probe point has to be more than 35 past the base.
    EXPECT_GT(get(kPlayer, GameObject::world_pos[1]) + kHeightA - base_y, 35.0f);
    EXPECT_EQ(get(kWork, WarpTubeWork::scale), 0.25f) << "shrunk to its minimum";
    // The scale factor is applied to the player's base scale and not to its current one, so steps
    // do not multiply: 2 * 0.25 = 0.5.
    EXPECT_EQ(get(kPlayer, GameObject::local_scale[0]), 0.5f);
    // The word now serves as a countdown for the transition state. Starting at 2, it lets one
    // frame pass without a dispatch; the second calls the handler and returns the tube to state 0.
    EXPECT_EQ(get(kTube, GameObject::kind_word), 2);
    frame();
    EXPECT_EQ(dispatch->call_count(), 0u);
    frame();
    ASSERT_EQ(dispatch->call_count(), 1u);
    // Handler 3 is the number SetUp wrote into the kind's transition record.
    EXPECT_EQ(dispatch->last_call().arg(0), 3u);
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 1);
    EXPECT_EQ(get(kTube, GameObject::state_routine), state_a(0));
    EXPECT_EQ(get(kTube, GameObject::kind_word), 0);
}

TEST_P(WarpTubeTest, WhileThePlayersMotionRunsOnlyTheAccelerationIsStored) {
    init();
    // A nonzero step result stands for a motion still running: the acceleration is kept for later
    // but the speed does not change.
    put(kPlayerWork, ObjWork::step_result, 1u);
    caller.call(warp_tube_enter_step, kWork, kTube, kPlayer, 0.2f);
    EXPECT_EQ(get(kWork, WarpTubeWork::acceleration), 0.2f);
    EXPECT_EQ(get(kWork, WarpTubeWork::speed), 0.0f);
    put(kPlayerWork, ObjWork::step_result, 0u);
    // The idle band runs from -0.1 to 0.1. The step of 0.05 falls inside it and leaves the speed
    // at 0; -0.2 falls outside and is added.
    caller.call(warp_tube_enter_step, kWork, kTube, kPlayer, 0.05f);  // within the idle band
    EXPECT_EQ(get(kWork, WarpTubeWork::speed), 0.0f);
    caller.call(warp_tube_enter_step, kWork, kTube, kPlayer, -0.2f);
    EXPECT_EQ(get(kWork, WarpTubeWork::speed), -0.2f);
}

TEST_P(WarpTubeTest, AnArrivingPlayerIsPushedOutAndLetGoAtTheMouth) {
    init();
    // An arrival is announced by leaving the player's address in the tube's work. The idle state
    // takes it up on its next frame and clears the field, so the same player is not pushed out
    // twice.
    put(kWork, WarpTubeWork::arriving, kPlayer);
    frame();
    ASSERT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(get(kWork, WarpTubeWork::arriving), 0u);
    const float base_y = get(kWork, WarpTubeWork::base);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), kTubeX);
    // The player starts deep in the tube, 35 past the base by its probe point: 300 + 35 - 12 =
    // 323. The world height is written as well, since no object pass runs before it is next read.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), base_y + 35.0f - kHeightA);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), kTubeZ - 3.0f);
    EXPECT_EQ(get(kPlayer, GameObject::world_pos[1]), base_y + 35.0f - kHeightA);
    // The player is drawn at the arrival scale of 0.5 times its base scale of 2 and 4, while the
    // factor kept in the work record starts at 0.4.
    EXPECT_EQ(get(kPlayer, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_scale[1]), 2.0f);
    EXPECT_EQ(sound->last_call().arg(0), 501u);
    EXPECT_EQ(get(kWork, WarpTubeWork::scale), 0.4f);
    // A negative acceleration moves the player up, out toward the mouth.
    EXPECT_EQ(get(kWork, WarpTubeWork::acceleration), -0.2f);
    EXPECT_EQ(get(kTube, GameObject::state_routine), state_a(3));
    int frames = 0;
    while (get(kTube, GameObject::sub_state) == 3 && frames < 100) {
        frame();
        // Height is the one world coordinate copied here, because the end of this state depends on
        // how far up the player has come.
        put(kPlayer, GameObject::world_pos[1], get(kPlayer, GameObject::local_pos[1]));
        frames++;
    }
    ASSERT_EQ(get(kTube, GameObject::sub_state), 0);
    EXPECT_EQ(launch_a->last_call().arg(0), kPlayer);
    // The player is let go with its probe point 2 past the base, at 300 - 12 + 2 = 290.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), base_y - kHeightA + 2.0f);
    // The three exit values of family A are 10, 20 and 30, all different, so the result shows
    // which of them was used.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), 20.0f) << "its depth 2 lies before the threshold 10";
    EXPECT_GT(get(kWork, WarpTubeWork::scale), 0.4f) << "grew near the mouth";
}

TEST_P(WarpTubeTest, WithoutAPlayerTheMovingStatesWait) {
    init();
    find->returns(0);
    for (uint32_t s : {1u, 2u, 3u}) {
        caller.call(warp_tube_set_state_a, kTube, s);
        // A countdown of 1 would run out on the next frame of state 2. Since it stays at 1 and
        // nothing is dispatched, the state must have stopped before counting when no player was
        // found.
        put(kTube, GameObject::kind_word, 1);
        frame();
        EXPECT_EQ(get(kTube, GameObject::sub_state), s);
        EXPECT_EQ(get(kTube, GameObject::kind_word), 1);
    }
    EXPECT_EQ(dispatch->call_count(), 0u);
}

TEST_P(WarpTubeTest, StepsKeepTheirBounds) {
    init();
    struct Pull {
        float from, to, expected;
    };
    // The pull moves at most 1.5 a frame and lands exactly on the tube when it is that close or
    // closer, so it does not overshoot: 0 toward 1 gives 1, while 10 toward 0 gives 8.5.
    for (const Pull& p :
         std::vector<Pull>{{0.0f, 1.0f, 1.0f}, {0.0f, 1.5f, 1.5f}, {0.0f, 10.0f, 1.5f}, {10.0f, 0.0f, 8.5f}}) {
        put(kPlayer, GameObject::local_pos[0], p.from);
        put(kPlayer, GameObject::world_pos[0], p.from);
        put(kTube, GameObject::world_pos[0], p.to);
        caller.call(warp_tube_pull_x, kPlayer, kTube);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), p.expected) << p.from << " to " << p.to;
    }
    // The factor stays between 0.25 and 1: 1 + 0.05 is cut to 1, and 0.3 - 0.1 is raised to 0.25.
    // The call is given just the tube, so the player it scales is the one the find fake returns.
    for (const auto& [from, step, expected] : std::vector<std::tuple<float, float, float>>{
             {1.0f, 0.05f, 1.0f}, {0.3f, -0.1f, 0.25f}, {0.5f, -0.05f, 0.45f}}) {
        put(kWork, WarpTubeWork::scale, from);
        caller.call(warp_tube_scale_step, kTube, step);
        EXPECT_FLOAT_EQ(get(kWork, WarpTubeWork::scale), expected);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_scale[1]), 4.0f * expected);
    }
    // Speed is limited to 6 in both directions before it moves the player: 5.9 + 0.2 becomes 6,
    // and from a height of 0 the player ends at 6, not 6.1.
    for (const auto& [speed, acceleration, expected] :
         std::vector<std::tuple<float, float, float>>{{5.9f, 0.2f, 6.0f}, {-5.9f, -0.2f, -6.0f}, {1.0f, 0.5f, 1.5f}}) {
        put(kWork, WarpTubeWork::speed, speed);
        put(kWork, WarpTubeWork::acceleration, acceleration);
        put(kPlayer, GameObject::local_pos[1], 0.0f);
        caller.call(warp_tube_vertical_step, kPlayer, kWork);
        EXPECT_FLOAT_EQ(get(kWork, WarpTubeWork::speed), expected);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), expected);
    }
}

// The second address differs from the link address, so overlay addresses that were not adjusted
// for the load would miss the tables SetUp filled.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WarpTubeTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
