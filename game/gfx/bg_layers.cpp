// Large pictures on screen: background layers drawn by the S2DEX background
// commands (the background record lives inside the display list, jumped
// over by a branch), and images drawn as textured quads in strips.
#include "game/function.h"
#include "game/sections.h"
#include "gfx/draw_2d.h"

namespace {

using namespace game::gfx::w4;

uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg(rdram, ctx, n); }

// Float to integer with truncation, the console's result for values out of
// range instead of undefined behaviour.
int32_t trunc_s32(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void draw_layer(uint8_t* rdram, zadove_context* ctx, uint32_t rec, uint32_t holder) {
    DlWriter dl(rdram, holder);
    uint32_t b = dl.here() + 8;
    dl.put(gbi::kDlBranch, b + bg::kRecordSize);
    dl.skip(bg::kRecordSize);

    uint8_t format = rd<uint8_t>(rdram, rec + layer::kFormat);
    uint8_t size = rd<uint8_t>(rdram, rec + layer::kSize);
    uint16_t image_y = static_cast<uint16_t>(rd<int32_t>(rdram, rec + layer::kScrollY) * 32 +
                                             rd<int32_t>(rdram, rec + layer::kSubY));
    wr<uint16_t>(rdram, b + bg::kImageX,
                 rd<int32_t>(rdram, rec + layer::kScrollX) * 32 + rd<int32_t>(rdram, rec + layer::kSubX));
    wr<uint16_t>(rdram, b + bg::kImageW, rd<uint16_t>(rdram, rec + layer::kWidth) * 4);
    wr<int16_t>(rdram, b + bg::kFrameX, rd<int16_t>(rdram, rec + layer::kFrameX) * 4);
    wr<uint16_t>(rdram, b + bg::kImageY, image_y);
    wr<uint16_t>(rdram, b + bg::kImageH, rd<uint16_t>(rdram, rec + layer::kHeight) * 4);
    wr<int16_t>(rdram, b + bg::kFrameY, rd<int16_t>(rdram, rec + layer::kFrameY) * 4);
    wr<uint32_t>(rdram, b + bg::kImagePtr, rd<uint32_t>(rdram, rec + layer::kImage));
    wr<uint16_t>(rdram, b + bg::kLoad, bg::kLoadBlock);
    wr<uint8_t>(rdram, b + bg::kFmt, format);
    wr<uint8_t>(rdram, b + bg::kSiz, size);
    wr<uint16_t>(rdram, b + bg::kPal, 0);
    wr<uint16_t>(rdram, b + bg::kFlip, 0);

    uint32_t mode = rd<uint32_t>(rdram, rec + layer::kMode);
    uint16_t mode_h = rd<uint16_t>(rdram, rec + layer::kModeH);
    if (mode != 0 && mode != 1) {
        float sx = rd<float>(rdram, rec + layer::kScaleX);
        float sy = rd<float>(rdram, rec + layer::kScaleY);
        wr<uint16_t>(rdram, b + bg::kFrameW,
                     trunc_s32(static_cast<float>(rd<uint16_t>(rdram, rec + layer::kFrameW)) * sx * 4.0f));
        wr<uint16_t>(rdram, b + bg::kFrameH,
                     trunc_s32(static_cast<float>(rd<uint16_t>(rdram, rec + layer::kFrameH)) * sy * 4.0f));
        wr<uint16_t>(rdram, b + bg::kScaleW, trunc_s32(1024.0f / sx));
        wr<uint16_t>(rdram, b + bg::kScaleH, trunc_s32(1024.0f / sy));
        wr<int32_t>(rdram, b + bg::kYOrigin, image_y);
        dl.pipe_sync();
        uint8_t colour = rd<uint8_t>(rdram, rec + layer::kColourByte);
        if (colour != 0) {
            dl.put(gbi::kSetPrimColor, rd<uint32_t>(rdram, rec + layer::kPrimColour));
            dl.put(gbi::kSetEnvColor, rd<uint32_t>(rdram, rec + layer::kEnvColour));
        } else {
            dl.put(gbi::kSetPrimColor, 0xFFFFFFFF);
            dl.put(gbi::kSetEnvColor, 0x01010101);
        }
        constexpr uint32_t kPlainEntry = 11;
        dl.flush();
        game::call<func_800773A4>(rdram, ctx, holder, static_cast<uint32_t>(mode_h),
                         colour != 0 ? static_cast<uint32_t>(colour) : kPlainEntry);
        game::call<func_8007711C>(rdram, ctx, holder, static_cast<uint32_t>(format),
                         static_cast<uint32_t>(size), rd<uint32_t>(rdram, rec + layer::kPalette));
        dl.reload();
        uint32_t pre = rd<uint32_t>(rdram, rec + layer::kPreList);
        if (pre != 0) dl.put(gbi::kDl, pre);
        dl.put(gbi::kObjRenderMode, gbi::kObjRenderModeWord);
        dl.put(gbi::kBg1Cyc, b);
    } else {
        wr<uint16_t>(rdram, b + bg::kFrameW, rd<uint16_t>(rdram, rec + layer::kFrameW) * 4);
        wr<uint16_t>(rdram, b + bg::kFrameH, rd<uint16_t>(rdram, rec + layer::kFrameH) * 4);
        game::call<guS2DInitBg>(rdram, ctx, b);
        dl.pipe_sync();
        dl.put(gbi::kSetOtherModeH, mode_h | gbi::kModeCopy);
        dl.other_mode_l(1);
        if (format == kFmtCI) {
            dl.put(gbi::kSetTimg16, rd<uint32_t>(rdram, rec + layer::kPalette));
            dl.put(gbi::kTileSync, 0);
            dl.put(gbi::kSetTileTlut, gbi::kLoadTile7);
            dl.put(gbi::kLoadSync, 0);
            dl.put(gbi::kLoadTlut, gbi::kTlut256);
            dl.pipe_sync();
        }
        dl.put(gbi::kBgCopy, b);
    }
    dl.pipe_sync();
    dl.flush();
}

// Four vertices from the top of the frame's scratch area and two triangles.
void quad(uint8_t* rdram, uint32_t holder, int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t t) {
    constexpr uint32_t kVertexSize = 16;
    constexpr uint32_t kVx = 0, kVy = 2, kVz = 4, kVs = 8, kVt = 10;
    uint32_t rec = rd<uint32_t>(rdram, neighbour::kFrameScratchRecord);
    uint32_t v = rd<uint32_t>(rdram, rec + neighbour::kScratchTop) - 4 * kVertexSize;
    wr<uint32_t>(rdram, rec + neighbour::kScratchTop, v);
    const int32_t corners[4][4] = {
        {x, y, s, t}, {x + w, y, s + w, t}, {x + w, y + h, s + w, t + h}, {x, y + h, s, t + h}};
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t p = v + i * kVertexSize;
        wr<int16_t>(rdram, p + kVx, corners[i][0]);
        wr<int16_t>(rdram, p + kVy, corners[i][1]);
        wr<int16_t>(rdram, p + kVz, 0);
        wr<int16_t>(rdram, p + kVs, corners[i][2] * 64);
        wr<int16_t>(rdram, p + kVt, corners[i][3] * 64);
    }
    DlWriter dl(rdram, holder);
    dl.put(gbi::kVtx4, v);
    dl.put(gbi::kTri2, gbi::kTri2Faces);
    dl.flush();
}

}  // namespace


GAME_FUNC(0x8007D5E0, 0x554) { draw_layer(rdram, ctx, arg(rdram, ctx, 0), arg(rdram, ctx, 1)); }

GAME_FUNC(0x8007DB34, 0x128) { draw_layer(rdram, ctx, arg(rdram, ctx, 0), arg(rdram, ctx, 1)); }

GAME_FUNC(0x8007E134, 0xCC) {
    quad(rdram, arg(rdram, ctx, 0), static_cast<int32_t>(arg(rdram, ctx, 1)), static_cast<int32_t>(arg(rdram, ctx, 2)),
         static_cast<int32_t>(arg(rdram, ctx, 3)), static_cast<int32_t>(arg(rdram, ctx, 4)), 0, 0);
}

GAME_FUNC(0x8007E030, 0x104) {
    quad(rdram, arg(rdram, ctx, 0), static_cast<int32_t>(arg(rdram, ctx, 1)), static_cast<int32_t>(arg(rdram, ctx, 2)),
         static_cast<int32_t>(arg(rdram, ctx, 3)), static_cast<int32_t>(arg(rdram, ctx, 4)),
         static_cast<int32_t>(arg(rdram, ctx, 5)), static_cast<int32_t>(arg(rdram, ctx, 6)));
}

GAME_FUNC(0x8007E200, 0x1D0) {
    Frame f(rdram, ctx);
    uint32_t holder = arg(rdram, ctx, 0);
    uint32_t image = arg(rdram, ctx, 1);
    uint32_t format = arg(rdram, ctx, 2);
    uint32_t size = arg(rdram, ctx, 3);
    int32_t w = static_cast<int32_t>(arg(rdram, ctx, 4));
    int32_t h = static_cast<int32_t>(arg(rdram, ctx, 5));
    int32_t x = static_cast<int32_t>(arg(rdram, ctx, 6));
    int32_t y = static_cast<int32_t>(arg(rdram, ctx, 7));
    uint32_t space = strip_space(format);
    uint32_t rbytes = row_bytes(static_cast<uint32_t>(w), size);
    auto load = [&](uint32_t address, int32_t rows) {
        f.call<func_80077084>(holder, address, format, size, static_cast<uint32_t>(w),
                         static_cast<uint32_t>(rows), 0u);
    };
    if (rbytes * static_cast<uint32_t>(h) <= space) {
        load(image, h);
        quad(rdram, holder, x, y, w, h, 0, 0);
        return;
    }
    // Strips overlap by one row; with fewer than two rows per strip they
    // would never advance, so such an image is not drawn.
    int32_t r = static_cast<int32_t>(space / rbytes);
    if (r < 2) return;
    int32_t s = 0;
    for (uint32_t k = 0; s < h - 1; k++) {
        int32_t n = r < h - s ? r : h - s;
        load(image + k * static_cast<uint32_t>(r - 1) * rbytes, n);
        quad(rdram, holder, x, y + s, w - 1, n - 1, 0, 0);
        s += n - 1;
    }
}


