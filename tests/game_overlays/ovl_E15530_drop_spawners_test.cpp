// The drop spawners at their link address and elsewhere: the entry's pools
// made once per load and the stop record published, the spawners waiting
// for the player and stopped by their markers, the drops every 255 frames
// with every fourth of the other kind, and where a drop is placed.
#include <deque>
#include <vector>

#include "game/records/camera.h"
#include "game/records/drop_spawners.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::DropSpawnersOverlay;
using Work = game::DropSpawnerWork;

constexpr uint32_t kRom = 0xE15530, kLink = 0x807071A0;
// Guest addresses where the fixture builds its records by hand. The addresses are fixed, so tests
// can compare pointers and call arguments against them directly.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kPlayer = 0x80300800, kDropped = 0x80301000;
constexpr uint32_t kProbes = 0x80301400, kHeader = 0x80301500, kCamera = 0x80301800, kKindWord = 0x80301C00;
constexpr uint32_t kRoutines = 0x807E1000;

// Gives each state table slot its own marker address, so a stored routine shows which mode and
// sub-state it was read from: mode 1, sub 2 gives 0x807E1000 + 0x100 + 0x20 = 0x807E1120. The
// tests only compare these values; they call the real state functions by name.
constexpr uint32_t routine_of(uint32_t mode, uint32_t sub) { return kRoutines + 0x100 * mode + 0x10 * sub; }

// Loads the overlay at the parameter's address and sets up one spawner, one player and one object
// to stand for a dropped creature. Tests then call single overlay routines on these records,
// replacing the game functions whose calls they want to count or whose results they want to
// choose.
class DropSpawnersTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Where this run's copy of the overlay sits. The Data offsets are relative to it, so any
    // overlay address must be formed from it and not from kLink.
    uint32_t base = 0;
    FakeFunction* player = nullptr;
    // Values the replaced random function hands out, front first. Once the queue is empty it
    // yields 0, so a test that doesn't care about random values can leave it alone.
    std::deque<uint32_t> randoms;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Overwrites the loaded table, two modes of three 4-byte entries, with the marker
        // addresses. This must come after the load, which brings in the overlay's memory.
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 3; sub++)
                wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * mode + 4 * sub,
                             routine_of(mode, sub));
        // Local and world position start out equal. The x of 300 is the line a player has to cross
        // in the waiting test, and the whole position reappears as the creation arguments in the
        // drop test.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_code, Data::kFirstSpawner)
            .set(GameObject::local_pos, {300.0f, 80.0f, 5.0f})
            .set(GameObject::world_pos, {300.0f, 80.0f, 5.0f});
        make<GameObject>(kPlayer).set(GameObject::world_pos[0], 400.0f);
        // The dropped object needs its probe set and header linked, because a successful drop
        // writes to the header through this chain.
        make<GameObject>(kDropped).set(GameObject::probe_set, kProbes);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        record<GameObject>(kObject);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kCamera, CameraRecord::centre[0], 160.0f);
        put(kCamera, CameraRecord::centre[1], 120.0f);
        player = &replace<player_find>("player").returns(kPlayer);
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            game::ret(ctx, r);
        });
    }

    // Calls the overlay's first address with a pointer to a kind number in memory, not the number
    // itself. The result is the address of the init routine for that kind.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindWord, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindWord));
    }
    // Runs the entry for the object's current kind, then the routine it returned. The entry may
    // make a pool on the way, so the tests using this replace pool_init first.
    void init() { caller.call_addr(entry(get(kObject, GameObject::kind_code)), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t work() { return object().get(GameObject::work); }
    // Each line has a 32-bit stop flag in the overlay's own memory; nonzero means its marker has
    // been passed.
    uint32_t stop(uint32_t line) { return rd<uint32_t>(rdram(), base + Data::kStops + 4 * line); }
    void set_stop(uint32_t line, uint32_t v) { wr<uint32_t>(rdram(), base + Data::kStops + 4 * line, v); }
    uint32_t pool(uint32_t line) { return base + Data::kPools + Data::kPoolStride * line; }
    // Checks mode, sub-state and routine together, since a state change has to keep all three in
    // step. The routine must be the one in the table slot for that mode and sub-state.
    void expect_state(uint8_t sub) {
        EXPECT_EQ(object().get(GameObject::mode), Data::kMode);
        EXPECT_EQ(object().get(GameObject::sub_state), sub);
        EXPECT_EQ(object().get(GameObject::state_routine), routine_of(Data::kMode, sub));
    }
};

// The rows run in order against one loaded overlay, so the pool-made flags carry over from row to
// row. That is why the same spawner kind expects a pool the first time and none the second.
TEST_P(DropSpawnersTest, EntryMakesEachLinesPoolOncePerLoadAndRunsBothLinesAgain) {
    FakeFunction& pools = replace<pool_init>("pool init");
    const struct {
        uint16_t kind;
        int pool;  // the line whose pool is made, -1 none
    } rows[] = {{Data::kFirstSpawner, 0},  {Data::kFirstSpawner, -1},  {Data::kFirstMarker, -1},
                {Data::kSecondSpawner, 1}, {Data::kSecondSpawner, -1}, {0x4000, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const size_t before = pools.call_count();
        // Both flags are raised and the published pointer is cleared before each call, so the
        // values checked below can only come from this entry. Both lines are cleared whichever
        // kind is asked for, even 0x4000, which makes no pool.
        set_stop(0, 1);
        set_stop(1, 1);
        put(GameGlobals::kAddress, GameGlobals::spawn_stops, 0u);
        EXPECT_EQ(entry(row.kind), game::address_of<drop_spawner_init>());
        EXPECT_EQ(stop(0), 0u);
        EXPECT_EQ(stop(1), 0u);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::spawn_stops), base + Data::kStops);
        if (row.pool < 0) {
            EXPECT_EQ(pools.call_count(), before);
            continue;
        }
        const auto line = static_cast<uint32_t>(row.pool);
        ASSERT_EQ(pools.call_count(), before + 1);
        EXPECT_EQ(pools.last_call().arg(0), pool(line));
        EXPECT_EQ(pools.last_call().arg(1), base + Data::kStorage + Data::kStorageStride * line);
        EXPECT_EQ(pools.last_call().arg(2), Data::kPoolRecords);
        // pool_init is replaced here, so the made flag must be set by the entry itself.
        EXPECT_EQ(rd<uint32_t>(rdram(), base + Data::kPoolMade + 4 * line), 1u);
    }
}

TEST_P(DropSpawnersTest, InitHidesItAndWaits) {
    replace<pool_init>("pool init");
    init();
    // With the real allocator the work area lies inside the object record, not in a separate
    // block.
    EXPECT_EQ(work(), GameObject::inline_work.at(kObject));
    EXPECT_EQ(get(work(), Work::drops), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    expect_state(Data::kWaiting);
}

// A failed work allocation must overwrite the stale pointer with 0 and destroy the object without
// entering a state, hence the routine still being 0 at the end.
TEST_P(DropSpawnersTest, InitWithoutWorkDestroysIt) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    object().set(GameObject::work, 0x80302000u);  // what a reused record may hold
    caller.call(drop_spawner_init, kObject);
    EXPECT_EQ(object().get(GameObject::work), 0u);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
}

TEST_P(DropSpawnersTest, WaitingSpawnersStartAndMarkersStopTheirLine) {
    // The player must be strictly past the object: at x 300 nothing happens, at 301 it does. A
    // spawner reads only its own line's flag and stays waiting if that is set, rather than going
    // idle. A marker sets its own line's flag to 1 only if it is 0, so the 7 survives.
    const struct {
        uint16_t kind;
        bool has_player;
        float player_x;
        uint32_t stops_before[2];
        uint8_t sub;
        uint32_t stops_after[2];
    } rows[] = {
        {Data::kFirstSpawner, true, 301.0f, {0, 0}, Data::kDropping, {0, 0}},
        {Data::kFirstSpawner, true, 300.0f, {0, 0}, Data::kWaiting, {0, 0}},  // not yet passed
        {Data::kFirstSpawner, false, 900.0f, {0, 0}, Data::kWaiting, {0, 0}},
        {Data::kFirstSpawner, true, 301.0f, {1, 0}, Data::kWaiting, {1, 0}},  // its line stopped first
        {Data::kSecondSpawner, true, 301.0f, {1, 0}, Data::kDropping, {1, 0}},
        {Data::kSecondSpawner, true, 301.0f, {0, 1}, Data::kWaiting, {0, 1}},
        {Data::kFirstMarker, true, 301.0f, {0, 0}, Data::kIdle, {1, 0}},
        {Data::kFirstMarker, true, 299.0f, {0, 0}, Data::kWaiting, {0, 0}},
        {Data::kSecondMarker, true, 301.0f, {0, 0}, Data::kIdle, {0, 1}},
        {Data::kSecondMarker, true, 301.0f, {0, 7}, Data::kIdle, {0, 7}},  // set already: kept
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        SCOPED_TRACE(row.player_x);
        object().set(GameObject::kind_code, row.kind);
        // The rows share one object, so each starts by putting it back in the waiting state that
        // the previous row may have left.
        caller.call(drop_spawner_set_state, kObject, 1u, uint32_t{Data::kWaiting});
        player->returns(row.has_player ? kPlayer : 0u);
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        set_stop(0, row.stops_before[0]);
        set_stop(1, row.stops_before[1]);
        // Cleared so that the check below shows the waiting state publishing the stop record again
        // on each run, also in rows where the state doesn't change.
        put(GameGlobals::kAddress, GameGlobals::spawn_stops, 0u);
        caller.call(drop_spawner_state_waiting, kObject);
        expect_state(row.sub);
        EXPECT_EQ(stop(0), row.stops_after[0]);
        EXPECT_EQ(stop(1), row.stops_after[1]);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::spawn_stops), base + Data::kStops);
    }
}

TEST_P(DropSpawnersTest, DroppingEvery255FramesUntilTheLineStops) {
    FakeFunction& drop = replace<drop_spawner_drop>("drop");
    // The frame counter must be a multiple of 255, and 0 counts as one: 0, 255 and 510 drop, while
    // 256 and 511 don't. The rows with the flag set use 255, a frame that would otherwise drop, to
    // show that the stop is tested first.
    const struct {
        uint16_t kind;
        int32_t counter;
        uint32_t stop_flag;
        uint32_t dropped;  // 0: none
        uint8_t sub;
    } rows[] = {
        {Data::kFirstSpawner, 510, 0, Data::kFirstDrop, Data::kDropping},
        {Data::kFirstSpawner, 0, 0, Data::kFirstDrop, Data::kDropping},
        {Data::kFirstSpawner, 511, 0, 0, Data::kDropping},
        {Data::kSecondSpawner, 255, 0, Data::kSecondDrop, Data::kDropping},
        {Data::kSecondSpawner, 256, 0, 0, Data::kDropping},
        {Data::kFirstSpawner, 255, 1, 0, Data::kIdle},
        {Data::kSecondSpawner, 255, 1, 0, Data::kIdle},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        SCOPED_TRACE(row.counter);
        object().set(GameObject::kind_code, row.kind);
        caller.call(drop_spawner_set_state, kObject, 1u, uint32_t{Data::kDropping});
        put(GameGlobals::kAddress, GameGlobals::frame_counter, row.counter);
        set_stop(0, 0);
        set_stop(1, 0);
        set_stop(row.kind == Data::kFirstSpawner ? 0 : 1, row.stop_flag);
        const size_t before = drop.call_count();
        caller.call(drop_spawner_state_dropping, kObject);
        expect_state(row.sub);
        ASSERT_EQ(drop.call_count(), before + (row.dropped != 0 ? 1 : 0));
        if (row.dropped != 0) {
            EXPECT_EQ(drop.last_call().arg(0), kObject);
            EXPECT_EQ(drop.last_call().arg(1), row.dropped);
        }
    }
}

TEST_P(DropSpawnersTest, EveryFourthDropIsTheOtherKindInTheSecondPool) {
    replace<pool_init>("pool init");
    init();
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<pool_object_create>("create").returns(kDropped);
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    FakeFunction& pending = replace<object_pending_add>("pending").returns(1);
    FakeFunction& join = replace<object_join_contact_lists>("join");
    // The counter goes up with each drop whatever kind is asked for, and wraps at four. The fourth
    // row finds it at 3, so its first-line request becomes the other kind, taken from the second
    // line's pool, and the counter returns to 0. The fifth row is an ordinary drop again.
    const struct {
        uint16_t asked, made;
        uint32_t line;
    } rows[] = {{Data::kFirstDrop, Data::kFirstDrop, 0},   {Data::kFirstDrop, Data::kFirstDrop, 0},
                {Data::kSecondDrop, Data::kSecondDrop, 1}, {Data::kFirstDrop, Data::kEveryFourthDrop, 1},
                {Data::kFirstDrop, Data::kFirstDrop, 0},   {Data::kFirstPoolOtherKind, Data::kFirstPoolOtherKind, 0}};
    uint32_t n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(n);
        // All rows reuse the same dropped object, so the header field is cleared to prove that
        // each drop sets it.
        put(kHeader, ProbeHeader::want_list1, int16_t{0});
        caller.call(drop_spawner_drop, kObject, uint32_t{row.asked});
        n = (n + 1) % 4;
        EXPECT_EQ(get(work(), Work::drops), n);
        EXPECT_EQ(instance.last_call().arg(0), row.made);
        ASSERT_TRUE(create.call_count() > 0);
        const auto& c = create.last_call();
        EXPECT_EQ(c.arg(0), pool(row.line));
        // The kind fills the upper half and the instance number is merged into the lower: 0x2000 |
        // 600 is 0x2258.
        EXPECT_EQ(c.arg(1), uint32_t{row.made} << 16 | 0x2000u | 600u);
        // The coordinates travel as raw float bits in integer arguments. They are the spawner's
        // own position; moving the creature to the view's edge is drop_spawner_place's work.
        EXPECT_EQ(c.arg(2), std::bit_cast<uint32_t>(300.0f));
        EXPECT_EQ(c.arg(3), std::bit_cast<uint32_t>(80.0f));
        EXPECT_EQ(c.arg(4), std::bit_cast<uint32_t>(5.0f));
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    }
    EXPECT_EQ(rebind.call_count(), std::size(rows));
    EXPECT_EQ(pending.call_count(), std::size(rows));
    EXPECT_EQ(join.call_count(), std::size(rows));
    EXPECT_EQ(join.last_call().arg(0), kDropped);
}

TEST_P(DropSpawnersTest, DropFailures) {
    replace<pool_init>("pool init");
    init();
    FakeFunction& create = replace<pool_object_create>("create").returns(0);
    FakeFunction& pending = replace<object_pending_add>("pending").returns(1);
    std::deque<uint32_t> numbers;
    // Answers successive lookups from the row's list, then 600 once it runs out, so a row can let
    // the first lookup succeed and the second fail.
    replace<kind_free_instance_number>("instance").does([&numbers](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, numbers.empty() ? 600u : numbers.front());
        if (!numbers.empty()) numbers.pop_front();
    });
    // In the middle row the asked kind gets number 600 and the counter wraps from 3 to 0, then the
    // lookup for the fourth kind fails, so nothing is created although the counter has moved. The
    // created field says whether pool_object_create was called, not whether it succeeded; here it
    // returns 0 throughout.
    const struct {
        uint32_t drops_before;
        std::vector<uint32_t> numbers;
        bool created;
        uint32_t drops_after;
    } rows[] = {
        {1, {game::ObjId::kNoInstance}, false, 1},       // no number for the kind: the count kept
        {3, {600, game::ObjId::kNoInstance}, false, 0},  // none left for the fourth kind
        {1, {600, 600}, true, 2},                        // a full pool: none made, the count moved on
    };
    for (const auto& row : rows) {
        put(work(), Work::drops, row.drops_before);
        numbers.assign(row.numbers.begin(), row.numbers.end());
        const size_t before = create.call_count();
        caller.call(drop_spawner_drop, kObject, uint32_t{Data::kFirstDrop});
        EXPECT_EQ(create.call_count(), before + (row.created ? 1 : 0));
        EXPECT_EQ(get(work(), Work::drops), row.drops_after);
    }
    // No row yields an object, so nothing may be queued as pending.
    EXPECT_EQ(pending.call_count(), 0u);
}

TEST_P(DropSpawnersTest, DropsArePlacedBeyondTheViewsEdgeAwayFromThePlayer) {
    // A player left of the view's centre at 160 gets the drop on the right with pose 0; at 160 or
    // beyond it comes from the left with pose 1. The distance is 138 plus 5 to 40 in steps of 5,
    // from the first random's low three bits: 0x1F3 gives 3, so 20. The second random shifts the
    // height from -20 to +50 in tens, 2 giving no shift. The every-fourth kind stays at the centre
    // height, even with 7.
    const struct {
        float player_x;
        uint16_t kind;
        uint32_t r1, r2;
        int32_t facing;
        float x, y;
    } rows[] = {
        {100.0f, Data::kFirstDrop, 0, 0, 0, 160.0f + 143.0f, 120.0f - 20.0f},
        {159.0f, Data::kFirstDrop, 7, 7, 0, 160.0f + 178.0f, 120.0f + 50.0f},
        {160.0f, Data::kSecondDrop, 0x1F3, 2, 1, 160.0f - 138.0f - 20.0f, 120.0f},
        {500.0f, Data::kEveryFourthDrop, 2, 7, 1, 160.0f - 138.0f - 15.0f, 120.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.player_x);
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        // The first value drawn sets the distance and the second the height, so the order matters.
        // Assigning the queue also discards anything left from the row before.
        randoms = {row.r1, row.r2};
        caller.call(drop_spawner_place, kObject, kDropped, uint32_t{row.kind});
        EXPECT_EQ(get(kDropped, GameObject::pose), row.facing);
        EXPECT_EQ(get(kDropped, GameObject::local_pos[0]), row.x);
        EXPECT_EQ(get(kDropped, GameObject::local_pos[1]), row.y);
    }
    player->returns(0);
    // A marker value that placement would overwrite, so finding it unchanged shows the early
    // return.
    put(kDropped, GameObject::local_pos[0], 1.0f);
    caller.call(drop_spawner_place, kObject, kDropped, uint32_t{Data::kFirstDrop});
    EXPECT_EQ(get(kDropped, GameObject::local_pos[0]), 1.0f) << "no player: left where it was made";
}

// Running at a second address catches any overlay pointer still tied to the link address, such as
// the graphics, pool or stop record pointers compared against base above.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DropSpawnersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
