// Image resources: frame records with their tables of sprite tiles for the
// six image formats the game uses, the tile fills (position, scale, image),
// and image holders whose pixels are shared through the load registry.
#include <cmath>

#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/records/image_resources.h"
#include "game/records/load_registry.h"
#include "game/records/object_stops.h"
#include "game/records/resource_record.h"
#include "game/records/s2dex.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Plain address arithmetic with no range check: the index must lie below the tile count the table
// was allocated for.
uint32_t tile_at(const Frame& f, uint32_t table, uint32_t index) {
    (void)f;
    // Tiles lie back to back, so consecutive indexes are kSize bytes apart.
    return table + SpriteTile::kSize * index;
}

// The twelve arguments of a frame build after the record.
struct FrameBuild {
    // `image` is the base address of the pixels, and `step` is the number of bytes one unit of a
    // tile's offset index moves from it. `tiles` may be 0, which selects the single-picture path
    // in build_frame.
    uint32_t width, height, centre_x, centre_y, format, size, step, image, tiles, palette, tlut, entries;
};

// Sets up the record's picture and palette first, because the space query reads the record. With a
// tile list, the table gets one entry per listed tile and each is filled here; without one, the
// table is sized by the query and the attach derives the strips.
bool build_frame(const Frame& f, uint32_t rec, const FrameBuild& b) {
    f.call<sprite_image_init>(rec, b.width, b.height, b.centre_x, b.centre_y, b.format, b.size, b.image);
    f.call<sprite_image_palette_set>(rec, b.palette, b.tlut, b.entries);
    // The query writes its two results through guest addresses, so they need room on the guest
    // stack instead of in native locals: table size at offset 0, head size at offset 4.
    const ZadoveStackFrame local(f.ctx, 8);
    f.call<sprite_image_space_needed>(rec, local.addr(), local.addr(4));
    const uint32_t table_size = f.rd<uint32_t>(local.addr()), head = f.rd<uint32_t>(local.addr(4));
    if (b.tiles != 0) {
        const uint32_t n = f.get(b.tiles, TileList::count);
        f.call<image_frame_tiles_alloc>(rec, n, head);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t t = b.tiles + TileList::kEntries + TileList::kEntrySize * i;
            // The index goes through int32_t to keep its sign, and the unsigned product wraps, so
            // with a step of 0x200 an index of -1 gives image - 0x200 and an index of 3 gives
            // image + 0x600.
            const uint32_t image =
                b.image + b.step * static_cast<uint32_t>(static_cast<int32_t>(f.get(t, TileList::offset_index)));
            // The scales travel as raw float bits because image_frame_tile_fill reads those two
            // arguments as words and turns them back into floats.
            f.call<image_frame_tile_fill>(rec, i, image, f.get(t, TileList::x), f.get(t, TileList::y),
                                          zadove_float_to_bits(f.get(t, TileList::scale_x)),
                                          zadove_float_to_bits(f.get(t, TileList::scale_y)));
        }
        return true;
    }
    // Head and tile table share one allocation, head first. The attach therefore gets the table at
    // block + kHeadSize and the block's own start as the last argument; the start is the address
    // the heap needs back on release.
    const uint32_t block = U32(f.call<image_block_alloc>(table_size, SpriteTile::kHeadSize));
    if (block == 0) return false;
    f.call<sprite_image_records_attach>(rec, block + SpriteTile::kHeadSize, block);
    return true;
}

// The short builds take eight arguments where image_frame_build takes thirteen: format, size code,
// TLUT mode and entry count come from the template, and centre y is fixed at 0.
template <uint32_t Format, uint32_t Size, uint32_t Tlut, uint32_t Entries>
void preset(const Frame& f) {
    // (record, width, height, centre x, step, image, tile list, palette)
    const FrameBuild b{f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), 0,    Format, Size, f.arg_u32(4),
                       f.arg_u32(5), f.arg_u32(6), f.arg_u32(7), Tlut, Entries};
    f.ret(build_frame(f, f.arg_u32(0), b) ? 1 : 0);
}

// Format numbers as the N64's texture hardware counts them: colour index, intensity with alpha,
// intensity.
constexpr uint32_t kFormatCi = 2, kFormatIa = 3, kFormatI = 4;
// A size code s means 4 << s bits per pixel. image_frame_tile_fill depends on this when it shifts
// the width by 4 - s.
constexpr uint32_t kSize4 = 0, kSize8 = 1, kSize16 = 2;
constexpr uint32_t kTlutRgba16 = 0x8000;

}  // namespace
}  // namespace game::objects

// Takes the record from the back end of the heap. The caller owns it and gives it back through
// image_frame_free.
GAME_FUNC(0x8005AB3C, 0x54, image_frame_alloc) {
    Frame f(rdram, ctx);
    const uint32_t rec = U32(f.call<heap_alloc_back>(SpriteImage::kSize));
    if (rec == 0) stop(f, ImageResourceStops::kNoFrameMemory);
    // The heap does not clear what it hands out. Zeroing the record makes its block address null,
    // so image_frame_tiles_free has nothing to release on a record that was never built.
    fill_words(rdram, rec, 0, SpriteImage::kSize / 4);
    f.ret(rec);
}

// The two sizes are added into one block, so a head and its table are released together by a
// single free.
GAME_FUNC(0x8005ABB0, 0x44, image_block_alloc) {
    Frame f(rdram, ctx);
    const uint32_t block = U32(f.call<heap_alloc_back>(f.arg_u32(0) + f.arg_u32(1)));
    if (block == 0) stop(f, ImageResourceStops::kNoBlockMemory);
    f.ret(block);
}

// A shallow copy, two bytes at a time: both records then refer to the same tile block, so only one
// of them may release it.
GAME_FUNC(0x8005ABF4, 0x20, image_frame_copy) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    for (uint32_t i = 0; i < SpriteImage::kSize; i += 2) f.wr<uint16_t>(dst + i, f.rd<uint16_t>(src + i));
}

GAME_FUNC(0x8005AB90, 0x20, image_block_free) {
    Frame f(rdram, ctx);
    f.call<heap_release>(f.arg_u32(0));
}

// Releases the tile block but keeps the record, which can then be given new tiles. The block is
// found through palette_txtr, since the head at the block's start is what the heap handed out;
// `strips` points further in.
GAME_FUNC(0x8005B508, 0x44, image_frame_tiles_free) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t block = f.get(rec, SpriteImage::palette_txtr);
    if (block != 0) f.call<heap_release>(block);
    // Attaching zeros drops the record's addresses into the block that was just released.
    f.call<sprite_image_records_attach>(rec, 0u, 0u);
}

GAME_FUNC(0x8005AB10, 0x2C, image_frame_free) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (rec == 0) return;
    // The tiles must go before the record: the record holds the block's address, and the detach
    // still writes to it.
    f.call<image_frame_tiles_free>(rec);
    f.call<heap_release>(rec);
}

GAME_FUNC(0x8005B484, 0x84, image_frame_tiles_alloc) {
    Frame f(rdram, ctx);
    // The count is cut to a byte before the size is worked out, so the allocation and the stored
    // strip count agree: 0x102 allocates and records 2 tiles.
    const uint32_t rec = f.arg_u32(0), n = f.arg_u32(1) & 0xFF, head = f.arg_u32(2);
    const uint32_t block = U32(f.call<image_block_alloc>(SpriteTile::kSize * n, head));
    // Attached first: the attach derives the picture's own strips, which the
    // tiles then stand in for.
    f.call<sprite_image_records_attach>(rec, block + head, block);
    // Written after the attach, so that nothing the attach stores in the block's first word
    // survives.
    f.wr<uint32_t>(block, 0xFFFFFFFFu);
    f.set(rec, SpriteImage::strip_count, static_cast<uint8_t>(n));
    f.ret(1);
}

// One tile: the texture tile of the whole image, then its sprite.
GAME_FUNC(0x8005B36C, 0x118, image_frame_tile_fill) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0), index = f.arg_u32(1), image = f.arg_u32(2);
    const int32_t x = f.arg_s32(3), y = f.arg_s32(4);
    // Needs a table already attached to the record, and an index inside it.
    const uint32_t t = tile_at(f, f.get(rec, SpriteImage::strips), index);
    const uint32_t s = t + SpriteTile::kSprite;
    const uint32_t width = f.get(rec, SpriteImage::width), height = f.get(rec, SpriteImage::height);
    const uint8_t size = f.get(rec, SpriteImage::size);
    // The line length in 64-bit texture words, each holding 16 >> size pixels: a width of 32 gives
    // 32 >> 3 = 4 words at 8 bits and 32 >> 4 = 2 at 4 bits. A width that does not fill whole
    // words is rounded down.
    const uint32_t line = width >> (4 - size);
    f.set(t, UObjTxtr::type, UObjTxtr::kTypeTile);
    f.set(t, UObjTxtr::image, image);
    f.set(t, UObjTxtr::tmem, 0);
    // S2DEX wants both tile extents times four, less one: 4 words give 15, and on the next line a
    // height of 32 gives 127.
    f.set(t, UObjTxtr::tsize, static_cast<uint16_t>(line * 4 - 1));
    f.set(t, UObjTxtr::tline, static_cast<uint16_t>(height * 4 - 1));
    f.set(t, UObjTxtr::sid, 0);
    // S2DEX skips a texture load when the status word under `mask` already equals `flag`. With the
    // image address as flag and a full mask, tiles showing the same image in a row load it once;
    // pixels changed in place under the same address do not cause a reload by themselves.
    f.set(t, UObjTxtr::flag, image);
    f.set(t, UObjTxtr::mask, 0xFFFFFFFFu);
    // Positions are in quarter pixels, so x = 10 is stored as 40. The 16-bit field holds -8192 to
    // 8191 whole pixels.
    f.set(s, UObjSprite::x, static_cast<int16_t>(x * 4));
    f.set(s, UObjSprite::scale_x, static_cast<uint16_t>(f.call<sprite_scale_value>(f.arg_word_f(5))));
    // Image sizes carry five fraction bits: 32 pixels are stored as 1024.
    f.set(s, UObjSprite::image_w, static_cast<int16_t>(width * 32));
    f.set(s, UObjSprite::y, static_cast<int16_t>(y * 4));
    f.set(s, UObjSprite::scale_y, static_cast<uint16_t>(f.call<sprite_scale_value>(f.arg_word_f(6))));
    f.set(s, UObjSprite::image_h, static_cast<int16_t>(height * 32));
    f.set(s, UObjSprite::stride, static_cast<uint16_t>(line));
    f.set(s, UObjSprite::tmem, 0);
    f.set(s, UObjSprite::format, f.get(rec, SpriteImage::format));
    f.set(s, UObjSprite::size, size);
    f.set(s, UObjSprite::palette, 0);
    f.set(s, UObjSprite::flags, 0);
}

// sprite_scale_value: A scale in the band around 1.0 is exactly 1024.
GAME_FUNC(0x8005B270, 0x6C, sprite_scale_value) {
    Frame f(rdram, ctx);
    const float scale = f.arg_f(0);
    // The stored value is a reciprocal, 1024 / scale: 2.0 gives 512 and 0.5 gives 2048. Without
    // the band, a scale a hair above 1.0, such as 1.0001, would floor to 1023. NaN fails both
    // comparisons and goes on to the division.
    if (scale >= f.get(ImageData::scale_low) && scale <= f.get(ImageData::scale_high))
        return f.ret(UObjSprite::kScaleOne);
    // The console's floor to a word: a quotient no word holds (a zero
    // scale's infinity, NaN) gives its invalid-operation word 0x7FFFFFFF,
    // a negative one its two's complement.
    const float q = std::floor(1024.0f / scale);
    // The upper bound is exclusive because 2147483647 has no exact float. Testing first matters,
    // since converting an out-of-range float to int32_t is undefined in C++; NaN fails the test
    // too.
    const bool fits = q >= -2147483648.0f && q < 2147483648.0f;
    const uint32_t word = fits ? static_cast<uint32_t>(static_cast<int32_t>(q)) : 0x7FFFFFFFu;
    // Only the low half is kept: a scale of 0 ends as 0xFFFF, -1.0 as 0xFC00, and 1/64, whose
    // quotient is 65536, as 0.
    f.ret(word & 0xFFFF);
}

// Takes the table's address, not the record's, and changes only the two scales, so a tile can be
// resized without a new fill.
GAME_FUNC(0x8005B300, 0x50, sprite_tile_scale_set) {
    Frame f(rdram, ctx);
    const uint32_t s = tile_at(f, f.arg_u32(0), f.arg_u32(1)) + SpriteTile::kSprite;
    f.set(s, UObjSprite::scale_x, static_cast<uint16_t>(f.call<sprite_scale_value>(f.arg_word_f(2))));
    f.set(s, UObjSprite::scale_y, static_cast<uint16_t>(f.call<sprite_scale_value>(f.arg_word_f(3))));
}

GAME_FUNC(0x8005B2DC, 0x24, sprite_tile_position_set) {
    Frame f(rdram, ctx);
    const uint32_t s = tile_at(f, f.arg_u32(0), f.arg_u32(1)) + SpriteTile::kSprite;
    // Same quarter-pixel units as in image_frame_tile_fill.
    f.set(s, UObjSprite::x, static_cast<int16_t>(f.arg_s32(2) * 4));
    f.set(s, UObjSprite::y, static_cast<int16_t>(f.arg_s32(3) * 4));
}

GAME_FUNC(0x8005B350, 0x1C, sprite_tile_image_set) {
    Frame f(rdram, ctx);
    const uint32_t t = tile_at(f, f.arg_u32(0), f.arg_u32(1));
    f.set(t, UObjTxtr::image, f.arg_u32(2));
    // The flag must follow the image, or S2DEX could take the previously loaded texture for the
    // new one.
    f.set(t, UObjTxtr::flag, f.arg_u32(2));
}

// Points the frame record's first word at strip `index` of the resolved image: with strip_size[0]
// at 0x400, index 3 selects image_ram + 0xC00. The holder must have been resolved before, since
// both the frame and image_ram come from there.
GAME_FUNC(0x8005B1E4, 0x28, image_holder_strip_select) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t index = f.arg_u32(1) & 0xFF;
    f.wr<uint32_t>(f.get(r, ImageHolder::frame),
                   f.get(r, ImageHolder::image_ram) +
                       index * static_cast<uint32_t>(static_cast<int32_t>(f.get(r, ImageHolder::strip_size[0]))));
}

GAME_FUNC(0x8005B20C, 0x10, image_holder_size_get) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.get(f.arg_u32(0), ImageHolder::size[f.arg_u32(1)])));
}
GAME_FUNC(0x8005B21C, 0x10, image_holder_strip_size_get) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.get(f.arg_u32(0), ImageHolder::strip_size[f.arg_u32(1)])));
}
GAME_FUNC(0x8005B22C, 0xC, image_holder_image_byte) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint8_t>(ImageHolder::image.at(f.arg_u32(0)) + f.arg_u32(1)));  // byte n from the image word on
}

// image_value_handler_call: the selector is a whole byte: the console indexes the word table with it
// unmasked.
GAME_FUNC(0x8005B238, 0x38, image_value_handler_call) {
    Frame f(rdram, ctx);
    // The selector in argument 1 only picks the handler. The handler itself receives the record
    // and the third argument, and its result is passed back unchanged.
    const uint32_t record = f.arg_u32(0), key = f.arg_u32(2);
    f.ret(f.call_addr(f.get(ImageData::value_handlers[f.arg_u32(1) & 0xFF]), record, key));
}

// image_frame_build: (record, width, height, centre x, centre y, format, size code, step,
// image, tile list, palette, TLUT mode, palette entries).
GAME_FUNC(0x8005B54C, 0x150, image_frame_build) {
    Frame f(rdram, ctx);
    const FrameBuild b{f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4),  f.arg_u32(5),  f.arg_u32(6),
                       f.arg_u32(7), f.arg_u32(8), f.arg_u32(9), f.arg_u32(10), f.arg_u32(11), f.arg_u32(12)};
    f.ret(build_frame(f, f.arg_u32(0), b) ? 1 : 0);
}

// Palette lengths follow the index width: 256 entries for 8-bit pixels, 16 for 4-bit ones. The
// intensity builds pass no TLUT mode and no entries.
GAME_FUNC(0x8005B69C, 0x68, image_frame_build_ci8) { preset<kFormatCi, kSize8, kTlutRgba16, 256>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B870, 0x64, image_frame_build_ci4) { preset<kFormatCi, kSize4, kTlutRgba16, 16>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B704, 0x58, image_frame_build_i4) { preset<kFormatI, kSize4, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B75C, 0x5C, image_frame_build_i8) { preset<kFormatI, kSize8, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B7B8, 0x5C, image_frame_build_ia8) { preset<kFormatIa, kSize8, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B814, 0x5C, image_frame_build_ia16) { preset<kFormatIa, kSize16, 0, 0>(Frame(rdram, ctx)); }

// image_holder_image_resolve: the image of a holder: one of its strips, the shared copy its key names,
// or a block the tile map is decoded into, which then becomes the shared
// copy of the source.
GAME_FUNC(0x8005AD30, 0x110, image_holder_image_resolve) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    // Every path needs a frame, so it comes first. Any frame address already in the holder is
    // overwritten without being freed; release the holder before resolving it again.
    f.set(r, ImageHolder::frame, U32(f.call<image_frame_alloc>()));
    // For kind 1 the image field starts an array of strip addresses, four bytes each. The chosen
    // strip is only borrowed here, which is why image_holder_release does not free it.
    if (f.get(r, ImageHolder::kind) == 1) {
        f.set(r, ImageHolder::image_ram, f.rd<uint32_t>(ImageHolder::image.at(r) + 4u * f.get(r, ImageHolder::strip)));
        return f.ret(1);
    }
    const uint32_t source = f.get(r, ImageHolder::image);
    // A source with segment bits set is not a RAM address, so the registry supplies the address of
    // its copy in memory. The image field is then cleared and image_ram alone refers to the
    // pixels.
    if ((source & kRomSegmentMask) != 0) {
        f.set(r, ImageHolder::image_ram, U32(f.call<load_registry_copy_address>(source)));
        f.set(r, ImageHolder::image, 0u);
        return f.ret(1);
    }
    const uint32_t size =
        static_cast<uint32_t>(f.get(r, ImageHolder::strip_size[0]) * f.get(r, ImageHolder::strip_size[1]));
    const uint32_t block = U32(f.call<heap_alloc_back>(size));
    if (block == 0) stop(f, ImageResourceStops::kNoTileImageMemory);
    // Strip size and tile columns are passed as addresses inside the holder, and the source is
    // still read here, so it must not be released earlier.
    f.call<tile_image_grid_fill>(block, ImageHolder::strip_size.at(r), ImageHolder::tile_columns.at(r), source,
                                 f.get(r, ImageHolder::tile_source));
    // A nonzero result means the registry now names the decoded block in place of the source, and
    // the source can go. Otherwise the source stays in the holder and the block is private to it;
    // image_holder_release tells these two cases apart by asking the registry.
    if (f.call<load_registry_copy_moved>(source, block) != 0) {
        f.call<heap_release>(source);
        f.set(r, ImageHolder::image, 0u);
    }
    f.set(r, ImageHolder::image_ram, block);
    f.ret(1);
}

GAME_FUNC(0x8005AF18, 0x74, image_holder_resolve_with_tiles) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    // The result is not tested because the resolve returns 1 on each of its paths.
    f.call<image_holder_image_resolve>(r);
    const uint32_t map = f.get(r, ImageHolder::tile_table);
    // The append clears this list once it has used it, so a map met again later is not extended
    // twice.
    if (map != 0 && f.get(map, TileMapHeader::composites) != 0)
        return f.ret(f.call<loaded_set_tiles_append>(r + ImageHolder::kSet));
    f.ret(1);
}

// loaded_set_tiles_append: appends the map's composite tiles behind the image data.
GAME_FUNC(0x8005AE40, 0xD8, loaded_set_tiles_append) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const int32_t a = f.get(s, LoadedResourceSet::part1_a), b = f.get(s, LoadedResourceSet::part1_b);
    const uint32_t map = f.get(s, LoadedResourceSet::map_header);
    const int32_t c = f.get(map, TileMapHeader::composite_count);
    // The map's first word is the byte length of the image data so far, and so also the offset at
    // which the new tiles start.
    const uint32_t size = f.get(map, TileMapHeader::first_word);
    const uint32_t old = f.get(s, LoadedResourceSet::shared_part2);
    // Each composite adds a * b bytes: with a = b = 16 and c = 4, a size of 0x2000 grows to
    // 0x2400. A successful heap_resize always moves the data to a new block and frees the old one,
    // so the registry and the set must both be given the new address.
    const uint32_t grown = U32(f.call<heap_resize>(old, size + static_cast<uint32_t>(a * b * c)));
    f.call<load_registry_copy_moved>(old, grown);
    f.set(s, LoadedResourceSet::shared_part2, grown);
    if (grown == 0) stop(f, ImageResourceStops::kNoGrownImageMemory);
    // The composites are written behind the old data and built from the tiles at the start of the
    // same block.
    f.call<tile_images_compose>(grown + size, grown, LoadedResourceSet::part1_a.at(s),
                                f.get(map, TileMapHeader::composites), static_cast<uint32_t>(c),
                                f.get(s, LoadedResourceSet::shared_part4));
    // Updated only after the compose, which needed the old length as its offset.
    f.set(map, TileMapHeader::first_word, size + static_cast<uint32_t>(a * b * c));
    // The list is freed once the compose has read it, and zeroed so that it is neither applied nor
    // freed again.
    f.call<heap_release>(f.get(map, TileMapHeader::composites));
    f.set(map, TileMapHeader::composites, 0u);
    f.ret(1);
}

GAME_FUNC(0x8005AF8C, 0x120, image_holder_load) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t set = r + ImageHolder::kSet;
    // A load that yields nothing, or a set without a record, still returns 1. The holder then has
    // no new frame or image, and the result does not tell the caller so.
    if (f.call<loaded_set_load>(set, static_cast<uint32_t>(id), static_cast<uint32_t>(f.get(r, ImageHolder::kind))) ==
            0 ||
        f.get(set, LoadedResourceSet::record) == 0) {
        return f.ret(1);
    }
    // The sizes come from the start of the tile table: overall size at bytes 0 and 2, strip size
    // at 8 and 10. They must be in place before the resolve below, which sizes its block from
    // strip_size.
    if (const uint32_t t = f.get(r, ImageHolder::tile_table); t != 0) {
        f.set(r, ImageHolder::strip_size[0], f.rd<int16_t>(t + 8));
        f.set(r, ImageHolder::strip_size[1], f.rd<int16_t>(t + 10));
        f.set(r, ImageHolder::size[0], f.rd<int16_t>(t + 0));
        f.set(r, ImageHolder::size[1], f.rd<int16_t>(t + 2));
        // The product is cut to 16 signed bits: 20 by 15 gives 300, but anything above 32767
        // wraps.
        f.set(r, ImageHolder::area,
              static_cast<int16_t>(f.get(r, ImageHolder::size[0]) * f.get(r, ImageHolder::size[1])));
    }
    uint32_t palette = f.get(r, ImageHolder::palette);
    // As with images, a palette outside RAM is replaced by its registry copy. Afterwards palette
    // and palette_ram hold the same address in both cases.
    if ((palette & kRomSegmentMask) != 0) {
        palette = U32(f.call<load_registry_copy_address>(palette));
        f.set(r, ImageHolder::palette, palette);
    }
    f.set(r, ImageHolder::palette_ram, palette);
    // The resource kind sits in the id's upper bits. Parts skip the composite step and only have
    // their image resolved.
    const bool parts_kind = (id >> ResourceRecord::kKindShift) == ResourceRecord::kKindParts;
    const gpr ok = parts_kind ? f.call<image_holder_image_resolve>(r) : f.call<image_holder_resolve_with_tiles>(r);
    if (ok == 0) stop(f, ImageResourceStops::kImageFailed);
    f.ret(1);
}

GAME_FUNC(0x8005AC14, 0x80, image_holder_release) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    // Kind 1 borrowed its strip address from the loaded set, so there are no pixels to free here.
    if (f.get(r, ImageHolder::kind) != 1) {
        const uint32_t image = f.get(r, ImageHolder::image_ram);
        // Shared pixels go back through the registry, since other holders may still use them; a
        // block the registry does not know belongs to this holder and returns to the heap
        // directly.
        if (image != 0 && f.call<load_registry_find>(image, 1u) != 0) {
            f.call<load_registry_address_release>(image);
        } else if (image != 0) {
            f.call<heap_release>(image);
        }
        f.set(r, ImageHolder::image_ram, 0u);
    }
    // image_frame_free accepts 0, so a holder that never got a frame can be released too. Zeroing
    // the field keeps a second release from freeing the frame again.
    f.call<image_frame_free>(f.get(r, ImageHolder::frame));
    f.set(r, ImageHolder::frame, 0u);
    f.call<loaded_set_release>(r + ImageHolder::kSet);
}
