// The trail movers at their link address and elsewhere: the entry's kinds,
// the mover's set-up with its body (and each way it gives up), the assembly
// of holders and segments, the ring the segments trail on, the walk's sets,
// the path, the body's sound and the contact by layer.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/trail_mover.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::TrailMoverOverlay;
using W = game::TrailMoverWork;
using S = game::TrailSegmentWork;
using P = game::TrailWaypoint;

constexpr uint32_t kRom = 0xE1BA90, kLink = 0x80714820;
// One record to each 0x400 bytes: the three holders end at 0x80301400 and the fifteen segments at
// 0x80305800, short of the player at 0x80306000.
constexpr uint32_t kMover = 0x80300000, kBody = 0x80300400, kHolder = 0x80300800, kSegment = 0x80301C00;
constexpr uint32_t kPlayer = 0x80306000, kGfx = 0x80310000, kWork = 0x80320000;
// Mover, body and player each have their own probe set, so a write to one cannot pass for a write
// to another.
constexpr uint32_t kSet = 0x80330000, kHeader = 0x80330100, kEntries = 0x80330200, kPlayerSet = 0x80330400;
constexpr uint32_t kBodySet = 0x80330500, kBodyHeader = 0x80330600;
// Ten pose lists 0x100 apart end at kPoses + 0xA00; the tests put their own frame lists and chains
// from 0x1000 on. The state routines likewise stay below kRoutine + 0x800, where the pose step is
// faked.
constexpr uint32_t kPoses = 0x80340000, kPath = 0x80342000, kKindCode = 0x80343000, kRoutine = 0x80702000;
// The test's own values, written into the overlay's constants. The quarter steps and the half are
// exact in binary, which lets many of the expected speeds be compared without rounding.
constexpr float kStepPlus = 0.25f, kStepMinus = -0.25f, kAir = 0.5f, kSegmentZ = 0.01f;

uint32_t holder(uint32_t i) { return kHolder + 0x400 * i; }
uint32_t segment(uint32_t k) { return kSegment + 0x400 * k; }

// Holds one mover with its body, three holders, fifteen segments and a player as plain records.
// Creation, removal, sound and player search are fakes, so each routine can be called alone and in
// whatever order a test needs.
class TrailMoverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The bob takes its sine from these tables, so they must be in place before a test calls
        // it or compares with angle_sine.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Each state gets an address of its own, so the routine found in the mover tells which set
        // it has entered. Nothing is ever run at these addresses.
        for (uint32_t s = 0; s < 10; s++) {
            word(D::kStates + 4 * s, kRoutine + 0x10 * s);
            word(D::kPoseLists + 4 * s, kPoses + 0x100 * s);
        }
        f32(D::kStepPlus, kStepPlus);
        f32(D::kStepMinus, kStepMinus);
        f32(D::kAirFactor, kAir);
        f32(D::kSegmentDepth, kSegmentZ);
        f32(D::kDepthFlagged, 0.5f);
        f32(D::kDepthPlain, 0.125f);
        // The position returns in many expected values: the ring is filled with 100 and 50, and
        // the segments' depths are counted from 2.
        make<GameObject>(kMover)
            .set(GameObject::id, 0x46252000u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_pos, {100.0f, 50.0f, 2.0f});
        put(kSet, game::ObjProbeSet::header, kHeader);
        // Three probes, so the floor probe at index 1 exists unless a test lowers the count.
        put(kHeader, ProbeHeader::count, 3u);
        put(kHeader, ProbeHeader::entries, kEntries);
        ground(true);
        make<GameObject>(kBody)
            .set(GameObject::id, 0x46372000u)
            .set(GameObject::gfx, kGfx + 0x100)
            .set(GameObject::probe_set, kBodySet);
        put(kBodySet, game::ObjProbeSet::header, kBodyHeader);
        for (uint32_t i = 0; i < 3; i++)
            make<GameObject>(holder(i)).set(GameObject::id, 0x46362000u).set(GameObject::gfx, kGfx + 0x200);
        for (uint32_t k = 0; k < 15; k++)
            make<GameObject>(segment(k)).set(GameObject::id, 0x46262000u).set(GameObject::gfx, kGfx + 0x300);
        make<GameObject>(kPlayer).set(GameObject::id, 0x40012000u).set(GameObject::probe_set, kPlayerSet);
        // The mover's work lies at a fixed address, which lets the ring helpers below reach it
        // directly. Other objects use the space inside their own record, and the tests look for a
        // segment's work there.
        alloc = &replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            const uint32_t w = o == kMover ? kWork : GameObject::inline_work.at(o);
            GameObject::work.set(rdram, o, w);
            game::ret(ctx, w);
        });
        // Shows up in the low bits of each new id, for example 0x46372007 for the body.
        instance = &replace<kind_free_instance_number>("instance").returns(7);
        // Chooses by the kind in the upper half of the id. Holders and segments are dealt out in
        // order until their limit, after which 0 stands for a failed creation; the body's result
        // can be set directly.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t kind = game::arg_u32(rdram, ctx, 0) >> 16;
            if (kind == D::kBodyKind) return game::ret(ctx, body_result);
            if (kind == D::kHolderKind) return game::ret(ctx, holders < holder_limit ? holder(holders++) : 0u);
            game::ret(ctx, segments < segment_limit ? segment(segments++) : 0u);
        });
        // The removal fakes only count, so a test can look at the mover after it has been given
        // up.
        destroy = &replace<object_destroy>("destroy");
        release_all = &replace<object_tree_restore_and_release>("release subtree");
        release = &replace<object_tree_release>("release");
        lists = &replace<object_category_lists_register>("category lists");
        // No player unless a test supplies one, which is the case in which the facing state waits.
        player = &replace<player_find>("player").returns(0);
        pan = &replace<sound_args_pan>("pan").returns(0x55);
        start = &replace<sound_request_table_start_free>("table sound").returns(3);
        update = &replace<sound_request_table_update>("table sound update");
        busy = &replace<sound_request_table_busy>("table sound busy").returns(1);
        stop = &replace<sound_request_table_stop>("table sound stop");
        default_release = &replace<object_release_hook_default>("default release");
        contact = &replace<shared_state_request_contact>("shared state");
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void f32(uint32_t offset, float value) { mem().write<float>(base + offset, value); }
    // Sets the valid flag of probe entry 1, the one that the walk takes for the floor. Entries 0
    // and 2 are left alone.
    void ground(bool on) {
        put(kEntries + game::ProbeEntry::kSize, game::ProbeEntry::valid, static_cast<uint8_t>(on ? 1 : 0));
    }
    // The ring is three parallel arrays of 160 entries, x and y as floats and the layer as a byte,
    // all read with the same index.
    float ring_x(int32_t i) { return mem().read<float>(kWork + W::kRingX + 4 * static_cast<uint32_t>(i)); }
    float ring_y(int32_t i) { return mem().read<float>(kWork + W::kRingY + 4 * static_cast<uint32_t>(i)); }
    uint8_t ring_layer(int32_t i) { return mem().read<uint8_t>(kWork + W::kRingLayer + static_cast<uint32_t>(i)); }
    void set_ring(int32_t i, float x, float y, uint8_t layer) {
        mem().write<float>(kWork + W::kRingX + 4 * static_cast<uint32_t>(i), x);
        mem().write<float>(kWork + W::kRingY + 4 * static_cast<uint32_t>(i), y);
        mem().write<uint8_t>(kWork + W::kRingLayer + static_cast<uint32_t>(i), layer);
    }
    // Builds waypoints in the test's own memory; they take effect once the mover's path pointer is
    // set to kPath.
    void waypoint(uint32_t i, float x, float y, int16_t leg, uint16_t frame, uint8_t flag, uint8_t layer) {
        const uint32_t p = kPath + P::kSize * i;
        put(p, P::x, x);
        put(p, P::y, y);
        put(p, P::leg_frames, leg);
        put(p, P::frame, frame);
        put(p, P::depth_flag, flag);
        put(p, P::layer, layer);
    }
    // Asks the entry for the init instead of naming it, so a test also passes through the choice
    // by kind.
    uint32_t init_for(uint16_t kind) {
        mem().write<uint16_t>(kKindCode, kind);
        return call_u32(trail_mover_entry, kKindCode);
    }
    // A mover through its init and three frames of assembly.
    void assembled(uint16_t kind = 0x4625) {
        put(kMover, GameObject::kind_code, kind);
        // The init must come first, since the assembly needs the work record and the body that it
        // makes.
        caller.call_addr(init_for(kind), kMover);
        // Each call makes one holder and five segments, so three calls bring the fifteen.
        for (int i = 0; i < 3; i++) caller.call(trail_mover_state_assemble, kMover);
    }
    uint32_t set_routine(uint32_t set) const { return kRoutine + 0x10 * set; }
    // The holders and segments fresh, none attached; the mover with no children.
    void reset_parts() {
        // The counters restart so that the create fake deals out from the first record again.
        holders = segments = 0;
        for (uint32_t i = 0; i < 3; i++)
            make<GameObject>(holder(i)).set(GameObject::id, 0x46362000u).set(GameObject::gfx, kGfx + 0x200);
        for (uint32_t k = 0; k < 15; k++)
            make<GameObject>(segment(k)).set(GameObject::id, 0x46262000u).set(GameObject::gfx, kGfx + 0x300);
        // This drops the body from the child list as well, leaving room for three new holders.
        put(kMover, GameObject::child_count, int16_t{0});
        for (uint32_t i = 0; i < 4; i++) put(kMover, GameObject::children[i], 0u);
    }

    uint32_t base = 0, body_result = kBody;
    // Full limits by default; a test lowers one to make a given holder or segment fail.
    uint32_t holders = 0, segments = 0, holder_limit = 3, segment_limit = 15;
    FakeFunction *alloc = nullptr, *instance = nullptr, *create = nullptr, *destroy = nullptr;
    FakeFunction *release_all = nullptr, *release = nullptr, *lists = nullptr, *player = nullptr, *pan = nullptr;
    FakeFunction *start = nullptr, *update = nullptr, *busy = nullptr, *stop = nullptr;
    FakeFunction *default_release = nullptr, *contact = nullptr;
};

// Path kinds come in pairs that share an init, while segment, holder and body have one each. The
// last two walker cases show that neighbouring kinds get the walker's init too.
TEST_P(TrailMoverTest, TheEntryGivesEachKindItsInit) {
    const struct {
        uint16_t kind;
        uint32_t init;
    } cases[] = {
        {0x4621, game::address_of<trail_mover_init_path_a>()},  {0x4622, game::address_of<trail_mover_init_path_a>()},
        {0x4623, game::address_of<trail_mover_init_path_b>()},  {0x4624, game::address_of<trail_mover_init_path_b>()},
        {0x4677, game::address_of<trail_mover_init_path_c>()},  {0x4678, game::address_of<trail_mover_init_path_c>()},
        {0x4679, game::address_of<trail_mover_init_path_d>()},  {0x467A, game::address_of<trail_mover_init_path_d>()},
        {0x4626, game::address_of<trail_mover_init_segment>()}, {0x4636, game::address_of<trail_mover_init_holder>()},
        {0x4637, game::address_of<trail_mover_init_body>()},    {0x4625, game::address_of<trail_mover_init_walker>()},
        {0x4627, game::address_of<trail_mover_init_walker>()},  {0x4635, game::address_of<trail_mover_init_walker>()},
        {0x4620, game::address_of<trail_mover_init_walker>()},  {0x467B, game::address_of<trail_mover_init_walker>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(init_for(c.kind), c.init);
        // The subtraction is unsigned, so an init below the base would wrap to a huge number and
        // fail as well.
        EXPECT_LT(c.init - base, D::kCodeSize) << "within the overlay as loaded";
    }
}

TEST_P(TrailMoverTest, TheWalkerSetsUpWithItsBodyOnAFullRing) {
    // Negative zeros are planted because they compare equal to zero; the sign test further down
    // can then tell whether the init really wrote the velocity.
    record<GameObject>(kMover).set(GameObject::velocity, {-0.0f, 0.0f, -0.0f});
    // A successful set-up returns 1. The path inits also build on a body and work record, and must
    // not go on when these could not be made.
    EXPECT_EQ(call_u32(trail_mover_init_walker, kMover), 1u);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kMover, GameObject::fullness), 255);
    EXPECT_EQ(get(kMover, GameObject::hidden), 1) << "only its body is seen";
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kDisplay);
    EXPECT_EQ(get(kMover, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(0));
    EXPECT_EQ(get(kMover, GameObject::sub_state), 0);
    EXPECT_EQ(get(kMover, GameObject::mode), 1);
    // Direction 0, with one step of speed taken.
    EXPECT_EQ(get(kMover, GameObject::target_velocity[0]), -1.5f);
    // The target is -1.5 and the speed starts from zero, so a single step of -0.25 has been added.
    EXPECT_EQ(get(kMover, GameObject::velocity[0]), kStepMinus);
    EXPECT_FALSE(std::signbit(get(kMover, GameObject::velocity[2])));
    EXPECT_EQ(get(kWork, W::path), 0u);
    EXPECT_EQ(get(kWork, W::wrapped), 0);
    // At phase 45 the bob stands at its extreme of +2, so the first call afterwards goes on to
    // phase 46.
    EXPECT_EQ(get(kWork, W::bob_phase), 45);
    EXPECT_EQ(get(kWork, W::origin_x), 100.0f);
    EXPECT_EQ(get(kWork, W::progress_step), 1.5f);
    // The body: made with the free instance, attached, started.
    ASSERT_EQ(create->call_count(), 1u);
    // The class bits 0x46372000 with the free instance number 7 in the low bits.
    EXPECT_EQ(create->last_call().arg(0), 0x46372007u);
    EXPECT_EQ(get(kWork, W::body), kBody);
    EXPECT_EQ(get(kBody, GameObject::parent), kMover);
    EXPECT_EQ(get(kBody, GameObject::attach_mode), 0);
    EXPECT_EQ(get(kBody, GameObject::state_routine), game::address_of<trail_mover_state_body>());
    EXPECT_EQ(get(kBody, GameObject::removal_routine), game::address_of<trail_mover_remove_body>());
    // Nothing has been started yet, so the body's state requests a sound on its first run.
    EXPECT_EQ(get(kBody, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(get(kBody, GameObject::hidden), 0);
    EXPECT_EQ(get(kBody, GameObject::local_scale[1]), 1.5f);
    // Written into the body's own probe header, through which a contact finds the routine.
    EXPECT_EQ(get(kBodyHeader, ProbeHeader::contact_routine), game::address_of<trail_mover_contact>());
    EXPECT_EQ(lists->last_call().arg(0), kBody);
    // First, middle and last entry. The whole ring starts at the mover's place, so a segment that
    // reads an entry not yet recorded finds the start position and not garbage.
    for (const int32_t i : {0, 77, 159}) {
        EXPECT_EQ(ring_x(i), 100.0f);
        EXPECT_EQ(ring_y(i), 50.0f);
        EXPECT_EQ(ring_layer(i), 0);
    }
}

// Three ways to fail, each tried on a walker and on a path kind. The path kind matters because its
// init writes the path after the common set-up and has to skip that when the mover is gone.
TEST_P(TrailMoverTest, AMoverThatCannotBeMadeWholeGoesAndItsPathIsLeftAlone) {
    struct Case {
        const char* what;
        bool work;
        uint32_t instance, body;
    };
    const Case cases[] = {
        {"no work", false, 7, kBody},
        {"instance 1023", true, 1023, kBody},
        {"no body", true, 7, 0},
    };
    for (const uint16_t kind : {uint16_t{0x4625}, uint16_t{0x4622}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(kind);
            put(kMover, GameObject::kind_code, kind);
            put(kMover, GameObject::work, 0u);
            // A marker in the work memory: if a path init went on after the failure, it would
            // overwrite it with a table address.
            put(kWork, W::path, 0xAAAAAAAAu);
            // On failure this leaves a junk pointer in the mover while returning 0, so the test
            // can see that the init clears the field itself.
            alloc->does([c](uint8_t* rdram, zadove_context* ctx) {
                const uint32_t o = game::arg_u32(rdram, ctx, 0), w = c.work ? kWork : 0u;
                GameObject::work.set(rdram, o, w == 0 ? 0x12345678u : w);  // cleared on failure
                game::ret(ctx, w);
            });
            instance->returns(c.instance);
            body_result = c.body;
            const size_t destroyed = destroy->call_count(), created = create->call_count();
            caller.call_addr(init_for(kind), kMover);
            EXPECT_EQ(destroy->call_count(), destroyed + 1);
            EXPECT_EQ(destroy->last_call().arg(0), kMover);
            // The body is attempted only in the last case. Without work, or with 1023 as the
            // instance number, the init stops before any creation.
            EXPECT_EQ(create->call_count(), created + (c.instance == 1023 || !c.work ? 0u : 1u));
            if (!c.work) {
                EXPECT_EQ(get(kMover, GameObject::work), 0u);
            }
            EXPECT_EQ(get(kWork, W::path), 0xAAAAAAAAu) << "nothing written into a destroyed mover";
        }
    }
}

// The second kind of each pair starts halfway round the same table, at 5 of 10 or 4 of 8, so the
// pair can share one path without starting together.
TEST_P(TrailMoverTest, PathMoversStartOnTheirPathAtTheirWaypoint) {
    const struct {
        uint16_t kind;
        uint32_t table;
        int16_t count;
        int32_t start;
    } cases[] = {
        {0x4621, D::kPathTableA, 10, 0}, {0x4622, D::kPathTableA, 10, 5}, {0x4623, D::kPathTableB, 8, 0},
        {0x4624, D::kPathTableB, 8, 4},  {0x4677, D::kPathTableC, 10, 0}, {0x4678, D::kPathTableC, 10, 5},
        {0x4679, D::kPathTableD, 8, 0},  {0x467A, D::kPathTableD, 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        put(kMover, GameObject::kind_code, c.kind);
        // Each round sets up the same records again, so the work pointer, the body's parent and
        // the mover's child list are emptied first.
        put(kMover, GameObject::work, 0u);
        put(kBody, GameObject::parent, 0u);
        put(kMover, GameObject::child_count, int16_t{0});
        put(kMover, GameObject::children[0], 0u);
        caller.call_addr(init_for(c.kind), kMover);
        // A path mover gets no motion routine, because the path step writes its position itself;
        // the walker has the default one.
        EXPECT_EQ(get(kMover, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kWork, W::path), base + c.table);
        EXPECT_EQ(get(kWork, W::waypoint_count), c.count);
        EXPECT_EQ(get(kWork, W::waypoint), c.start);
    }
}

TEST_P(TrailMoverTest, AssemblyMakesFiveSegmentsAFrameThenEntersTheSetOfItsKind) {
    assembled();
    ASSERT_EQ(holders, 3u);
    ASSERT_EQ(segments, 15u);
    EXPECT_EQ(get(kMover, GameObject::child_count), 4) << "the body and three holders";
    for (uint32_t k = 0; k < 15; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(get(kWork, W::segments[k]), segment(k));
        // Five to a holder: segments 0 to 4 hang on holder 0, segment 7 on holder 1, segment 14 on
        // holder 2.
        EXPECT_EQ(get(segment(k), GameObject::parent), holder(k / 5));
        EXPECT_EQ(get(segment(k), GameObject::attach_mode), GameObject::kAttachFree);
        // The creation leaves the segment's delay here, from 10 for segment 0 to 150 for segment
        // 14, and the segment's init picks it up later.
        EXPECT_EQ(get(segment(k), GameObject::kind_word), static_cast<int32_t>(10 * k + 10));
    }
    EXPECT_EQ(get(holder(2), GameObject::parent), kMover);
    const auto& made = create->calls().back();
    EXPECT_EQ(made.arg(0), 0x46262007u);
    // Segments begin at the mover's place, with the depth raised from 2 to 2.01.
    EXPECT_EQ(made.arg(1), zadove_float_to_bits(100.0f));
    EXPECT_EQ(made.arg(3), zadove_float_to_bits(2.0f + kSegmentZ));
    // Every third segment in the category lists, besides the body.
    ASSERT_EQ(lists->call_count(), 6u);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(lists->calls()[i + 1].arg(0), segment(3 * i));
    EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(1));

    const struct {
        uint16_t kind;
        uint32_t set;
    } kinds[] = {{0x4621, 8}, {0x4624, 8}, {0x4677, 9}, {0x467A, 9}, {0x4630, 1}};
    // Kinds on paths A and B go to set 8, those on C and D to set 9, and others to set 1, where
    // the walker looks for the player.
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        put(kMover, GameObject::kind_code, c.kind);
        // The mover counts its assembly frames here, so starting at 2 makes a single call do the
        // last frame and choose the set.
        put(kMover, GameObject::kind_word, 2);
        reset_parts();
        caller.call(trail_mover_state_assemble, kMover);
        EXPECT_EQ(get(kMover, GameObject::sub_state), c.set);
        EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(c.set));
    }
}

TEST_P(TrailMoverTest, AFailedPartTakesTheWholeMoverAtOnce) {
    // Run once for the body and work record; the cases then rewind only what the assembly itself
    // uses.
    caller.call(trail_mover_init_walker, kMover);
    struct Case {
        const char* what;
        uint32_t holder_limit, segment_limit, instance;
    };
    const Case cases[] = {
        {"second holder", 1, 15, 7},
        {"ninth segment", 3, 8, 7},
        {"instance 1023", 3, 15, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the first assembly frame. The second holder and the ninth segment then fail on
        // the second call, the instance number on the first.
        put(kMover, GameObject::kind_word, 0);
        put(kMover, GameObject::state_routine, set_routine(0));
        reset_parts();
        holder_limit = c.holder_limit;
        segment_limit = c.segment_limit;
        instance->returns(c.instance);
        const size_t released = release_all->call_count();
        // Stops at the first release, because in the game no state would run on a mover that has
        // been released.
        for (int i = 0; i < 3 && release_all->call_count() == released; i++)
            caller.call(trail_mover_state_assemble, kMover);
        EXPECT_EQ(release_all->call_count(), released + 1);
        EXPECT_EQ(release_all->last_call().arg(0), kMover);
        // The release must be the last thing the assembly does: entering a set afterwards would
        // write into a mover that is gone.
        EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(0)) << "no further set";
    }
}

TEST_P(TrailMoverTest, SpeedsAndTheirApproach) {
    // Direction 1 is the positive one: the same speeds as direction 0 with the sign of x turned,
    // while the fall in y keeps its target of 2.
    caller.call(trail_mover_set_speeds, kMover, 1u);
    EXPECT_EQ(get(kMover, GameObject::target_velocity[0]), 1.5f);
    EXPECT_EQ(get(kMover, GameObject::velocity_step[0]), kStepPlus);
    EXPECT_EQ(get(kMover, GameObject::target_velocity[1]), 2.0f);
    EXPECT_EQ(get(kMover, GameObject::velocity_step[1]), kStepPlus);
    EXPECT_EQ(get(kMover, GameObject::pose), 1);
    EXPECT_EQ(get(kMover, GameObject::motion_index), 1);
    // A step is added while the speed is still short of the target on the step's side. There is no
    // clamp, so 1.4 goes to 1.65, past 1.5; a speed at or beyond the target, such as -2.0 against
    // -1.5, is left alone.
    const struct {
        float speed, target, step, after;
    } cases[] = {
        {0.0f, -1.5f, -0.25f, -0.25f}, {-1.5f, -1.5f, -0.25f, -1.5f}, {-2.0f, -1.5f, -0.25f, -2.0f},
        {1.4f, 1.5f, 0.25f, 1.65f},    {1.5f, 1.5f, 0.25f, 1.5f},     {0.0f, 0.0f, 0.25f, 0.0f},
        {-1.0f, 0.0f, 0.25f, -0.75f},
    };
    // The routine takes the address of the velocity vector and an axis, not the object, and
    // reaches target and step from there. It therefore has to be given a vector inside an object
    // record.
    const uint32_t v = GameObject::velocity.at(kMover);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        SCOPED_TRACE(c.target);
        put(kMover, GameObject::velocity[1], c.speed);
        put(kMover, GameObject::target_velocity[1], c.target);
        put(kMover, GameObject::velocity_step[1], c.step);
        caller.call(trail_mover_velocity_approach, v, 1u);
        EXPECT_FLOAT_EQ(get(kMover, GameObject::velocity[1]), c.after);
    }
}

TEST_P(TrailMoverTest, TheWalkEndsOffTheGroundOrStopped) {
    // Direction 0 leaves a target of -1.5 and a step of -0.25, from which the speeds below follow.
    caller.call(trail_mover_set_speeds, kMover, 0u);
    struct Case {
        const char* what;
        uint32_t count;
        bool ground;
        float vx;
        uint32_t ended;
        float after;
    };
    // On the ground -1 takes a step to -1.25 and the walk goes on. In the air it is multiplied by
    // 0.5 and the walk ends. The last case has the valid flag set but a count of 1, so probe 1
    // does not exist and counts as no ground.
    const Case cases[] = {
        {"on the ground", 3, true, -1.0f, 0, -1.25f},
        {"in the air", 3, false, -1.0f, 1, -1.0f * kAir},
        {"stopped", 3, true, 0.0f, 1, 0.0f},
        {"no floor probe", 1, true, -1.0f, 1, -1.0f * kAir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(kHeader, ProbeHeader::count, c.count);
        ground(c.ground);
        record<GameObject>(kMover).set(GameObject::velocity, {c.vx, 0.0f, 0.0f});
        EXPECT_EQ(call_u32(trail_mover_walk_slowdown, kMover), c.ended);
        EXPECT_FLOAT_EQ(get(kMover, GameObject::velocity[0]), c.after);
        // The vertical speed takes its step in each of the four cases, whether or not the walk
        // ends.
        EXPECT_FLOAT_EQ(get(kMover, GameObject::velocity[1]), 0.25f) << "the fall steps first";
    }
    // A mover with no probe set at all must be treated as airborne, not read through a null
    // pointer.
    put(kMover, GameObject::probe_set, 0u);
    EXPECT_EQ(call_u32(trail_mover_walk_slowdown, kMover), 1u) << "no probe set: no ground";
}

TEST_P(TrailMoverTest, TheBodyBobsAndTheRingRecordsItsPlace) {
    caller.call(trail_mover_init_walker, kMover);
    // The phase advances first and then gives y = -6 - 8 * sin(6 * phase) in degrees: phase 15 is
    // 90 degrees and -14, phase 45 is 270 degrees and 2. After 60 it goes back to 1, so a cycle
    // takes 60 calls.
    const struct {
        int16_t phase, after;
        float y;
    } bobs[] = {{14, 15, -14.0f}, {44, 45, 2.0f}, {60, 1, -6.0f - 8.0f * caller.call_f(angle_sine, 6.0f)}};
    for (const auto& b : bobs) {
        SCOPED_TRACE(b.phase);
        put(kWork, W::bob_phase, b.phase);
        // An offset in x is planted to show that the bob puts the body back on the mover's axis.
        put(kBody, GameObject::local_pos[0], 3.0f);
        caller.call(trail_mover_bob, kMover);
        EXPECT_EQ(get(kWork, W::bob_phase), b.after);
        EXPECT_EQ(get(kBody, GameObject::local_pos[0]), 0.0f);
        EXPECT_NEAR(get(kBody, GameObject::local_pos[1]), b.y, 1e-3);
    }
    // The ring takes the body's world position, bob included, and not the mover's own; this is
    // what makes the segments follow the body.
    record<GameObject>(kBody).set(GameObject::world_pos, {11.0f, 22.0f, 0.0f});
    put(kWork, W::ring_index, int16_t{158});
    caller.call(trail_mover_record, kMover);
    EXPECT_EQ(get(kWork, W::ring_index), 159);
    // Reaching the last entry is not yet a wrap; the flag waits until the index returns to 0.
    EXPECT_EQ(get(kWork, W::wrapped), 0);
    EXPECT_EQ(ring_x(159), 11.0f);
    EXPECT_EQ(ring_y(159), 22.0f);
    // On a path the entry takes the current waypoint's layer; the ring wraps.
    put(kWork, W::path, kPath);
    // Waypoint 2 is the current one and alone has been given a layer, so the 4 found in the ring
    // can have come from nowhere else.
    put(kWork, W::waypoint, 2);
    waypoint(2, 0, 0, 10, 0, 0, 4);
    caller.call(trail_mover_record, kMover);
    EXPECT_EQ(get(kWork, W::ring_index), 0);
    EXPECT_EQ(get(kWork, W::wrapped), 1);
    EXPECT_EQ(ring_layer(0), 4);
}

TEST_P(TrailMoverTest, SegmentsTrailTheRingAndShowOnceItHoldsThem) {
    assembled();
    // Runs after the assembly, because the init looks for the mover through the segment's holder
    // and takes its delay from what the assembly left.
    for (uint32_t k = 0; k < 15; k++) caller.call(trail_mover_init_segment, segment(k));
    const uint32_t last = segment(14), first = segment(0);
    EXPECT_EQ(get(last, GameObject::hidden), 1);
    EXPECT_EQ(get(last, GameObject::frame_id), D::kSegmentFrame);
    EXPECT_EQ(get(GameObject::inline_work.at(last), S::delay), 150);
    EXPECT_EQ(get(GameObject::inline_work.at(last), S::mover), kMover);
    EXPECT_EQ(get(last, GameObject::state_routine), game::address_of<trail_mover_state_segment>());
    // The last segment with the index at 20 and the first with it at 0 both read this entry, so
    // one set of values serves both checks.
    set_ring(10, 7.0f, 8.0f, 3);
    // The order matters for segment 0: hidden at 159 before the wrap, shown at 0 after it, and
    // still shown when 159 comes again with the flag cleared. Segment 14, whose delay is 150, is
    // shown from index 20 without any wrap.
    const struct {
        uint32_t seg;
        int16_t index;
        uint16_t wrapped;
        uint8_t hidden;
    } cases[] = {
        {last, 19, 0, 1}, {last, 20, 0, 0}, {first, 159, 0, 1}, {first, 0, 1, 0}, {first, 159, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        put(kWork, W::ring_index, c.index);
        put(kWork, W::wrapped, c.wrapped);
        caller.call(trail_mover_state_segment, c.seg);
        EXPECT_EQ(get(c.seg, GameObject::hidden), c.hidden) << "never hidden again once shown";
    }
    // Segment 0 takes the entry 10 on: 150 frames behind the newest.
    put(kWork, W::ring_index, int16_t{0});
    caller.call(trail_mover_state_segment, first);
    EXPECT_EQ(get(first, GameObject::local_pos[0]), 7.0f);
    EXPECT_EQ(get(first, GameObject::local_pos[1]), 8.0f);
    // The layer is copied along with the position, so a contact compares the player with the layer
    // the body had when it was at this spot.
    EXPECT_EQ(get(GameObject::inline_work.at(first), S::layer), 3);
    // The index wraps: 160 + 10 is entry 10 for the last segment too.
    put(kWork, W::ring_index, int16_t{20});
    // The entry is index plus delay, taken round the ring: 20 + 150 = 170, less 160, gives 10.
    caller.call(trail_mover_state_segment, last);
    EXPECT_EQ(get(last, GameObject::local_pos[0]), 7.0f);
}

TEST_P(TrailMoverTest, PartsWithoutTheirParentsGo) {
    // The record is fresh and has no parent, so the init fails at the first link; the next segment
    // has a holder and fails at the second.
    caller.call(trail_mover_init_segment, segment(0));
    EXPECT_EQ(release->last_call().arg(0), segment(0)) << "no holder";
    put(segment(1), GameObject::parent, holder(0));
    caller.call(trail_mover_init_segment, segment(1));
    EXPECT_EQ(release->last_call().arg(0), segment(1)) << "a holder with no mover";
    // The init has to stop after the release, without entering a state on a segment that is gone.
    EXPECT_EQ(get(segment(1), GameObject::state_routine), 0u);
    caller.call(trail_mover_init_body, kBody);
    EXPECT_EQ(release->last_call().arg(0), kBody);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0u);
    // The body's state checks for its mover again on its own, since a parent can be lost after the
    // init. This is the fourth release, and it comes before any sound is started.
    caller.call(trail_mover_state_body, kBody);
    EXPECT_EQ(release->call_count(), 4u);
    EXPECT_EQ(start->call_count(), 0u);
}

TEST_P(TrailMoverTest, ThePathCarriesItsRestIntoTheNextLeg) {
    // Assembled as a path kind first, for the segments whose depths are checked below; the path is
    // then exchanged for the three waypoints of the test.
    assembled(0x4621);
    put(kWork, W::path, kPath);
    put(kWork, W::waypoint_count, int16_t{3});
    put(kWork, W::waypoint, 2);
    // Waypoint coordinates are offsets from this origin, so waypoint 0 at (40, -20) lies at (140,
    // 30) in the world.
    put(kWork, W::origin_x, 100.0f);
    put(kWork, W::origin_y, 50.0f);
    waypoint(2, 0.0f, 0.0f, 4, 0, 1, 0);
    waypoint(0, 40.0f, -20.0f, 3, 5, 0, 0);
    uint32_t routine_result = 0;
    // Stands in for the game's pose routine. It returns 0, so the pose never ends and the call
    // count tells whether the pose was stepped.
    FakeFunction& step = fake(kRoutine + 0x800, "pose step").does([&routine_result](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, routine_result);
    });
    const uint32_t frames = kPoses + 0x1000;
    mem().write<uint16_t>(frames, 4);
    put(kMover, GameObject::frame_id, uint16_t{0});
    // The shown frame is found from the chain's entry, through its list of frame ids, at the
    // current step: here step 0, giving frame 4.
    put(GameObject::step_block.at(kMover), game::ObjStepBlock::chain, kPoses + 0x1100);
    put(kPoses + 0x1100, game::ObjStateEntry::frame_ids, frames);
    put(GameObject::step_block.at(kMover), game::ObjStepBlock::routine, step.addr());
    put(GameObject::step_block.at(kMover), game::ObjStepBlock::step, 0);
    // Leg 2 -> 0 (next wraps to 0 at the count): 4 frames at 1.5 take 3.
    const float xs[] = {100.0f, 100.0f + 40.0f * 1.5f / 4.0f, 100.0f + 40.0f * 3.0f / 4.0f};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(get(kWork, W::waypoint), 2);
        caller.call(trail_mover_path_step, kMover);
        EXPECT_FLOAT_EQ(get(kMover, GameObject::local_pos[0]), xs[i]);
    }
    // The third call brings progress to 4.5, past the leg's 4 frames, so waypoint 0 becomes the
    // current one. Carrying the rest on keeps the speed even across the corner.
    EXPECT_EQ(get(kWork, W::waypoint), 0);
    EXPECT_FLOAT_EQ(get(kWork, W::progress), 0.5f) << "4.5 less the leg's 4";
    // Not yet the leg's frame: the pose stepped and showed 4, a side-on frame.
    EXPECT_EQ(step.call_count(), 3u);
    EXPECT_EQ(get(kMover, GameObject::frame_id), 4);
    EXPECT_EQ(get(kMover, GameObject::pose), 1);
    // The flagged leg's depth: segment 14 one step above the mover, 0 fifteen.
    EXPECT_FLOAT_EQ(get(segment(14), GameObject::local_pos[2]), 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(get(segment(0), GameObject::local_pos[2]), 2.0f + 15 * 0.5f);
    // Next leg 0 -> 1: from the carried 0.5; its frame shown, the pose holds.
    waypoint(1, 40.0f, 40.0f, 3, 4, 0, 0);
    caller.call(trail_mover_path_step, kMover);
    // Progress 0.5 of 3 is a sixth of the way from -20 to 40, which is -10, so y is 40.
    EXPECT_FLOAT_EQ(get(kMover, GameObject::local_pos[1]), 50.0f + (1.0f - 0.5f / 3.0f) * -20.0f + 0.5f / 3.0f * 40.0f);
    // Waypoint 1 asks for frame 4, which the mover already shows, so the pose is not stepped
    // again.
    EXPECT_EQ(step.call_count(), 3u);
    // Waypoint 0 has no depth flag, so the smaller step of 0.125 applies: 2 + 15 * 0.125 = 3.875.
    EXPECT_FLOAT_EQ(get(segment(0), GameObject::local_pos[2]), 2.0f + 15 * 0.125f);
    // A frame outside 3-7 turns the side-on flag off.
    waypoint(1, 40.0f, 40.0f, 3, 8, 0, 0);
    // The waypoint now asks for 8 while the mover shows 4, so the pose is stepped and brings up
    // frame 9 from this list.
    mem().write<uint16_t>(frames, 9);
    caller.call(trail_mover_path_step, kMover);
    EXPECT_EQ(get(kMover, GameObject::pose), 0);
}

TEST_P(TrailMoverTest, TheMoverFacesThePlayerAndWalksThroughItsSets) {
    put(kMover, GameObject::state_routine, set_routine(1));
    caller.call(trail_mover_state_face, kMover);
    EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(1)) << "no player: it waits";
    player->returns(kPlayer);
    put(kMover, GameObject::world_pos[0], 10.0f);
    // The player is to the right, so the mover turns left, away from it. With both at the same x,
    // as tried next, it goes right.
    put(kPlayer, GameObject::world_pos[0], 20.0f);
    caller.call(trail_mover_state_face, kMover);
    EXPECT_EQ(get(kMover, GameObject::sub_state), 2);
    EXPECT_EQ(get(kMover, GameObject::pose), 0);
    put(kPlayer, GameObject::world_pos[0], 10.0f);
    caller.call(trail_mover_state_face, kMover);
    EXPECT_EQ(get(kMover, GameObject::sub_state), 3);
    EXPECT_EQ(get(kMover, GameObject::pose), 1);

    // The walking routines need the work record, the body and the ring, none of which the facing
    // state used.
    caller.call(trail_mover_init_walker, kMover);
    uint32_t pose_result = 0;
    const FakeFunction& step = fake(kRoutine + 0x800, "pose step").does([&pose_result](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, pose_result);
    });
    put(kPoses + 0x1100, game::ObjStateEntry::frame_ids, kPoses + 0x1000);
    struct Case {
        zadove_func_ptr routine;
        bool ground, pose_ends;
        int32_t next;  // -1: stays
        int32_t direction;
        float vx;
    };
    // Speeds as direction 0 left them: target -1.5, step -0.25; the walk
    // steps on the ground (-1.25), slows off it (-0.5); a new walk takes one
    // step of its own.
    const Case cases[] = {
        {trail_mover_state_walk_left, true, true, -1, 0, -1.25f},
        {trail_mover_state_walk_left, false, false, 6, 0, -0.5f},
        {trail_mover_state_walk_right, false, false, 4, 1, -0.5f},
        {trail_mover_state_walk_right, true, true, -1, 0, -1.25f},
        {trail_mover_state_left_pose_1, false, false, -1, 0, -0.5f},
        {trail_mover_state_left_pose_1, true, true, 5, 0, -1.25f},
        {trail_mover_state_left_pose_2, true, true, 2, 0, -1.5f},
        {trail_mover_state_right_pose_1, true, true, 7, 1, -1.25f},
        {trail_mover_state_right_pose_2, true, false, -1, 0, -1.25f},
        {trail_mover_state_right_pose_2, false, true, 3, 1, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "next " << c.next << " ground " << c.ground);
        // Each case starts from direction 0, the right-hand ones too. The last case shows it: -1
        // slows to -0.5 in the air, then the new walk to the right adds 0.25, giving -0.25.
        caller.call(trail_mover_set_speeds, kMover, 0u);
        // A value that is no set at all, so a routine that stays must leave it as it is.
        put(kMover, GameObject::sub_state, uint8_t{0xEE});
        record<GameObject>(kMover).set(GameObject::velocity, {-1.0f, 0.0f, 0.0f});
        ground(c.ground);
        pose_result = c.pose_ends ? 1 : 0;
        // Set again for each case, so that none depends on the pose data an earlier change of set
        // has left.
        put(GameObject::step_block.at(kMover), game::ObjStepBlock::chain, kPoses + 0x1100);
        put(GameObject::step_block.at(kMover), game::ObjStepBlock::routine, step.addr());
        // All six routines have to bob the body and record its place, otherwise the segments would
        // stop along the trail during that set.
        const int16_t phase = get(kWork, W::bob_phase), index = get(kWork, W::ring_index);
        caller.call(c.routine, kMover);
        EXPECT_NE(get(kWork, W::bob_phase), phase) << "bobbed";
        EXPECT_NE(get(kWork, W::ring_index), index) << "recorded";
        EXPECT_FLOAT_EQ(get(kMover, GameObject::velocity[0]), c.vx);
        if (c.next < 0) {
            EXPECT_EQ(get(kMover, GameObject::sub_state), 0xEE);
            continue;
        }
        // The set number and the routine are checked together, since entering a set changes both.
        EXPECT_EQ(get(kMover, GameObject::sub_state), c.next);
        EXPECT_EQ(get(kMover, GameObject::state_routine), set_routine(static_cast<uint32_t>(c.next)));
        EXPECT_EQ(get(kMover, GameObject::pose), c.direction);
    }
}

TEST_P(TrailMoverTest, TheBodyKeepsItsSoundAndStopsItWhenRemoved) {
    caller.call(trail_mover_init_walker, kMover);
    // The mover itself is hidden, so the body copies its frame and side each time to show them in
    // its place.
    put(kMover, GameObject::frame_id, uint16_t{6});
    put(kMover, GameObject::pose, 1);
    put(kBody, GameObject::screen_x, 5);
    put(kBody, GameObject::screen_y, 6);
    // 10 is no usable column. The body must not keep it, or it would go on updating a sound that
    // never started.
    start->returns(10);
    caller.call(trail_mover_state_body, kBody);
    EXPECT_EQ(get(kBody, GameObject::frame_id), 6);
    EXPECT_EQ(get(kBody, GameObject::pose), 1);
    EXPECT_EQ(start->last_call().arg(0), D::kSoundRow);
    // The pan is worked out from the body's position on the screen, not the mover's.
    EXPECT_EQ(pan->last_call().arg(0), 5u);
    EXPECT_EQ(get(kBody, GameObject::sound_column), D::kNoColumn) << "all busy: again next frame";
    start->returns(3);
    caller.call(trail_mover_state_body, kBody);
    EXPECT_EQ(get(kBody, GameObject::sound_column), 3);
    // With a column held, the body updates that sound with the new pan and does not ask for
    // another.
    caller.call(trail_mover_state_body, kBody);
    EXPECT_EQ(start->call_count(), 2u);
    EXPECT_EQ(update->last_call().arg(1), 3u);
    EXPECT_EQ(update->last_call().arg(2), 0x55u);
    // Removal: stopped only while its column plays; no column after.
    busy->returns(0);
    // The column is held but no longer busy, so there is nothing to stop. The column is given up
    // all the same, and the default release runs in either case.
    caller.call(trail_mover_remove_body, kBody);
    EXPECT_EQ(stop->call_count(), 0u);
    EXPECT_EQ(get(kBody, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(default_release->last_call().arg(0), kBody);
    put(kBody, GameObject::sound_column, int16_t{3});
    busy->returns(1);
    caller.call(trail_mover_remove_body, kBody);
    EXPECT_EQ(stop->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    // The first removal left no column, so a second one does not stop a sound that may by now
    // belong to something else.
    caller.call(trail_mover_remove_body, kBody);
    EXPECT_EQ(stop->call_count(), 1u) << "no column held";
}

TEST_P(TrailMoverTest, APlayerTouchingAPartTakesTheStateOnItsLayer) {
    assembled();
    // Gives the segment its mover and its work record; the layer in that record is then set by
    // each case.
    caller.call(trail_mover_init_segment, segment(4));
    const uint32_t offset = 0x80344000;
    struct Case {
        const char* what;
        uint32_t part, other;
        uint8_t layer, player_layer;
        bool taken;
    };
    // Layer 0 on either side matches any layer; otherwise the two must be equal. An object that is
    // not the player is refused even where the layers would allow it.
    const Case cases[] = {
        {"segment, no layer", segment(4), kPlayer, 0, 2, true},
        {"segment, player on none", segment(4), kPlayer, 2, 0, true},
        {"segment, same layer", segment(4), kPlayer, 2, 2, true},
        {"segment, other layer", segment(4), kPlayer, 1, 2, false},
        {"not the player", segment(4), kMover, 0, 0, false},
        {"body, same layer", kBody, kPlayer, 3, 3, true},
        {"body, other layer", kBody, kPlayer, 3, 1, false},
    };
    // The body has no layer of its own and uses the newest ring entry, so the index must point at
    // the entry that the cases fill.
    put(kWork, W::ring_index, int16_t{12});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both places get the layer, as a segment reads its own work record and the body reads the
        // ring.
        put(GameObject::inline_work.at(segment(4)), S::layer, c.layer);
        set_ring(12, 0.0f, 0.0f, c.layer);
        put(kPlayerSet, game::ObjProbeSet::layer, c.player_layer);
        const size_t before = contact->call_count();
        caller.call(trail_mover_contact, c.part, c.other, offset);
        ASSERT_EQ(contact->call_count(), before + (c.taken ? 1 : 0));
        if (!c.taken) continue;
        EXPECT_EQ(contact->last_call().arg(0), kPlayer);
        EXPECT_EQ(contact->last_call().arg(1), c.part);
        EXPECT_EQ(contact->last_call().arg(2), offset) << "the contact's offset handed on";
        EXPECT_EQ(contact->last_call().arg(3), 0u);
    }
    put(kBody, GameObject::parent, 0u);
    // Layer 0 would let any player through, so the missing mover alone is what refuses this
    // contact.
    set_ring(12, 0.0f, 0.0f, 0);
    caller.call(trail_mover_contact, kBody, kPlayer, offset);
    // Still the four contacts taken in the table above.
    EXPECT_EQ(contact->call_count(), 4u) << "a body without its mover touches nothing";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailMoverTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
