/*
 * Checks scans over a small tile map whose property table says which cell values are solid:
 * counting solid cells per row, tracing a shape's outline and marking a connected region. The
 * scans reach the map by different routes, so the set-up links the same cells through a grid
 * header and through an object's descriptor. It also fills the direction tables and fakes the
 * neighbours that give the map size and the mirroring.
 */
#include <vector>

#include "collision/cell_scans.h"
#include "fixture.h"

namespace coll_w7_test {
namespace {

constexpr uint32_t kCells = 0x80110000;
constexpr uint32_t kProps = 0x80111000;
constexpr uint32_t kGrid = 0x80112000;
constexpr uint32_t kOut = 0x80113000;
constexpr uint32_t kOutY = 0x80113400;
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;
constexpr uint32_t kWork = 0x80102000;

// 5 x 4 map: value 2 is solid (property bit 0), values 0 and 1 are not.
const std::vector<uint8_t> kMap = {
    0, 0, 0, 0, 0,
    0, 2, 2, 2, 0,
    1, 2, 2, 2, 0,
    0, 2, 2, 2, 1,
};

class CellScansTest : public MeshTest {
protected:
    void SetUp() override {
        MeshTest::SetUp();
        mem().write_bytes(kCells, kMap);
        // Two bytes per cell value, high byte first: value 1 gets 0x0002 and value 2 gets 0x0001.
        // A scan that took any nonzero property as solid would count value 1 too.
        mem().write_bytes(kProps, {0, 0, 0, 2, 0, 1});
        mem().write<int16_t>(kGrid, 5);
        mem().write<int16_t>(kGrid + 2, 4);
        mem().write<uint32_t>(kGrid + 4, kCells);
        // Clockwise from east: E, SE, S, SW, W, NW, N, NE, E.
        const int dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, dy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        // The ninth entry repeats the first, so a read one past northeast gives east without
        // wrapping the index.
        for (uint32_t i = 0; i < 9; i++) {
            mem().write<int32_t>(0x800A60E0 + 4 * i, dx[i]);
            mem().write<int32_t>(0x800A6104 + 4 * i, dy[i]);
        }
        mem().write<uint32_t>(kObject + 0x168, kDesc);
        mem().write<uint32_t>(kObject + 0x1F4, kWork);
        mem().write_words(kWork, {kOut, kOutY});
        mem().write<uint32_t>(kDesc + 0x80, kCells);
        mem().write<uint32_t>(kDesc + 0x88, kProps);
        // The second argument, in r5, picks the answer: 0 gives the map width of 5, anything else
        // the height of 4.
        fake(0x8004921C, "kind value").does([](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5 == 0 ? 5 : 4; });
        mirror = &fake(0x80049018, "mirror");
    }
    std::vector<uint8_t> bytes(uint32_t at, size_t n) { return mem().read_bytes(at, n); }
    FakeFunction* mirror = nullptr;
};

TEST_F(CellScansTest, RowCountsSkipEmptyRows) {
    // Row 0 has no solid cell and writes no count, so the other three close up and the fourth byte
    // keeps its 0xEE.
    mem().write_bytes(kOut, std::vector<uint8_t>(4, 0xEE));
    caller.call(func_80055D6C, kCells, kProps, kGrid, kOut);
    EXPECT_EQ(bytes(kOut, 4), (std::vector<uint8_t>{3, 3, 3, 0xEE}));
}

TEST_F(CellScansTest, WorkEntryHoldsFiveWords) {
    caller.call(func_80055A38, 1, 2, 3, 4, 5, kOut);
    EXPECT_EQ(bytes(kOut, 20), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5}));
}

TEST_F(CellScansTest, TraceFollowsTheBoundaryClockwise) {
    // The outline of the 3 x 3 square starts at its top left, (1, 1). It has 8 points because the
    // centre is left out and the start is not repeated. Mirroring turns x into 4 - x.
    EXPECT_EQ(caller.call(func_8005558C, kObject), 8);
    EXPECT_EQ(bytes(kOut, 8), (std::vector<uint8_t>{1, 2, 3, 3, 3, 2, 1, 1}));
    EXPECT_EQ(bytes(kOutY, 8), (std::vector<uint8_t>{1, 1, 1, 2, 3, 3, 3, 2}));
    mirror->returns(1);
    caller.call(func_8005558C, kObject);
    EXPECT_EQ(bytes(kOut, 8), (std::vector<uint8_t>{3, 2, 1, 1, 1, 2, 3, 3}));
}

TEST_F(CellScansTest, SecondMapTraceStopsAtItsCapacity) {
    mem().write<uint32_t>(kDesc + 0x84, kCells);
    mem().write<uint32_t>(kDesc + 0x8C, kProps);
    mem().write<int16_t>(kDesc + 0x96, 5);
    // Guard byte directly after the room for 3 points.
    mem().write<uint8_t>(kOut + 3, 0xEE);
    EXPECT_EQ(caller.call(func_80055E10, kObject, kOut, kOutY, 3), 3);
    EXPECT_EQ(bytes(kOut, 4), (std::vector<uint8_t>{1, 2, 3, 0xEE}));
}

TEST_F(CellScansTest, RegionWalkMarksConnectedCells) {
    mem().write<uint8_t>(kCells + 5 * 3 + 4, 2);  // joins the square at (3, 3)
    mem().write<uint8_t>(kCells + 0, 2);          // a separate cell
    // Starting at (2, 2), the square's nine cells plus (4, 3) make 10. Cell (0, 0) touches (1, 1)
    // by a corner alone and stays unmarked, so cells join by their sides.
    EXPECT_EQ(caller.call(func_80055A68, kGrid, kProps, 5 * 2 + 2, kOut), 10);
    const auto out = bytes(kOut, 20);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[5 * 3 + 4], 1);
    EXPECT_EQ(out[6], 1);
    EXPECT_EQ(caller.call(func_80055A68, kGrid, kProps, 1, kOut), 0);  // not solid
}

}  // namespace
}  // namespace coll_w7_test
