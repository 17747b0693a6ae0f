// The screen grid object at its link address and elsewhere: the variants'
// set-up over a borrowed frame, the cell vertices and the cell mesh, the
// render states, the three grid animations and the per-frame routine that
// drives them and ends the object.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/records/frame_record.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_grid.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::ScreenGridOverlay;
using G = game::ScreenGrid;
using P = game::ScreenGridPoint;
using W = game::ScreenGridWork;

// Follows a grid from its set-up to the display list: the layout fixes columns and rows, the
// animations move and colour the grid points, the writers copy points into cell vertices, and the
// mesh routines emit commands that load and draw each cell. Tests either create the whole object
// through the overlay's entry or lay out a bare grid and call one stage directly. The object's
// kind word has two roles in turn, the variant before the init and the frame counter after it. The
// frame pool, sounds, object release and trigonometry are replaced, so results depend on the
// overlay alone.
constexpr uint32_t kRom = 0xB7B340;
constexpr uint32_t kLink = 0x8040F680;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kFrame = 0x80300500, kPixels = 0x80380000;
constexpr uint32_t kRoutine = 0x807E0000;
constexpr uint32_t kList = 0x80200000, kDrawRecord = 0x80300600;

class ScreenGridTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0, grid = 0;
    FakeFunction* sound = nullptr;
    FakeFunction* give_back = nullptr;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        // The grid is part of the overlay's own memory, so its address moves with the load address
        // and objects created one after another share it.
        grid = base + D::kGrid;
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The state that the init enters finds its routine here. It is a bare marker address, and
        // tests that need the animation call it directly.
        wr<uint32_t>(rdram(), base + D::kStateTable + 8, kRoutine);
        make<game::FrameRecord>(kFrame).set(game::FrameRecord::pixels, kPixels);
        replace<frame_pool_take>("take frame").returns(kFrame);
        sound = &replace<sound_request_event>("sound event");
        replace<object_centre_on_view_scaled>("view step");
        give_back = &replace<frame_pool_jam>("frame back");
        release = &replace<object_release>("release");
        replace<object_kept_set>("free");
        // The replaced sine and cosine take degrees, as the conversion by pi / 180 shows, and let
        // the expected values below be worked out with the same functions.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
    }

    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // The variant goes in through the kind word, which the init then sets to 0 for use as the
    // counter. A test that needs a certain frame must write the counter after this call.
    void create(int32_t variant) {
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_word, variant)
            .set(GameObject::local_pos, {0, 0, 5.0f});
        // A callback left from an earlier creation would otherwise pass for a new one, above all
        // with variant 5, which sets none.
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        // The inner call runs the entry and returns the address of the init; the outer one runs
        // that init on the object.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject);
    }
    // A grid of the given cells without the init.
    void grid_of(uint32_t cw, uint32_t ch) {
        const uint32_t w = 0x80300700;
        // The last two arguments are the size of a cell, not the number of cells: 32 by 30 on a
        // 320 by 240 picture makes 10 columns and 8 rows, 16 by 40 makes 20 and 6.
        caller.call(screen_grid_layout_set_up, w, kPixels, 320u, 240u, cw, ch);
    }
    // Points run down a column before moving to the next, and a column has one point more than it
    // has rows. With 8 rows, point (1, 0) is number 9 and point (3, 2) number 29.
    uint32_t point(uint32_t i, uint32_t j) { return grid + G::kPointSize * (i * (get(grid, G::rows) + 1) + j); }
    std::pair<int16_t, int16_t> xy(uint32_t i, uint32_t j) { return {get(point(i, j), P::x), get(point(i, j), P::y)}; }
    // Colour starts at byte 6 of a point, with alpha at byte 9.
    uint8_t grey(uint32_t i, uint32_t j) { return rd<uint8_t>(rdram(), point(i, j) + 6); }
};

TEST_P(ScreenGridTest, VariantsGetTheirCallbackAndGrid) {
    struct Case {
        int32_t variant;
        uint32_t callback;
        uint32_t columns, rows;
    };
    const Case cases[] = {
        {0, game::address_of<screen_grid_draw_rows>(), 20, 6},  {1, game::address_of<screen_grid_draw_fade>(), 10, 8},
        {2, game::address_of<screen_grid_draw_twist>(), 10, 8}, {3, game::address_of<screen_grid_draw_drop>(), 10, 8},
        {4, game::address_of<screen_grid_draw_rows>(), 20, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        create(c.variant);
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), c.callback);
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kDisplayData);
        EXPECT_EQ(object().get(GameObject::state_routine), kRoutine);
        EXPECT_EQ(object().get(GameObject::kind_word), 0);
        EXPECT_EQ(object().get(GameObject::local_pos, 2), -5.0f);
        EXPECT_EQ(object().get(GameObject::hidden), 1);
        EXPECT_EQ(object().get(GameObject::work_release), game::address_of<screen_grid_work_release>());
        const uint32_t w = object().get(GameObject::work);
        EXPECT_EQ(std::tuple(get(w, W::grid), get(w, W::frame_record), get(w, W::variant)),
                  std::tuple(grid, kFrame, c.variant));
        // Each cell has four vertices of its own, shared with no neighbour: 20 * 6 * 4 = 480 for
        // the rows and 10 * 8 * 4 = 320 for the other grids.
        EXPECT_EQ(std::tuple(get(grid, G::columns), get(grid, G::rows), get(grid, G::vertex_count)),
                  std::tuple(c.columns, c.rows, c.columns * c.rows * 4));
        EXPECT_EQ(get(grid, G::frame_buffer), kPixels);
        EXPECT_EQ(rd<uint16_t>(rdram(), grid + G::kWhiteTexels + 6), 0xFFFF);
        // Positions are in tenths of a pixel from the centre of the picture, so the last point
        // lies at 160 * 10 and 120 * 10.
        EXPECT_EQ(xy(c.columns, c.rows), std::pair(int16_t{1600}, int16_t{1200}));
        // Every buffer of both sets holds the cells at rest: the last cell's corner 3.
        const uint32_t last = G::kCellSize * (c.columns * c.rows - 1) + 3 * Vtx::kSize;
        for (uint32_t k = 0; k < 3; k++) {
            EXPECT_EQ(rd<int16_t>(rdram(), grid + G::kFirstSet + G::kBufferSize * k + last), 1600);
            EXPECT_EQ(rd<int16_t>(rdram(), grid + G::kSecondSet + G::kBufferSize * k + last + 2), 1200);
        }
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pop_blocked), 1);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::start_flag), 1);
    }
    // Five objects were created but a single sound was requested, so the sound belongs to one
    // variant and not to the set-up they share.
    EXPECT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 22u);
}

TEST_P(ScreenGridTest, VariantFiveTakesAFrameButHasNoGrid) {
    FakeFunction& take = replace<frame_pool_take>("take frame").returns(kFrame);
    // The marker is placed where the column count is kept and must still be there after the init,
    // which shows that the layout was not run.
    wr<uint32_t>(rdram(), grid + 0xB9E4, 0xDEAD);  // no grid values written
    create(5);
    EXPECT_EQ(take.call_count(), 1u);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), 0u);
    EXPECT_EQ(get(grid, G::columns), 0xDEADu);
    const uint32_t w = object().get(GameObject::work);
    EXPECT_EQ(std::tuple(get(w, W::grid), get(w, W::frame_record), get(w, W::variant)), std::tuple(0u, kFrame, 5));
    // Its frames neither turn buffers nor write anywhere, and it never ends.
    for (int i = 0; i < 130; i++) caller.call(screen_grid_state_animate, kObject);
    EXPECT_EQ(release->call_count(), 0u);
}

// The cell counts come from dividing the picture by the cell size, as in 320 / 16 = 20, so a size
// of 0 has to be refused with the answer 0 before any division.
TEST_P(ScreenGridTest, AGridWithoutCellsOrWorkMemoryIsRefused) {
    for (auto [cw, ch, made] : {std::tuple{16u, 40u, 1u}, std::tuple{0u, 40u, 0u}, std::tuple{16u, 0u, 0u}}) {
        EXPECT_EQ(
            static_cast<uint32_t>(caller.call(screen_grid_layout_set_up, 0x80300700u, kPixels, 320u, 240u, cw, ch)),
            made)
            << cw << " x " << ch;
    }
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& take = replace<frame_pool_take>("take frame");
    // The work record is where the borrowed frame is noted. Its memory must be secured first, or a
    // frame could be taken with no record of what to give back.
    replace<object_work_alloc>("work").returns(0);
    create(0);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(take.call_count(), 0u) << "no frame is taken for an object that goes";
}

// Alpha stays at 255 up to counter 10, then falls by 2.5 a frame, cut to a whole number, and stops
// at 0. Counter 12 gives 255 - 5 = 250, counter 50 gives 255 - 100 = 155, and 111 gives 2.5,
// stored as 2.
TEST_P(ScreenGridTest, FadingAlphaFollowsTheCounter) {
    const std::pair<int32_t, uint32_t> cases[] = {{0, 255}, {10, 255}, {12, 250}, {50, 155},
                                                  {111, 2}, {112, 0},  {150, 0}};
    for (const auto& [counter, alpha] : cases) {
        object().set(GameObject::kind_word, counter);
        wr<uint32_t>(rdram(), kDrawRecord, kList);
        caller.call(screen_grid_fade_states, kDrawRecord, kObject);
        // The list pointer moves on by 80 bytes, ten commands of 8 bytes; the last of them sets
        // the white colour with the fading alpha.
        EXPECT_EQ(rd<uint32_t>(rdram(), kDrawRecord), kList + 80);
        EXPECT_EQ(display_list(kList + 72, kList + 80)[0], std::pair(0xFA000000u, 0xFFFFFF00u | alpha)) << counter;
    }
}

TEST_P(ScreenGridTest, CellMeshLoadsEachCellsRectangle) {
    grid_of(32, 30);
    // Choosing buffer 1 shows that the mesh reads vertices from the buffer marked for drawing and
    // not from the first one.
    put(grid, G::draw_buffer, 1u);
    wr<uint32_t>(rdram(), kDrawRecord, kList);
    caller.call(screen_grid_plain_mesh, kDrawRecord, grid);
    const auto list = display_list(kList, rd<uint32_t>(rdram(), kDrawRecord));
    // Seven commands set up the mesh and 13 follow for each of the 80 cells, which is the spacing
    // the helper below uses to find a cell's commands.
    ASSERT_EQ(list.size(), 7u + 13u * 80);
    EXPECT_EQ(list[0], std::pair(0xFD100001u, grid + G::kWhiteTexels));
    const auto cell = [&](uint32_t c, uint32_t k) { return list[7 + 13 * c + k]; };
    EXPECT_EQ(cell(0, 0), std::pair(0xFD10013Fu, kPixels));
    EXPECT_EQ(cell(0, 1), std::pair(0xF5101000u, 0x07080200u));
    // The rectangle is in quarter texels with the last texel included: 0x07C is 31 * 4 and 0x074
    // is 29 * 4, the far corner of a 32 by 30 cell. Cells are numbered down a column, so cell 8 is
    // the top of column 1.
    EXPECT_EQ(cell(0, 3), std::pair(0xF4000000u, 0x0707C074u));
    EXPECT_EQ(cell(8, 3), std::pair(0xF4080000u, 0x070FC074u));   // cell (1, 0)
    EXPECT_EQ(cell(79, 3), std::pair(0xF4480348u, 0x074FC3BCu));  // cell (9, 7): (288, 210)-(319, 239)
    // Two loads of four vertices each: the picture's go to slots 0 to 3 and the second set's to
    // slots 4 to 7. Triangles name a slot by twice its number, so 0x00000402 joins 0, 2 and 1, and
    // 0x00020406 joins 1, 2 and 3.
    EXPECT_EQ(cell(0, 7), std::pair(0x0400103Fu, grid + 0x23C0));
    EXPECT_EQ(cell(0, 8), std::pair(0x0408103Fu, grid + 0x7DC0));
    EXPECT_EQ(cell(1, 7).second, grid + 0x23C0 + 64);
    EXPECT_EQ(cell(0, 10), std::pair(0xBF000000u, 0x00000402u));
    EXPECT_EQ(cell(0, 12), std::pair(0xBF000000u, 0x00020406u));
    grid_of(16, 40);
    wr<uint32_t>(rdram(), kDrawRecord, kList);
    caller.call(screen_grid_plain_mesh, kDrawRecord, grid);
    // The tile's line length follows the cell width: 16 texels of 2 bytes fill 4 words of 8 bytes,
    // where the 32 texels above fill 8.
    EXPECT_EQ(rd<uint32_t>(rdram(), kList + 8 * (7 + 1)), 0xF5100800u);
}

TEST_P(ScreenGridTest, DrawCallbacksWrapStatesAndMeshInOnePipeSync) {
    create(1);
    // The draw callbacks find their list pointer at offset 8 of the draw record, while the state
    // and mesh routines called directly take a record that begins with it.
    wr<uint32_t>(rdram(), kDrawRecord + 8, kList);
    caller.call(screen_grid_draw_fade, kDrawRecord, kObject);
    const auto list = display_list(kList, rd<uint32_t>(rdram(), kDrawRecord + 8));
    ASSERT_EQ(list.size(), 10u + 7u + 13u * 80 + 1u);
    EXPECT_EQ(list[0], std::pair(0xB6000000u, 0x001F3205u));
    EXPECT_EQ(list[10].first, 0xFD100001u);
    EXPECT_EQ(list.back(), std::pair(0xE7000000u, 0u));
    create(0);
    wr<uint32_t>(rdram(), kDrawRecord + 8, kList);
    caller.call(screen_grid_draw_rows, kDrawRecord, kObject);
    const auto shaded = display_list(kList, rd<uint32_t>(rdram(), kDrawRecord + 8));
    // The rows need 16 commands a cell instead of 13, because each cell is drawn a second time for
    // its shade from vertex slots 4 to 7, as the triangle of 5, 6 and 7 below shows.
    ASSERT_EQ(shaded.size(), 9u + 7u + 16u * 120 + 1u);
    EXPECT_EQ(shaded[5], std::pair(0xFC127E24u, 0xFFFFF9FCu));
    EXPECT_EQ(shaded[9 + 7 + 15], std::pair(0xBF000000u, 0x000A0C0Eu));  // the shade's second triangle
}

TEST_P(ScreenGridTest, CellVerticesAddressTheirOwnTexels) {
    grid_of(32, 30);
    caller.call(screen_grid_picture_set_up, grid, 0u);
    caller.call(screen_grid_shading_set_up, grid, 2u);
    const uint32_t first = grid + G::kFirstSet;
    const auto st = [&](uint32_t buffer, uint32_t cell, uint32_t v) {
        const uint32_t at = buffer + 64 * cell + 16 * v;
        return std::pair(get(at, Vtx::s), get(at, Vtx::t));
    };
    EXPECT_EQ(st(first, 1, 0).second, 1920);  // cell (0, 1)
    EXPECT_EQ(st(first, 1, 3).second, 3776);
    EXPECT_EQ(st(first, 8, 0).first, 2048);  // cell (1, 0)
    EXPECT_EQ(st(first, 8, 1).first, 4032);
    EXPECT_EQ(get(first + 64 * 8 + 16, Vtx::rgba), 0xFFFFFFFFu);
    const uint32_t second = grid + G::kSecondSet + 2 * G::kBufferSize;
    // The shading vertices span 0 to 64 within their cell, even for the last cell of the grid,
    // where the picture vertices carry on counting from cell to cell.
    EXPECT_EQ(st(second, 79, 3), std::pair(int16_t{64}, int16_t{64}));
    EXPECT_EQ(st(second, 79, 1), std::pair(int16_t{64}, int16_t{0}));
}

TEST_P(ScreenGridTest, PositionAndColourWritersFollowTheGridPoints) {
    grid_of(32, 30);
    caller.call(screen_grid_points_at_rest, grid);
    EXPECT_EQ(xy(0, 0), std::pair(int16_t{-1600}, int16_t{-1200}));
    EXPECT_EQ(xy(3, 2), std::pair(int16_t{-640}, int16_t{-600}));
    constexpr uint32_t kDest = 0x80250000;
    // A known pattern fills the target so that a writer's untouched fields can be told from those
    // it wrote.
    for (uint32_t i = 0; i < 80 * 64; i += 4) wr<uint32_t>(rdram(), kDest + i, 0x11111111u);
    put(point(1, 0), P::x, int16_t{1000});
    put(point(1, 0), P::y, int16_t{2000});
    // The tile writer takes one point per cell and adds the cell's size, 320 by 300, so moving a
    // point carries its tile along unbent. The z values keep the pattern.
    caller.call(screen_grid_cells_as_tiles, grid, kDest);
    const uint32_t cell = kDest + 64 * 8;  // (1, 0)
    for (uint32_t v = 0; v < 4; v++) {
        const std::pair<int16_t, int16_t> corners[4] = {{1000, 2000}, {1320, 2000}, {1000, 2300}, {1320, 2300}};
        EXPECT_EQ(std::pair(get(cell + 16 * v, Vtx::x), get(cell + 16 * v, Vtx::y)), corners[v]);
        EXPECT_EQ(get(cell + 16 * v, Vtx::z), 0x1111);
    }
    // This writer takes each corner from its own point, so cells can bend. Corner 1 of cell (1, 0)
    // is point (2, 0), at -1600 + 2 * 320 = -960. It also writes z but leaves the colours.
    caller.call(screen_grid_cells_from_points, grid, kDest);
    EXPECT_EQ(std::pair(get(cell + 16, Vtx::x), get(cell + 16, Vtx::y)), std::pair(int16_t{-960}, int16_t{-1200}));
    EXPECT_EQ(get(cell + 16, Vtx::z), 0);
    EXPECT_EQ(get(cell, Vtx::x), 1000);  // corner 0 of cell (1, 0) is point (1, 0)
    EXPECT_EQ(get(cell, Vtx::rgba), 0x11111111u);
    for (uint32_t c = 0; c < 4; c++) wr<uint8_t>(rdram(), point(2, 1) + 6 + c, static_cast<uint8_t>(0xA0 + c));
    // One point colours the corners of the cells around it: point (2, 1) is corner 3 of cell (1,
    // 0) and corner 1 of cell (1, 1).
    caller.call(screen_grid_copy_colours, grid, kDest);
    EXPECT_EQ(get(cell + 16 * 3, Vtx::rgba), 0xA0A1A2A3u);        // cell (1, 0) corner 3
    EXPECT_EQ(get(kDest + 64 * 9 + 16, Vtx::rgba), 0xA0A1A2A3u);  // cell (1, 1) corner 1
}

TEST_P(ScreenGridTest, RollingRowsCurlAndShade) {
    grid_of(16, 40);
    wr<float>(rdram(), base + D::kRollDepth, 0.5f);
    object().set(GameObject::kind_word, 10);
    wr<float>(rdram(), base + D::kRollTurn, 0.01f);
    caller.call(screen_grid_curl_rows, grid, kObject);
    // The curl advances the counter itself, once per call. That is why the counter is written
    // again before each of the calls below.
    EXPECT_EQ(object().get(GameObject::kind_word), 11);
    for (uint32_t i = 0; i <= 20; i++) {  // rows 0-2 flat: m = 0
        EXPECT_EQ(xy(i, 2), std::pair(static_cast<int16_t>(-1600 + 160 * i), int16_t{-400}));
        EXPECT_EQ(get(point(i, 2), P::z), 0);
        EXPECT_EQ(grey(i, 2), 80);
        EXPECT_EQ(rd<uint8_t>(rdram(), point(i, 2) + 9), 255);
    }
    EXPECT_GT(get(point(20, 6), P::z), 0);  // row 6 rolls: m = 10
    object().set(GameObject::kind_word, 80);
    caller.call(screen_grid_curl_rows, grid, kObject);
    // At counter 80 the curl has reached row 0, and the grey now changes from point to point along
    // the row instead of staying at the flat value of 80.
    const uint8_t row0[] = {80, 80, 203, 241, 150, 150};
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(grey(i, 0), row0[i]) << i;
    object().set(GameObject::kind_word, 100);
    wr<float>(rdram(), base + D::kRollTurn, 0.03f);
    caller.call(screen_grid_curl_rows, grid, kObject);
    EXPECT_EQ(grey(0, 0), 73);
    EXPECT_EQ(grey(1, 0), 150);
    EXPECT_EQ(grey(20, 0), 150);
}

TEST_P(ScreenGridTest, TwistTurnsPointsFromTheCentreOutwards) {
    grid_of(32, 30);
    wr<float>(rdram(), base + D::kTwistDelay, 0.01f);
    object().set(GameObject::kind_word, 100);
    // The corner point is not yet due to turn at this counter. Its odd z must survive, which shows
    // that a waiting point isn't written at all.
    put(point(0, 0), P::z, int16_t{77});
    caller.call(screen_grid_twist_points, grid, kObject);
    EXPECT_EQ(xy(0, 0), std::pair(int16_t{-1600}, int16_t{-1200}));
    EXPECT_EQ(get(point(0, 0), P::z), 77);
    const float c = static_cast<float>(std::cos(49.5 * M_PI / 180.0)),
                s = static_cast<float>(std::sin(49.5 * M_PI / 180.0));
    // In pixels the point rests at (-96, -60). It is turned by 49.5 degrees and drawn in by the
    // cosine of the same angle, then multiplied by 10 and cut toward zero, which gives (-108,
    // -727).
    EXPECT_EQ(xy(2, 2), std::pair(static_cast<int16_t>(static_cast<int32_t>(10.0f * (c * (-96.0f * c + 60.0f * s)))),
                                  static_cast<int16_t>(static_cast<int32_t>(10.0f * (c * (-60.0f * c - 96.0f * s))))));
    EXPECT_EQ(xy(5, 4), std::pair(int16_t{0}, int16_t{0}));
    EXPECT_EQ(object().get(GameObject::kind_word), 101);
}

TEST_P(ScreenGridTest, TilesDropFarthestFirstAndPark) {
    grid_of(32, 30);
    wr<float>(rdram(), base + D::kDropFactor, 0.01f);
    for (int32_t n : {0, 60, 61, 119, 120}) {
        object().set(GameObject::kind_word, n);
        caller.call(screen_grid_drop_points, grid, kObject);
        SCOPED_TRACE(n);
        // Tiles hang on their first corner, so the points past the last row and column carry none.
        // They are parked at -3000 from the start.
        EXPECT_EQ(xy(0, 8), std::pair(int16_t{-3000}, int16_t{-3000}));
        EXPECT_EQ(xy(10, 8), std::pair(int16_t{-3000}, int16_t{-3000}));
        if (n <= 60) {
            EXPECT_EQ(xy(5, 0), std::pair(int16_t{0}, int16_t{-1200}));
        }
        // Point (5, 0) rests until counter 60 and then follows 1 - cos of 1.5 degrees a frame. At
        // 119 the angle is 88.5 degrees, k is about 0.974 and the point is at (292, 1916); at 120
        // it reaches 90 degrees and is parked.
        if (n == 61 || n == 119) {
            const float k = 1.0f - static_cast<float>(std::cos(1.5 * (n - 60) * M_PI / 180.0));
            EXPECT_EQ(xy(5, 0), std::pair(static_cast<int16_t>(static_cast<int32_t>(10.0f * (30.0f * k))),
                                          static_cast<int16_t>(static_cast<int32_t>(10.0f * (-120.0f + 320.0f * k)))));
        }
        if (n == 119) {
            EXPECT_GT(xy(5, 0).first, 0);  // X of 0 moves to positive x
        }
        if (n == 120) {
            EXPECT_EQ(xy(5, 0), std::pair(int16_t{-3000}, int16_t{-3000}));
        }
    }
}

TEST_P(ScreenGridTest, FramesTurnBuffersAnimateAndEndAtTheirCount) {
    create(2);
    wr<float>(rdram(), base + D::kTwistDelay, 0.0f);
    object().set(GameObject::local_scale, {2.0f, 3.0f, 1.0f}).set(GameObject::base_scale, {0.5f, 2.0f, 1.0f});
    caller.call(screen_grid_state_animate, kObject);
    // Each frame draws the buffer filled the frame before and fills the next of the three, so the
    // vertices being written are not those being drawn.
    EXPECT_EQ(std::tuple(get(grid, G::draw_buffer), get(grid, G::fill_buffer)), std::tuple(0u, 1u));
    EXPECT_EQ(object().get(GameObject::kind_word), 1);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    // The local scale is multiplied by the base scale, 2 * 0.5 = 1 and 3 * 2 = 6.
    EXPECT_EQ(std::pair(object().get(GameObject::local_scale, 0), object().get(GameObject::local_scale, 1)),
              std::pair(1.0f, 6.0f));
    // A stage set-up freezes the grid and the counter, not the buffers.
    put(GameGlobals::kAddress, GameGlobals::stage_set_up, uint8_t{1});
    caller.call(screen_grid_state_animate, kObject);
    EXPECT_EQ(object().get(GameObject::kind_word), 1);
    EXPECT_EQ(std::tuple(get(grid, G::draw_buffer), get(grid, G::fill_buffer)), std::tuple(1u, 2u));
    put(GameGlobals::kAddress, GameGlobals::stage_set_up, uint8_t{0});
    while (object().get(GameObject::kind_word) < 117) caller.call(screen_grid_state_animate, kObject);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    // The bound of 130 ends the loop if the object is not released, so that case fails at the
    // check below instead of running on forever.
    while (release->call_count() == 0 && object().get(GameObject::kind_word) < 130)
        caller.call(screen_grid_state_animate, kObject);
    EXPECT_EQ(object().get(GameObject::kind_word), 120);
    EXPECT_EQ(give_back->last_call().arg(0), kFrame);
    EXPECT_EQ(release->last_call().arg(0), kObject);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pop_blocked), 0);
    // Variant 1 counts by itself.
    create(1);
    // The curl and the twist move the counter on within their animation. The fade has its effect
    // in the draw callback, which only reads the counter, so the per-frame routine has to count
    // for it.
    caller.call(screen_grid_state_animate, kObject);
    EXPECT_EQ(object().get(GameObject::kind_word), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenGridTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
