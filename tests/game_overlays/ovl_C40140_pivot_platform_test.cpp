// The swinging platforms, their arms and the stamping pieces at their link
// address and elsewhere: the inits by kind, the stamp into the tile map, the
// arms following their platform and the platform's swing with its riders.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "game/records/swinging_platform.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::SwingingPlatformOverlay;
using Work = game::SwingingPlatformWork;

// Drives one object, kObj, through the overlay's inits and states, with the tile map, meshes, arm
// creation and rider placement replaced by fakes. init_as() takes the same path for every kind:
// the entry picks an init from the kind word, that init runs on the object, and the work block it
// leaves is kept in work. frame() then runs whatever state the object is in. As kObj is reused
// between kinds, tests that check positions put it back before each init. The riders fixture
// builds on this with a platform of kind A and child objects that may or may not push it.
constexpr uint32_t kRom = 0xC40140, kLink = 0x804F3330;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kStage = 0x80300800, kMotions = 0x80300C00,
                   kPoses = 0x80300E00;
constexpr uint32_t kParent = 0x80302000, kMesh = 0x80310000, kKindWord = 0x80311000;
constexpr uint32_t kRider = 0x80303000, kPlayer = 0x80304000, kPassenger = 0x80305000, kPlayerWork = 0x80306000;
constexpr uint32_t kProbes = 0x80307000, kHeader = 0x80307100, kFlatProbes = 0x80307200, kFlatHeader = 0x80307300;
constexpr uint32_t kStart = 0x807E0000;

class SwingingPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The work is done in the constructor, so the riders fixture can override SetUp and still find
    // the overlay loaded and the tables filled. GoogleTest's fatal assertions do not compile in a
    // constructor, hence EXPECT_TRUE for the load.
    SwingingPlatformTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The second row of the state table, the one for mode 1. Within it the order is the
        // sub_state: 0 still, 1 arm, 2 swing, 3 stamp.
        const uint32_t row = base + Data::kStateTable + Data::kStateRow;
        mem().write<uint32_t>(row, game::address_of<pivot_platform_state_still>());
        mem().write<uint32_t>(row + 4, game::address_of<pivot_platform_state_arm>());
        mem().write<uint32_t>(row + 8, game::address_of<pivot_platform_state_swing>());
        mem().write<uint32_t>(row + 12, game::address_of<pivot_platform_state_stamp>());
        // Motion n of sub-kind s: entry index n, x target 2 + s, x step 0.5.
        for (uint32_t s = 0; s < 4; s++) {
            // The lists lie 0x60 apart, so two descriptors must fit into that space. The four
            // lists end at 0x180, below the poses at 0x200.
            mem().write<uint32_t>(base + Data::kMotionLists + 4 * s, kMotions + 0x60 * s);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = kMotions + 0x60 * s + game::MotionDescriptor::kSize * n;
                // Clears the whole descriptor first, so the fields not written below count as 0.
                for (uint32_t i = 0; i < game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(d + i, 0);
                mem().write<uint32_t>(d, n);
                mem().write<float>(d + 8, 2.0f + static_cast<float>(s));
                mem().write<float>(d + 20, 0.5f);
            }
        }
        for (uint32_t e = 0; e < 2; e++) {
            const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize * e;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kStart);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses + 0x10 * e);
            // Each entry gets its own pose numbers, 20 to 23 and 30 to 33, so the two cannot be
            // confused.
            for (uint16_t i = 0; i < 4; i++)
                mem().write<uint16_t>(kPoses + 0x10 * e + 2 * i, static_cast<uint16_t>(10 * e + 20 + i));
        }
        // Spring and damping are powers of two, which keeps the sums in the rider tests exact in
        // floating point.
        mem().write<float>(base + Data::kSpring, 0.125f);
        mem().write<float>(base + Data::kDamping, 0.5f);
        mem().write<float>(base + Data::kPushA, 1.0f);
        mem().write<float>(base + Data::kPushB, -1.0f);
        start = &fake(kStart, "entry start");
        // The x scale of 2 makes scaling visible in the motion values, and hidden starts at 1 so
        // that a piece showing itself can be told from one that never touched the field.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::local_scale, {2.0f, 1.0f, 1.0f})
            .set(GameObject::local_pos, {100.0f, 200.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 200.0f, 0.0f})
            .set(GameObject::hidden, 1);
        record<ObjGfx>(kGfx);
        // The inits find the stage flags through this global. The flags written next, with the
        // screen query returning 1, are the set-up in which a piece gets a mesh.
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0x08000000u);
        screen_on = &replace<screen_overlay_query>("screen grid").returns(1);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("grid set-up");
        draw_type = &replace<object_draw_type_change>("draw type");
        refresh = &replace<grid_mesh_update_held>("mesh refresh");
        free_mesh = &replace<grid_mesh_free_if_set>("mesh free");
        riders = &replace<carrier_riders_place_note_angle>("place riders");
        arm_a = &replace<child_marker_a_create>("arm 0x404C");
        arm_b = &replace<child_marker_b_create>("arm 0x404E");
        // Copies the world_pos field to the output address, so a test chooses where a piece stands
        // by setting world_pos, whatever local_pos says.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = static_cast<uint32_t>(ctx->r4), o = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
    }

    // Starts kObj afresh as the given kind. The old work pointer is cleared first, so a block left
    // by the previous kind cannot pass for a new one.
    void init_as(uint16_t kind) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);
        mem().write<uint16_t>(kKindWord, kind);
        // The inner call is the overlay's entry, which returns the address of an init; the outer
        // call runs that init on the object.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindWord)), kObj);
        work = get(kObj, GameObject::work);
    }
    // The routine is read anew on each call, so a state change made in one frame takes effect in
    // the next.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    float angle(uint32_t o = kObj) { return GameObject::local_rot.get(rdram(), o, 2); }
    void set_angle(float a) { GameObject::local_rot.set(rdram(), kObj, 2, a); }

    uint32_t base = 0, work = 0;
    FakeFunction *start, *screen_on, *new_mesh, *mesh_setup, *draw_type, *refresh, *free_mesh, *riders, *arm_a, *arm_b;
};

// Only 0x4050 and 0x4051 get the platform init. The entry rejects nothing: even 0x1234 is handed
// the piece init.
TEST_P(SwingingPlatformTest, EntryGivesThePlatformsTheirOwnInit) {
    for (const uint16_t kind :
         {uint16_t{0x4050}, uint16_t{0x4051}, uint16_t{0x404C}, uint16_t{0x404F}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindWord, kind);
        const bool platform = kind == 0x4050 || kind == 0x4051;
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindWord)),
                  platform ? game::address_of<pivot_platform_init>() : game::address_of<pivot_platform_piece_init>())
            << kind;
    }
}

TEST_P(SwingingPlatformTest, PiecesStartByKindWithTheirMotionScaled) {
    const struct {
        uint16_t kind;
        uint8_t sub;
        int32_t entry;
        float angle, x, y;
    } cases[] = {
        {0x404C, 1, 0, 45.0f, 100.0f, 200.0f},
        {0x404D, 3, 0, -45.0f, 106.0f, 206.0f},
        {0x404E, 1, 1, 60.0f, 100.0f, 200.0f},
        {0x404F, 3, 1, -45.0f, 93.0f, 206.0f},
    };
    for (const auto& c : cases) {
        // The stamping kinds shift the object, 0x404D by (6, 6) and 0x404F by (-7, 6), so without
        // this the next case would start from a moved position.
        GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
        GameObject::local_pos.set(rdram(), kObj, 1, 200.0f);
        put(kObj, GameObject::frame_id, uint16_t{0});
        // Cleared for each case, so the 1 expected below comes from this init and not from an
        // earlier one.
        put(game::ObjectRun::change_flag, 0);
        init_as(c.kind);
        EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state),
                             get(kObj, GameObject::motion_index)),
                  std::tuple(uint8_t{1}, c.sub, c.entry))
            << c.kind;
        EXPECT_EQ(get(kObj, GameObject::entry_variant), c.entry);
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain),
                  base + Data::kStepEntries + game::ObjStateEntry::kSize * static_cast<uint32_t>(c.entry));
        // The entry shows its first pose; the kind's pose is written after.
        EXPECT_EQ(get(kObj, GameObject::frame_id), c.sub == 3 ? 1 : 0);
        // The descriptor's target is multiplied by the x scale: 2 * (2 + 1) = 6 for an arm and 2 *
        // (2 + 3) = 10 for a stamper. The step becomes 0.5 * 2 = 1.
        EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 2.0f * (2.0f + c.sub));
        EXPECT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 1.0f);
        EXPECT_EQ(std::tuple(angle(), GameObject::local_pos.get(rdram(), kObj, 0),
                             GameObject::local_pos.get(rdram(), kObj, 1)),
                  std::tuple(c.angle, c.x, c.y));
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(std::tuple(get(kObj, GameObject::fullness), get(kObj, GameObject::hidden)),
                  std::tuple(255, uint8_t{0}));
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<pivot_platform_work_release>());
        EXPECT_EQ(get(work, Work::mesh), kMesh);
    }
    const auto& grid = mesh_setup->last_call();
    EXPECT_EQ(std::tuple(grid.arg(0), grid.arg(1), grid.arg(2), grid.arg(3), grid.arg(4), grid.arg(5)),
              std::tuple(kMesh, 2u, 2u, 48u, 41u, 4u));
    EXPECT_EQ(draw_type->last_call().arg(1), 2u);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
    // The release routine takes the work block, not the object, and passes on the mesh it finds
    // there.
    caller.call_addr(get(kObj, GameObject::work_release), work);
    EXPECT_EQ(free_mesh->last_call().arg(0), kMesh);
}

TEST_P(SwingingPlatformTest, PiecesWithoutAMeshRefreshAndFreeNothing) {
    put(kStage, game::StageDesc::flags, 0x20000000u);
    init_as(0x404C);
    EXPECT_EQ(get(work, Work::mesh), 0u);
    EXPECT_EQ(new_mesh->call_count(), 0u);
    frame();
    // The refresh runs every frame whether or not there is a mesh, and gets the address of the
    // field that holds it.
    EXPECT_EQ(refresh->last_call().arg(0), work) << "the refresh finds no mesh at work +0";
    caller.call_addr(get(kObj, GameObject::work_release), work);
    EXPECT_EQ(free_mesh->call_count(), 0u);
    // The second way to end up without a mesh is an allocation that returns 0. The init must then
    // leave the draw hook and draw type alone, since the hook would have nothing to draw.
    new_mesh->returns(0);
    put(kStage, game::StageDesc::flags, 0x10000000u);
    put(kGfx, ObjGfx::draw_b, 0u);
    init_as(0x404E);
    EXPECT_EQ(std::tuple(get(work, Work::mesh), get(kGfx, ObjGfx::draw_b), draw_type->call_count()),
              std::tuple(0u, 0u, size_t{0}));
}

TEST_P(SwingingPlatformTest, ArmsFollowTheirPlatformsAngle) {
    make<GameObject>(kParent);
    GameObject::local_rot.set(rdram(), kParent, 2, -30.0f);
    for (const auto& [kind, expected] : {std::pair{uint16_t{0x404C}, 60.0f}, std::pair{uint16_t{0x404E}, 120.0f}}) {
        init_as(kind);
        // Clears the parent left by the previous kind. With none, the arm keeps the angle its init
        // gave, 45 or 60.
        put(kObj, GameObject::parent, 0u);
        frame();
        EXPECT_EQ(angle(), kind == 0x404C ? 45.0f : 60.0f) << "no parent: kept";
        put(kObj, GameObject::parent, kParent);
        frame();
        // One parent angle of -30 gives 60 for the first arm kind and 120 for the second, so each
        // kind follows by its own rule.
        EXPECT_EQ(angle(), expected);
    }
}

TEST_P(SwingingPlatformTest, AStampWritesThePatternKeepingEachTilesKindOnce) {
    // The map read fills the first 20 cells only, as if it ran off the map.
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> written;
    FakeFunction& read = replace<stage_tiles_read_rect>("map read").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t buffer = static_cast<uint32_t>(ctx->r4);
        // Of the 7 * 8 = 56 cells asked for, 20 are filled. Cell 3 holds 0x07FF, the highest value
        // below 0x800; the rest cycle through the kinds 0, 0x1800 and 0x3000 with 0x85 in the low
        // bits.
        for (uint32_t i = 0; i < 20; i++)
            wr<uint16_t>(rdram, buffer + 2 * i, static_cast<uint16_t>(i == 3 ? 0x07FF : 0x1800 * (i % 3) + 0x85));
        ctx->r2 = 0;
    });
    replace<stage_tile_write>("map write").does([&written](uint8_t*, zadove_context* ctx) {
        written.emplace_back(static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5),
                             static_cast<uint32_t>(ctx->r6));
        ctx->r2 = 1;
    });
    // Entries: (column, row, index) and the low bits.
    const uint16_t entries[14][2] = {{0x1203, 0x12}, {0x0001, 0x34}, {0x0002, 0x56}, {0xF813, 0x7F}, {0x0014, 0x01},
                                     {0x0037, 0x02}, {0, 0},         {0, 0},         {0, 0},         {0, 0},
                                     {0, 0},         {0, 0},         {0, 0},         {0, 0}};
    // The first halfword packs column, row and cell index: 0x1203 is column 1, row 2, cell 3, and
    // 0xF813 is column 15, row 8, cell 19.
    for (uint32_t e = 0; e < 14; e++) {
        mem().write<uint16_t>(base + Data::kPatternB + 4 * e, entries[e][0]);
        mem().write<uint16_t>(base + Data::kPatternB + 4 * e + 2, entries[e][1]);
    }
    // With tiles 16 wide, -33.5 / 16 is about -2.09, which has to round down to -3; rounding
    // toward zero would give -2 and shift the stamp by a column.
    GameObject::world_pos.set(rdram(), kObj, 0, 30.5f);   // 30.5 - 64 = -33.5: cell -3
    GameObject::world_pos.set(rdram(), kObj, 1, 100.0f);  // 68: cell 4
    init_as(0x404F);
    frame();
    ASSERT_EQ(read.call_count(), 1u);
    const auto& r = read.last_call();
    EXPECT_EQ(std::tuple(static_cast<int32_t>(r.arg(1)), static_cast<int32_t>(r.arg(2)), r.arg(3), r.arg(4)),
              std::tuple(-3, 4, 7u, 8u));
    using W = std::tuple<int32_t, int32_t, uint32_t>;
    ASSERT_GE(written.size(), 4u);
    // Cell 3 is below 0x800 and has no kind to keep, so it takes 0x5800, joined with the entry's
    // 0x12. The place is (-3 + 1, 4 + 2).
    EXPECT_EQ(written[0], (W{-2, 6, 0x5812}));
    // Here the kind survives: 0x1885 keeps its upper five bits, 0x1800, and its low bits give way
    // to 0x34.
    EXPECT_EQ(written[1], (W{-3, 4, 0x1834}));
    EXPECT_EQ(written[2], (W{-3, 4, 0x3056}));
    EXPECT_EQ(written[3], (W{12, 12, 0x187F}));
    // Entries 4 and 5 name cells 20 and 55, never read; the eight empty
    // entries name cell 0, whose 0x85 is below 0x800.
    ASSERT_EQ(written.size(), 12u);
    for (size_t i = 4; i < 12; i++) EXPECT_EQ(written[i], (W{-3, 4, 0x5800}));
    // After the stamp the piece moves to the still state but stays on motion 1, the one of its
    // kind.
    EXPECT_EQ(std::tuple(get(kObj, GameObject::sub_state), get(kObj, GameObject::motion_index)),
              std::tuple(uint8_t{0}, 1));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<pivot_platform_state_still>());
    frame();
    EXPECT_EQ(read.call_count(), 1u) << "once";
}

TEST_P(SwingingPlatformTest, PlatformsStartWherePlacedAndSettleAtRest) {
    for (const uint16_t kind : {Data::kPlatformA, Data::kPlatformB}) {
        GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
        GameObject::local_pos.set(rdram(), kObj, 1, 200.0f);
        init_as(kind);
        const bool a = kind == Data::kPlatformA;
        EXPECT_EQ((a ? arm_a : arm_b)->last_call().arg(0), kObj);
        EXPECT_EQ(std::tuple(get(kObj, GameObject::hidden), get(kObj, GameObject::motion_routine),
                             get(kObj, GameObject::sub_state)),
                  std::tuple(uint8_t{1}, 0u, Data::kPlatform));
        EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<pivot_platform_state_swing>());
        EXPECT_EQ(std::tuple(get(work, Work::min_angle), get(work, Work::max_angle), get(work, Work::rest_angle),
                             get(work, Work::push)),
                  a ? std::tuple(-45.0f, 10.0f, -30.0f, 1.0f) : std::tuple(-10.0f, 40.0f, 40.0f, -1.0f));
        EXPECT_EQ(angle(), a ? -30.0f : 40.0f);
        frame();
        EXPECT_EQ(riders->last_call().arg(0), kObj);
        EXPECT_EQ(riders->last_call().arg(1), std::bit_cast<uint32_t>(2.0f));
        // At rest, the first frame must give back the placed position, so the init has to derive
        // the pivot from where the object stood and not use that spot as the pivot.
        EXPECT_NEAR(GameObject::local_pos.get(rdram(), kObj, 0), 100.0f, 1e-3);
        EXPECT_NEAR(GameObject::local_pos.get(rdram(), kObj, 1), 200.0f, 1e-3);
        // Pushed off its rest, it swings back toward it.
        set_angle(a ? -20.0f : 30.0f);
        for (int i = 0; i < 200; i++) frame();
        EXPECT_NEAR(angle(), a ? -30.0f : 40.0f, 1e-3);
        EXPECT_EQ(get(work, Work::mesh), 0u);
    }
    // One arm per platform, made by the init; the 201 frames in between must not create more.
    EXPECT_EQ(arm_a->call_count(), 1u);
    EXPECT_EQ(arm_b->call_count(), 1u);
}

class SwingingPlatformRidersTest : public SwingingPlatformTest {
protected:
    void SetUp() override {
        init_as(Data::kPlatformA);
        for (const uint32_t r : {kRider, kPlayer, kPassenger}) make<GameObject>(r);
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::work, kPlayerWork);
        // Whether a child rides is read through two pointers: probe_set leads to a word that holds
        // the header, and want_list3 in that header is 1 for a rider. The rider and the player
        // share one set.
        put(kRider, GameObject::probe_set, kProbes);
        put(kPlayer, GameObject::probe_set, kProbes);
        put(kPassenger, GameObject::probe_set, kFlatProbes);  // a child that does not ride
        mem().write<uint32_t>(kProbes, kHeader);
        mem().write<uint32_t>(kFlatProbes, kFlatHeader);
        put(kHeader, game::ProbeHeader::want_list3, int16_t{1});
        put(kFlatHeader, game::ProbeHeader::want_list3, int16_t{0});
    }
    // Fills the platform's child list. All 20 slots are cleared first, as a second call may use
    // fewer. The count is given apart from the slots, so a test can make it smaller than the
    // number of children present.
    void children(std::initializer_list<std::pair<uint32_t, uint32_t>> slots, int16_t count) {
        for (uint32_t i = 0; i < 20; i++) GameObject::children.set(rdram(), kObj, i, 0u);
        for (const auto& [slot, child] : slots) GameObject::children.set(rdram(), kObj, slot, child);
        put(kObj, GameObject::child_count, count);
    }
};

TEST_P(SwingingPlatformRidersTest, EveryRiderPushesAndThePlayerSetsTheStatusBytes) {
    // The slots have gaps, so the walk has to step over empty ones, and the child in slot 5 is
    // counted but does not push. The speed becomes 2 * 1.0, the angle -30 + 2 = -28, and damping
    // leaves a speed of 1.
    children({{2, kRider}, {5, kPassenger}, {7, kPlayer}}, 3);
    put(kPlayerWork, game::ObjWork::surface_override, uint8_t{255});
    frame();
    // Two riders push 1.0 each; the spring is 0 at rest; damping halves.
    EXPECT_FLOAT_EQ(angle(), -28.0f);
    EXPECT_FLOAT_EQ(get(work, Work::speed), 1.0f);
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::surface_override), 8);
    EXPECT_EQ(std::tuple(get(game::Rumble::strength[0]), get(game::Rumble::hold[0]), get(game::Rumble::decay[0])),
              std::tuple(uint8_t{50}, uint8_t{10}, uint8_t{9}));
    // The count stops the walk: a player past the counted children is not seen.
    game::Rumble::strength.set(rdram(), 0, 0);
    children({{2, kRider}, {7, kPlayer}}, 1);
    // Back to rest, or the speed of 1 and the angle of -28 from the first frame would carry over.
    // One push then gives -30 + 1 = -29.
    put(work, Work::speed, 0.0f);
    set_angle(-30.0f);
    frame();
    EXPECT_FLOAT_EQ(angle(), -29.0f);
    EXPECT_EQ(get(game::Rumble::strength[0]), 0);
}

TEST_P(SwingingPlatformRidersTest, AtALimitTheAngleHoldsAndTheSpeedTurnsBeforeDamping) {
    // Spring 0.125 toward -30, limits -45 and 10, damping 0.5.
    const struct {
        float angle, speed, want_angle, want_speed;
    } cases[] = {
        {-44.0f, -3.0f, -45.0f, 0.625f},  // speed -1.25 takes it to -45.25
        {9.0f, 7.0f, 10.0f, -1.0625f},    // speed 2.125 takes it to 11.125
        {0.0f, 1.0f, -2.75f, -1.375f},    // within the limits
    };
    // No riders, so the spring alone acts. In the first case it adds (-30 + 44) * 0.125 = 1.75 to
    // -3, giving -1.25. The angle is held at -45, the speed turns to 1.25 and is then halved to
    // 0.625.
    children({}, 0);
    for (const auto& c : cases) {
        set_angle(c.angle);
        put(work, Work::speed, c.speed);
        frame();
        EXPECT_FLOAT_EQ(angle(), c.want_angle) << c.angle;
        EXPECT_FLOAT_EQ(get(work, Work::speed), c.want_speed) << c.angle;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingPlatformTest, ::testing::Values(kLink, 0x80600000u));
// GoogleTest treats the derived fixture as a suite of its own, so it needs its own instantiation
// for its tests to run at both addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingPlatformRidersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
