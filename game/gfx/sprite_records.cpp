// Draw records of sprite images (S2DEX strips at a position, scaled and
// turned), of one image frame under a modelview matrix, and of a model list
// under an optional matrix.
#include "game/function.h"
#include <cmath>

#include "game/sections.h"
#include "gfx/draw_records.h"

using namespace draw_records;

namespace {

namespace sprite {
constexpr uint32_t kRecordSize = 56;
constexpr uint8_t kKind = 5;
constexpr uint32_t kDraw = 0x80077930;
constexpr uint32_t kImage = 0x08, kPixelBase = 0x0C, kPaletteBase = 0x10, kX = 0x14, kY = 0x18, kScaleX = 0x1C,
                   kScaleY = 0x20, kAngle = 0x24, kList = 0x28, kRenderEntry = 0x2C, kPrim = 0x30, kEnv = 0x34;
constexpr uint32_t kFullMtxSize = 24, kSubMtxSize = 8;
constexpr uint32_t kPaletteSegment = 11, kPixelSegment = 12;
constexpr uint32_t kRenderModeBilerp = 0x18;
}  // namespace sprite

namespace matrix_image {
constexpr uint32_t kRecordSize = 36;
constexpr uint8_t kKind = 4;
constexpr uint32_t kDraw = 0x80078C20;
constexpr uint32_t kFlags = 0x08, kFrame = 0x09, kImage = 0x0C, kMtx = 0x10, kList = 0x14, kRenderEntry = 0x18,
                   kPrim = 0x1C, kEnv = 0x20;
}  // namespace matrix_image

namespace model {
constexpr uint32_t kRecordSize = 40;
constexpr uint8_t kKind = 8;
constexpr uint32_t kDraw = 0x8007BEE8;
constexpr uint32_t kFlags = 0x08, kList = 0x10, kBuiltAt = 0x14, kMtx = 0x18, kRenderEntry = 0x1C, kPrim = 0x20,
                   kEnv = 0x24;
constexpr uint32_t kKeepLutMode = 0x8000;
}  // namespace model

// Base scale of the sub-matrix in U5.10; tiny scales saturate.
uint16_t base_scale(float scale) {
    if (scale == 1.0f) return 1024;
    if (scale <= 0.03125f) return 0x7FFF;
    return static_cast<uint16_t>(trunc_s32(1024.0f / scale));
}

int16_t table_sine(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, uint32_t angle) {
    return static_cast<int16_t>(zadove_call(rdram, ctx, fn, angle & 0xFFFF));
}

}  // namespace

GAME_FUNC(0x80077E88, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    clear_record(rdram, rec, sprite::kRecordSize);
    wr<uint8_t>(rdram, rec, sprite::kKind);
    wr<uint32_t>(rdram, rec + 4, sprite::kDraw);
    wr<uint32_t>(rdram, rec + sprite::kImage, f.arg_u32(1));
    wr<float>(rdram, rec + sprite::kScaleX, 1.0f);
    wr<float>(rdram, rec + sprite::kScaleY, 1.0f);
    wr<uint32_t>(rdram, rec + sprite::kPrim, kWhite);
    wr<uint32_t>(rdram, rec + sprite::kEnv, kDefaultEnv);
}

GAME_FUNC(0x80077930, 0x558) {
    Frame f(rdram, ctx);
    using namespace sprite;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t img = rd<uint32_t>(rdram, rec + kImage);

    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateFirst, w.holder, rd<uint16_t>(rdram, img + image::kMode),
                rd<uint8_t>(rdram, rec + kRenderEntry));
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    if (list != 0) w.put(gbi::kDl, list);

    float x = rd<float>(rdram, rec + kX), y = rd<float>(rdram, rec + kY);
    float sx = rd<float>(rdram, rec + kScaleX), sy = rd<float>(rdram, rec + kScaleY);
    float angle = rd<float>(rdram, rec + kAngle);
    // A NaN angle compares unequal to 0 and so counts as turned.
    bool turned = !(angle == 0.0f) || sx < 0.0f || sy < 0.0f;
    int16_t px = static_cast<int16_t>(trunc_s32(x * 4.0f)), py = static_cast<int16_t>(trunc_s32(y * 4.0f));
    if (turned) {
        uint32_t m = take_scratch(rdram, kFullMtxSize);
        uint32_t u = static_cast<uint32_t>(trunc_s32(angle * rd<float>(rdram, kSpriteAngleToUnits))) & 0xFFFF;
        float c = static_cast<float>(table_sine(rdram, ctx, coss, u)) * rd<float>(rdram, kSpriteCosFraction) * 65536.0f;
        float s = static_cast<float>(table_sine(rdram, ctx, sins, u)) * rd<float>(rdram, kSpriteSinFraction) * 65536.0f;
        wr<int32_t>(rdram, m + 0, trunc_s32(c * sx));
        wr<int32_t>(rdram, m + 4, trunc_s32(s * sy));
        wr<int32_t>(rdram, m + 8, trunc_s32(-s * sx));
        wr<int32_t>(rdram, m + 12, trunc_s32(sy * c));
        wr<int16_t>(rdram, m + 16, px);
        wr<int16_t>(rdram, m + 18, py);
        w.put(gbi::kObjMoveMemFullMtx, m);
    } else {
        uint32_t m = take_scratch(rdram, kSubMtxSize);
        wr<int16_t>(rdram, m + 0, px);
        wr<int16_t>(rdram, m + 2, py);
        wr<uint16_t>(rdram, m + 4, base_scale(sx));
        wr<uint16_t>(rdram, m + 6, base_scale(sy));
        w.put(gbi::kObjMoveMemSubMtx, m);
    }

    uint32_t image_palette = rd<uint32_t>(rdram, img + image::kPalette);
    if (image_palette != 0) {
        uint32_t own = rd<uint32_t>(rdram, rec + kPaletteBase);
        uint32_t p = own != 0 ? own : image_palette;
        w.put(gbi::segment_word(kPaletteSegment), p);
        uint32_t txtr = rd<uint32_t>(rdram, img + image::kPaletteTxtr);
        if (txtr != 0) w.put(gbi::kObjLoadTxtr, txtr);
        wr<uint32_t>(rdram, kLastPalette, p);
    } else {
        wr<uint32_t>(rdram, kLastPalette, 0u);
    }
    uint32_t own_pixels = rd<uint32_t>(rdram, rec + kPixelBase);
    w.put(gbi::segment_word(kPixelSegment), own_pixels != 0 ? own_pixels : rd<uint32_t>(rdram, img + image::kPixels));
    w.put(gbi::kObjRenderMode, kRenderModeBilerp);

    uint32_t strips = rd<uint8_t>(rdram, img + image::kStripCount);
    uint32_t array = rd<uint32_t>(rdram, img + image::kStrips);
    for (uint32_t k = 0; k < strips; k++) {
        uint32_t q = array + image::kStripPairSize * k;
        w.put(turned ? gbi::kObjLdtxSprite : gbi::kObjLdtxRectR, q);
        wr<uint32_t>(rdram, kLastTextureImage, rd<uint32_t>(rdram, q + 4));
    }
    w.put(gbi::kPipeSync, 0);
    w.store();
}

GAME_FUNC(0x800778A0, 0x48) {
    Frame f(rdram, ctx);
    uint32_t u = static_cast<uint32_t>(trunc_s32(f.arg_f(0) * rd<float>(rdram, kFloatSinAngle)));
    ctx->f0.fl = static_cast<float>(table_sine(rdram, ctx, sins, u)) * rd<float>(rdram, kFloatSinFraction);
}

GAME_FUNC(0x800778E8, 0x48) {
    Frame f(rdram, ctx);
    uint32_t u = static_cast<uint32_t>(trunc_s32(f.arg_f(0) * rd<float>(rdram, kFloatCosAngle)));
    ctx->f0.fl = static_cast<float>(table_sine(rdram, ctx, coss, u)) * rd<float>(rdram, kFloatCosFraction);
}

GAME_FUNC(0x80078D7C, 0xC4) {
    Frame f(rdram, ctx);
    using namespace matrix_image;
    uint32_t rec = f.arg_u32(0);
    uint32_t flag = f.arg_u32(4);
    clear_record(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec, kKind);
    wr<uint32_t>(rdram, rec + 4, kDraw);
    wr<uint8_t>(rdram, rec + kFlags, flag != 0 ? kFlagOwnList : 0);
    wr<uint8_t>(rdram, rec + kFrame, f.arg_u32(3) & 0xFF);
    wr<uint32_t>(rdram, rec + kImage, f.arg_u32(1));
    wr<uint32_t>(rdram, rec + kMtx, f.arg_u32(2));
    wr<uint32_t>(rdram, rec + kPrim, kWhite);
    wr<uint32_t>(rdram, rec + kEnv, kDefaultEnv);
}

GAME_FUNC(0x80078C20, 0x15C) {
    Frame f(rdram, ctx);
    using namespace matrix_image;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t img = rd<uint32_t>(rdram, rec + kImage);

    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateSecond, w.holder, rd<uint16_t>(rdram, img + image::kMode),
                rd<uint8_t>(rdram, rec + kRenderEntry));
    w.call_addr(ctx, neighbour::kImagePalette, img, w.holder);
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    if (list != 0) w.put(gbi::kDl, list);
    w.put(gbi::kMtxLoadModelview, rd<uint32_t>(rdram, rec + kMtx));

    uint32_t fmt = rd<uint8_t>(rdram, img + image::kFormat), siz = rd<uint8_t>(rdram, img + image::kSize);
    uint32_t width = rd<uint16_t>(rdram, img + image::kWidth), height = rd<uint16_t>(rdram, img + image::kHeight);
    uint32_t pixels = rd<uint32_t>(rdram, img + image::kPixels) +
                      rd<uint8_t>(rdram, rec + kFrame) * frame_bytes(width, height, siz);
    int32_t x = rd<int16_t>(rdram, img + image::kCentreX) - static_cast<int32_t>(width >> 1);
    int32_t y = rd<int16_t>(rdram, img + image::kCentreY) - static_cast<int32_t>(height >> 1);
    w.call_addr(ctx, neighbour::kObjRectangle, w.holder, pixels, fmt, siz, width, height, x, y);
    w.store();
}

GAME_FUNC(0x8007BE70, 0x78) {
    Frame f(rdram, ctx);
    using namespace model;
    uint32_t rec = f.arg_u32(0);
    clear_record(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec, kKind);
    wr<uint32_t>(rdram, rec + 4, kDraw);
    wr<uint8_t>(rdram, rec + kFlags, kFlagOwnList);
    wr<uint32_t>(rdram, rec + kMtx, f.arg_u32(1));
    wr<uint32_t>(rdram, rec + kList, f.arg_u32(2));
}

GAME_FUNC(0x8007BEE8, 0x148) {
    Frame f(rdram, ctx);
    using namespace model;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateSecond, w.holder, kKeepLutMode, rd<uint8_t>(rdram, rec + kRenderEntry));
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    uint32_t built_at = rd<uint32_t>(rdram, rec + kBuiltAt);
    if (built_at != 0) {
        // The segment base at which the list's own segment offset lands on
        // its KSEG0 address.
        uint32_t segment = (built_at >> 24) & 0xF;
        w.put(gbi::segment_word(segment), list - (built_at & 0x00FFFFFF) - 0x80000000u);
    }
    uint32_t mtx = rd<uint32_t>(rdram, rec + kMtx);
    if (mtx != 0) w.put(gbi::kMtxLoadModelview, mtx);
    w.put(gbi::kDl, list);
    w.store();
}

