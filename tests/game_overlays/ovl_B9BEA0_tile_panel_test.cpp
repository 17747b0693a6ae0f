// The rotating tile panel at its link address and elsewhere: set-up and its
// failures, the turn, the cell copy, the window placement, the view
// blanking and the tile drawing.
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_panel.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::TileGrid;
using game::TilePanelOverlay;
using game::TilePanelWork;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xB9BEA0, kLink = 0x8043BC40;

// Lays out one panel in fixed memory: the object points to its graphics record, descriptor and
// work record, the descriptor to the grid, and the globals to the camera. The work record starts
// with two cell buffers, one shown (front) and one being filled. Tests set only the fields their
// routine reads, then call it directly.
class TilePanelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80310000, kGrid = 0x80320000;
    static constexpr uint32_t kWork = 0x80330000, kHeap = 0x80334000, kCamera = 0x80338000, kList = 0x80340000;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject);
        put(kObject, GameObject::gfx, kGfx);
        put(kObject, GameObject::kind_desc, kDesc);
        put(kObject, GameObject::work, kWork);
        put(kDesc, game::ObjKindDesc::kind_params, kGrid);
        // The drawing tests look for these two addresses again: the first as the base of the tile
        // images, the second as the palette source.
        put(kDesc, game::ObjKindDesc::images, 0x80500000u);
        put(kDesc, game::ObjKindDesc::image_data, 0x80510000u);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        data_f(TilePanelOverlay::kTurnStep, 1.5f);
        // These scales turn distances into cell numbers, so a cell is 40 wide and 50 high: 85 / 40
        // = 2.125 is column 2. The overlay keeps separate values for negative coordinates, and
        // they are set alike here.
        for (uint32_t off :
             {TilePanelOverlay::kBlankScaleX, TilePanelOverlay::kPlaceScaleX, TilePanelOverlay::kPlaceScaleXNegative})
            data_f(off, 1.0f / 40.0f);
        for (uint32_t off :
             {TilePanelOverlay::kBlankScaleY, TilePanelOverlay::kPlaceScaleY, TilePanelOverlay::kPlaceScaleYNegative})
            data_f(off, 1.0f / 50.0f);
        // Sine and cosine take degrees, the unit of the object's rotation, so the fakes convert to
        // radians before using the standard functions.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
    }
    uint32_t base() const { return GetParam(); }
    void data_f(uint32_t off, float v) { mem().write<float>(base() + off, v); }
    void camera(float x, float y) {
        put(kCamera, game::CameraRecord::centre[0], x);
        put(kCamera, game::CameraRecord::centre[1], y);
    }
    // Takes buffer, column, row in that order, although rows are the outer step in memory. Cells
    // are four bytes wide.
    int32_t cell(int32_t b, uint32_t c, uint32_t r) {
        return mem().read<int32_t>(kWork + TilePanelWork::kBufferSize * static_cast<uint32_t>(b) +
                                   TilePanelWork::kRowStride * r + 4 * c);
    }
    void set_cell(int32_t b, uint32_t c, uint32_t r, int32_t v) {
        mem().write<int32_t>(
            kWork + TilePanelWork::kBufferSize * static_cast<uint32_t>(b) + TilePanelWork::kRowStride * r + 4 * c, v);
    }
    void fill(int32_t b, int32_t v) {
        for (uint32_t r = 0; r < 9; r++)
            for (uint32_t c = 0; c < 11; c++) set_cell(b, c, r, v);
    }
    // Sets the full 11 by 9 window and a map whose values reveal their place: 100 + row x cols +
    // column. With 3 columns, row 1, column 0 holds 103. It also points the work record straight
    // at the map, as init would after its copy.
    void map(int32_t cols, int32_t rows) {
        put(kGrid, TileGrid::window_columns, 11);
        put(kGrid, TileGrid::window_rows, 9);
        put(kGrid, TileGrid::map_columns, cols);
        put(kGrid, TileGrid::map_rows, rows);
        for (int32_t i = 0; i < cols * rows; i++) mem().write<int32_t>(kHeap + 4u * static_cast<uint32_t>(i), 100 + i);
        put(kWork, TilePanelWork::cells, kHeap);
    }
};

TEST_P(TilePanelTest, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x4123, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(tile_panel_entry, 0x80170000), game::address_of<tile_panel_init>()) << kind;
    }
    EXPECT_EQ(game::address_of<tile_panel_init>(), base() + 0x10B0);
}

// Adds fakes for init's allocations, its copy and the object's removal. Each succeeds by default,
// and a failure test makes one allocation return 0 before calling init.
class TilePanelInitTest : public TilePanelTest {
protected:
    void SetUp() override {
        TilePanelTest::SetUp();
        // The base fixture has already linked the work record. Clearing the link makes init
        // responsible for storing it.
        put(kObject, GameObject::work, 0u);
        map(3, 2);
        put(kGrid, TileGrid::mode, 0);
        // State rows are 8 bytes per mode with 4 per sub-state, so this is mode 1, sub-state 0,
        // the state init selects.
        mem().write<uint32_t>(base() + TilePanelOverlay::kStateRoutines + 8, 0x80405011);
        work = &replace<object_work_alloc>("work");
        work->returns(kWork);
        heap = &replace<heap_alloc>("heap");
        // This differs from the map address that map() left in the work record, so the pointer
        // found after init must be the newly allocated one.
        heap->returns(0x80336000);
        copy = &replace<routine_call_three>("copy");
        destroy = &replace<object_destroy>("destroy");
        // The fake answers through the output address in its first argument. Init keeps the first
        // two values as the pivot the panel is placed around.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0);
            wr<float>(rdram, out, 12.5f);
            wr<float>(rdram, out + 4, -30.0f);
            wr<float>(rdram, out + 8, 7.0f);
        });
        // Nonzero words stand in for whatever the memory held before. Init must clear them,
        // because the release routine calls through the second word when both are nonzero.
        put(kWork, TilePanelWork::release_argument, 0xDEADu);
        put(kWork, TilePanelWork::release_callback, 0xBEEFu);
    }
    FakeFunction *work = nullptr, *heap = nullptr, *copy = nullptr, *destroy = nullptr;
};

TEST_P(TilePanelInitTest, SetsUpIdleWithItsWorkAndTheCopyOfTheMap) {
    caller.call(tile_panel_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    // This field receives an address inside the overlay, so it has to follow the load address.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + TilePanelOverlay::kGfxRecord);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<tile_panel_draw>());
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405011u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(GameObject::local_scale.get(rdram(), kObject, i), 1.0f);
    EXPECT_EQ(work->calls()[0].arg(1), TilePanelWork::kSize);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    EXPECT_EQ(get(kObject, GameObject::work_release), game::address_of<tile_panel_work_release>());
    EXPECT_EQ(get(kWork, TilePanelWork::turn_step), 1.5f);
    // Slots start at -1, which the drawing passes over, so they give no tiles before a cell copy
    // has filled them.
    for (uint32_t i = 0; i < TilePanelWork::kSlots; i++) ASSERT_EQ(mem().read<int32_t>(kWork + 4 * i), -1) << i;
    EXPECT_EQ(get(kWork, TilePanelWork::pivot_x), 12.5f);
    EXPECT_EQ(get(kWork, TilePanelWork::pivot_y), -30.0f);
    ASSERT_EQ(heap->call_count(), 1u);
    // 3 columns x 2 rows x 4 bytes per cell = 24 bytes.
    EXPECT_EQ(heap->last_call().arg(0), 24u);
    ASSERT_EQ(copy->call_count(), 1u);
    // The copy goes through a helper that receives destination, source and size, followed by the
    // routine to run with them, here the ROM read.
    EXPECT_EQ(copy->last_call().arg(0), 0x80336000u);
    EXPECT_EQ(copy->last_call().arg(1), kGrid + TileGrid::kMapCells);
    EXPECT_EQ(copy->last_call().arg(2), 24u);
    EXPECT_EQ(copy->last_call().arg(3), game::address_of<rom_read_segmented>());
    EXPECT_EQ(get(kWork, TilePanelWork::cells), 0x80336000u);
    EXPECT_EQ(get(kWork, TilePanelWork::release_argument), 0u);
    EXPECT_EQ(get(kWork, TilePanelWork::release_callback), 0u);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(TilePanelInitTest, WithoutWorkMemoryTheObjectGoes) {
    work->returns(0);
    caller.call(tile_panel_init, kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::work_release), 0u) << "no release to run on a missing record";
    // The heap copy is asked for after the work record exists, since the pointer to it is kept
    // there.
    EXPECT_EQ(heap->call_count(), 0u);
}

TEST_P(TilePanelInitTest, WithoutTheHeapCopyTheObjectGoesAndItsReleaseCallsNothing) {
    heap->returns(0);
    caller.call(tile_panel_init, kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(copy->call_count(), 0u);
    // map() left a nonzero pointer here, so this zero was written by init when the allocation
    // failed. The release below depends on it to skip the free.
    EXPECT_EQ(get(kWork, TilePanelWork::cells), 0u);
    auto& free_block = replace<heap_release>("free");
    // Runs the release on the half-made record. The words set in SetUp must be cleared on this
    // path as well, or the release would call through 0xBEEF.
    caller.call(tile_panel_work_release, kWork);
    EXPECT_EQ(free_block.call_count(), 0u);
}

TEST_P(TilePanelTest, ReleaseFreesTheCopyAndCallsTheCallbackOnlyWithBothWords) {
    auto& free_block = replace<heap_release>("free");
    auto& callback = fake(0x80406001, "callback");
    // The callback runs only when both its argument and its address are nonzero; either one alone
    // is ignored. The cell map is freed in every row, whatever the callback words hold.
    const struct {
        uint32_t argument, routine;
        size_t calls;
    } rows[] = {{0, 0, 0}, {5, 0, 0}, {0, 0x80406001, 0}, {5, 0x80406001, 1}};
    for (const auto& row : rows) {
        put(kWork, TilePanelWork::cells, kHeap);
        put(kWork, TilePanelWork::release_argument, row.argument);
        put(kWork, TilePanelWork::release_callback, row.routine);
        // The fake's count runs on across rows, so each row is judged by the difference it adds.
        const size_t before = callback.call_count();
        caller.call(tile_panel_work_release, kWork);
        EXPECT_EQ(free_block.last_call().arg(0), kHeap);
        EXPECT_EQ(callback.call_count() - before, row.calls) << row.argument << " " << row.routine;
    }
    EXPECT_EQ(callback.last_call().arg(0), 5u);
}

TEST_P(TilePanelTest, TurnKeepsTheAngleInRange) {
    // The angle wraps once past either end: 359 + 2 = 361 becomes 1, and 1 - 2 = -1 becomes 359.
    // Exactly 360 stays as it is, so the upper bound is inclusive.
    const struct {
        float angle, step, want;
    } rows[] = {{10.0f, 1.5f, 11.5f}, {359.0f, 2.0f, 1.0f}, {1.0f, -2.0f, 359.0f}, {360.0f, 0.0f, 360.0f}};
    for (const auto& row : rows) {
        put(kObject, GameObject::local_rot[2], row.angle);
        put(kWork, TilePanelWork::turn_step, row.step);
        // Shown beforehand, so the hidden flag checked after the call was set by the idle state.
        put(kObject, GameObject::hidden, uint8_t{0});
        caller.call(tile_panel_state_idle, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[2]), row.want) << row.angle;
        EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    }
}

TEST_P(TilePanelTest, CellCopyFillsTheBackBufferAndShowsItWhenAsked) {
    map(3, 2);
    // With origin (-1, 1), window column c shows map column c - 1 and window row r shows map row r
    // + 1. Of the first window row, columns 1 to 3 therefore hold 103 to 105 and the rest are
    // empty.
    put(kWork, TilePanelWork::column_origin, -1);
    put(kWork, TilePanelWork::row_origin, 1);
    // Buffer 1 is on show, so the copy goes into buffer 0 and the two then change places.
    put(kWork, TilePanelWork::front, 1);
    put(kWork, TilePanelWork::flags, uint16_t{0});
    auto& blanking = replace<tile_panel_blank_outside_view>("blank");
    caller.call(tile_panel_copy_cells, kObject);
    EXPECT_EQ(get(kWork, TilePanelWork::front), 0) << "the new buffer is shown";
    EXPECT_EQ(blanking.call_count(), 0u) << "blanked only when asked";
    EXPECT_EQ(cell(0, 0, 0), -1) << "column -1 is off the map";
    EXPECT_EQ(cell(0, 1, 0), 103) << "map row 1, column 0";
    EXPECT_EQ(cell(0, 3, 0), 105);
    EXPECT_EQ(cell(0, 4, 0), -1);
    EXPECT_EQ(cell(0, 1, 1), -1) << "map row 2 is off the map";

    put(kWork, TilePanelWork::flags, TilePanelWork::kRebuild);
    caller.call(tile_panel_copy_cells, kObject);
    ASSERT_EQ(blanking.call_count(), 1u);
    // The second argument names the buffer just filled, not the one that was on show.
    EXPECT_EQ(blanking.last_call().arg(1), 1u);
    EXPECT_EQ(get(kWork, TilePanelWork::front), 1);
    // The flag is not set again before this call, yet blanking runs again, now on buffer 0. The
    // copy routine leaves the flag as it found it.
    caller.call(tile_panel_copy_cells, kObject);
    EXPECT_EQ(blanking.last_call().arg(1), 0u);
    EXPECT_EQ(get(kWork, TilePanelWork::front), 0);
}

TEST_P(TilePanelTest, CellCopyOfAnOversizedWindowStaysInsideItsBuffer) {
    map(1, 1);
    put(kGrid, TileGrid::window_columns, 20);
    put(kGrid, TileGrid::window_rows, 20);
    // With buffer 0 in front, the copy fills buffer 1, the last one before the other fields. A 20
    // by 20 window not cut down to 11 by 9 would write -1 over those fields.
    put(kWork, TilePanelWork::front, 0);
    put(kWork, TilePanelWork::column_origin, 5);
    put(kWork, TilePanelWork::flags, uint16_t{0});
    put(kWork, TilePanelWork::turn_step, 2.5f);
    caller.call(tile_panel_copy_cells, kObject);
    EXPECT_EQ(cell(1, 10, 8), -1);
    EXPECT_EQ(get(kWork, TilePanelWork::column_origin), 5) << "the fields after the buffers are untouched";
    EXPECT_EQ(get(kWork, TilePanelWork::turn_step), 2.5f);
}

TEST_P(TilePanelTest, PlacementPicksTheOriginTowardZeroAndMovesOntoItsCorner) {
    put(kObject, GameObject::local_rot[2], 0.0f);
    put(kWork, TilePanelWork::pivot_x, 100.0f);
    put(kWork, TilePanelWork::pivot_y, 200.0f);
    put(kGrid, TileGrid::offset_x, 0.0f);
    put(kGrid, TileGrid::offset_y, 0.0f);
    // A coordinate is scaled, cut toward zero, lowered by one if negative, then moved back 5
    // columns or 4 rows. So 85 gives 2 - 5 = -3, -39 gives 0 - 1 - 5 = -6, and exactly -40 gives
    // -1 - 1 - 5 = -7.
    const struct {
        float u, v;
        int32_t col, row;
    } rows[] = {{0.0f, 0.0f, -5, -4}, {-40.0f, -50.0f, -7, -6}, {-39.0f, -1.0f, -6, -5}, {85.0f, 120.0f, -3, -2}};
    for (const auto& row : rows) {
        // With no rotation and no grid offset, the camera's distance from the pivot is the panel
        // coordinate itself.
        camera(100.0f + row.u, 200.0f + row.v);
        caller.call(tile_panel_place_window, kObject);
        EXPECT_EQ(get(kWork, TilePanelWork::column_origin), row.col) << row.u;
        EXPECT_EQ(get(kWork, TilePanelWork::row_origin), row.row) << row.v;
        // The object moves to the window's corner, measured from the pivot: column -7 gives 100 -
        // 280 = -180.
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_pos[0]), 100.0f + 40.0f * static_cast<float>(row.col));
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_pos[1]), 200.0f + 50.0f * static_cast<float>(row.row));
    }
}

TEST_P(TilePanelTest, PlacementTurnsTheCornerBackIntoTheWorld) {
    put(kObject, GameObject::local_rot[2], 90.0f);
    put(kWork, TilePanelWork::pivot_x, 0.0f);
    put(kWork, TilePanelWork::pivot_y, 0.0f);
    // The offset is added when finding the cell and taken off again for the corner. Here 10 / 40
    // cuts to 0, the column is -5, and the corner lies at 40 x -5 - 10 = -210.
    put(kGrid, TileGrid::offset_x, 10.0f);
    put(kGrid, TileGrid::offset_y, 0.0f);
    camera(0.0f, 0.0f);  // u = 10, v = 0
    put(kObject, GameObject::local_pos[2], 3.0f);
    caller.call(tile_panel_place_window, kObject);
    EXPECT_EQ(get(kWork, TilePanelWork::column_origin), -5);
    EXPECT_EQ(get(kWork, TilePanelWork::row_origin), -4);
    // X = -210, Y = -200: x = X c + Y s, y = -X s + Y c.
    EXPECT_NEAR(get(kObject, GameObject::local_pos[0]), -200.0f, 1e-3);
    // With sine 1 and cosine 0 the corner (-210, -200) turns to (-200, 210). The tolerance is
    // needed because the cosine of 90 degrees does not come out as exactly zero.
    EXPECT_NEAR(get(kObject, GameObject::local_pos[1]), 210.0f, 1e-3);
    // Placement moves the panel within its plane and leaves the depth alone.
    EXPECT_EQ(get(kObject, GameObject::local_pos[2]), 3.0f);
}

TEST_P(TilePanelTest, BlankingMarksTheCellsOutsideTheViewBox) {
    put(kObject, GameObject::local_rot[2], 0.0f);
    put(kGrid, TileGrid::offset_x, 0.0f);
    put(kGrid, TileGrid::offset_y, 0.0f);
    camera(0.0f, 0.0f);
    // Corners at x = +-160 (columns +-4), y = +-120 (rows +-2).
    const struct {
        // The visible range in window cells is the view's range less the origin: columns -4 to 4
        // with origin -6 become 2 to 10, and rows -2 to 2 with origin -4 become 2 to 6. Origins
        // -20 and 10 put the view wholly beside the window, so every cell is blanked.
        int32_t col0, row0;
        int32_t colmin, colmax, rowmin, rowmax;
    } rows[] = {{-6, -4, 2, 10, 2, 6},
                {-4, -2, 0, 8, 0, 4},
                {-20, -2, 16, 24, 0, 4},
                {10, 10, -14, -6, -12, -8},
                {-4, -2, 0, 8, 0, 4}};
    for (const auto& row : rows) {
        fill(1, 7);
        put(kWork, TilePanelWork::column_origin, row.col0);
        put(kWork, TilePanelWork::row_origin, row.row0);
        caller.call(tile_panel_blank_outside_view, kObject, 1);
        for (uint32_t r = 0; r < 9; r++) {
            for (uint32_t c = 0; c < 11; c++) {
                const int32_t ci = static_cast<int32_t>(c), ri = static_cast<int32_t>(r);
                const bool inside = ci >= row.colmin && ci <= row.colmax && ri >= row.rowmin && ri <= row.rowmax;
                // Blanked cells get -2, which stays distinct from the -1 of a cell off the map.
                ASSERT_EQ(cell(1, c, r), inside ? 7 : -2) << row.col0 << "," << row.row0 << " cell " << c << "," << r;
            }
        }
    }
    fill(0, 7);
    // With this origin the view begins at window column 2, so cell (0, 0) of buffer 1 is blanked.
    // A routine that touched both buffers would change the 7 in buffer 0 as well.
    put(kWork, TilePanelWork::column_origin, -6);
    caller.call(tile_panel_blank_outside_view, kObject, 1);
    EXPECT_EQ(cell(0, 0, 0), 7) << "only the named buffer";
}

// Runs the drawing into a real command list in memory and compares the words written. Routines
// share the write position through a holder: a word containing the address of the next command,
// which each writer moves on by 8 bytes per command.
class TilePanelDrawTest : public TilePanelTest {
protected:
    void SetUp() override {
        TilePanelTest::SetUp();
        // Stands in for the palette load with one recognisable command and advances the holder
        // like the real writers, so the palette always takes index 0 in the lists below.
        palette = &replace<palette_load_for_ci>("palette").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0);
            const uint32_t at = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, at, 0xAAAAAAAAu);
            wr<uint32_t>(rdram, at + 4, 0);
            wr<uint32_t>(rdram, holder, at + 8);
        });
        mem().write<uint32_t>(kHolder, kList);
        // There are 18 entries, one for each cell in a pair of 9-row columns, with six vertex
        // numbers each. Entry e holds e to e + 5, so the numbers drawn reveal which entry was
        // used.
        for (uint32_t e = 0; e < 18; e++)
            for (uint32_t i = 0; i < 6; i++)
                mem().write<int32_t>(kGrid + TileGrid::kTriangles + 24 * e + 4 * i, static_cast<int32_t>(e + i));
    }
    static constexpr uint32_t kHolder = 0x80360000;
    std::vector<std::pair<uint32_t, uint32_t>> drawn() { return display_list(kList, mem().read<uint32_t>(kHolder)); }
    FakeFunction* palette = nullptr;
};

TEST_P(TilePanelDrawTest, AnEmptyWindowWritesOnlyThePaletteAndTheVertexLoads) {
    put(kWork, TilePanelWork::front, 0);
    fill(0, -1);
    set_cell(0, 3, 3, -2);
    // The hidden buffer is full of drawable tiles, so reading the wrong buffer would add commands.
    fill(1, 5);
    caller.call(tile_panel_draw_tiles, kHolder, kObject);
    ASSERT_EQ(palette->call_count(), 1u);
    EXPECT_EQ(palette->last_call().arg(1), 2u);
    EXPECT_EQ(palette->last_call().arg(2), 1u);
    EXPECT_EQ(palette->last_call().arg(3), 0x80510000u);
    const auto l = drawn();
    // One palette command, five loads for pairs of columns and one for the eleventh column. Each
    // pair starts 320 bytes, or two vertex columns of 160 bytes, after the one before; the last
    // column starts at 5 x 320 = 0x640.
    ASSERT_EQ(l.size(), 7u);
    for (uint32_t p = 0; p < 5; p++) EXPECT_EQ(l[1 + p], std::make_pair(0x040079DFu, kGrid + 320 * p));
    EXPECT_EQ(l[6], std::make_pair(0x0400513Fu, kGrid + 0x640));
}

TEST_P(TilePanelDrawTest, ADrawnCellTakesItsOwnEntryAndItsVertexTexturePlace) {
    put(kWork, TilePanelWork::front, 1);
    fill(1, -1);
    // The entry is 9 x the column within its pair + the row: 9 + 4 = 13.
    set_cell(1, 3, 4, 2);   // pair 1, second column, row 4: entry 13
    // Tile 0 is a real tile; of the numbers used here, only the negative ones are skipped.
    set_cell(1, 10, 8, 0);  // last column, row 8: entry 8
    // The cell's corner vertex supplies its texture place: 160 bytes per column of ten vertices,
    // 16 per vertex, with the two coordinates at offsets 8 and 0xA in units of 1/64.
    mem().write<int16_t>(kGrid + 160 * 3 + 16 * 4 + 8, 64 * 5);
    mem().write<int16_t>(kGrid + 160 * 3 + 16 * 4 + 0xA, 64 * 60);
    mem().write<int16_t>(kGrid + 0x640 + 16 * 8 + 8, -64);
    mem().write<int16_t>(kGrid + 0x640 + 16 * 8 + 0xA, 0);
    caller.call(tile_panel_draw_tiles, kHolder, kObject);
    const auto l = drawn();
    // Each drawn cell adds 12 commands to the 7 written for an empty window.
    ASSERT_EQ(l.size(), 7u + 24u);
    const uint32_t a = 3;  // palette, pair 0, pair 1
    EXPECT_EQ(l[a + 0], std::make_pair(0xE6000000u, 0u));
    // An image takes 40 x 50 = 2000 bytes, so tile 2 begins 4000 bytes after the first.
    EXPECT_EQ(l[a + 1], std::make_pair(0xFD500000u, 0x80500000u + 4000u));
    EXPECT_EQ(l[a + 4], std::make_pair(0xF3000000u, 0x073E719Au));
    EXPECT_EQ(l[a + 6], std::make_pair(0xF5480A00u, 0u));
    // The bounds are in quarter units. S runs from 320 / 64 = 5 to 44, giving 20 and 176. T starts
    // one tile height lower, at 60 - 50 = 10, and ends at 59, giving 40 and 236.
    EXPECT_EQ(l[a + 9], std::make_pair(0xF2000000u | (20u << 12) | 40u, (176u << 12) | 236u));
    // Vertex numbers are written doubled: entry 13 holds 13 to 18, which become 26 to 36 over two
    // triangles.
    EXPECT_EQ(l[a + 10], std::make_pair(0xBF000000u, (26u << 16) | (28u << 8) | 30u));
    EXPECT_EQ(l[a + 11], std::make_pair(0xBF000000u, (32u << 16) | (34u << 8) | 36u));
    EXPECT_EQ(l[a + 12].first, 0x040079DFu);
    // A cell's commands directly follow the load of its column's vertices, before the next load
    // replaces them. The index is 3 + 12 for the first cell, 3 for the remaining pairs and 1 for
    // the last load.
    const uint32_t b = a + 12 + 3 + 1;  // pairs 2-4, the last column's load
    EXPECT_EQ(l[b - 1], std::make_pair(0x0400513Fu, kGrid + 0x640));
    EXPECT_EQ(l[b + 1].second, 0x80500000u);
    // S' = -1 wraps in its field; T' = 0 gives rows -50 .. -1.
    EXPECT_EQ(l[b + 9], std::make_pair(0xF2000000u | (0xFFCu << 12) | (static_cast<uint32_t>(-200) & 0xFFC),
                                       (152u << 12) | (static_cast<uint32_t>(-4) & 0xFFF)));
    EXPECT_EQ(l[b + 10].second, (16u << 16) | (18u << 8) | 20u);
}

TEST_P(TilePanelDrawTest, DrawingRoutineFramesTheTilesAndStoresTheListPointer) {
    const uint32_t record = 0x80370000;
    // This field carries the list position in both directions: the routine starts writing at the
    // address found here and stores the address after its last command.
    put(record, ObjGfx::palette, kList);
    put(kWork, TilePanelWork::front, 0);
    fill(0, -1);
    caller.call(tile_panel_draw, record, kObject);
    const uint32_t end = get(record, ObjGfx::palette);
    const auto l = display_list(kList, end);
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(l[0], std::make_pair(0xB6000000u, 0x001F3205u));
    EXPECT_EQ(l[1], std::make_pair(0xE7000000u, 0u));
    // The combine setting is searched for anywhere in the list, so the test does not fix its place
    // among the set-up commands.
    bool combine = false;
    for (const auto& c : l) combine = combine || c == std::make_pair(0xFCFFFFFFu, 0xFFFCF279u);
    EXPECT_TRUE(combine);
    EXPECT_EQ(l.back(), std::make_pair(0xB8000000u, 0u));
    EXPECT_EQ(palette->call_count(), 1u);
}

TEST_P(TilePanelTest, ActiveFrameTurnsPlacesAndRefills) {
    map(20, 20);
    put(kObject, GameObject::local_rot[2], 0.0f);
    put(kWork, TilePanelWork::turn_step, 0.0f);
    put(kWork, TilePanelWork::flags, uint16_t{0});
    put(kGrid, TileGrid::offset_x, 0.0f);
    put(kGrid, TileGrid::offset_y, 0.0f);
    put(kObject, GameObject::hidden, uint8_t{1});
    // 400 / 40 - 5 = 5 and 500 / 50 - 4 = 6, which keeps the whole 11 by 9 window inside the 20 by
    // 20 map.
    camera(400.0f, 500.0f);  // u = 400, v = 500: origin (5, 6)
    caller.call(tile_panel_state_active, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kWork, TilePanelWork::column_origin), 5);
    EXPECT_EQ(get(kWork, TilePanelWork::row_origin), 6);
    // 100 + 6 x 20 + 5 = 225 appears only if the origin is updated before the cells are copied; a
    // copy made with another origin would start with a different number.
    EXPECT_EQ(cell(1, 0, 0), 100 + 6 * 20 + 5);
}

TEST_P(TilePanelTest, SetStatePicksTheRowOfModeAndSubKind) {
    mem().write<uint32_t>(base() + TilePanelOverlay::kStateRoutines + 8 * 1 + 4 * 1, 0x80405022);
    // Only the low byte of each argument counts: 0x101 and 0x201 both become 1, which selects the
    // slot at 8 x 1 + 4 x 1. Using the full values would read far past this row.
    caller.call(tile_panel_set_state, kObject, 0x101, 0x201);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405022u);
}

// Derived fixtures do not inherit an instantiation, so each needs its own line here; without it,
// that fixture's tests would have no parameter values to run with.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TilePanelTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TilePanelInitTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TilePanelDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
