// Images assembled from small one-byte-per-pixel tile images: plain copies,
// opaque overlays through a palette, composite tiles and grids of tiles.
#include "game/function.h"

#include "game/records/tile_grid.h"

using namespace game;

namespace game::stage {
namespace {

struct Size {
    int32_t w, h;
};
Size size_at(const Frame& f, uint32_t rec) { return {f.get(rec, ImageSize::width), f.get(rec, ImageSize::height)}; }

}  // namespace
}  // namespace game::stage

using namespace game::stage;

// tile_image_copy_units(dst, &dst stride, src, &size): copies whole 8-byte units of
// each row from a packed source into rows of the destination.
GAME_FUNC(0x8006BB04, 0xE8, tile_image_copy_units) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t stride = f.get(f.arg_u32(1), ImageSize::width) / 4 * 4;
    const Size sz = size_at(f, f.arg_u32(3));
    const int32_t units = sz.w / 8;
    if (units <= 0) return;
    const uint32_t row_bytes = 8u * static_cast<uint32_t>(units);
    for (int32_t r = 0; r < sz.h; r++) {
        copy_byte_run(f.rdram, dst, src, row_bytes);
        src += row_bytes;
        dst += static_cast<uint32_t>(stride);
    }
}

// tile_image_overlay_opaque(dst, src, &size, palette): draws the source's opaque pixels
// (palette entry bit 0) over the destination.
GAME_FUNC(0x8006BBEC, 0x84, tile_image_overlay_opaque) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1), palette = f.arg_u32(3);
    const Size sz = size_at(f, f.arg_u32(2));
    const int32_t n = sz.w * sz.h;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t p = f.rd<uint8_t>(src + i);
        if (f.rd<uint16_t>(palette + 2u * p) & TileImages::kOpaque) f.wr<uint8_t>(dst + i, p);
    }
}

// tile_images_compose(dst, tiles, &tile size, entries, count, palette): builds
// count composite tiles, each a base tile with up to four overlays.
GAME_FUNC(0x8006BC70, 0x134, tile_images_compose) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), entry = f.arg_u32(3);
    const uint32_t tiles = f.arg_u32(1), size_rec = f.arg_u32(2);
    const int32_t count = f.arg_s32(4);
    const uint32_t palette = f.arg_u32(5);
    const Size sz = size_at(f, size_rec);
    const uint32_t size = static_cast<uint32_t>(static_cast<int16_t>(sz.w * sz.h));
    for (int32_t e = 0; e < count; e++) {
        // The tile width heads the size record, so it doubles as the packed
        // destination's stride.
        f.call<tile_image_copy_units>(dst, size_rec, tiles + f.get(entry, CompositeTile::base) * size, size_rec);
        for (uint32_t k = 0; k < CompositeTile::kMaxOverlays; k++) {
            const uint16_t code = f.get(entry, CompositeTile::overlays[k]);
            if (code == CompositeTile::kOverlayEnd) break;
            f.call<tile_image_overlay_opaque>(dst, tiles + code * size, size_rec, palette);
        }
        dst += size;
        entry += CompositeTile::kSize;
    }
}

// tile_image_grid_fill(dst, &dst size, &tile size, tiles, codes): fills the
// destination with a grid of tiles named by the code list.
GAME_FUNC(0x8006BDA4, 0x1AC, tile_image_grid_fill) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), dst_size = f.arg_u32(1), tile_size = f.arg_u32(2), tiles = f.arg_u32(3);
    uint32_t codes = f.arg_u32(4);
    const Size d = size_at(f, dst_size), t = size_at(f, tile_size);
    if (t.w == 0 || t.h == 0) do_break(function_address<tile_image_grid_fill> + 0x6C);
    const int32_t columns = d.w / t.w, rows = d.h / t.h;
    const uint32_t size = static_cast<uint32_t>(static_cast<int16_t>(t.w * t.h));
    uint32_t row_start = dst;
    for (int32_t r = 0; r < rows; r++) {
        uint32_t at = row_start;
        for (int32_t c = 0; c < columns; c++) {
            const uint16_t code = f.rd<uint16_t>(codes);
            codes += 2;
            if (code >= TileImages::kCodeLimit) f.hung_up(TileImages::kSourceFile, 1641);
            f.call<tile_image_copy_units>(at, dst_size, tiles + code * size, tile_size);
            at += static_cast<uint32_t>(t.w);
        }
        row_start += static_cast<uint32_t>(d.w * t.h);
    }
}
