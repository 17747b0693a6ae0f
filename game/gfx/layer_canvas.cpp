// The background layer of a draw-type-5 object. The map is painted, 16 by
// 16 units a tile, into an 8-bit image that wraps both ways; each frame
// decides which strip came into view and fetches its tiles for the draw
// pass, which paints them.
#include "game/function.h"
#include <cmath>

#include "gfx/layer_canvas.h"
#include "gfx/mesh_draw.h"
#include "game/fault.h"

namespace {

using namespace game::collision::layer;
using game::collision::mesh::main_offset;

// Neighbours called through their console addresses.
constexpr uint32_t kHeapFront = 0x80064D1C;
constexpr uint32_t kHeapBack = 0x80064DD0;
constexpr uint32_t kHeapFree = 0x80064E84;
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kListSetUp = 0x80058110;
constexpr uint32_t kRebuildGfx = 0x80045520;
constexpr uint32_t kCellOf = 0x8006A99C;
constexpr uint32_t kWrapScroll = 0x800734F0;
constexpr uint32_t kAddThousandths = 0x80065388;
constexpr uint32_t kCopyTiles = 0x8006B7D8;

// Game data.
constexpr uint32_t kMaskBits = 0x800A1020;       // per axis: positive bit, negative bit
constexpr uint32_t kActions = 0x800A1024;        // 11 bytes a request row
constexpr uint32_t kActionRowSize = 11;
constexpr uint32_t kSetUpRoutines = 0x800A103C;
constexpr uint32_t kSetUpArgs = 0x800A1058;
constexpr uint32_t kSecondRoutines = 0x800A1070;
constexpr uint32_t kSlotIndex = 0x800A108C;
constexpr uint32_t kSlots = 0x800D9AA0;
constexpr uint32_t kSlotSize = 104;
constexpr int32_t kSlotCount = 10;
constexpr int32_t kSlotTiles = 52;               // a slot holds 52 two-byte codes
constexpr uint32_t kStripSizes = 0x800D9A90;     // {0, w, 0, h}
constexpr uint32_t kDeadHigh = 0x800B0984;
constexpr uint32_t kDeadLowX = 0x800B0988;
constexpr uint32_t kDeadLowY = 0x800B098C;
constexpr uint32_t kMaskHigh = 0x800B09A0;
constexpr uint32_t kMaskLow = 0x800B09A4;
constexpr uint32_t kStripThreshold = 0x800B09A8;
constexpr uint32_t kViewWord = 0x800F8294;
constexpr uint32_t kCurrentListWord = 0x800F8810;
constexpr uint32_t kLoadRegistry = 0x800D9EB0;
constexpr uint32_t kLoadRegistryBytes = 1800;
constexpr uint32_t kLoadRegistryList = 0x800DA5B8;
constexpr uint32_t kLoadRegistrySlots = 0x800DA5D0;
constexpr int kLoadRegistryCapacity = 150;

// Source-name strings of the stops, by line.
constexpr uint32_t kFile157 = 0x800B090C, kFile189 = 0x800B0918, kFile222 = 0x800B0924;
constexpr uint32_t kFile240 = 0x800B0930, kFile345 = 0x800B093C, kFile414 = 0x800B0948, kFile1220 = 0x800B0954;
constexpr uint32_t kFile1284 = 0x800B0960, kFile1291 = 0x800B096C, kFile1297 = 0x800B0978;

// Kind descriptor and layer holder fields.
constexpr uint32_t kDescHolder = 0x4C;
constexpr uint32_t kDescParallax = 0x34;
constexpr uint32_t kDescPalette = 0x88;
constexpr uint32_t kHolderLoaded = 0xC;
constexpr uint32_t kHolderPassWord = 0x1C;
constexpr uint32_t kHolderMap = 0x20;
constexpr uint32_t kMapW = 0x6, kMapH = 0x8, kMapViewCols = 0xA, kMapViewRows = 0xC;
constexpr uint32_t kObjGfx = 0x16C, kObjDesc = 0x168;

constexpr float kStepLimit = 15.0f;
constexpr float kScreenCentreX = 160.0f, kScreenCentreY = 120.0f;

float arg_f(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_bits_to_float(zadove_arg(rdram, ctx, n)); }
uint32_t canvas_of(uint8_t* rdram, uint32_t r) { return rd<uint32_t>(rdram, r + rec::kCanvas); }
uint32_t request(uint32_t r, uint32_t j) { return r + rec::kRequests + rec::kRequestSize * j; }
int16_t s16(uint8_t* rdram, uint32_t a) { return rd<int16_t>(rdram, a); }

int16_t cell(uint8_t* rdram, zadove_context* ctx, int16_t v) {
    return static_cast<int16_t>(game::call<func_8006A99C>(rdram, ctx, v));
}

void free_block(uint8_t* rdram, zadove_context* ctx, uint32_t b) { game::call<func_8004EDB4>(rdram, ctx, b); }

void zero_fill(uint8_t* rdram, zadove_context* ctx, uint32_t at, uint32_t bytes) {
    game::call<func_80065728>(rdram, ctx, at, bytes, 0);
}

// A remainder with the sign of the dividend; an empty size gives 0.
int32_t rem(int32_t v, int32_t size) { return size == 0 ? 0 : v % size; }

void set_request_cell(uint8_t* rdram, uint32_t q, int16_t col, int16_t row) {
    wr<int16_t>(rdram, q + req::kCellX, col);
    wr<int16_t>(rdram, q + req::kCellY, row);
}

}  // namespace

GAME_FUNC(0x8004EDB4, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    if (b != 0) f.call<func_80064E84>(b);
}

GAME_FUNC(0x8004EDD8, 0x58) {
    Frame f(rdram, ctx);
    const int32_t size = f.arg_s32(0);
    if (size <= 0) return f.hung_up(kFile157, 157);
    const uint32_t b = U32(f.call<func_80064DD0>(size));
    zero_fill(rdram, ctx, b, static_cast<uint32_t>(size));
    f.ret(static_cast<int32_t>(b));
}

GAME_FUNC(0x8004EE30, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    zero_fill(rdram, ctx, c, f.arg_u32(1));
    wr<uint8_t>(rdram, c + canvas::kMask, canvas::kMaskStart);
    wr<uint8_t>(rdram, c + canvas::kPrevMask, canvas::kMaskStart);
    wr<uint8_t>(rdram, c + canvas::kForced, 0);
}

GAME_FUNC(0x8004EE68, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t c = U32(f.call<func_80064DD0>(canvas::kSize));
    if (c == 0) return f.hung_up(kFile189, 189);
    f.call<func_8004EE30>(c, canvas::kSize);
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x8004EEB8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    if (c == 0) return;
    free_block(rdram, ctx, rd<uint32_t>(rdram, c + canvas::kBlock));
    free_block(rdram, ctx, c);
}

GAME_FUNC(0x8004EEEC, 0xF0) {
    Frame f(rdram, ctx);
    const int16_t w = static_cast<int16_t>(f.arg_u32(0));
    const int16_t h = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t c = U32(f.call<func_8004EE68>());
    if (c == 0) return f.hung_up(kFile222, 222);
    using namespace canvas;
    wr<int16_t>(rdram, c + kW0, w);
    wr<int16_t>(rdram, c + kH0, h);
    wr<int16_t>(rdram, c + kW, w);
    wr<int16_t>(rdram, c + kH, h);
    const int16_t iw = static_cast<int16_t>(w + 16), ih = static_cast<int16_t>(h + 18);
    wr<int16_t>(rdram, c + kImgW, iw);
    wr<int16_t>(rdram, c + kImgH, ih);
    const int32_t size = static_cast<int32_t>(iw) * ih;
    wr<int32_t>(rdram, c + kImgSize, size);
    wr<uint8_t>(rdram, c + kForced, 1);
    const uint32_t block = U32(f.call<func_8004EDD8>(size + 64));
    if (block == 0) return f.hung_up(kFile240, 240);
    wr<uint32_t>(rdram, c + kBlock, block);
    wr<uint32_t>(rdram, c + kPixels, (block + 63) & ~63u);
    wr<float>(rdram, c + kScaleX, 1.0f);
    wr<float>(rdram, c + kScaleY, 1.0f);
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x8004EFDC, 0x290) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t r = rd<uint32_t>(rdram, object + kObjGfx);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t img = rd<uint32_t>(rdram, r + rec::kImage);
    const uint32_t desc = rd<uint32_t>(rdram, object + kObjDesc);
    const uint32_t palette = rd<uint32_t>(rdram, desc + kDescPalette);
    const uint16_t w = rd<uint16_t>(rdram, c + canvas::kImgW);
    const uint16_t h = static_cast<uint16_t>(rd<uint16_t>(rdram, c + canvas::kImgH) - 2);
    wr<uint32_t>(rdram, img + 0x0, rd<uint32_t>(rdram, c + canvas::kPixels));
    wr<uint32_t>(rdram, img + 0x4, palette);
    wr<uint8_t>(rdram, img + 0x8, palette != 0 ? 2 : 4);  // colour-indexed or intensity
    wr<uint8_t>(rdram, img + 0x9, 1);                     // 8-bit texels
    wr<uint16_t>(rdram, img + 0xA, w);
    wr<uint16_t>(rdram, img + 0xC, h);
    wr<uint16_t>(rdram, img + 0xE, palette != 0 ? 0x8000 : 0);
    wr<int32_t>(rdram, img + 0x10, 0);
    wr<int32_t>(rdram, img + 0x14, 0);
    f.call<func_800734F0>(img, img + 0x10, img + 0x14);
    wr<uint16_t>(rdram, img + 0x18, w);
    wr<uint16_t>(rdram, img + 0x1A, h);
    wr<uint16_t>(rdram, img + 0x1C, 0);
    wr<uint16_t>(rdram, img + 0x1E, 0);
    wr<uint32_t>(rdram, img + 0x20, 0);
    wr<uint32_t>(rdram, img + 0x24, 0);
    wr<float>(rdram, img + 0x28, 1.0f);
    wr<float>(rdram, img + 0x2C, 1.0f);
    wr<uint32_t>(rdram, img + 0x30, 0);
    wr<uint32_t>(rdram, img + 0x34, 0);
    wr<uint8_t>(rdram, img + 0x38, 0);
    wr<uint32_t>(rdram, img + 0x3C, 0xFFFFFFFF);
    wr<uint32_t>(rdram, img + 0x40, 0);
}

GAME_FUNC(0x8004F26C, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    if (c != 0) wr<uint8_t>(rdram, c + canvas::kChanged, 1);
    wr<uint32_t>(rdram, r + rec::kDrawRoutine, kPaintAndShow);
    wr<uint8_t>(rdram, kChangeMark, 1);
    f.ret(1);
}

GAME_FUNC(0x8004F290, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    if (c != 0) wr<uint8_t>(rdram, c + canvas::kChanged, 0);
    wr<uint32_t>(rdram, r + rec::kDrawRoutine, kShowOnly);
    wr<uint8_t>(rdram, kChangeMark, 0);
}

GAME_FUNC(0x8004F2B0, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (f.call_addr(kRebuildGfx, object) == 0) {
        f.ret(0);
        return;
    }
    const uint32_t r = rd<uint32_t>(rdram, object + kObjGfx);
    wr<uint8_t>(rdram, r + rec::kFlags, rd<uint8_t>(rdram, r + rec::kFlags) & 0x0F);
    const uint32_t desc = rd<uint32_t>(rdram, object + kObjDesc);
    const uint32_t holder = desc + kDescHolder;
    wr<uint32_t>(rdram, r + rec::kKindDesc, desc);
    wr<uint32_t>(rdram, r + rec::kHolder, holder);
    wr<uint32_t>(rdram, r + rec::kHolderWord, rd<uint32_t>(rdram, holder + kHolderPassWord));
    if (rd<uint32_t>(rdram, holder + kHolderLoaded) == 0) {
        f.ret(1);
        return;
    }
    const uint32_t img = U32(f.call<func_8004ED70>());
    if (img == 0) return f.hung_up(kFile345, 345);
    wr<uint32_t>(rdram, r + rec::kImage, img);
    const uint32_t map = rd<uint32_t>(rdram, holder + kHolderMap);
    const uint32_t c = U32(f.call<func_8004EEEC>(s16(rdram, map + kMapW), s16(rdram, map + kMapH)));
    wr<uint32_t>(rdram, r + rec::kCanvas, c);
    if (c == 0) {
        f.ret(0);
        return;
    }
    f.call<func_8004EFDC>(object);
    f.call<func_8004F290>(r);
    f.ret(1);
}

GAME_FUNC(0x8004F38C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.call<func_8004FC60>(request(r, 0));
    f.call<func_8004FC60>(request(r, 1));
    f.call<func_8004EEB8>(canvas_of(rdram, r));
    free_block(rdram, ctx, rd<uint32_t>(rdram, r + rec::kImage));
    free_block(rdram, ctx, r);
}

GAME_FUNC(0x8004F3D8, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t r = U32(f.call<func_80064DD0>(rec::kSize));
    if (r == 0) return f.hung_up(kFile414, 414);
    zero_fill(rdram, ctx, r, rec::kSize);
    f.ret(static_cast<int32_t>(r));
}

GAME_FUNC(0x8004F42C, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const int16_t edge = s16(rdram, c + (f.arg_u32(1) == 0 ? canvas::kLeft : canvas::kTop));
    f.ret(static_cast<int16_t>(-(edge & 15)));
}

GAME_FUNC(0x8004F44C, 0x158) {
    Frame f(rdram, ctx);
    using namespace canvas;
    const uint32_t c = f.arg_u32(0);
    const float x = arg_f(rdram, ctx, 1), y = arg_f(rdram, ctx, 2);
    const int hw = s16(rdram, c + kW) >> 1, hh = s16(rdram, c + kH) >> 1;
    wr<int16_t>(rdram, c + kPrevLeft, s16(rdram, c + kLeft));
    wr<int16_t>(rdram, c + kPrevTop, s16(rdram, c + kTop));
    wr<float>(rdram, c + kPrevEdgeL, rd<float>(rdram, c + kEdgeL));
    wr<float>(rdram, c + kPrevEdgeT, rd<float>(rdram, c + kEdgeT));
    wr<float>(rdram, c + kCentreX, x);
    wr<float>(rdram, c + kCentreY, y);
    const float left = x - static_cast<float>(hw), top = y - static_cast<float>(hh);
    wr<float>(rdram, c + kEdgeL, left);
    wr<float>(rdram, c + kEdgeT, top);
    auto fl = [](float v) { return static_cast<int16_t>(std::floor(v)); };
    wr<int16_t>(rdram, c + kCentreIX, fl(x));
    wr<int16_t>(rdram, c + kCentreIY, fl(y));
    wr<int16_t>(rdram, c + kLeft, fl(left));
    wr<int16_t>(rdram, c + kLeft2, fl(left));
    wr<int16_t>(rdram, c + kRight, fl(x + static_cast<float>(hw)));
    wr<int16_t>(rdram, c + kRight2, fl(x + static_cast<float>(hw)));
    wr<int16_t>(rdram, c + kTop, fl(top));
    wr<int16_t>(rdram, c + kTop2, fl(top));
    wr<int16_t>(rdram, c + kBottom, fl(y + static_cast<float>(hh)));
    wr<int16_t>(rdram, c + kBottom2, fl(y + static_cast<float>(hh)));
}

GAME_FUNC(0x8004F5A4, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    const float v = rd<float>(rdram, a);
    if (v > kStepLimit) {
        wr<float>(rdram, a, kStepLimit);
        f.ret(0);
    } else if (v < -kStepLimit) {
        wr<float>(rdram, a, -kStepLimit);
        f.ret(0);
    } else {
        f.ret(1);
    }
}

GAME_FUNC(0x8004F5FC, 0x1A0) {
    Frame f(rdram, ctx);
    using namespace canvas;
    const uint32_t c = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 0x20);
    const uint32_t sx_at = frame.addr(0x10), sy_at = frame.addr(0x14);
    wr<float>(rdram, sx_at, arg_f(rdram, ctx, 1) * rd<float>(rdram, c + kScaleX));
    wr<float>(rdram, sy_at, arg_f(rdram, ctx, 2) * rd<float>(rdram, c + kScaleY));
    f.call<func_8004F5A4>(sx_at);
    f.call<func_8004F5A4>(sy_at);
    const float sx = rd<float>(rdram, sx_at), sy = rd<float>(rdram, sy_at);

    wr<float>(rdram, c + kStepX, 0.0f);
    wr<float>(rdram, c + kStepY, 0.0f);
    const float high = rd<float>(rdram, kDeadHigh);
    float low_y = rd<float>(rdram, kDeadLowX);
    if (sx > high || sx < low_y) {
        wr<float>(rdram, c + kStepX, sx);
        low_y = rd<float>(rdram, kDeadLowY);
    }
    if (sy > high || sy < low_y) wr<float>(rdram, c + kStepY, sy);

    const float cx = zadove_call_f(rdram, ctx, LOOKUP_FUNC(kAddThousandths), rd<float>(rdram, c + kCentreX),
                                   rd<float>(rdram, c + kStepX));
    const float cy = zadove_call_f(rdram, ctx, LOOKUP_FUNC(kAddThousandths), rd<float>(rdram, c + kCentreY),
                                   rd<float>(rdram, c + kStepY));
    f.call<func_8004F44C>(c, cx, cy);

    wr<uint8_t>(rdram, c + kPrevMask, rd<uint8_t>(rdram, c + kMask));
    uint8_t mask = 0;
    for (uint32_t axis = 0; axis < 2; axis++) {
        const uint32_t at = c + kStepX + 4 * axis;
        const float v = rd<float>(rdram, at);
        if (v > rd<float>(rdram, kMaskHigh)) {
            mask |= rd<uint8_t>(rdram, kMaskBits + 2 * axis);
        } else if (v < rd<float>(rdram, kMaskLow)) {
            mask |= rd<uint8_t>(rdram, kMaskBits + 2 * axis + 1);
        } else {
            wr<float>(rdram, at, 0.0f);
        }
    }
    wr<uint8_t>(rdram, c + kMask, mask);
}

GAME_FUNC(0x8004F79C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t j = f.arg_u32(1);
    f.ret(rd<uint8_t>(rdram, kActions + kActionRowSize * j + rd<uint8_t>(rdram, c + canvas::kMask)));
}

GAME_FUNC(0x8004F7C4, 0x98) {
    Frame f(rdram, ctx);
    using namespace canvas;
    const uint32_t c = canvas_of(rdram, f.arg_u32(0));
    const bool redraw = rd<uint8_t>(rdram, c + kForced) != 0 ||
                        rd<uint8_t>(rdram, c + kMask) != rd<uint8_t>(rdram, c + kPrevMask) ||
                        cell(rdram, ctx, s16(rdram, c + kLeft)) != cell(rdram, ctx, s16(rdram, c + kPrevLeft)) ||
                        cell(rdram, ctx, s16(rdram, c + kTop)) != cell(rdram, ctx, s16(rdram, c + kPrevTop));
    wr<uint8_t>(rdram, c + kForced, 0);
    f.ret(redraw ? 1 : 0);
}

GAME_FUNC(0x8004F9B0, 0xB4) {
    Frame f(rdram, ctx);
    using namespace canvas;
    const uint32_t c = f.arg_u32(0);
    const uint32_t axis = f.arg_u32(1) & 1, comp = f.arg_u32(2) & 1;
    const int32_t w = s16(rdram, c + kW), h = s16(rdram, c + kH);
    wr<int32_t>(rdram, kStripSizes + 0x0, 0);
    wr<int32_t>(rdram, kStripSizes + 0x4, w);
    wr<int32_t>(rdram, kStripSizes + 0x8, 0);
    wr<int32_t>(rdram, kStripSizes + 0xC, h);
    const bool ahead = rd<float>(rdram, c + kStepX + 4 * comp) > rd<float>(rdram, kStripThreshold);
    const int32_t base = ahead ? rd<int32_t>(rdram, kStripSizes + 8 * axis + 4) : 0;
    const int32_t size = axis == 0 ? w : h;
    const int32_t e = s16(rdram, c + kRight + 2 * comp);
    f.ret(static_cast<int16_t>(base - (rem(e, size) & 15)));
}

GAME_FUNC(0x8004F970, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    f.call_addr(rd<uint32_t>(rdram, kSetUpRoutines + 4 * code), r,
                     rd<uint32_t>(rdram, kSetUpArgs + 4 * code));
}

GAME_FUNC(0x8004FC28, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    f.call_addr(rd<uint32_t>(rdram, kSecondRoutines + 4 * code), r, code);
}

GAME_FUNC(0x8004F85C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const int16_t col = cell(rdram, ctx, s16(rdram, c + canvas::kLeft));
    const int16_t row = cell(rdram, ctx, s16(rdram, c + canvas::kTop));
    set_request_cell(rdram, request(r, 1), col, row);
    set_request_cell(rdram, request(r, 0), col, row);
}

GAME_FUNC(0x8004F8B8, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t k = f.arg_u32(1) & 3;
    const uint32_t corner = canvas_of(rdram, r) + canvas::kCorners + 4 * k;
    const int16_t col = cell(rdram, ctx, s16(rdram, corner));
    const int16_t row = cell(rdram, ctx, s16(rdram, corner + 2));
    set_request_cell(rdram, request(r, 1), col, row);
}

GAME_FUNC(0x8004F910, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t k = f.arg_u32(1) & 3;
    const uint32_t c = canvas_of(rdram, r);
    const int16_t col = cell(rdram, ctx, s16(rdram, c + canvas::kLeft));
    const int16_t row = cell(rdram, ctx, s16(rdram, c + canvas::kCorners + 4 * k + 2));
    set_request_cell(rdram, request(r, 0), col, row);
}

GAME_FUNC(0x8004FA64, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q0 = request(r, 0);
    wr<int16_t>(rdram, q0 + req::kPixX, static_cast<int16_t>(f.call<func_8004F9B0>(c, 0, 0)));
    wr<int16_t>(rdram, q0 + req::kPixY, static_cast<int16_t>(f.call<func_8004F9B0>(c, 1, 1)));
    const int16_t cols = static_cast<int16_t>((s16(rdram, c + canvas::kW) + 15) >> 4);
    const int16_t rows = static_cast<int16_t>((s16(rdram, c + canvas::kH) + 15) >> 4);
    for (uint32_t j = 0; j < 2; j++) {
        wr<int16_t>(rdram, request(r, j) + req::kCols, cols);
        wr<int16_t>(rdram, request(r, j) + req::kRows, rows);
    }
}

GAME_FUNC(0x8004FB08, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q1 = request(r, 1);
    const uint32_t map = rd<uint32_t>(rdram, rd<uint32_t>(rdram, r + rec::kHolder) + kHolderMap);
    wr<int16_t>(rdram, q1 + req::kPixX, static_cast<int16_t>(f.call<func_8004F9B0>(c, 0, 0)));
    wr<int16_t>(rdram, q1 + req::kPixY, static_cast<int16_t>(f.call<func_8004F42C>(c, 1)));
    wr<int16_t>(rdram, q1 + req::kCols, 1);
    const int extra = (s16(rdram, c + canvas::kTop) & 15) != 0 ? 1 : 0;
    wr<int16_t>(rdram, q1 + req::kRows, static_cast<int16_t>(s16(rdram, map + kMapViewRows) + extra));
}

GAME_FUNC(0x8004FB98, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q0 = request(r, 0);
    const uint32_t map = rd<uint32_t>(rdram, rd<uint32_t>(rdram, r + rec::kHolder) + kHolderMap);
    wr<int16_t>(rdram, q0 + req::kPixX, static_cast<int16_t>(f.call<func_8004F42C>(c, 0)));
    wr<int16_t>(rdram, q0 + req::kPixY, static_cast<int16_t>(f.call<func_8004F9B0>(c, 1, 1)));
    wr<int16_t>(rdram, q0 + req::kRows, 1);
    const int extra = (s16(rdram, c + canvas::kLeft) & 15) != 0 ? 1 : 0;
    wr<int16_t>(rdram, q0 + req::kCols, static_cast<int16_t>(s16(rdram, map + kMapViewCols) + extra));
}

GAME_FUNC(0x8004FC60, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0);
    if (rd<uint32_t>(rdram, q + req::kBufKind) == req::kKindHeap) free_block(rdram, ctx, rd<uint32_t>(rdram, q + req::kBuf));
    wr<uint32_t>(rdram, q + req::kBufKind, req::kKindNone);
    wr<uint32_t>(rdram, q + req::kBuf, 0);
}

GAME_FUNC(0x8004FCB0, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    if (n > kSlotTiles) {
        wr<uint32_t>(rdram, q + req::kBufKind, req::kKindHeap);
        f.ret(f.call<func_80064D1C>(2 * n));
        return;
    }
    int32_t index = rd<int32_t>(rdram, kSlotIndex);
    if (index < 0 || index >= kSlotCount) index = 0;
    wr<int32_t>(rdram, kSlotIndex, index + 1 >= kSlotCount ? 0 : index + 1);
    wr<uint32_t>(rdram, q + req::kBufKind, req::kKindSlot);
    f.ret(static_cast<int32_t>(kSlots + kSlotSize * static_cast<uint32_t>(index)));
}

GAME_FUNC(0x8004FD3C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.call<func_8004FC60>(request(r, f.arg_u32(1)));
    f.call<func_8004F290>(r);
}

GAME_FUNC(0x8004FD78, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t q = request(r, f.arg_u32(1));
    const int16_t col = s16(rdram, q + req::kCellX), row = s16(rdram, q + req::kCellY);
    const int16_t cols = s16(rdram, q + req::kCols), rows = s16(rdram, q + req::kRows);
    f.call<func_8004FC60>(q);
    const int32_t n = static_cast<int32_t>(cols) * rows;
    const uint32_t buf = U32(f.call<func_8004FCB0>(q, n));
    wr<uint32_t>(rdram, q + req::kBuf, buf);
    zero_fill(rdram, ctx, buf, static_cast<uint32_t>(2 * n));
    f.call<func_8006B7D8>(rd<uint32_t>(rdram, r + rec::kHolder), buf, cols,
                     rd<uint32_t>(rdram, r + rec::kHolderWord), col, row, cols, rows);
}

GAME_FUNC(0x8004FE44, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    const uint32_t j = f.arg_u32(2);
    f.call<func_8004F970>(r, code);
    f.call<func_8004FC28>(r, code);
    f.call<func_8004FD78>(r, j);
    wr<uint8_t>(rdram, request(r, j) + req::kPending, 1);
    f.call<func_8004F26C>(r);
}

GAME_FUNC(0x8004FEB4, 0x14) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    wr<uint32_t>(rdram, c + canvas::kScaleX, f.arg_u32(1));
    wr<uint32_t>(rdram, c + canvas::kScaleY, f.arg_u32(2));
}

GAME_FUNC(0x8004FEC8, 0x180) {
    const uint32_t r = zadove_arg(rdram, ctx, 0);
    const float x = arg_f(rdram, ctx, 1), y = arg_f(rdram, ctx, 2), z = arg_f(rdram, ctx, 3);
    const uint32_t c = canvas_of(rdram, r);
    if (c == 0) return;
    const uint32_t par = rd<uint32_t>(rdram, rd<uint32_t>(rdram, r + rec::kKindDesc) + kDescParallax);
    float ox = 0.0f, oy = 0.0f;
    if (par != 0) {
        wr<uint8_t>(rdram, c + canvas::kParallax, rd<uint8_t>(rdram, par + 0xC));
        const uint32_t view = rd<uint32_t>(rdram, kViewWord);
        const float s = rd<float>(rdram, view + 0x4), o = rd<float>(rdram, view + 0x10);
        const float f = (120.0f / s) / (std::floor(z) - o + 120.0f / s);
        ox = static_cast<float>(s16(rdram, par + 0)) / f;
        oy = static_cast<float>(s16(rdram, par + 2)) / f;
    }
    const float dx = (x - ox) * rd<float>(rdram, c + canvas::kScaleX);
    const float dy = (y - oy) * rd<float>(rdram, c + canvas::kScaleY);
    // The centre snaps to whole tiles, so strips always start on a tile edge.
    auto snap = [](float v) { return static_cast<float>(static_cast<int16_t>((static_cast<int32_t>(v) >> 4) << 4)); };
    game::call<func_8004F44C>(rdram, ctx, c, snap(dx) + kScreenCentreX, snap(dy) + kScreenCentreY);
}

GAME_FUNC(0x80050048, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    const uint32_t scale_x = f.arg_u32(4), scale_y = f.arg_u32(5);
    const uint32_t c = canvas_of(rdram, r);
    if (c == 0) return;
    f.call<func_8004FEB4>(c, scale_x, scale_y);
    f.call<func_8004FEC8>(r, x, y, z);
    f.call<func_8004FE44>(r, 1, 0);
}

GAME_FUNC(0x800500AC, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t list = rd<uint32_t>(rdram, kCurrentListWord);
    if (list == 0) return;
    const uint32_t slots = rd<uint32_t>(rdram, list + 0x10);
    if (slots == 0) return;
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t o = rd<uint32_t>(rdram, slots + 4 * i);
        if (o == 0) continue;
        const uint32_t r = rd<uint32_t>(rdram, o + kObjGfx);
        if (r != 0 && canvas_of(rdram, r) != 0) f.call<func_8004FE44>(r, 1, 0);
    }
}

GAME_FUNC(0x80050128, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t q = request(r, 0);
    const int32_t n = static_cast<int32_t>(s16(rdram, q + req::kCols)) * s16(rdram, q + req::kRows);
    f.call<func_8004FC60>(q);
    const uint32_t buf = U32(f.call<func_8004FCB0>(q, n));
    wr<uint32_t>(rdram, q + req::kBuf, buf);
    f.call<func_80065728>(buf, static_cast<uint32_t>(2 * n), code);
}

GAME_FUNC(0x80050210, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    if (canvas_of(rdram, r) == 0) return;
    f.call<func_8004FC28>(r, 1);
    f.call<func_80050128>(r, code);
    f.call<func_8004F26C>(r);
}

GAME_FUNC(0x80050258, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint8_t n = rd<uint8_t>(rdram, r + rec::kRunCount);
    if (n >= rec::kMaxRuns) return f.hung_up(kFile1220, 1220);
    const uint32_t e = r + rec::kRuns + rec::kRunSize * n;
    wr<int16_t>(rdram, e + run::kMapX, static_cast<int16_t>(f.arg_u32(1)));
    wr<int16_t>(rdram, e + run::kMapY, static_cast<int16_t>(f.arg_u32(2)));
    wr<int16_t>(rdram, e + run::kCols, static_cast<int16_t>(f.arg_u32(3)));
    wr<int16_t>(rdram, e + run::kRows, static_cast<int16_t>(f.arg_u32(4)));
    wr<uint32_t>(rdram, e + run::kCodes, f.arg_u32(5));
    wr<uint8_t>(rdram, r + rec::kRunCount, static_cast<uint8_t>(n + 1));
}

GAME_FUNC(0x800502E8, 0x11C) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint8_t n = rd<uint8_t>(rdram, r + rec::kRunCount);
    if (n == 0) {
        f.ret(0);
        return;
    }
    wr<uint8_t>(rdram, r + rec::kRunsHanded, n);
    const uint32_t c = canvas_of(rdram, r);
    const int32_t w = s16(rdram, c + canvas::kW), h = s16(rdram, c + canvas::kH);
    for (uint32_t i = 0; i < n && i < static_cast<uint32_t>(rec::kMaxRuns); i++) {
        const uint32_t e = r + rec::kRuns + rec::kRunSize * i;
        const int32_t ix = rem(s16(rdram, e + run::kMapX), w) + static_cast<int16_t>(f.call<func_8004F42C>(c, 0));
        const int32_t iy = rem(s16(rdram, e + run::kMapY), h) + static_cast<int16_t>(f.call<func_8004F42C>(c, 1));
        wr<int16_t>(rdram, e + run::kImgX, static_cast<int16_t>(ix));
        wr<int16_t>(rdram, e + run::kImgY, static_cast<int16_t>(iy));
    }
    wr<uint8_t>(rdram, r + rec::kRunCount, 0);
    f.call<func_8004F26C>(r);
    f.ret(1);
}

// The store is bounded by the request's own buffer as well as by the
// game's checks: a code outside columns x rows is refused (r2 = 0).
GAME_FUNC(0x80050404, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(3));
    if (x - 1 > 20) return f.hung_up(kFile1284, 1284);
    if (y - 1 > 15) return f.hung_up(kFile1291, 1291);
    const uint32_t q = request(r, 0);
    const uint32_t buf = rd<uint32_t>(rdram, q + req::kBuf);
    if (buf == 0) return f.hung_up(kFile1297, 1297);
    const int32_t index = x + 20 * y;
    const int32_t count = static_cast<int32_t>(s16(rdram, q + req::kCols)) * s16(rdram, q + req::kRows);
    if (x < 0 || y < 0 || index >= count) {
        f.ret(0);
        return;
    }
    wr<uint16_t>(rdram, buf + 2 * static_cast<uint32_t>(index), code);
    wr<uint8_t>(rdram, q + req::kPending, 1);
    f.call<func_8004F26C>(r);
    f.ret(1);
}

GAME_FUNC(0x800504D0, 0x120) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t sx = f.arg_u32(1), sy = f.arg_u32(2);
    const uint32_t c = r != 0 ? canvas_of(rdram, r) : 0;
    if (c == 0) {
        f.ret(0);
        return;
    }
    f.call<func_8004F5FC>(c, sx, sy);
    int32_t result = static_cast<int32_t>(f.call<func_800502E8>(r));
    for (uint32_t j = 0; j < 2; j++) {
        const uint32_t action = U32(f.call<func_8004F79C>(c, j)) & 0xFF;
        if (action != 0 && f.call<func_8004F7C4>(r) != 0) {
            f.call<func_8004FE44>(r, action, j);
            wr<uint32_t>(rdram, r + rec::kDrawRoutine, kPaintAndShow);
            result |= 1;
        } else if (result == 0 && rd<uint8_t>(rdram, c + canvas::kChanged) == 0) {
            f.call<func_8004FD3C>(r, j);
        }
    }
    f.ret(result);
}

GAME_FUNC(0x800505F0, 0x44) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < kLoadRegistryBytes; i += 4) wr<uint32_t>(rdram, kLoadRegistry + i, 0);
    f.call<func_80058110>(kLoadRegistryList, kLoadRegistrySlots, kLoadRegistryCapacity);
}

