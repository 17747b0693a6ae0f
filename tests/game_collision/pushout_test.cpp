// Pixel push-outs in every direction, the layered downward push-out, the
// edge tests and the tile angle call, on one probe at the object's position.
#include "probe_fixture.h"

namespace collision_test {
namespace {

// Drives each push-out routine through the caller with one probe, then reads back the push, the
// tile code and the valid flag left in the probe's entry. A test places tiles by cell, calls at()
// to seat the probe and the object on one point, and passes the returned position to the routine.
// The biased members write push_x and push_y in the entry, while the plain pushout routines return
// the distance as a float. Tests that need the object's stored position to differ from the probed
// one call stored() after at(), since at() stores it afresh.
class PushOutTest : public ProbeTest {
protected:
    PushOutTest() {
        build({{0, 0, 0}}, 0);
        // The deep values are set by hand and differ from the distances walked in the tests that
        // use them, so a result shows whether the routine measured the run or gave up on it.
        put(ProbeData::deep_up, 4.0f);
        put(ProbeData::deep_right_any, 6.0f);
        put(ProbeData::edge_right_low, -1.0f);
        put(ProbeData::edge_right_high, 1.0f);
        // Slot 0 of the angle routines serves codes whose low byte is below 0x40. With the table
        // routine there, a test can set a shape's slope by writing its entry in the angles table.
        put(ProbeData::angle_routines[0], game::function_address<tile_angle_from_table>);
        put(ProbeData::angles[kFull], 45.0f);
    }
    float push_x() { return get(entry(0), ProbeEntry::push_x); }
    float push_y() { return get(entry(0), ProbeEntry::push_y); }
    // Probe 0 reading `c` at (x, y); the object stored at the same point.
    uint32_t at(float x, float y, uint16_t c) {
        // The code goes straight into the entry and not onto the map, so a walk starts from this
        // value even where the cell under the probe is empty or holds another tile.
        set_code(0, c);
        // Cleared on each placement, so a 1 read afterwards was written by the routine under test
        // and not left over from an earlier call.
        put(entry(0), ProbeEntry::valid, 0);
        return position(x, y);
    }
};

// Row 35 is row 3 of its tile, and the low-rows shape is solid through row 5. The first empty row
// starts at y 38, giving 38 - 35.25 = 2.75, to which the biased member adds its argument of 1.
TEST_F(PushOutTest, UpwardCountsToTheFirstEmptyPixel) {
    tile(0, 2, 0x0100 | kLowRows);
    uint32_t pos = at(3.0f, 35.25f, 0x0100 | kLowRows);
    // A stale sideways push, there to show that the upward member resets push_x as well as writing
    // push_y.
    put(entry(0), ProbeEntry::push_x, 9.0f);
    caller.call(probe_entry_push_up_biased, kObject, 0, zadove_float_to_bits(1.0f), pos);
    EXPECT_FLOAT_EQ(push_y(), 1.0f + 2.75f);  // rows 3-5, new y 38
    EXPECT_FLOAT_EQ(push_x(), 0.0f);
    EXPECT_EQ(valid(0), 1);
    // Kind bit 0 clear: not solid for the upward walk.
    pos = at(3.0f, 35.25f, 0x0200 | kLowRows);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_up, kObject, 0, pos), 0.0f);
    EXPECT_EQ(valid(0), 0);
}

// From y 46.5 the walk crosses rows 14 and 15, then rows 0 to 5 of the tile above, and stops at y
// 54: 54 - 46.5 = 7.5. The entry ends up with the code of the tile the walk finished in, not the
// one it started in.
TEST_F(PushOutTest, UpwardWalksIntoTheTileAboveAndReportsIt) {
    tile(0, 2, 0x0100 | kFull);
    tile(0, 3, 0x0300 | kLowRows);
    uint32_t pos = at(3.0f, 46.5f, 0x0100 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_up, kObject, 0, pos), 7.5f);  // rows 14-15, then 0-5
    EXPECT_EQ(code(0), 0x0300 | kLowRows);
    EXPECT_EQ(valid(0), 1);
}

TEST_F(PushOutTest, DeepRunsRestoreTheCodeAndGiveTheFixedValue) {
    tile(0, 2, 0x0100 | kFull);
    tile(0, 3, 0x0300 | kFull);
    uint32_t pos = at(3.0f, 35.25f, 0x0100 | kFull);
    // Only the stored object moves, to 2 below the probed point. A deep run answers with the fixed
    // value less that difference: 4 - (35.25 - 33.25) = 2.
    stored(3.0f, 33.25f);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_up, kObject, 0, pos), 4.0f - 2.0f);
    EXPECT_EQ(code(0), 0x0100 | kFull);
    EXPECT_EQ(valid(0), 0);
}

// The column is solid for 40 tiles, so no empty pixel ends the walk from row 2 and only the tile
// limit can. The count is of map lookups; the first tile needs none because its code is already in
// the entry.
TEST_F(PushOutTest, WalksStopSixteenTilesBeyondTheFirst) {
    for (int r = 0; r < 40; r++) tile(0, r, 0x0100 | kFull);
    caller.call_f(pushout_up, kObject, 0, at(3.0f, 32.0f, 0x0100 | kFull));
    EXPECT_EQ(lookup_->call_count(), 16u);
}

// The walk ends on the first empty row below, y 31 here, so 31 - 32.5 = -1.5. A tile below with
// only kind bit 0 counts as empty, and one with bit 1 whose top rows are open gives the same
// distance.
TEST_F(PushOutTest, DownwardAcceptsOnlyKindBitOneBelow) {
    tile(0, 2, 0x0200 | kFull);
    tile(0, 1, 0x0100 | kFull);
    uint32_t pos = at(3.0f, 32.5f, 0x0200 | kFull);  // row 0: one row left
    caller.call(probe_entry_push_down, kObject, 0, entry(0), pos);
    EXPECT_FLOAT_EQ(push_y(), -1.5f);
    tile(0, 1, 0x0200 | kLowRows);  // rows 15 down to 6 empty
    caller.call(probe_entry_push_down, kObject, 0, entry(0), at(3.0f, 32.5f, 0x0200 | kFull));
    EXPECT_FLOAT_EQ(push_y(), -1.5f);
    put(ProbeData::deep_down, -7.0f);
    tile(0, 1, 0x0200 | kFull);
    // The cell under the solid one is emptied, so the run has a definite end after 19 rows and is
    // deep by its length, not because the tile limit was reached.
    tile(0, 0, 0);
    caller.call(probe_entry_push_down, kObject, 0, entry(0), at(3.0f, 34.5f, 0x0200 | kFull));
    EXPECT_FLOAT_EQ(push_y(), -7.0f);  // 3 + 16 rows
    EXPECT_EQ(valid(0), 0);
}

// Rightward the probe leaves at x 16, so 16 - 12.5 = 3.5 plus the bias of 0.5. Leftward the
// right-half shape ends at column 8 and the first empty column is 7, so 7 - 12.5 = -5.5.
TEST_F(PushOutTest, SidewaysMembersAndTheirShapeFilters) {
    uint32_t pos = at(12.5f, 3.0f, 0x0100 | kRightHalf);
    caller.call(probe_entry_push_right_biased, kObject, 0, zadove_float_to_bits(0.5f), pos);
    EXPECT_FLOAT_EQ(push_x(), 0.5f + 3.5f);  // columns 12-15
    EXPECT_FLOAT_EQ(push_y(), 0.0f);
    EXPECT_EQ(valid(0), 1);
    caller.call(probe_entry_push_left_biased, kObject, 0, zadove_float_to_bits(0.0f),
                at(12.5f, 3.0f, 0x0100 | kRightHalf));
    EXPECT_FLOAT_EQ(push_x(), -5.5f);  // columns 12 down to 8

    // Shape 4 is open for the filtered rightward member only.
    pos = at(4.0f, 3.0f, 0x0100 | kShape4);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_right, kObject, 0, pos), 0.0f);
    EXPECT_EQ(valid(0), 0);
    tile(1, 0, 0);
    // Both things the filtered member refuses are present, a kind of 0 and shape 4, and the
    // unfiltered one still pushes 16 - 13 = 3.
    caller.call(probe_entry_push_right_any, kObject, 0, entry(0), at(13.0f, 3.0f, 0x0000 | kShape4));
    EXPECT_FLOAT_EQ(push_x(), 3.0f);
    EXPECT_EQ(valid(0), 1);
}

// Two columns are left in the first tile. A full neighbour makes the run 18 columns long and
// yields the deep value of 6; a neighbour whose first column is open ends it at x 16, and the
// entry keeps the first tile's code.
TEST_F(PushOutTest, RightwardWalkContinuesOnlyIntoSolidFirstColumns) {
    tile(1, 0, 0x0100 | kFull);
    uint32_t pos = at(14.0f, 3.0f, 0x0100 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_right_any, kObject, 0, pos), 6.0f);  // 2 + 16 columns: deep
    tile(1, 0, 0x0100 | kRightHalf);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_right_any, kObject, 0, at(14.0f, 3.0f, 0x0100 | kFull)), 2.0f);
    EXPECT_EQ(code(0), 0x0100 | kFull);
}

TEST_F(PushOutTest, EveryWalkGoesOnIntoTheNextTileItsRuleAccepts) {
    constexpr uint8_t kShape3 = 3;        // full, but open for the filtered leftward walk
    constexpr uint8_t kHighRows = 6;      // rows 12-15 solid
    constexpr uint8_t kLeftColumns = 7;   // columns 0-2 solid, on rows 0-7
    constexpr uint8_t kRightColumns = 8;  // columns 13-15 solid, on rows 0-7
    shape(kShape3, [](int, int) { return true; });
    shape(kHighRows, [](int, int r) { return r >= 12; });
    shape(kLeftColumns, [](int c, int r) { return c <= 2 && r <= 7; });
    shape(kRightColumns, [](int c, int r) { return c >= 13 && r <= 7; });
    struct Case {
        const char* what;
        zadove_func_ptr driver;
        float x, y;
        uint16_t here;           // the probe's tile, at cell (0, y / 16)
        int next_col, next_row;  // the next tile's cell
        uint16_t next;
        float push;
        uint16_t code_after;
    };
    // Each push is the first empty pixel less the start: down, rows 1 and 0 and then 15 to 12
    // below lead to y 27, and 27 - 33.5 = -6.5. Where the next tile is refused, the walk stops at
    // the border and the entry keeps the starting code, except upward, where the refused tile's
    // code stays in the entry.
    const Case cases[] = {
        {"up", pushout_up, 3.0f, 46.5f, 0x0100 | kFull, 0, 3, 0x0300 | kLowRows, 7.5f, 0x0300 | kLowRows},
        {"up, kind bit 0 clear above", pushout_up, 3.0f, 46.5f, 0x0100 | kFull, 0, 3, 0x0200 | kFull, 1.5f,
         0x0200 | kFull},
        {"down", pushout_down, 3.0f, 33.5f, 0x0200 | kFull, 0, 1, 0x0200 | kHighRows, -6.5f, 0x0200 | kHighRows},
        {"down, kind bit 1 clear below", pushout_down, 3.0f, 33.5f, 0x0200 | kFull, 0, 1, 0x0100 | kHighRows, -2.5f,
         0x0200 | kFull},
        {"right", pushout_right, 14.0f, 3.0f, 0x0100 | kFull, 1, 0, 0x0100 | kLeftColumns, 5.0f, 0x0100 | kLeftColumns},
        {"right, shape 4 next", pushout_right, 14.0f, 3.0f, 0x0100 | kFull, 1, 0, 0x0100 | kShape4, 2.0f,
         0x0100 | kFull},
        {"right, the next tile's own row", pushout_right, 14.0f, 9.0f, 0x0100 | kFull, 1, 0, 0x0100 | kLeftColumns,
         2.0f, 0x0100 | kFull},
        {"left", pushout_left, 1.5f, 3.0f, 0x0100 | kFull, -1, 0, 0x0100 | kRightColumns, -5.5f,
         0x0100 | kRightColumns},
        {"left, shape 3 next", pushout_left, 1.5f, 3.0f, 0x0100 | kFull, -1, 0, 0x0100 | kShape3, -2.5f,
         0x0100 | kFull},
        {"right, any kind", pushout_right_any, 14.0f, 3.0f, 0x0100 | kFull, 1, 0, 0x0000 | kLeftColumns, 5.0f,
         0x0000 | kLeftColumns},
        {"left, any kind", pushout_left_any, 1.5f, 3.0f, 0x0100 | kFull, -1, 0, 0x0000 | kRightColumns, -5.5f,
         0x0000 | kRightColumns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbours placed for one case would otherwise still be on the map in the next, and
        // could lengthen its walk.
        tiles_.clear();
        // The row follows from y by whole division, so 46.5 gives row 2 and 3.0 gives row 0. The
        // starting tile on the map thus agrees with the code that at() puts in the entry.
        tile(0, static_cast<int>(c.y) / 16, c.here);
        tile(c.next_col, c.next_row, c.next);
        EXPECT_FLOAT_EQ(caller.call_f(c.driver, kObject, 0, at(c.x, c.y, c.here)), c.push);
        EXPECT_EQ(code(0), c.code_after);
        EXPECT_EQ(valid(0), 1);
    }
}

// A distance of 0.5 lies inside the band of -1 to 1 set up by the fixture and passes before this
// test has placed a tile. At 8, beyond the band, the answer follows the tile in column -1: full
// gives 1, while shape 4 and the slope class give 0.
TEST_F(PushOutTest, EdgeTestInsideTheBandAndBeyondIt) {
    uint32_t pos = at(4.0f, 3.0f, 0x0100 | kFull);
    caller.call(probe_entry_edge_right, kObject, 0, zadove_float_to_bits(0.5f), pos);
    EXPECT_FLOAT_EQ(push_x(), 1.0f);
    EXPECT_EQ(valid(0), 1);
    tile(-1, 0, 0x0100 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(edge_test_right, kObject, 0, zadove_float_to_bits(8.0f), pos), 1.0f);
    tile(-1, 0, 0x0100 | kShape4);
    EXPECT_FLOAT_EQ(caller.call_f(edge_test_right, kObject, 0, zadove_float_to_bits(8.0f), pos), 0.0f);
    tile(-1, 0, 0x3900 | kFull);  // slope class
    EXPECT_FLOAT_EQ(caller.call_f(edge_test_right, kObject, 0, zadove_float_to_bits(8.0f), pos), 0.0f);
}

TEST_F(PushOutTest, LayeredDownwardOnASolidTile) {
    tile(0, 2, 0x0100 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_down_layered, kObject, 0, at(3.0f, 43.5f, 0x0100 | kFull)),
                    -1.5f);  // 12 rows
    EXPECT_EQ(valid(0), 1);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_down_layered, kObject, 0, at(3.0f, 36.5f, 0x0100 | kFull)), -5.5f);
    caller.call(probe_entry_push_layered_biased, kObject, 0, zadove_float_to_bits(1.0f),
                at(3.0f, 36.5f, 0x0100 | kFull));
    EXPECT_FLOAT_EQ(push_y(), -4.5f);
}

TEST_F(PushOutTest, FallingOntoATileSolidFromBelowIsLimitedBySlope) {
    tile(0, 2, 0x0200 | kFull);
    tile(0, 1, 0x0200 | kLowRows);  // the walk ends on this tile's empty row 15
    struct Case {
        float stored_x, stored_y, angle, expected;
    };
    // The object counts as falling when its stored y is above the probed 36.5. The push is then
    // limited by sideways travel along the slope: from x 8 to 10 at 45 degrees allows 2, while
    // travel the other way or a flat tile allows none. With the stored y at 30 the full 31 - 36.5
    // = -5.5 comes back.
    for (const Case& c :
         {Case{8.0f, 40.0f, 45.0f, -2.0f}, Case{12.0f, 40.0f, 45.0f, 0.0f}, Case{8.0f, 40.0f, 0.0f, 0.0f},
          Case{12.0f, 40.0f, -45.0f, -2.0f}, Case{8.0f, 30.0f, 45.0f, -5.5f}}) {
        // The slope is taken from the tile the walk ends on, so the angle is set for the low-rows
        // shape and not for the full tile the probe starts in.
        put(ProbeData::angles[kLowRows], c.angle);
        uint32_t pos = at(10.0f, 36.5f, 0x0200 | kFull);
        // Must come after at(), which would otherwise put the stored object back on the probed
        // point.
        stored(c.stored_x, c.stored_y);
        EXPECT_NEAR(caller.call_f(pushout_down_layered, kObject, 0, pos), c.expected, 1e-5)
            << c.stored_x << " " << c.angle;
        EXPECT_EQ(valid(0), c.stored_y < 36.5f ? 1 : 0);
    }
    // Not falling: no limit on deep runs.
    uint32_t pos = at(10.0f, 43.5f, 0x0200 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_down_layered, kObject, 0, pos), -12.5f);
}

// The top tile's kind has neither bit 0 nor bit 1, and two solid tiles lie beneath it. The routine
// gives no push and also clears the probe's code, so a later reader of the entry finds no tile
// there.
TEST_F(PushOutTest, ThickStackUnderAThinTopTileEmptiesTheProbe) {
    tile(0, 2, 0x0400 | kFull);
    tile(0, 1, 0x0200 | kFull);
    tile(0, 0, 0x0200 | kFull);
    uint32_t pos = at(3.0f, 47.5f, 0x0400 | kFull);
    EXPECT_FLOAT_EQ(caller.call_f(pushout_down_layered, kObject, 0, pos), 0.0f);
    EXPECT_EQ(code(0), 0);
}

TEST_F(PushOutTest, AngleCallPicksTheSlotByRowAndHighBits) {
    FakeFunction angle(0x80405000, "angle");
    angle.returns_f(33.0f);
    // The slot index is four per row plus the top two bits of the code's low byte: row 2 and 0xC5
    // give 4 * 2 + 3 = 11. The routine receives only the low 16 bits of the code.
    put(ProbeData::angle_routines[4 * 2 + 3], angle.addr());
    EXPECT_FLOAT_EQ(caller.call_f(tile_angle_by_code, 0x123401C5, 2), 33.0f);
    EXPECT_EQ(angle.last_call().arg(0), 0x01C5u);
    for (auto [fn, v] : {std::pair<zadove_func_ptr, float>{tile_angle_zero, 0.0f},
                         {tile_angle_180, 180.0f},
                         {tile_angle_minus_90, -90.0f},
                         {tile_angle_90, 90.0f}})
        EXPECT_FLOAT_EQ(caller.call_f(fn, 0), v);
}

}  // namespace
}  // namespace collision_test
