// Image resources: frame records with their tables of sprite tiles for the
// six image formats the game uses, the tile fills (position, scale, image),
// and image holders whose pixels are shared through the load registry.
#include <cmath>

#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/records/image_resources.h"
#include "game/records/load_registry.h"
#include "game/records/resource_record.h"
#include "game/records/s2dex.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr Stop kNoFrameMemory{0x800B0C00, 52};
constexpr Stop kNoBlockMemory{0x800B0C10, 86};
constexpr Stop kNoTileImageMemory{0x800B0C20, 255};
constexpr Stop kNoGrownImageMemory{0x800B0C30, 313};
constexpr Stop kImageFailed{0x800B0C40, 416};

uint32_t tile_at(const Frame& f, uint32_t table, uint32_t index) {
    (void)f;
    return table + SpriteTile::kSize * index;
}

// The twelve arguments of a frame build after the record.
struct FrameBuild {
    uint32_t width, height, centre_x, centre_y, format, size, step, image, tiles, palette, tlut, entries;
};

bool build_frame(const Frame& f, uint32_t rec, const FrameBuild& b) {
    f.call<func_8007340C>(rec, b.width, b.height, b.centre_x, b.centre_y, b.format, b.size, b.image);
    f.call<func_800733B4>(rec, b.palette, b.tlut, b.entries);
    const LocalFrame local(f.ctx, 8);
    f.call<func_8007336C>(rec, local.addr(), local.addr(4));
    const uint32_t table_size = f.rd<uint32_t>(local.addr()), head = f.rd<uint32_t>(local.addr(4));
    if (b.tiles != 0) {
        const uint32_t n = f.get(b.tiles, TileList::count);
        f.call<func_8005B484>(rec, n, head);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t t = b.tiles + TileList::kEntries + TileList::kEntrySize * i;
            const uint32_t image =
                b.image + b.step * static_cast<uint32_t>(static_cast<int32_t>(f.get(t, TileList::offset_index)));
            f.call<func_8005B36C>(rec, i, image, f.get(t, TileList::x), f.get(t, TileList::y),
                                  zadove_float_to_bits(f.get(t, TileList::scale_x)),
                                  zadove_float_to_bits(f.get(t, TileList::scale_y)));
        }
        return true;
    }
    const uint32_t block = U32(f.call<func_8005ABB0>(table_size, SpriteTile::kHeadSize));
    if (block == 0) return false;
    f.call<func_80073390>(rec, block + SpriteTile::kHeadSize, block);
    return true;
}

template <uint32_t Format, uint32_t Size, uint32_t Tlut, uint32_t Entries>
void preset(const Frame& f) {
    // (record, width, height, centre x, step, image, tile list, palette)
    const FrameBuild b{f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), 0,       Format, Size,
                       f.arg_u32(4), f.arg_u32(5), f.arg_u32(6), f.arg_u32(7), Tlut,   Entries};
    f.ret(build_frame(f, f.arg_u32(0), b) ? 1 : 0);
}

constexpr uint32_t kFormatCi = 2, kFormatIa = 3, kFormatI = 4;
constexpr uint32_t kSize4 = 0, kSize8 = 1, kSize16 = 2;
constexpr uint32_t kTlutRgba16 = 0x8000;

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x8005AB3C, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t rec = U32(f.call<func_80064DD0>(SpriteImage::kSize));
    if (rec == 0) stop(f, kNoFrameMemory);
    fill_words(rdram, rec, 0, SpriteImage::kSize / 4);
    f.ret(rec);
}

GAME_FUNC(0x8005ABB0, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t block = U32(f.call<func_80064DD0>(f.arg_u32(0) + f.arg_u32(1)));
    if (block == 0) stop(f, kNoBlockMemory);
    f.ret(block);
}

GAME_FUNC(0x8005ABF4, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    for (uint32_t i = 0; i < SpriteImage::kSize; i += 2) f.wr<uint16_t>(dst + i, f.rd<uint16_t>(src + i));
}

GAME_FUNC(0x8005AB90, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80064E84>(f.arg_u32(0));
}

GAME_FUNC(0x8005B508, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t block = f.get(rec, SpriteImage::palette_txtr);
    if (block != 0) f.call<func_80064E84>(block);
    f.call<func_80073390>(rec, 0u, 0u);
}

GAME_FUNC(0x8005AB10, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (rec == 0) return;
    f.call<func_8005B508>(rec);
    f.call<func_80064E84>(rec);
}

GAME_FUNC(0x8005B484, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0), n = f.arg_u32(1) & 0xFF, head = f.arg_u32(2);
    const uint32_t block = U32(f.call<func_8005ABB0>(SpriteTile::kSize * n, head));
    f.wr<uint32_t>(block, 0xFFFFFFFFu);
    f.set(rec, SpriteImage::strip_count, static_cast<uint8_t>(n));
    f.call<func_80073390>(rec, block + head, block);
    f.ret(1);
}

// One tile: the texture tile of the whole image, then its sprite.
GAME_FUNC(0x8005B36C, 0x118) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0), index = f.arg_u32(1), image = f.arg_u32(2);
    const int32_t x = f.arg_s32(3), y = f.arg_s32(4);
    const uint32_t t = tile_at(f, f.get(rec, SpriteImage::strips), index);
    const uint32_t s = t + SpriteTile::kSprite;
    const uint32_t width = f.get(rec, SpriteImage::width), height = f.get(rec, SpriteImage::height);
    const uint8_t size = f.get(rec, SpriteImage::size);
    const uint32_t line = width >> (4 - size);
    f.set(t, UObjTxtr::type, UObjTxtr::kTypeTile);
    f.set(t, UObjTxtr::image, image);
    f.set(t, UObjTxtr::tmem, 0);
    f.set(t, UObjTxtr::tsize, static_cast<uint16_t>(line * 4 - 1));
    f.set(t, UObjTxtr::tline, static_cast<uint16_t>(height * 4 - 1));
    f.set(t, UObjTxtr::sid, 0);
    f.set(t, UObjTxtr::flag, image);
    f.set(t, UObjTxtr::mask, 0xFFFFFFFFu);
    f.set(s, UObjSprite::x, static_cast<int16_t>(x * 4));
    f.set(s, UObjSprite::scale_x, static_cast<uint16_t>(f.call<func_8005B270>(f.arg_word_f(5))));
    f.set(s, UObjSprite::image_w, static_cast<int16_t>(width * 32));
    f.set(s, UObjSprite::y, static_cast<int16_t>(y * 4));
    f.set(s, UObjSprite::scale_y, static_cast<uint16_t>(f.call<func_8005B270>(f.arg_word_f(6))));
    f.set(s, UObjSprite::image_h, static_cast<int16_t>(height * 32));
    f.set(s, UObjSprite::stride, static_cast<uint16_t>(line));
    f.set(s, UObjSprite::tmem, 0);
    f.set(s, UObjSprite::format, f.get(rec, SpriteImage::format));
    f.set(s, UObjSprite::size, size);
    f.set(s, UObjSprite::palette, 0);
    f.set(s, UObjSprite::flags, 0);
}

// A scale in the band around 1.0 is exactly 1024.
GAME_FUNC(0x8005B270, 0x6C) {
    Frame f(rdram, ctx);
    const float scale = f.arg_f(0);
    if (scale >= f.get(ImageData::scale_low) && scale <= f.get(ImageData::scale_high)) return f.ret(UObjSprite::kScaleOne);
    f.ret(static_cast<uint32_t>(std::floor(1024.0f / scale)) & 0xFFFF);
}

GAME_FUNC(0x8005B300, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t s = tile_at(f, f.arg_u32(0), f.arg_u32(1)) + SpriteTile::kSprite;
    f.set(s, UObjSprite::scale_x, static_cast<uint16_t>(f.call<func_8005B270>(f.arg_word_f(2))));
    f.set(s, UObjSprite::scale_y, static_cast<uint16_t>(f.call<func_8005B270>(f.arg_word_f(3))));
}

GAME_FUNC(0x8005B2DC, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t s = tile_at(f, f.arg_u32(0), f.arg_u32(1)) + SpriteTile::kSprite;
    f.set(s, UObjSprite::x, static_cast<int16_t>(f.arg_s32(2) * 4));
    f.set(s, UObjSprite::y, static_cast<int16_t>(f.arg_s32(3) * 4));
}

GAME_FUNC(0x8005B350, 0x1C) {
    Frame f(rdram, ctx);
    const uint32_t t = tile_at(f, f.arg_u32(0), f.arg_u32(1));
    f.set(t, UObjTxtr::image, f.arg_u32(2));
    f.set(t, UObjTxtr::flag, f.arg_u32(2));
}

GAME_FUNC(0x8005B1E4, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t index = f.arg_u32(1) & 0xFF;
    f.wr<uint32_t>(f.get(r, ImageHolder::frame),
                   f.get(r, ImageHolder::image_ram) +
                       index * static_cast<uint32_t>(static_cast<int32_t>(f.get(r, ImageHolder::strip_size[0]))));
}

GAME_FUNC(0x8005B20C, 0x10) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.rd<int16_t>(f.arg_u32(0) + 0x2C + 2 * f.arg_u32(1))));
}
GAME_FUNC(0x8005B21C, 0x10) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.rd<int16_t>(f.arg_u32(0) + 0x30 + 2 * f.arg_u32(1))));
}
GAME_FUNC(0x8005B22C, 0xC) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint8_t>(f.arg_u32(0) + 0x10 + f.arg_u32(1)));
}

GAME_FUNC(0x8005B238, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), key = f.arg_u32(2);
    f.ret(f.call_addr(f.get(ImageData::value_handlers[f.arg_u32(1) & 0xF]), record, key));
}

// (record, width, height, centre x, centre y, format, size code, step,
// image, tile list, palette, TLUT mode, palette entries).
GAME_FUNC(0x8005B54C, 0x150) {
    Frame f(rdram, ctx);
    const FrameBuild b{f.arg_u32(1), f.arg_u32(2), f.arg_u32(3),  f.arg_u32(4),  f.arg_u32(5),  f.arg_u32(6),
                       f.arg_u32(7), f.arg_u32(8), f.arg_u32(9), f.arg_u32(10), f.arg_u32(11), f.arg_u32(12)};
    f.ret(build_frame(f, f.arg_u32(0), b) ? 1 : 0);
}

GAME_FUNC(0x8005B69C, 0x68) { preset<kFormatCi, kSize8, kTlutRgba16, 256>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B870, 0x64) { preset<kFormatCi, kSize4, kTlutRgba16, 16>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B704, 0x58) { preset<kFormatI, kSize4, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B75C, 0x5C) { preset<kFormatI, kSize8, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B7B8, 0x5C) { preset<kFormatIa, kSize8, 0, 0>(Frame(rdram, ctx)); }
GAME_FUNC(0x8005B814, 0x5C) { preset<kFormatIa, kSize16, 0, 0>(Frame(rdram, ctx)); }
