// The blend state block and the masked screen-image quads: a patch of the
// previous frame's screen image is drawn back through a 4-bit mask, one
// textured quad per cell of a quad-grid block.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

namespace game::gfx {
namespace {

// Both limits are the last pixel on the axis, not its size, so a corner at x 330 is pulled back to
// 319.
constexpr int kScreenRight = 319;
constexpr int kScreenBottom = 239;
// Capacities are in vertices at four to a cell: the small block holds up to 4 cells, the large one
// up to 12.
constexpr int kSmallVerts = 16;
constexpr int kLargeVerts = 48;
// Corners of a cell: top-left, top-right, bottom-left, bottom-right.
constexpr uint32_t kTopLeft = 0, kBottomRight = 3;
// The screen image of the previous frame, 320 pixels wide.
constexpr uint32_t kScreenSegment = 15, kScreenWidth = 320;
// The screen patch is loaded at TMEM word 0 after the mask, so a patch of more than 400 words
// (3200 bytes) would overwrite the mask.
constexpr uint32_t kMaskTmem = 0x190;
constexpr gbi::TileAxis kClamp{gbi::kTxClamp};

constexpr uint32_t u(int v) { return static_cast<uint32_t>(v); }

}  // namespace
}  // namespace game::gfx

// Takes the object, the combiner mode and the address of the list pointer.
// masked_screen_quads_draw emits no combiner or blend mode of its own, so its quads take whatever
// state was put in the list before them.
GAME_FUNC(0x80053CF8, 0x1EC, blend_state_block_write) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    const uint32_t g = f.get(object, GameObject::gfx);
    DisplayList dl(rdram, f.arg_u32(2));
    dl.pipe_sync();
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.pipe_sync();
    dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00182CB0));
    dl.other_mode_l(0x0C184241);
    dl.pipe_sync();
    dl.put(gbi::set_blend_color(0xFFFFFF01));
    dl.put(gbi::set_prim_color(rgba_at(rdram, ObjGfx::prim_colour.at(g))));
    dl.put(gbi::set_env_color(rgba_at(rdram, ObjGfx::env_colour.at(g))));
    // A mode other than 0 or 1 emits no combiner and so keeps the one already in force.
    if (mode == 0) {
        dl.put(gbi::set_combine(0x11A7FF, 0xFFFFFE38));
    } else if (mode == 1) {
        dl.put(gbi::set_combine(0x32FFFF, 0x1FFCF438));
    }
    // A scale of 0x8000 is one half, which the texel arithmetic in masked_screen_quads_draw counts
    // on.
    dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    dl.store();
}

GAME_FUNC(0x80053EE4, 0x64C, masked_screen_quads_draw) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t block = f.arg_u32(1);
    const uint32_t cur = f.arg_u32(2);

    const FrameImage mask = object_frame_image(rdram, ctx, object);
    const int ox = f.get(object, GameObject::screen_x);
    const int oy = f.get(object, GameObject::screen_y);
    // From a combined scale of 1.0 upwards the cells are drawn last to first: with 12 cells, k = 0
    // picks cell 11.
    const bool backwards =
        GameObject::local_scale.get(rdram, object, 1) * f.get(object, GameObject::proj_scale) >= 1.0f;
    const int count = static_cast<int32_t>(f.get(block, QuadGridBlock::count));

    DisplayList dl(rdram, cur);
    for (int k = 0; k < count; k++) {
        const int i = backwards ? count - 1 - k : k;
        const uint32_t cell = block + QuadGridBlock::kCells + QuadGridBlock::kCellSize * static_cast<uint32_t>(i);
        const uint32_t tl = cell + kTopLeft * Vtx::kSize, br = cell + kBottomRight * Vtx::kSize;
        dl.put(gbi::vtx(4, 0, cell));

        // Vertex y grows upwards and screen y downwards, hence the subtraction. A top edge at
        // exactly 0 starts one row lower: with oy = 100, a cell ending at 0 already includes row
        // 100, so the one below it begins at 101.
        const int tly = f.get(tl, Vtx::y);
        int x0 = ox + f.get(tl, Vtx::x);
        int y0 = oy - tly + (tly == 0 ? 1 : 0);
        int x1 = ox + f.get(br, Vtx::x);
        int y1 = oy - f.get(br, Vtx::y);
        // Counts the columns cut off at the left edge: x0 = -5 gives c = 5 and x0 = 0. The last
        // tile size below adds c to keep the patch in line with the mask.
        int c = 0;
        if (x0 > kScreenRight) x0 = kScreenRight;
        if (x0 < 0) {
            c = -x0;
            x0 = 0;
        }
        if (x1 > kScreenRight) x1 = kScreenRight;
        if (x1 < 0) x1 = 0;
        if (y0 > kScreenBottom) y0 = kScreenBottom;
        if (y0 < 0) y0 = 0;
        if (y1 > kScreenBottom) y1 = kScreenBottom;
        if (y1 < 0) y1 = 0;
        // A cell wholly off one side collapses onto that edge, as x 330 to 350 becomes 319 to 319,
        // and is skipped. Only its vertex load stays in the list, and the next cell reuses the
        // same four slots.
        if (x0 == x1 || y0 == y1) continue;

        // Coordinates carry five fraction bits and are halved by the texture scale, so a shift of
        // 6 gives whole texels: 2048 becomes 32.
        const int s0 = f.get(tl, Vtx::s) >> 6, t0 = f.get(tl, Vtx::t) >> 6;
        const int s3 = f.get(br, Vtx::s) >> 6, t3 = f.get(br, Vtx::t) >> 6;
        // Row length of the mask in 8-byte TMEM words, at two texels to a byte: s0 = 0 and s3 = 32
        // give 16 bytes, so 2 words.
        const uint32_t line = u((((s3 - s0 + 1) >> 1) + 7) >> 3);

        // The 4-bit mask, loaded as 8-bit texels into TMEM word 0x190.
        dl.put(gbi::set_texture_image(gbi::kFmtI, gbi::kSiz8b, u(mask.width), mask.image));
        dl.put(gbi::set_tile(gbi::kFmtI, gbi::kSiz8b, line, kMaskTmem, gbi::kTxLoadTile, 0, kClamp, kClamp));
        dl.load_sync();
        // Tile coordinates are in quarter texels. Two mask texels share one 8-bit texel, so s is
        // halved first: mask column 16 is byte 8, written as 32, which is s0 * 2. Rows aren't
        // halved.
        dl.put(gbi::load_tile(gbi::kTxLoadTile, u(s0 * 2), u(t0 * 4), u(s3 * 2), u(t3 * 4 + 4)));
        dl.pipe_sync();
        dl.put(gbi::set_tile(gbi::kFmtI, gbi::kSiz4b, line, kMaskTmem, 1, 0, kClamp, kClamp));
        dl.put(gbi::set_tile_size(1, u(s0 * 4), u(t0 * 4), u(s3 * 4), u(t3 * 4 + 4)));
        dl.put(gbi::set_tile_size(1, u(s0 * 4), u(t0 * 4), u(s3 * 4), u(t3 * 4)));

        // The screen patch under the cell.
        const uint32_t m = u(((2 * (x1 - x0)) + 7) >> 3);
        // Segment 15 must point at the screen image by the time the list runs, since only a
        // segment address is stored here.
        dl.put(
            gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, kScreenWidth, gbi::segment_address(kScreenSegment, 0)));
        dl.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, m, 0, gbi::kTxLoadTile, 0, kClamp, kClamp));
        dl.load_sync();
        // The right edge is inclusive, hence x1 - 1: a cell from x 100 to 132 loads columns 100 to
        // 131.
        dl.put(gbi::load_tile(gbi::kTxLoadTile, u(x0 * 4), u(y0 * 4), u((x1 - 1) * 4), u(y1 * 4)));
        dl.pipe_sync();
        dl.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, m, 0, gbi::kTxRenderTile, 0, kClamp, kClamp));
        dl.put(gbi::set_tile_size(gbi::kTxRenderTile, u(x0 * 4), u(y0 * 4), u((x1 - 1) * 4), u(y1 * 4)));
        // The patch was loaded by screen position but is sampled with the mask's coordinates, as
        // both tiles share the vertices' s and t. Renaming its origin to s0 + c makes that
        // coordinate read the first loaded column.
        dl.put(gbi::set_tile_size(gbi::kTxRenderTile, u((s0 + c) * 4), u(t0 * 4), u(s3 * 4), u(t3 * 4)));

        dl.put(gbi::tri1(0, 1, 2));
        dl.put(gbi::tri1(1, 3, 2));
    }
    dl.store();
}

// The cell count is a1 times a3. Returns 0 when more than 12 cells are asked for or the heap is
// full, so callers must test the result: 4 by 3 fits the large block, 13 by 1 fails.
GAME_FUNC(0x80054530, 0xC4, quad_grid_block_create) {
    Frame f(rdram, ctx);
    const uint32_t a0 = f.arg_u32(0), a1 = f.arg_u32(1);
    const uint32_t a2 = f.arg_u32(2), a3 = f.arg_u32(3);
    const uint32_t s4 = f.arg_u32(4), s5 = f.arg_u32(5);
    const int32_t cells = static_cast<int32_t>(a1) * static_cast<int32_t>(a3);
    const int32_t n = 4 * cells;
    uint32_t size = 0;
    if (n <= kSmallVerts) {
        size = QuadGridBlock::kSmall;
    } else if (n <= kLargeVerts) {
        size = QuadGridBlock::kLarge;
    } else {
        return f.ret(0);
    }
    const uint32_t block = static_cast<uint32_t>(f.call<heap_alloc>(size));
    if (block == 0) return f.ret(0);
    f.set(block, QuadGridBlock::count, cells);
    f.call<quad_grid_vertices_fill>(block + QuadGridBlock::kCells, a0, a1, a2, a3, s4, s5);
    f.ret(block);
}

// Lists built by masked_screen_quads_draw hold the addresses of the block's vertices, so the block
// must outlive the running of those lists.
GAME_FUNC(0x800545F4, 0x20, quad_grid_block_free) {
    Frame f(rdram, ctx);
    f.call<heap_release>(f.arg_u32(0));
}
