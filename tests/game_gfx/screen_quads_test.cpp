/*
 * These tests cover quads that are drawn as cells, each textured with a mask and a patch read back
 * from the screen, together with the state block and the cell blocks they rely on. A cell block is
 * a count word, padding to 8 bytes, then 64 bytes of vertices per cell; the drawing routine takes
 * each cell's corners from there and adds the object's screen position. The cells are filled in by
 * hand for the drawing tests, while the block creation test uses a fake filler and checks the
 * arguments it receives. Commands are read back from the list through kCursor.
 */
#include "drawing_fixture.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/screen_draw_state.h"

namespace drawing_test {
namespace {

constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kGfx = 0x80101000;
constexpr uint32_t kDesc = 0x80102000;
constexpr uint32_t kBlock = 0x80110000;
constexpr uint32_t kMasks = 0x80250000;

class ScreenQuadsTest : public MeshTest {
protected:
    // The object must point at its graphics data and its kind record, and that at the mask images,
    // before a drawing call. The fake kind lookup returns 8 when its second argument is 0 and 16
    // otherwise, which sets the mask's size in bytes. The scale product is 1.0 * 0.5, below the
    // value that reverses the drawing order in a later test.
    void SetUp() override {
        kind_value = &replace(0x8004921C, "kind value");
        fill = &replace(0x80053A20, "quad grid fill");
        mem().write<uint32_t>(game::GameObject::gfx.at(kObject), kGfx);
        mem().write<uint32_t>(game::GameObject::kind_desc.at(kObject), kDesc);
        mem().write<uint32_t>(game::ObjKindDesc::images.at(kDesc), kMasks);
        mem().write_bytes(game::ObjGfx::prim_colour.at(kGfx), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
        mem().write<int32_t>(game::GameObject::screen_x.at(kObject), 100);
        mem().write<int32_t>(game::GameObject::screen_y.at(kObject), 100);
        mem().write<float>(game::GameObject::local_scale[1].at(kObject), 1.0f);
        mem().write<float>(game::GameObject::proj_scale.at(kObject), 0.5f);
        mem().write<int16_t>(game::GameObject::frame_id.at(kObject), 2);
        kind_value->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5 == 0 ? 8 : 16; });
    }

    // Cell i of the block: top-left and bottom-right corners with texel coordinates.
    void cell(int i, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t s0, int16_t t0, int16_t s1, int16_t t1) {
        const uint32_t c = kBlock + 8 + 64 * static_cast<uint32_t>(i);
        mem().write<int16_t>(c + 0, x0);
        mem().write<int16_t>(c + 2, y0);
        mem().write<int16_t>(c + 8, static_cast<int16_t>(s0 * 64));
        mem().write<int16_t>(c + 10, static_cast<int16_t>(t0 * 64));
        mem().write<int16_t>(c + 48, x1);
        mem().write<int16_t>(c + 50, y1);
        mem().write<int16_t>(c + 56, static_cast<int16_t>(s1 * 64));
        mem().write<int16_t>(c + 58, static_cast<int16_t>(t1 * 64));
    }

    FakeFunction* kind_value = nullptr;
    FakeFunction* fill = nullptr;
};

// The first four colour bytes go to the primitive colour and the next four to the environment
// colour. Modes 0 and 1 differ in the combiner at index 10.
TEST_F(ScreenQuadsTest, StateBlockWritesTheCombinerOfItsMode) {
    caller.call(blend_state_block_write, kObject, 0, kCursor);
    const std::vector<Cmd> expected = {{0xE7000000, 0},          {0xB6000000, 0x001F3205}, {0xE7000000, 0},
                                       {0xBA000018, 0x00182CB0}, {0xB9000003, 0x0C184241}, {0xB900031D, 0x0C184241},
                                       {0xE7000000, 0},          {0xF9000000, 0xFFFFFF01}, {0xFA000000, 0x11223344},
                                       {0xFB000000, 0x55667788}, {0xFC11A7FF, 0xFFFFFE38}, {0xBB000001, 0x80008000}};
    EXPECT_EQ(commands(), expected);

    mem().write<uint32_t>(kCursor, kList);
    caller.call(blend_state_block_write, kObject, 1, kCursor);
    ASSERT_EQ(commands().size(), 12u);
    EXPECT_EQ(commands()[10], Cmd(0xFC32FFFF, 0x1FFCF438));

    mem().write<uint32_t>(kCursor, kList);
    // Mode 2 writes no combiner, so the list is one command shorter and the closing texture
    // command moves up to index 10.
    caller.call(blend_state_block_write, kObject, 2, kCursor);
    ASSERT_EQ(commands().size(), 11u);
    EXPECT_EQ(commands()[10], Cmd(0xBB000001, 0x80008000));
}

// The object is at (100, 100), and cell y points up, so corners of -8 and 8 cover the screen from
// 92 to 108. The patch load starts at 92 * 4 = 0x170 on both axes. The mask is frame 2, at 2 * 8 *
// 16 bytes past the first image. The final two commands are the triangles 0, 1, 2 and 1, 3, 2.
TEST_F(ScreenQuadsTest, OneCellLoadsMaskAndScreenPatch) {
    mem().write<int32_t>(kBlock, 1);
    cell(0, -8, 8, 8, -8, 0, 0, 16, 16);
    caller.call(masked_screen_quads_draw, kObject, kBlock, kCursor);
    const std::vector<Cmd> expected = {
        {0x0400103F, kBlock + 8}, {0xFD880007, kMasks + 2 * 8 * 16},
        {0xF5880390, 0x07080200}, {0xE6000000, 0},
        {0xF4000000, 0x07020044}, {0xE7000000, 0},
        {0xF5800390, 0x01080200}, {0xF2000000, 0x01040044},
        {0xF2000000, 0x01040040}, {0xFD10013F, 0x0F000000},
        {0xF5100800, 0x07080200}, {0xE6000000, 0},
        {0xF4170170, 0x071AC1B0}, {0xE7000000, 0},
        {0xF5100800, 0x00080200}, {0xF2170170, 0x001AC1B0},
        {0xF2000000, 0x00040040}, {0xBF000000, 0x00000204},
        {0xBF000000, 0x00020604},
    };
    EXPECT_EQ(commands(), expected);
}

// A visible cell takes 19 commands and a hidden one just its vertex load, so cell 1 starts at
// index 1 and cell 2 at index 20. Offset 12 within a cell is the screen load and offset 16 the
// size of tile 0.
TEST_F(ScreenQuadsTest, ClippedCells) {
    mem().write<int32_t>(kBlock, 3);
    cell(0, -200, 8, -150, -8, 0, 0, 16, 16);  // wholly left of the screen: vertices only
    cell(1, -8, 0, 8, -8, 0, 0, 16, 16);       // top-left y 0: one row lower
    cell(2, -104, 8, -92, -8, 0, 0, 16, 16);   // 4 pixels cut on the left
    caller.call(masked_screen_quads_draw, kObject, kBlock, kCursor);
    const auto cmds = commands();
    ASSERT_EQ(cmds.size(), 1u + 19u + 19u);
    EXPECT_EQ(cmds[0], Cmd(0x0400103F, kBlock + 8));
    EXPECT_EQ(cmds[1], Cmd(0x0400103F, kBlock + 8 + 64));
    // Screen load of cell 1 starts at row 101.
    EXPECT_EQ(cmds[1 + 12].first, 0xF4000000u | (92u * 4) << 12 | (101u * 4));
    // Cell 2: x0 = -4 clamps to 0, the left clip of 4 shifts tile 0's size.
    EXPECT_EQ(cmds[20 + 12].first, 0xF4000000u | 0u << 12 | (92u * 4));
    // The cut of 4 pixels moves the tile's left edge to 4 * 4 while its far corner stays at 16
    // texels.
    EXPECT_EQ(cmds[20 + 16], Cmd(0xF2000000u | (4u * 4) << 12, (16u * 4) << 12 | 16u * 4));
}

// Raising the projection scale to 1.0 doubles the product used elsewhere here. Keeping both cells
// off screen leaves one vertex load each, so the reversed order shows directly.
TEST_F(ScreenQuadsTest, LargeScaleProductDrawsCellsLastFirst) {
    mem().write<int32_t>(kBlock, 2);
    cell(0, 500, 8, 510, -8, 0, 0, 16, 16);
    cell(1, 500, 8, 510, -8, 0, 0, 16, 16);
    mem().write<float>(game::GameObject::proj_scale.at(kObject), 1.0f);
    caller.call(masked_screen_quads_draw, kObject, kBlock, kCursor);
    const std::vector<Cmd> expected = {{0x0400103F, kBlock + 8 + 64}, {0x0400103F, kBlock + 8}};
    EXPECT_EQ(commands(), expected);  // both off screen on the right: x0 = x1 = 319
}

// The size is 8 + 64 bytes per cell: four cells need 0x108 and twelve need 0x308. Sixteen cells
// are refused with a zero result before the heap is asked.
TEST_F(ScreenQuadsTest, BlockSizeFollowsTheGrid) {
    struct Case {
        uint32_t cols, rows, size;
    };
    for (const Case& c : {Case{2, 2, 0x108}, Case{3, 4, 0x308}, Case{4, 4, 0}}) {
        SCOPED_TRACE(c.cols * 10 + c.rows);
        const size_t before = alloc->call_count();
        // Rewinding the fake heap makes each accepted block land at kHeapBase, whatever the
        // earlier cases took.
        heap_next = kHeapBase;
        const uint32_t block =
            static_cast<uint32_t>(caller.call(quad_grid_block_create, 16, c.cols, 24, c.rows, 0x80120000, 0x80121000));
        if (c.size == 0) {
            EXPECT_EQ(block, 0u);
            EXPECT_EQ(alloc->call_count(), before);
            continue;
        }
        ASSERT_EQ(block, kHeapBase);
        EXPECT_EQ(alloc->last_call().arg(0), c.size);
        EXPECT_EQ(mem().read<uint32_t>(block), c.cols * c.rows);
        // The vertices begin after the 8-byte header, so the filler gets block + 8; the other
        // arguments are handed on unchanged and in order.
        const auto& f = fill->last_call();
        EXPECT_EQ(f.arg(0), block + 8);
        EXPECT_EQ(f.arg(1), 16u);
        EXPECT_EQ(f.arg(2), c.cols);
        EXPECT_EQ(f.arg(3), 24u);
        EXPECT_EQ(f.arg(4), c.rows);
        EXPECT_EQ(f.arg(5), 0x80120000u);
        EXPECT_EQ(f.arg(6), 0x80121000u);
    }
    // When the heap has no room the result is zero and the filler must not run, since it would
    // write through a null block.
    heap_fails = true;
    const size_t fills = fill->call_count();
    EXPECT_EQ(caller.call(quad_grid_block_create, 16, 1, 16, 1, 0, 0), 0);
    EXPECT_EQ(fill->call_count(), fills);
    caller.call(quad_grid_block_free, 0x80200100);
    EXPECT_EQ(free_->last_call().arg(0), 0x80200100u);
}

}  // namespace
}  // namespace drawing_test
