// GridMesh: a flat grid of vertices in two buffers (one drawn while the
// other is written), its per-frame colour update and its drawing as
// textured, vertex-coloured, translucent palette panels.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_draw_state.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

namespace game::gfx {
namespace {

// Grey level that grid_mesh_setup gives every vertex it writes; a buffer shows it until
// grid_mesh_colours_copy first writes colours there.
constexpr uint8_t kStartShade = 0x20;

// Vertex i of buffer k, or 0 when it would fall outside the record's
// vertex storage: a grid too large for the record must not overwrite the
// shape fields behind it.
uint32_t vertex_at(uint32_t mesh, int n, int k, int i) {
    // The index is worked out in 64 bits, so a large n cannot wrap round to an offset that looks
    // in range.
    const int64_t off = (static_cast<int64_t>(k) * n + i) * Vtx::kSize;
    if (off < 0 || off + Vtx::kSize > GridMesh::kVertexStorage) return 0;
    return mesh + static_cast<uint32_t>(off);
}

uint32_t colour_entry(uint32_t mesh, int i) { return mesh + GridMesh::kColours + 4 * static_cast<uint32_t>(i); }

// grid_mesh_setup stores its vertex count without a limit, so the count is clamped here to the
// size of the colour table. Vertices beyond the table keep the colour from setup.
int entry_count(uint8_t* rdram, uint32_t mesh) {
    const int n = GridMesh::verts.get(rdram, mesh);
    return n < 0 ? 0 : (n > GridMesh::kColourEntries ? GridMesh::kColourEntries : n);
}

void free_block(uint8_t* rdram, zadove_context* ctx, uint32_t block) { game::call<heap_release>(rdram, ctx, block); }

// `cur` is the address of a word holding the list's write position, not the position itself; the
// final store puts the advanced position back there for the caller.
void draw_mesh(uint8_t* rdram, zadove_context* ctx, uint32_t mesh, uint32_t cur, uint32_t image, uint32_t palette,
               uint32_t prim) {
    DisplayList dl(rdram, cur);
    begin_palette_mesh(dl, 0x00504340, gbi::set_combine(0x121624, 0xFF2FFFFF));
    dl.put(gbi::set_prim_color(prim));
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    dl.put(gbi::texture(0x8000, 0x0080, 0, 0, 1));
    // The palette routine appends through the same word at `cur`, so it has to run inside
    // hand_over rather than beside the local writer.
    dl.hand_over([&] { game::call<palette_load_for_ci>(rdram, ctx, cur, 2, 1, palette); });

    const int nx = GridMesh::nx.get(rdram, mesh), ny = GridMesh::ny.get(rdram, mesh);
    const int width = GridMesh::width.get(rdram, mesh), height = GridMesh::height.get(rdram, mesh);
    const int panels = GridMesh::panels.get(rdram, mesh), total = GridMesh::verts.get(rdram, mesh);
    const int n = nx * ny;
    // Buffer 1 starts `total` vertices after buffer 0. Only the buffer marked as drawn is read,
    // while colour updates go to the other one.
    uint32_t v = mesh + static_cast<uint32_t>(static_cast<int>(Vtx::kSize) * GridMesh::drawn.get(rdram, mesh) * total);
    uint32_t img = image;
    // Tile sizes count quarter texels up to the last texel: a width of 32 gives 31 * 4 = 124. The
    // height is not reduced by one because each panel loads height + 1 rows.
    const uint32_t size_w = static_cast<uint32_t>((width - 1) * 4), size_h = static_cast<uint32_t>(height * 4);

    for (int p = 0; p < panels; p++) {
        // The count field is cut to 24 bits, not 16: the same word for any
        // grid that fits the record.
        dl.put(gbi::kVtx | ((static_cast<uint32_t>(n << 10) | static_cast<uint32_t>(16 * n - 1)) & 0xFFFFFF), v);
        dl.load_sync();
        // The additional row is the first row of the next panel, so both panels hold the texels of
        // the seam they share.
        load_block_texture(dl, gbi::kFmtCi, img, width, width * (height + 1));
        dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, size_w, size_h));
        dl.tile_sync();
        // The tile sits at the panel's own texel origin.
        const uint32_t s = static_cast<uint32_t>((Vtx::s.get(rdram, v) >> 7) * 4);
        // Setup stores 128 units per texel, so the shift recovers the texel and the factor 4 turns
        // it into quarter texels: 4096 becomes 32, then 128.
        const uint32_t t = static_cast<uint32_t>((Vtx::t.get(rdram, v) >> 7) * 4);
        dl.put(gbi::set_tile_size(gbi::kTxRenderTile, s, t, s + size_w, t + size_h));
        // Indices restart at 0 for each panel because its n vertices are loaded afresh. A grid
        // with fewer than two rows or columns yields no triangles.
        for (int r = 0; r + 1 < ny; r++) {
            for (int c = 0; c + 1 < nx; c++) {
                const uint32_t i = static_cast<uint32_t>(r * nx + c), w = static_cast<uint32_t>(nx);
                // Each cell is split along the diagonal from i + 1 to i + w, with both triangles
                // wound the same way. With nx = 5, row 1 and column 2 give i = 7: (7, 8, 12) and
                // (8, 13, 12).
                dl.put(gbi::tri1(i, i + 1, i + w));
                dl.put(gbi::tri1(i + 1, i + w + 1, i + w));
            }
        }
        // Steps on by one row less than was loaded: a panel's last vertex row is also the next
        // panel's first, as the count in grid_mesh_setup assumes.
        v += static_cast<uint32_t>(static_cast<int>(Vtx::kSize) * (n - nx));
        img += static_cast<uint32_t>(width * height);
    }
    dl.store();
}

// The object drawing routines: (graphics buffer, object); the list goes on
// at the buffer's cursor.
void draw_object_mesh(uint8_t* rdram, zadove_context* ctx, Field<uint32_t> mesh_word) {
    const uint32_t buffer = game::arg_u32(rdram, ctx, 0);
    const uint32_t object = game::arg_u32(rdram, ctx, 1);
    // The mesh word is not tested for 0, so the object's work block must already hold a mesh when
    // a draw hook runs.
    const uint32_t mesh = mesh_word.get(rdram, GameObject::work.get(rdram, object));
    ZadoveStackFrame frame(ctx, 0x20);
    const uint32_t local = frame.addr(0x18);
    // grid_mesh_draw_object takes the address of a cursor word, so the buffer's cursor travels
    // through this stack local and is copied back after the call; without the copy back, later
    // commands would overwrite the mesh's.
    wr<uint32_t>(rdram, local, GfxBuffer::cursor.get(rdram, buffer));
    game::call<grid_mesh_draw_object>(rdram, ctx, mesh, local, object);
    GfxBuffer::cursor.set(rdram, buffer, rd<uint32_t>(rdram, local));
}

}  // namespace
}  // namespace game::gfx

// Passes the block on untested; grid_mesh_free_if_set is the variant that accepts 0.
GAME_FUNC(0x80056518, 0x20, grid_mesh_free) {
    Frame f(rdram, ctx);
    free_block(rdram, ctx, f.arg_u32(0));
}

// Stores whatever heap_alloc returns in the caller's word. The record's fields are not filled in
// until grid_mesh_setup runs.
GAME_FUNC(0x80056538, 0x2C, grid_mesh_alloc_into) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    const uint32_t rec = static_cast<uint32_t>(f.call<heap_alloc>(GridMesh::kSize));
    f.wr<uint32_t>(word, rec);
}

GAME_FUNC(0x80056564, 0x20, grid_mesh_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<heap_alloc>(GridMesh::kSize));
}

GAME_FUNC(0x800568E0, 0x24, grid_mesh_free_if_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (rec != 0) free_block(rdram, ctx, rec);
}

// Accepts a null word address and an empty word. The word keeps its old value after the release,
// so it no longer refers to an owned record.
GAME_FUNC(0x80056904, 0x30, grid_mesh_free_held) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    if (word == 0) return;
    const uint32_t rec = f.rd<uint32_t>(word);
    if (rec != 0) free_block(rdram, ctx, rec);
}

GAME_FUNC(0x80056584, 0x35C, grid_mesh_setup) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int nx = f.arg_s32(1), ny = f.arg_s32(2);
    const int width = f.arg_s32(3), height = f.arg_s32(4);
    const int panels = f.arg_s32(5);
    f.set(mesh, GridMesh::nx, nx);
    f.set(mesh, GridMesh::ny, ny);
    f.set(mesh, GridMesh::width, width);
    f.set(mesh, GridMesh::height, height);
    f.set(mesh, GridMesh::panels, panels);
    f.set(mesh, GridMesh::drawn, 0);
    f.set(mesh, GridMesh::writing, 0);
    // Neighbouring panels share a vertex row, so only the first contributes ny rows: nx = 5, ny =
    // 5 and 3 panels give 5 + 3 * 5 * 4 = 65.
    const int n = nx + panels * nx * (ny - 1);
    f.set(mesh, GridMesh::verts, n);

    // The spacing divides by nx - 1 and ny - 1, so a usable grid needs at least two vertices each
    // way.
    const float dx = static_cast<float>(width) / static_cast<float>(nx - 1);
    const float dy = static_cast<float>(height) / static_cast<float>(ny - 1);
    const float x0 = static_cast<float>(-(width >> 1));
    // Centres the whole stack of panels, not just the first: height 32 with 3 panels gives -16 -
    // 32 = -48, and the rows run from there to 48.
    const float y0 = static_cast<float>(-(height >> 1) - ((panels * height - height) >> 1));
    const int rows = nx > 0 ? n / nx : 0;
    // Both buffers get full geometry, since later updates rewrite colours only.
    for (int k = 0; k < 2; k++) {
        float v = 0.0f;
        for (int r = 0; r < rows; r++) {
            float u = 0.0f;
            for (int c = 0; c < nx; c++) {
                const uint32_t at = vertex_at(mesh, n, k, r * nx + c);
                if (at != 0) {
                    // Positions are truncated toward zero. Texture coordinates are whole texels
                    // times 128, so the 16-bit field holds offsets up to 255 texels (32640).
                    put_vertex(rdram, at, static_cast<int16_t>(static_cast<int32_t>(x0 + u)),
                               static_cast<int16_t>(static_cast<int32_t>(y0 + v)), 0,
                               static_cast<int16_t>(128 * static_cast<int32_t>(u)),
                               static_cast<int16_t>(128 * static_cast<int32_t>(v)),
                               gbi::rgba(kStartShade, kStartShade, kStartShade, 0xFF));
                }
                // The running sum rounds at each addition and is then truncated, so c * dx in its
                // place could move a vertex by one unit.
                u += dx;
            }
            v += dy;
        }
    }
}

GAME_FUNC(0x800574D0, 0x24, grid_mesh_flip) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int32_t old = f.get(mesh, GridMesh::writing);
    // Toggles between 0 and 1. The buffer just written becomes the drawn one; after setup, where
    // both are 0, the first flip writes 1 and draws 0.
    f.set(mesh, GridMesh::writing, old + 1 > 1 ? 0 : old + 1);
    f.set(mesh, GridMesh::drawn, old);
}

GAME_FUNC(0x800574F4, 0x6C, grid_mesh_colours_copy) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int n = f.get(mesh, GridMesh::verts);
    const int k = f.get(mesh, GridMesh::writing);
    const int entries = entry_count(rdram, mesh);
    for (int i = 0; i < entries; i++) {
        const uint32_t at = vertex_at(mesh, n, k, i);
        // Later indices lie still further out, so the loop can stop at the first vertex outside
        // the storage.
        if (at == 0) break;
        for (uint32_t b = 0; b < 4; b++) Vtx::colour.set(rdram, at, b, f.rd<uint8_t>(colour_entry(mesh, i) + b));
    }
}

GAME_FUNC(0x80057560, 0x54, grid_mesh_colours_reset) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int entries = entry_count(rdram, mesh);
    for (int i = 0; i < entries; i++) {
        const uint8_t level =
            f.get(f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state), ScreenDrawState::overlay_level);
        f.wr<uint32_t>(colour_entry(mesh, i), gbi::rgba(level, level, level, 0xFF));
    }
}

// The order matters: flipping first makes the copy land in the buffer not being drawn, and the
// reset must wait until the entries are copied. Colours copied in one update are therefore shown
// after the next flip.
GAME_FUNC(0x800577D8, 0x34, grid_mesh_update) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    if (mesh == 0) return;
    f.call<grid_mesh_flip>(mesh);
    f.call<grid_mesh_colours_copy>(mesh);
    f.call<grid_mesh_colours_reset>(mesh);
}

GAME_FUNC(0x8005780C, 0x40, grid_mesh_update_held) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    if (word == 0) return;
    const uint32_t mesh = f.rd<uint32_t>(word);
    if (mesh == 0) return;
    f.call<grid_mesh_update>(mesh);
}

GAME_FUNC(0x80056934, 0x60C, grid_mesh_draw_object) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const uint32_t cur = f.arg_u32(1);
    const uint32_t object = f.arg_u32(2);
    const uint32_t image = object_frame_image(rdram, ctx, object).image;
    const uint32_t g = f.get(object, GameObject::gfx);
    draw_mesh(rdram, ctx, mesh, cur, image, f.get(g, ObjGfx::palette), rgba_at(rdram, ObjGfx::prim_colour.at(g)));
}

// Draws with a white primitive colour whose alpha is the low byte of the fifth argument: 0x80
// gives 0xFFFFFF80.
GAME_FUNC(0x80056F40, 0x590, grid_mesh_draw_image) {
    Frame f(rdram, ctx);
    const uint32_t alpha = f.arg_u32(4) & 0xFF;
    draw_mesh(rdram, ctx, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), 0xFFFFFF00 | alpha);
}

GAME_FUNC(0x8005784C, 0x44, grid_mesh_draw_hook) { draw_object_mesh(rdram, ctx, GridMeshOwner::mesh); }

GAME_FUNC(0x80057890, 0x44, grid_mesh_draw_alt_hook) { draw_object_mesh(rdram, ctx, GridMeshOwner::alt_mesh); }
