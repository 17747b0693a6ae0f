// Images assembled from small one-byte-per-pixel tile images: plain copies,
// opaque overlays through a palette, composite tiles and grids of tiles.
#include "game/function.h"
#include "stage/stage.h"

namespace {

using namespace game::stage_view;
using namespace game::stage_view::images;

struct Size {
    int32_t w, h;
};
Size size_at(uint8_t* rdram, uint32_t rec) { return {rd<int16_t>(rdram, rec), rd<int16_t>(rdram, rec + 2)}; }

// Copies n bytes; word-aligned ends move whole words as the console's loop
// does, anything else byte by byte with the same result.
void copy_bytes(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t n) {
    if (((dst | src | n) & 3) == 0) {
        std::memmove(zadove_mem::host(rdram, dst), zadove_mem::host(rdram, src), n);
        return;
    }
    for (uint32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint8_t>(rdram, src + i));
}

}  // namespace

// func_8006BB04(dst, &dst stride, src, &size): copies whole 8-byte units of
// each row from a packed source into rows of the destination.
GAME_FUNC(0x8006BB04, 0xE8) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t stride = rd<int16_t>(rdram, f.arg_u32(1)) / 4 * 4;
    const Size sz = size_at(rdram, f.arg_u32(3));
    const int32_t units = sz.w / 8;
    if (units <= 0) return;
    const uint32_t row_bytes = 8u * static_cast<uint32_t>(units);
    for (int32_t r = 0; r < sz.h; r++) {
        copy_bytes(rdram, dst, src, row_bytes);
        src += row_bytes;
        dst += static_cast<uint32_t>(stride);
    }
}

// func_8006BBEC(dst, src, &size, palette): draws the source's opaque pixels
// (palette entry bit 0) over the destination.
GAME_FUNC(0x8006BBEC, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1), palette = f.arg_u32(3);
    const Size sz = size_at(rdram, f.arg_u32(2));
    const int32_t n = sz.w * sz.h;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t p = rd<uint8_t>(rdram, src + i);
        if (rd<uint16_t>(rdram, palette + 2u * p) & 1) wr<uint8_t>(rdram, dst + i, p);
    }
}

// func_8006BC70(dst, tiles, &tile size, entries, count, palette): builds
// count composite tiles, each a base tile with up to four overlays.
GAME_FUNC(0x8006BC70, 0x134) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), entry = f.arg_u32(3);
    const uint32_t tiles = f.arg_u32(1), size_rec = f.arg_u32(2);
    const int32_t count = S32(f.arg_u32(4));
    const uint32_t palette = f.arg_u32(5);
    const Size sz = size_at(rdram, size_rec);
    const uint32_t size = static_cast<uint32_t>(static_cast<int16_t>(sz.w * sz.h));
    for (int32_t e = 0; e < count; e++) {
        // The tile width heads the size record, so it doubles as the packed
        // destination's stride.
        f.call<func_8006BB04>(dst, size_rec, tiles + rd<uint16_t>(rdram, entry) * size, size_rec);
        for (int k = 0; k < kMaxOverlays; k++) {
            const uint16_t code = rd<uint16_t>(rdram, entry + 2u + 2u * k);
            if (code == kOverlayEnd) break;
            f.call<func_8006BBEC>(dst, tiles + code * size, size_rec, palette);
        }
        dst += size;
        entry += kEntrySize;
    }
}

// func_8006BDA4(dst, &dst size, &tile size, tiles, codes): fills the
// destination with a grid of tiles named by the code list.
GAME_FUNC(0x8006BDA4, 0x1AC) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), dst_size = f.arg_u32(1), tile_size = f.arg_u32(2), tiles = f.arg_u32(3);
    uint32_t codes = f.arg_u32(4);
    const Size d = size_at(rdram, dst_size), t = size_at(rdram, tile_size);
    if (t.w == 0 || t.h == 0) do_break(0x8006BE10);
    const int32_t columns = d.w / t.w, rows = d.h / t.h;
    const uint32_t size = static_cast<uint32_t>(static_cast<int16_t>(t.w * t.h));
    uint32_t row_start = dst;
    for (int32_t r = 0; r < rows; r++) {
        uint32_t at = row_start;
        for (int32_t c = 0; c < columns; c++) {
            const uint16_t code = rd<uint16_t>(rdram, codes);
            codes += 2;
            if (code >= kCodeLimit) return f.hung_up(kFile, 1641);
            f.call<func_8006BB04>(at, dst_size, tiles + code * size, tile_size);
            at += static_cast<uint32_t>(t.w);
        }
        row_start += static_cast<uint32_t>(d.w * t.h);
    }
}

