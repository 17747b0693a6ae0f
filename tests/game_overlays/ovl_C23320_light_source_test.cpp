// The coloured light at its link address and elsewhere: its colour by kind
// and parent, the square-law falloff into what it touches (the whole object,
// each vertex of a mesh, the screen grid after a player contact), its size
// pulse and the map tint of the vertical kind.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/light_source.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GridMesh;
using game::LightSourceOverlay;
using game::LightSourceWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::ScreenDrawState;
using game::Vtx;
using zadove::test::FakeFunction;

// Runs the light's own routines over hand-built records in game memory and compares the bytes they
// leave there. SetUp loads the overlay and fills its tables with round numbers; init() then runs
// the overlay's entry and the init routine it returns, which puts the contact and state routines
// into the light's records. touch() and the frame calls fetch those stored routines, so they
// depend on an earlier init(). A contact adds colour to the lit object's records at once, while a
// player contact is kept in the light's work record until a later frame spends it on the screen
// grid.
constexpr uint32_t kRom = 0xC23320;
constexpr uint32_t kLink = 0x804C3FF0;
// The records sit at fixed addresses below both load addresses, 0x804C3FF0 and 0x80600000, so the
// overlay does not cover them. A new record needs a gap of its own: the lit object's work at
// 0x80301800 is used up to the word at 0x268, which still ends before the mesh at 0x80302000.
constexpr uint32_t kLight = 0x80300000, kLightGfx = 0x80300400, kLightProbes = 0x80300500, kLightHeader = 0x80300600;
constexpr uint32_t kLit = 0x80301000, kLitGfx = 0x80301400, kLitProbes = 0x80301500, kLitHeader = 0x80301600;
constexpr uint32_t kLitWork = 0x80301800, kMesh = 0x80302000;
constexpr uint32_t kParent = 0x80303000, kParentGfx = 0x80303400;
constexpr uint32_t kMap = 0x80304000, kMapGfx = 0x80304400, kList = 0x80305000, kListSlots = 0x80305100;
constexpr uint32_t kGrid = 0x80306000, kPlayer = 0x80307000;
// Two floats, x and y, that touch() fills and hands to the contact routine by address.
constexpr uint32_t kOffset = 0x80308000;

// The parameter is the load address. Table and graphics addresses are formed from base, so they
// move with the overlay, while the records stay where they are.
class LightSourceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Kept so that a test can change an answer midway: a player lookup that finds nobody, or a
    // mirror flag of 0.
    FakeFunction* player = nullptr;
    FakeFunction* mirror = nullptr;

    void SetUp() override {
        base = GetParam();
        // A failure here is fatal, and GoogleTest then skips the test body, which cannot run
        // without the overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry 1 is the one needed, because init leaves the light in mode 1. It has to be in
        // place before init() sets the state routine.
        wr<uint32_t>(rdram(), base + LightSourceOverlay::kStateTable + 4, game::address_of<light_source_state_shine>());
        // The size is (|phase - 128| x 0.01 + 1) x the base scale of 2, so it runs from 2.0 at
        // phase 128 to 4.56 at phase 0.
        wr<float>(rdram(), base + LightSourceOverlay::kPulseSlope, 0.01f);
        wr<float>(rdram(), base + LightSourceOverlay::kPulseBase, 1.0f);
        // An exact binary fraction: a height of 4 takes 4 x 0.125 = 0.5 off the brightness.
        wr<float>(rdram(), base + LightSourceOverlay::kHeightFactor, 0.125f);
        // With equal weights of 1 a grid point takes the same share of the colour as a directly
        // lit object, so the same sums serve for both.
        for (uint32_t i = 0; i < 6; i++) wr<float>(rdram(), base + LightSourceOverlay::kGridWeights + 4 * i, 1.0f);
        make<GameObject>(kLight)
            .set(GameObject::kind_code, 0x4060)
            .set(GameObject::gfx, kLightGfx)
            .set(GameObject::probe_set, kLightProbes)
            .set(GameObject::base_scale, {2.0f, 2.0f, 2.0f});
        record<ObjGfx>(kLightGfx);
        record<ObjProbeSet>(kLightProbes).set(ObjProbeSet::header, kLightHeader);
        make<ProbeHeader>(kLightHeader);
        make<GameObject>(kLit)
            .set(GameObject::kind_code, 0x4100)
            .set(GameObject::gfx, kLitGfx)
            .set(GameObject::probe_set, kLitProbes)
            .set(GameObject::work, kLitWork)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        record<ObjGfx>(kLitGfx);
        record<ObjProbeSet>(kLitProbes).set(ObjProbeSet::header, kLitHeader);
        make<ProbeHeader>(kLitHeader);
        make<GameObject>(kParent).set(GameObject::kind_code, 0x4100).set(GameObject::gfx, kParentGfx);
        record<ObjGfx>(kParentGfx);
        make<GameObject>(kMap).set(GameObject::gfx, kMapGfx);
        record<ObjGfx>(kMapGfx);
        make<ObjList>(kList).set(ObjList::slots, kListSlots);
        // The map object is found through the current list, in slot 1, four bytes into the slots.
        // The vertical kind's map tint depends on this.
        wr<uint32_t>(rdram(), kListSlots + 4, kMap);
        put(ObjListSet::kAddress, ObjListSet::current, kList);
        make<ScreenDrawState>(kGrid);
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, kGrid);
        // 72 bytes are 24 grid points of 3 colour bytes. They lie at an address of their own and
        // not inside the record at kGrid, so they are cleared separately; the expected bytes
        // assume a start of 0.
        for (uint32_t i = 0; i < 72; i++) wr<uint8_t>(rdram(), ScreenDrawState::kColours + i, 0);
        player = &replace<player_find>("player").returns(kPlayer);
        // The mesh test switches this to 0 for its mirrored case.
        mirror = &replace<object_mirror_flag>("mirror").returns(1);
        // Cosine and sine give exact values for 0 and 90 degrees and answer any other angle as if
        // it were 0, so a test may turn an object by those two angles only.
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, game::arg_f(ctx, 0) == 90.0f ? 0.0f : 1.0f); });
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, game::arg_f(ctx, 0) == 90.0f ? 1.0f : 0.0f); });
    }

    // The work field goes in as the spawner's colour number and comes out as the address of the
    // work record, so the number is written afresh for each init. The inner call enters the
    // overlay at its start and returns the init routine's address; the outer one runs that routine
    // on the light.
    void init(uint16_t kind, uint32_t colour_number = 0) {
        light().set(GameObject::kind_code, kind).set(GameObject::work, colour_number);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kLight);
    }
    void set_colour(uint32_t gfx, uint8_t r, uint8_t g, uint8_t b) {
        record<ObjGfx>(gfx).set(ObjGfx::prim_colour, {r, g, b});
    }
    // Takes the routine from the probe header, where init put it, so the hook is checked along
    // with the sums. For a whole object the offset alone gives the distance: touch(2, 0) is a
    // squared distance of 4.
    void touch(float x, float y) {
        wr<float>(rdram(), kOffset, x);
        wr<float>(rdram(), kOffset + 4, y);
        caller.call_addr(record<ProbeHeader>(kLightHeader).get(ProbeHeader::contact_routine_a), kLight, kLit, kOffset,
                         0u);
    }
    // The flags belong to the lit object and pick what takes the light: the whole object, one of
    // two meshes, or nothing. A mode of 0 still lets a player contact be noted.
    void light_mode(uint16_t mode) { record<ProbeHeader>(kLitHeader).set(ProbeHeader::contact_flags, mode); }
    // Light is added onto the env colour already there, so a test sets that colour before a touch
    // to read the share of that touch alone.
    std::vector<uint8_t> added() { return {env(0), env(1), env(2)}; }
    uint8_t env(uint32_t k) { return record<ObjGfx>(kLitGfx).get(ObjGfx::env_colour, k); }
    zadove::test::Record<GameObject> light() { return record<GameObject>(kLight); }
    // Gives a record address only after init(); before that the field holds the colour number.
    uint32_t work() { return light().get(GameObject::work); }
};

// Numbers 1 to 3 each pick a fixed colour. 0 and 4 fall outside them and leave the colour already
// in the graphics record, here 7, 8, 9.
TEST_P(LightSourceTest, InitTakesTheSpawnersColourNumber) {
    for (const auto& [number, colour] :
         {std::tuple{1u, std::vector<uint8_t>{255, 255, 64}}, std::tuple{2u, std::vector<uint8_t>{64, 255, 64}},
          std::tuple{3u, std::vector<uint8_t>{64, 255, 255}}, std::tuple{4u, std::vector<uint8_t>{7, 8, 9}},
          std::tuple{0u, std::vector<uint8_t>{7, 8, 9}}}) {
        SCOPED_TRACE(number);
        // Put back each round, since a numbered round overwrites it and the last two rounds must
        // find it there.
        set_colour(kLightGfx, 7, 8, 9);
        init(LightSourceOverlay::kColouredKind, number);
        const auto c = record<ObjGfx>(kLightGfx).get_all(ObjGfx::prim_colour);
        EXPECT_EQ(std::vector<uint8_t>(c.begin(), c.begin() + 3), colour);
    }
    // The colour number is gone by now: the field points at work space inside the object itself.
    EXPECT_EQ(light().get(GameObject::work), GameObject::inline_work.at(kLight));
    EXPECT_FLOAT_EQ(get(work(), LightSourceWork::brightness), 1.0f);
    EXPECT_EQ(light().get(GameObject::hidden), 1);
    EXPECT_EQ(light().get(GameObject::mode), 1);
    EXPECT_EQ(light().get(GameObject::state_routine), game::address_of<light_source_state_shine>());
    EXPECT_EQ(light().get(GameObject::fullness), 255);
    // This address follows the load address, so the expected value differs between the two runs.
    EXPECT_EQ(record<ObjGfx>(kLightGfx).get(ObjGfx::frame_flags), base + LightSourceOverlay::kGraphics);
    EXPECT_EQ(record<ProbeHeader>(kLightHeader).get(ProbeHeader::contact_routine_a),
              game::address_of<light_source_contact>());
    // The coloured kind left hidden at 1, so a 0 here shows that init writes the field for this
    // kind too and does not just leave it.
    init(0x4060);
    EXPECT_EQ(light().get(GameObject::hidden), 0);
}

// With weight 1 and brightness 1 (range 40): a point closer than 1 gets
// everything, one at d gets 1/d of it, one at the range nothing.
TEST_P(LightSourceTest, WholeObjectTintFallsOffWithTheSquaredDistance) {
    init(LightSourceOverlay::kColouredKind);
    set_colour(kLightGfx, 100, 200, 40);
    // With a parent the coloured kind keeps its full colour even at phase 128, as
    // ColourByKindAndParent checks, so the pulse does not enter these sums.
    light().set(GameObject::parent, kParent);
    // The additional 0x6000 bits must not change the choice of the whole-object tint.
    light_mode(LightSourceOverlay::kLightTint | 0x6000);
    for (const auto& [x, y, before, after] : {
             // The squared distances are 0.5, 0, 4, 10, 40 and 49. At 4 the colour 100, 200, 40
             // gives 25, 50, 10. In the second row 200 + 100 passes 255 and stops there instead of
             // wrapping to 44.
             std::tuple{0.5f, 0.5f, 0, std::vector<uint8_t>{100, 200, 40}},
             std::tuple{0.0f, 0.0f, 100, std::vector<uint8_t>{200, 255, 140}},
             std::tuple{2.0f, 0.0f, 0, std::vector<uint8_t>{25, 50, 10}},
             std::tuple{3.0f, 1.0f, 0, std::vector<uint8_t>{10, 20, 4}},
             std::tuple{6.0f, 2.0f, 0, std::vector<uint8_t>{0, 0, 0}},  // 40: at the range
             std::tuple{0.0f, 7.0f, 0, std::vector<uint8_t>{0, 0, 0}},
         }) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        record<ObjGfx>(kLitGfx).set(ObjGfx::env_colour, {uint8_t(before), uint8_t(before), uint8_t(before)});
        touch(x, y);
        EXPECT_EQ(added(), after);
    }
    // Half the brightness: half the strength and half the range.
    put(work(), LightSourceWork::brightness, 0.5f);
    record<ObjGfx>(kLitGfx).set(ObjGfx::env_colour, {0, 0, 0});
    touch(2.0f, 0.0f);
    // 100 x 0.5 / 4 = 12.5 is cut down to 12, not rounded up.
    EXPECT_EQ(added(), (std::vector<uint8_t>{12, 25, 5}));
    record<ObjGfx>(kLitGfx).set(ObjGfx::env_colour, {0, 0, 0});
    touch(4.0f, 2.0f);  // 20: the halved range
    EXPECT_EQ(added(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_P(LightSourceTest, ColourByKindAndParent) {
    light_mode(LightSourceOverlay::kLightTint);
    set_colour(kParentGfx, 201, 0, 0);
    // init() comes first because it replaces the work field, and the phase can be written only
    // once the work record's address is there. A touch at distance 0 is at full strength, so the
    // result is the light's colour after kind, parent, phase and pose have acted on it.
    const auto lit_at_zero = [&](uint16_t kind, uint32_t parent, int16_t phase, uint16_t pose) {
        init(kind);
        set_colour(kLightGfx, 200, 100, 16);
        light().set(GameObject::parent, parent).set(GameObject::frame_id, pose);
        put(work(), LightSourceWork::phase, phase);
        record<ObjGfx>(kLitGfx).set(ObjGfx::env_colour, {0, 0, 0});
        touch(0.0f, 0.0f);
        return added();
    };
    EXPECT_EQ(lit_at_zero(0x4060, 0, 0, 0), (std::vector<uint8_t>{200, 100, 16}));  // |0 - 128| = 128: full
    // |64 - 128| = 64 is half of 128, so half the colour is left; at phase 128 nothing is.
    EXPECT_EQ(lit_at_zero(0x4060, 0, 64, 0), (std::vector<uint8_t>{100, 50, 8}));
    EXPECT_EQ(lit_at_zero(0x4060, 0, 128, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(lit_at_zero(LightSourceOverlay::kColouredKind, 0, 0, 0), (std::vector<uint8_t>{200, 100, 16}));
    // The light's own 200, 100, 16 plays no part: red is the parent's 201, and green and blue are
    // half of it, 201 / 2 = 100.
    EXPECT_EQ(lit_at_zero(LightSourceOverlay::kVerticalKind, kParent, 0, 0), (std::vector<uint8_t>{201, 100, 100}));
    // Phase 128 puts out the parentless 0x4060 light and pose 4 already dims one with a parent;
    // the coloured kind heeds neither phase nor pose here.
    EXPECT_EQ(lit_at_zero(LightSourceOverlay::kColouredKind, kParent, 128, 5), (std::vector<uint8_t>{200, 100, 16}));
    // With a parent the pose dims this kind: at the same phase of 0, pose 4 leaves half the colour
    // and pose 8 nothing.
    EXPECT_EQ(lit_at_zero(0x4060, kParent, 0, 4), (std::vector<uint8_t>{100, 50, 8}));
    EXPECT_EQ(lit_at_zero(0x4060, kParent, 0, 8), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_P(LightSourceTest, VerticalKindIgnoresHorizontalDistance) {
    init(LightSourceOverlay::kVerticalKind);
    light().set(GameObject::parent, kParent);
    set_colour(kParentGfx, 200, 0, 0);
    light_mode(LightSourceOverlay::kLightTint);
    // With x counted the squared distance would be 904, far past the range of 40. From y alone it
    // is 4, so red is 200 / 4 = 50 and the halved green and blue are 100 / 4 = 25.
    touch(30.0f, 2.0f);
    EXPECT_EQ(added(), (std::vector<uint8_t>{50, 25, 25}));
}

TEST_P(LightSourceTest, FrozenGameLightsNothing) {
    init(0x4060);
    set_colour(kLightGfx, 200, 100, 16);
    light_mode(LightSourceOverlay::kLightTint);
    // Making the lit object the player makes both effects due, the tint and the note for the grid.
    // With the game frozen neither may happen, so the flags are checked as well as the colour.
    record<GameObject>(kLit).set(GameObject::kind_code, game::ObjId::kPlayerKind);
    put(GameGlobals::kAddress, GameGlobals::freeze_level, 2);
    touch(0.0f, 0.0f);
    EXPECT_EQ(added(), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(get(work(), LightSourceWork::flags), 0);
}

// The player's contact is kept and lights the grid on the next frame,
// only while the grid is on; the flag waits for it.
TEST_P(LightSourceTest, PlayerContactLightsTheScreenGrid) {
    init(0x4060);
    set_colour(kLightGfx, 200, 100, 16);
    record<GameObject>(kLit).set(GameObject::kind_code, game::ObjId::kPlayerKind);
    // Point 0 is (10, 0) and point 1 is (10, 2). Shifted by the contact's offset of (-10, 0) they
    // come to squared distances of 0 and 4. The others, at x = 100, end up 90 away and out of
    // range.
    record<ScreenDrawState>(kGrid)
        .set(ScreenDrawState::overlay_x, {10.0f, 10.0f})
        .set(ScreenDrawState::overlay_y, {0.0f, 2.0f});
    for (uint32_t i = 2; i < 24; i++) record<ScreenDrawState>(kGrid).set(ScreenDrawState::overlay_x, i, 100.0f);
    touch(-10.0f, 0.0f);  // lit mode 0: only kept
    EXPECT_EQ(added(), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(get(work(), LightSourceWork::flags), LightSourceWork::kPlayerTouched);
    // The colour is worked out at the contact and kept. The frames below run close to phase 128,
    // where working it out again would give almost nothing, so the 200 on the grid has to come
    // from here.
    EXPECT_EQ(get(work(), LightSourceWork::colour[0]), 200);
    const auto grid_bytes = [&](uint32_t i) {
        return std::vector<uint8_t>{rd<uint8_t>(rdram(), ScreenDrawState::kColours + 3 * i),
                                    rd<uint8_t>(rdram(), ScreenDrawState::kColours + 3 * i + 1),
                                    rd<uint8_t>(rdram(), ScreenDrawState::kColours + 3 * i + 2)};
    };
    put(work(), LightSourceWork::phase, 126);                          // the frame's pulse steps it to 128: size only
    caller.call_addr(light().get(GameObject::state_routine), kLight);  // grid off: the flag stays
    EXPECT_EQ(get(work(), LightSourceWork::flags), LightSourceWork::kPlayerTouched);
    EXPECT_EQ(grid_bytes(0), (std::vector<uint8_t>{0, 0, 0}));
    // (|128 - 128| x 0.01 + 1) x 2 = 2: the size pulse runs although the grid is off.
    EXPECT_FLOAT_EQ(light().get(GameObject::local_scale, 0), 2.0f);
    record<ScreenDrawState>(kGrid).set(ScreenDrawState::overlay_on, 1);
    // The grid is on now but no player is found, and the flag still waits: both are needed before
    // the kept light is spent.
    player->returns(0);
    caller.call_addr(light().get(GameObject::state_routine), kLight);
    EXPECT_EQ(get(work(), LightSourceWork::flags), LightSourceWork::kPlayerTouched);
    player->returns(kPlayer);
    // With grid and player both there, the kept colour goes onto the grid and the flag is cleared,
    // which uses this contact up. Point 1, at a squared distance of 4, gets a quarter: 50, 25, 4.
    caller.call_addr(light().get(GameObject::state_routine), kLight);
    EXPECT_EQ(get(work(), LightSourceWork::flags), 0);
    EXPECT_EQ(grid_bytes(0), (std::vector<uint8_t>{200, 100, 16}));
    EXPECT_EQ(grid_bytes(1), (std::vector<uint8_t>{50, 25, 4}));
    EXPECT_EQ(grid_bytes(2), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_P(LightSourceTest, SizePulsesOverItsPhaseAndLampHeightDims) {
    init(0x4060);
    // The phase steps by 2 before the size is taken: 252 becomes 254, |254 - 128| = 126, and (1.26
    // + 1) x 2 = 4.52.
    put(work(), LightSourceWork::phase, 252);
    caller.call(light_source_set_size, kLight);
    EXPECT_EQ(get(work(), LightSourceWork::phase), 254);
    EXPECT_FLOAT_EQ(light().get(GameObject::local_scale, 1), (126 * 0.01f + 1.0f) * 2.0f);
    // 254 + 2 = 256 wraps to 0, where the distance from 128 is greatest and the size peaks at
    // (1.28 + 1) x 2 = 4.56.
    caller.call(light_source_set_size, kLight);
    EXPECT_EQ(get(work(), LightSourceWork::phase), 0);
    EXPECT_FLOAT_EQ(light().get(GameObject::local_scale, 0), (128 * 0.01f + 1.0f) * 2.0f);

    init(LightSourceOverlay::kColouredKind);
    // A lamp as parent replaces the pulse with dimming by height. The brightness becomes 1 - 4 x
    // 0.125 = 0.5 and the size 0.5 x 2 = 1, while the phase stays at 0, where a pulse would have
    // moved it to 2.
    record<GameObject>(kParent).set(GameObject::kind_code, LightSourceOverlay::kLampKind);
    light().set(GameObject::parent, kParent).set(GameObject::local_pos, 1, 4.0f);
    caller.call_addr(light().get(GameObject::state_routine), kLight);
    EXPECT_FLOAT_EQ(get(work(), LightSourceWork::brightness), 0.5f);
    EXPECT_FLOAT_EQ(light().get(GameObject::local_scale, 0), 1.0f);
    EXPECT_EQ(get(work(), LightSourceWork::phase), 0);
}

TEST_P(LightSourceTest, VerticalKindTintsTheMapAfterItsParentsRed) {
    init(LightSourceOverlay::kVerticalKind);
    light().set(GameObject::parent, kParent);
    // Red is the parent's red plus 64, and green and blue are half of that sum before it is
    // capped: 201 + 64 = 265 gives 255 and 132, where half of the capped value would be 127. With
    // mode 1 in the map's graphics record the tint is left out.
    for (const auto& [red, mode, colour] :
         {std::tuple{201, 0, std::vector<uint8_t>{255, 132, 132}},
          std::tuple{100, 0, std::vector<uint8_t>{164, 82, 82}}, std::tuple{100, 1, std::vector<uint8_t>{1, 2, 3}}}) {
        // Set again each round, so that 1, 2, 3 in the last row can only mean the map was left
        // alone.
        set_colour(kMapGfx, 1, 2, 3);
        record<ObjGfx>(kMapGfx).set(ObjGfx::mode, uint8_t(mode));
        set_colour(kParentGfx, uint8_t(red), 0, 0);
        caller.call_addr(light().get(GameObject::state_routine), kLight);
        const auto c = record<ObjGfx>(kMapGfx).get_all(ObjGfx::prim_colour);
        EXPECT_EQ(std::vector<uint8_t>(c.begin(), c.begin() + 3), colour);
    }
}

// Vertices at (x, y) of the buffer being written, turned by the lit
// object's angle, mirrored and scaled; each lit one becomes opaque.
TEST_P(LightSourceTest, MeshVerticesAreLitOneByOne) {
    init(LightSourceOverlay::kColouredKind);
    set_colour(kLightGfx, 100, 100, 100);
    light().set(GameObject::parent, kParent);
    // The vertices are placed to match writing = 1: in the second buffer, which starts two
    // vertices past the mesh's address.
    record<GridMesh>(kMesh).set(GridMesh::verts, 2).set(GridMesh::writing, 1);
    const uint32_t buffer = kMesh + 2 * Vtx::kSize;
    record<Vtx>(buffer).set(Vtx::x, 2).set(Vtx::y, 0);
    record<Vtx>(buffer + Vtx::kSize).set(Vtx::x, 0).set(Vtx::y, 4);
    const auto colour = [&](uint32_t v) {
        std::vector<uint8_t> c;
        for (uint32_t k = 0; k < 4; k++) c.push_back(rd<uint8_t>(rdram(), kMesh + GridMesh::kColours + 4 * v + k));
        return c;
    };
    const auto clear = [&] {
        for (uint32_t i = 0; i < 8; i++) wr<uint8_t>(rdram(), kMesh + GridMesh::kColours + i, 0);
    };
    for (const auto& [mode, word] :
         {std::tuple{LightSourceOverlay::kLightMesh, 0u}, std::tuple{LightSourceOverlay::kLightAltMesh, 0x268u}}) {
        // Both words are cleared first, so a mode that looked in the other one's word would find
        // no mesh. kLightMesh takes its mesh from the start of the lit object's work,
        // kLightAltMesh from 0x268 into it.
        wr<uint32_t>(rdram(), kLitWork, 0);
        wr<uint32_t>(rdram(), kLitWork + 0x268, 0);
        wr<uint32_t>(rdram(), kLitWork + word, kMesh);
        light_mode(mode);
        clear();
        touch(0.0f, 0.0f);  // d = 4 and 16
        // 100 / 4 = 25, and 100 / 16 = 6.25 is cut to 6.
        EXPECT_EQ(colour(0), (std::vector<uint8_t>{25, 25, 25, 255}));
        EXPECT_EQ(colour(1), (std::vector<uint8_t>{6, 6, 6, 255}));
    }
    // Turned a quarter, mirrored: (2, 0) goes to (0, 2), shifted by the
    // offset to (0, -5); (0, 4) goes to (4, 0), then (4, -7), out of range.
    record<GameObject>(kLit).set(GameObject::local_rot, 2, 90.0f);
    // The mode and mesh word of the loop's last round, kLightAltMesh and 0x268, stay in force from
    // here on.
    mirror->returns(0);
    clear();
    touch(0.0f, -7.0f);
    // (0, -5) is a squared distance of 25, and 100 / 25 = 4. (4, -7) comes to 65, past the range
    // of 40, so that vertex is skipped whole and its alpha stays 0 too.
    EXPECT_EQ(colour(0), (std::vector<uint8_t>{4, 4, 4, 255}));
    EXPECT_EQ(colour(1), (std::vector<uint8_t>{0, 0, 0, 0}));
    // No mesh, no work record or no vertices: nothing.
    record<GridMesh>(kMesh).set(GridMesh::verts, 0);
    clear();
    touch(0.0f, 0.0f);
    EXPECT_EQ(colour(0), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Nothing is compared after this touch: it is enough that the call comes back with a null work
    // pointer.
    record<GameObject>(kLit).set(GameObject::work, 0u);
    touch(0.0f, 0.0f);
}

// Each test runs once per address; the second run exposes a routine that reaches the overlay's
// data by its link address instead of where it was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LightSourceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
