// Point reads, writes, pick-up markers and collection on the stage map, and
// the bulk tile lookup of an object's probes.
#include "zadove_test/tile_map_fixture.h"

namespace tile_map_test {
namespace {

constexpr uint32_t kPair = 0x80310000, kBuf = 0x80310100, kPickup = 0x80320000;

class TileMapTest : public TileMapFixture {
protected:
    uint16_t read(float x, float y) { return static_cast<uint16_t>(caller.call(tile_map_read_point, x, y)); }
    uint16_t read_as(float x, float y) {
        return static_cast<uint16_t>(caller.call(tile_map_read_filtered, x, y, 0, kObj, kPair));
    }
    // The pick-up object with the given id, found by id and collected.
    FakeFunction* find_ = nullptr;
    FakeFunction* collect_ = nullptr;
    void pickup_exists(uint32_t id) {
        find_ =
            &replace(game::function_address<object_find_by_id>, "find").does([this, id](uint8_t*, zadove_context* ctx) {
                // Only the chosen id is found. The address is widened through a signed 32-bit
                // value because a 64-bit register holds a 32-bit word sign-extended.
                ctx->r2 = static_cast<uint32_t>(ctx->r4) == id ? static_cast<gpr>(static_cast<int32_t>(kPickup)) : 0;
            });
        collect_ = &replace(game::function_address<pickup_tile_object_collect>, "collect");
    }
};

TEST_F(TileMapTest, MapObjectIsLookedUpOnlyWhenReady) {
    set_tile(1, 2, 0x0105);
    mem().write<uint8_t>(GameObject::mode.at(kMapObj), 0);
    EXPECT_EQ(read(16, 32), 0xFFFF);
    // A failed lookup must not be remembered, or the map would stay missing after its object
    // becomes ready.
    EXPECT_EQ(w(game::TileMapGlobals::map_view.addr), 0u);
    mem().write<uint8_t>(GameObject::mode.at(kMapObj), 1);
    EXPECT_EQ(read(16, 32), 0x0105);
    EXPECT_EQ(w(game::TileMapGlobals::map_view.addr), kMapObj);
    caller.call(tile_map_cache_clear);
    EXPECT_EQ(w(game::TileMapGlobals::map_view.addr), 0u);
    // An unloaded layer reads as no map.
    setw(game::TileMapHeader::tiles.at(kTileMap), 0);
    EXPECT_EQ(read(16, 32), 0xFFFF);
    setw(game::LayerGfx::holder.at(kGfx), 0);
    EXPECT_EQ(read(16, 32), 0xFFFF);
}

// The coordinate first loses its fraction, so -0.5 becomes 0 and lands in cell 0. Whole values are
// then rounded down to cells, so -1 falls in cell -1, off the map. At the far side 1023 is cell
// 63, the last, and 1024 is outside.
TEST_F(TileMapTest, CellsTruncateTowardZeroThenRoundDown) {
    set_tile(0, 0, 0x0101);
    set_tile(63, 63, 0x0102);
    struct Case {
        float x, y;
        uint16_t want;
    } cases[] = {{-0.5f, 0.0f, 0x0101},  {-1.0f, 0.0f, 0xFFFF},      {0.0f, -1.0f, 0xFFFF},
                 {15.9f, 15.9f, 0x0101}, {1023.0f, 1023.0f, 0x0102}, {1024.0f, 0.0f, 0xFFFF}};
    for (const Case& c : cases) EXPECT_EQ(read(c.x, c.y), c.want) << c.x << "," << c.y;
}

// Layer 0 sees both tiles, layers 1 and 2 see one each, and layer 3 sees neither. A tile hidden by
// the filter reads as 0, unlike a point off the map, which reads 0xFFFF.
TEST_F(TileMapTest, LayerFilterOfTheAskingObject) {
    set_tile(1, 1, 0x0105);
    set_tile(2, 1, 0x2A05);
    struct Case {
        uint8_t layer;
        uint16_t first, second;
    } cases[] = {{0, 0x0105, 0x2A05}, {1, 0x0105, 0}, {2, 0, 0x2A05}, {3, 0, 0}};
    for (const Case& c : cases) {
        set_layer(c.layer);
        // Both words of the pair start as 7, so the zeros read later show that the routine resets
        // them even where no tile passes the filter.
        setf(kPair, 7.0f);
        setf(kPair + 4, 7.0f);
        EXPECT_EQ(read_as(16, 16), c.first) << int(c.layer);
        EXPECT_EQ(read_as(32, 16), c.second) << int(c.layer);
        EXPECT_EQ(f(kPair), 0.0f);
        EXPECT_EQ(f(kPair + 4), 0.0f);
    }
}

// Tile 0x48C5 holds instance 5 in its low six bits, which leads to the object with id 0x406F2005.
// Collecting clears the low byte and keeps the high one, so the cell becomes 0x4800 and cannot be
// collected twice, while the reader gets 0.
TEST_F(TileMapTest, PlayerCollectsPickupTiles) {
    set_tile(3, 4, 0x48C5);
    pickup_exists(0x406F2005);
    setw(GameObject::id.at(kObj), 0x40010000);
    EXPECT_EQ(read_as(48, 64), 0);
    EXPECT_EQ(tile(3, 4), 0x4800);
    EXPECT_EQ(w(game::GameGlobals::tallies[game::GameGlobals::kTallyPickups].at(game::GameGlobals::kAddress)), 1u);
    ASSERT_EQ(collect_->call_count(), 1u);
    EXPECT_EQ(collect_->last_call().arg(0), kPickup);
}

// The read is 0 here as well, but the cell keeps its marker, and neither the tally nor the collect
// routine is touched. The first case fails on the asking object's kind, the second because no
// object has instance 6.
TEST_F(TileMapTest, OtherKindsAndMissingPickupsLeaveTheCell) {
    set_tile(3, 4, 0x48C5);
    pickup_exists(0x406F2005);
    EXPECT_EQ(read_as(48, 64), 0);  // kind 0x4003
    setw(GameObject::id.at(kObj), 0x40020000);
    set_tile(5, 4, 0x48C6);  // its object is gone
    EXPECT_EQ(read_as(80, 64), 0);
    EXPECT_EQ(tile(3, 4), 0x48C5);
    EXPECT_EQ(tile(5, 4), 0x48C6);
    EXPECT_EQ(w(game::GameGlobals::tallies[game::GameGlobals::kTallyPickups].at(game::GameGlobals::kAddress)), 0u);
    EXPECT_EQ(collect_->call_count(), 0u);
}

TEST_F(TileMapTest, PointWrite) {
    // Only the low 16 bits are stored, so 0x12345 becomes 0x2345. The return value tells whether
    // the point was on the map: x 2000 would be column 125.
    EXPECT_EQ(caller.call(tile_map_write_point, 20.0f, 40.0f, 0x12345), 1);
    EXPECT_EQ(tile(1, 2), 0x2345);
    EXPECT_EQ(caller.call(tile_map_write_point, 2000.0f, 40.0f, 1), 0);
}

TEST_F(TileMapTest, PickupMarkerCodesTheInstance) {
    set_tile(2, 3, 0x4811);
    setf(GameObject::local_pos[0].at(kPickup), 40.0f);
    setf(GameObject::local_pos[1].at(kPickup), 50.0f);
    setw(GameObject::id.at(kPickup), 0x406F2005);
    // Position (40, 50) falls in cell (2, 3). The marker keeps the cell's high byte and writes
    // 0xC0 plus the instance into the low one: 0xC0 + 5 = 0xC5.
    EXPECT_EQ(caller.call(tile_map_pickup_mark, 0, kPickup), 1);
    EXPECT_EQ(tile(2, 3), 0x48C5);
    // Instance 64 does not fit in six bits.
    set_tile(2, 3, 0x4811);
    setw(GameObject::id.at(kPickup), 0x406F2040);
    // A refused instance returns 0 and leaves the cell alone, rather than storing a number cut
    // down to another pick-up's.
    EXPECT_EQ(caller.call(tile_map_pickup_mark, 0, kPickup), 0);
    EXPECT_EQ(tile(2, 3), 0x4811);
    // Off the map.
    setw(GameObject::id.at(kPickup), 0x406F2005);
    setf(GameObject::local_pos[0].at(kPickup), -20.0f);
    EXPECT_EQ(caller.call(tile_map_pickup_mark, 0, kPickup), 0);
}

// The column starts at cell (2, 5) and goes up one row per entry. A count of 0 must leave the
// buffer as it was.
TEST_F(TileMapTest, ColumnRead) {
    for (int r = 0; r < 4; r++) set_tile(2, 5 + r, static_cast<uint16_t>(0x100 + r));
    mem().write<uint16_t>(kBuf, 0xAAAA);
    caller.call(tile_map_read_column, 40.0f, 80.0f, kBuf, 0);
    EXPECT_EQ(mem().read<uint16_t>(kBuf), 0xAAAA);
    caller.call(tile_map_read_column, 40.0f, 80.0f, kBuf, 3);
    for (int r = 0; r < 3; r++) EXPECT_EQ(mem().read<uint16_t>(kBuf + 2 * r), 0x100 + r);
    // Without a map the buffer is only cleared.
    mem().write<uint8_t>(GameObject::mode.at(kMapObj), 0);
    // Without this the map found earlier would still be cached. Clearing it forces a new lookup,
    // which fails while the map object's mode is 0.
    caller.call(tile_map_cache_clear);
    caller.call(tile_map_read_column, 40.0f, 80.0f, kBuf, 3);
    // The buffer still held the three tiles of the previous read, so zeros here show that it was
    // cleared.
    for (int r = 0; r < 3; r++) EXPECT_EQ(mem().read<uint16_t>(kBuf + 2 * r), 0);
}

// ---------------------------------------------------------------------------
// Bulk lookup
// ---------------------------------------------------------------------------

class BulkLookupTest : public TileMapTest {
protected:
    // Puts the object at (320, 320), which is cell (20, 20). The two factors scale the x offsets,
    // 1 for a plain object and -1 for a mirrored one, so they must be set before a lookup.
    void SetUp() override {
        TileMapTest::SetUp();
        setf(game::ProbeData::plain_factor.addr, 1.0f);
        setf(game::ProbeData::mirror_factor.addr, -1.0f);
        setf(kWorld, 320.0f);
        setf(kWorld + 4, 320.0f);
    }
    void probe_at(int i, float dx, float dy) {
        setf(kXOffs + 4 * i, dx);
        setf(kYOffs + 4 * i, dy);
    }
    gpr lookup(int count) { return caller.call(tile_map_probes_lookup, kEntries, count, kXOffs, kYOffs, kObj, kWorld); }
};

TEST_F(BulkLookupTest, AtMostNineteenProbesGetTiles) {
    for (int i = 0; i < 25; i++) {
        probe_at(i, 16.0f * (i % 5), 16.0f * (i / 5));
        set_tile(20 + i % 5, 20 + i / 5, static_cast<uint16_t>(0x100 + i));
        // Each probe starts with pushes of 3 and 4 and its valid flag set, leftovers that the
        // lookup has to clear.
        set_probe(i, 0, {3, 4, true});
    }
    EXPECT_EQ(lookup(25), 1);
    for (int i = 0; i < 25; i++) {
        // The limit applies to tiles alone: probes 19 to 24 read 0xFFFF, yet their flags are moved
        // to the previous-state field and their pushes zeroed like the rest.
        EXPECT_EQ(probe_tile(i), i < 19 ? 0x100 + i : 0xFFFF) << i;
        EXPECT_FALSE(probe_valid(i));
        EXPECT_EQ(mem().read<uint8_t>(ProbeEntry::valid_before.at(entry(i))), 1) << i;
        EXPECT_EQ(f(ProbeEntry::push_x.at(entry(i))), 0.0f);
    }
}

// An x offset of 16 reaches cell 21 for a plain object and cell 19 once mirrored, from the same
// offset table.
TEST_F(BulkLookupTest, MirroredObjectsProbeTheOtherSide) {
    set_tile(21, 20, 0x0111);
    set_tile(19, 20, 0x0122);
    probe_at(0, 16.0f, 0.0f);
    EXPECT_EQ(lookup(1), 1);
    EXPECT_EQ(probe_tile(0), 0x0111);
    mirror(true);
    EXPECT_EQ(lookup(1), 1);
    EXPECT_EQ(probe_tile(0), 0x0122);
}

TEST_F(BulkLookupTest, PlainAndLayerPaths) {
    set_tile(20, 20, 0x2B11);
    set_tile(21, 20, 0x48C7);  // pick-up whose object is gone
    probe_at(0, 0, 0);
    probe_at(1, 16, 0);
    pickup_exists(0x406F2005);
    struct Case {
        uint8_t mode, layer;
        uint16_t first, second;
    } cases[] = {{0, 0, 0x2B11, 0x4800}, {103, 0, 0x0311, 0}, {104, 2, 0x0311, 0xFFFF}, {103, 1, 0xFFFF, 0}};
    for (const Case& c : cases) {
        set_mode(c.mode);
        set_layer(c.layer);
        EXPECT_EQ(lookup(2), 1);
        EXPECT_EQ(probe_tile(0), c.first) << int(c.mode) << "/" << int(c.layer);
        EXPECT_EQ(probe_tile(1), c.second) << int(c.mode) << "/" << int(c.layer);
    }
    // With no object to collect, the marker must survive all four lookups.
    EXPECT_EQ(tile(21, 20), 0x48C7);
}

// Both probes fall in cell (20, 20), since 328 / 16 is still 20. They read the cleared 0x4800
// together, but the tally and the collect call happen once. The object's id is left as the fixture
// set it, so being the player is not required here.
TEST_F(BulkLookupTest, LayerPathCollectsAPickupOnceForAnyKind) {
    set_tile(20, 20, 0x48C5);
    probe_at(0, 0, 0);
    probe_at(1, 8, 8);  // same cell
    pickup_exists(0x406F2005);
    set_mode(103);
    EXPECT_EQ(lookup(2), 1);
    EXPECT_EQ(probe_tile(0), 0x4800);
    EXPECT_EQ(probe_tile(1), 0x4800);
    EXPECT_EQ(tile(20, 20), 0x4800);
    EXPECT_EQ(w(game::GameGlobals::tallies[game::GameGlobals::kTallyPickups].at(game::GameGlobals::kAddress)), 1u);
    EXPECT_EQ(collect_->call_count(), 1u);
}

TEST_F(BulkLookupTest, AnyProbeOffTheMapOrTooWideASpreadLooksNothingUp) {
    set_tile(20, 20, 0x0101);
    probe_at(0, 0, 0);
    // This probe lands at y -80. It makes the whole lookup fail, so probe 0 gets no tile although
    // its own cell is on the map.
    probe_at(1, 0, -400.0f);
    EXPECT_EQ(lookup(2), 0);
    EXPECT_EQ(probe_tile(0), 0xFFFF);
    // 33 by 33 cells would not fit the 1024-cell copy.
    probe_at(1, 512.0f, 512.0f);
    EXPECT_EQ(lookup(2), 0);
    EXPECT_EQ(probe_tile(0), 0xFFFF);
    // The spread now runs from cell 20 to cell 51, and 32 * 32 is exactly 1024, the largest square
    // that fits. One cell more gave 33 * 33 = 1089 and was refused, though cell 52 is still on the
    // map.
    probe_at(1, 496.0f, 496.0f);  // 32 by 32
    set_tile(51, 51, 0x0202);
    EXPECT_EQ(lookup(2), 1);
    EXPECT_EQ(probe_tile(0), 0x0101);
    EXPECT_EQ(probe_tile(1), 0x0202);
}

}  // namespace
}  // namespace tile_map_test
