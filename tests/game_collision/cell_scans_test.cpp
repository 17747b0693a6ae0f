// Row counts, boundary traces and the region walk of a kind's cell map.
#include <vector>

#include "game/records/cell_scans.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CellGrid;
using game::ObjKindDesc;
using zadove::test::FakeFunction;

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

class CellScansTest : public zadove::test::GameTest {
protected:
    CellScansTest() {
        mem().write_bytes(kCells, kMap);
        mem().write_bytes(kProps, {0, 0, 0, 2, 0, 1});
        record<CellGrid>(kGrid).set(CellGrid::columns, 5).set(CellGrid::rows, 4).set(CellGrid::cells, kCells);
        // Clockwise from east: E, SE, S, SW, W, NW, N, NE, E.
        const int dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, dy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        for (uint32_t i = 0; i < 9; i++) {
            put(game::CellScanData::direction_x[i], dx[i]);
            put(game::CellScanData::direction_y[i], dy[i]);
        }
        put(kObject, game::GameObject::kind_desc, kDesc);
        put(kObject, game::GameObject::work, kWork);
        record<game::CellTraceWork>(kWork).set(game::CellTraceWork::out_x, kOut).set(game::CellTraceWork::out_y, kOutY);
        record<ObjKindDesc>(kDesc).set(ObjKindDesc::images, kCells).set(ObjKindDesc::image_data, kProps);
        // The kind's size table and the facing stand in: the scans read
        // only what they give.
        replace<func_8004921C>("kind value").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? 5 : 4;
        });
        mirror = &replace<func_80049018>("mirror");
    }
    std::vector<uint8_t> bytes(uint32_t at, size_t n) { return mem().read_bytes(at, n); }
    FakeFunction* mirror = nullptr;
};

TEST_F(CellScansTest, RowCountsSkipEmptyRows) {
    mem().write_bytes(kOut, std::vector<uint8_t>(4, 0xEE));
    caller.call(func_80055D6C, kCells, kProps, kGrid, kOut);
    EXPECT_EQ(bytes(kOut, 4), (std::vector<uint8_t>{3, 3, 3, 0xEE}));
}

TEST_F(CellScansTest, WorkEntryHoldsFiveWords) {
    caller.call(func_80055A38, 1, 2, 3, 4, 5, kOut);
    EXPECT_EQ(bytes(kOut, 20), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5}));
}

TEST_F(CellScansTest, TraceFollowsTheBoundaryClockwise) {
    EXPECT_EQ(caller.call(func_8005558C, kObject), 8);
    EXPECT_EQ(bytes(kOut, 8), (std::vector<uint8_t>{1, 2, 3, 3, 3, 2, 1, 1}));
    EXPECT_EQ(bytes(kOutY, 8), (std::vector<uint8_t>{1, 1, 1, 2, 3, 3, 3, 2}));
    mirror->returns(1);
    caller.call(func_8005558C, kObject);
    EXPECT_EQ(bytes(kOut, 8), (std::vector<uint8_t>{3, 2, 1, 1, 1, 2, 3, 3}));
}

TEST_F(CellScansTest, SecondMapTraceStopsAtItsCapacity) {
    record<ObjKindDesc>(kDesc)
        .set(ObjKindDesc::image_record, kCells)
        .set(ObjKindDesc::second_cell_props, kProps)
        .set(ObjKindDesc::second_cell_columns, 5);
    mem().write<uint8_t>(kOut + 3, 0xEE);
    EXPECT_EQ(caller.call(func_80055E10, kObject, kOut, kOutY, 3), 3);
    EXPECT_EQ(bytes(kOut, 4), (std::vector<uint8_t>{1, 2, 3, 0xEE}));
}

TEST_F(CellScansTest, RegionWalkMarksConnectedCells) {
    mem().write<uint8_t>(kCells + 5 * 3 + 4, 2);  // joins the square at (3, 3)
    mem().write<uint8_t>(kCells + 0, 2);          // a separate cell
    EXPECT_EQ(caller.call(func_80055A68, kGrid, kProps, 5 * 2 + 2, kOut), 10);
    const auto out = bytes(kOut, 20);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[5 * 3 + 4], 1);
    EXPECT_EQ(out[6], 1);
    EXPECT_EQ(caller.call(func_80055A68, kGrid, kProps, 1, kOut), 0);  // not solid
}

}  // namespace
