// Tile-map background layers: the per-frame fill of the layer record from
// its object, the scroll and placement of the layer image, incremental
// painting of requested tile runs, and the node routines that paint and show.
#include "game/function.h"
#include "boot/math_library.h"
#include "camera/camera_view.h"
#include "gfx/tile_layers.h"
#include "game/sections.h"
#include "objects/object_utils.h"

using namespace game::tile_layer;

namespace {

constexpr uint32_t kObjGfx = 0x16C, kHidden = 0x165;
constexpr uint32_t kObjPos = 0x84, kObjScaleX = 0x6C, kObjScaleY = 0x70;
constexpr uint32_t kHolderTiles = 0x0C, kHolderTileLayer = 0x20, kTileLayerAnim = 0x04;
constexpr uint16_t kNodeFlags = 0x20;
constexpr uint32_t kDepthScaled = 1;
constexpr uint32_t kTileBytes = 256, kTileSize = 16;
constexpr uint16_t kAnimatedBit = 0x8000;
constexpr uint8_t kMode10 = 0x10, kMode12 = 0x12;
constexpr uint32_t kPlaceScaled = 2;

float f(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }

uint16_t resolve(uint8_t* rdram, uint16_t code, uint32_t anim_addr) {
    if ((code & kAnimatedBit) == 0) return code;
    return static_cast<uint16_t>(code - kAnimatedBit + rd<uint16_t>(rdram, anim_addr));
}

void paint(uint8_t* rdram, zadove_context* ctx, uint32_t img, uint32_t list, uint32_t base, uint16_t code, int32_t x,
           int32_t y) {
    game::call_addr(rdram, ctx, kPaintTile, img, list, base + kTileBytes * code, x, y, kTileSize, kTileSize);
}

void set_mode(uint8_t* rdram, uint32_t l, uint8_t value) {
    wr<uint8_t>(rdram, rd<uint32_t>(rdram, l + layer::kImage) + image::kModeValue, value);
}

// The node routines' common frame: the list pointer kept in a console word.
struct ListWord {
    ListWord(uint8_t* rdram, zadove_context* ctx, uint32_t gctx)
        : frame(ctx, 8), rdram_(rdram), gctx_(gctx), addr(frame.addr(0)) {
        wr<uint32_t>(rdram, addr, rd<uint32_t>(rdram, gctx + 8));
    }
    void store() { wr<uint32_t>(rdram_, gctx_ + 8, rd<uint32_t>(rdram_, addr)); }
    ZadoveStackFrame frame;
    uint8_t* rdram_;
    uint32_t gctx_;
    uint32_t addr;
};

}  // namespace

// Mode routines: the image's mode value and the layer's mode data.
GAME_FUNC(0x8005EBB8, 0x10) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode10); }
GAME_FUNC(0x8005EBC8, 0x10) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode10); }
GAME_FUNC(0x8005EBD8, 0x10) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode10); }
GAME_FUNC(0x8005EBE8, 0x10) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode10); }
GAME_FUNC(0x8005EBF8, 0x1C) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode12);
    wr<uint32_t>(rdram, f.arg_u32(0) + layer::kModeData, kModeData12A);
}
GAME_FUNC(0x8005EC14, 0x1C) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kMode12);
    wr<uint32_t>(rdram, f.arg_u32(0) + layer::kModeData, kModeData12B);
}
GAME_FUNC(0x8005EC30, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8005EBE8>(f.arg_u32(0)); }
GAME_FUNC(0x8005EC50, 0x10) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), 0);
    wr<uint32_t>(rdram, f.arg_u32(0) + layer::kModeData, 0);
}

// func_8005EC60(layer, mode index).
GAME_FUNC(0x8005EC60, 0x38) {
    Frame f(rdram, ctx);
    uint32_t l = f.arg_u32(0), index = f.arg_u32(1);
    f.call_addr(rd<uint32_t>(rdram, kModeRoutines + 4 * index), l);
}

// func_8005EC98(object): fill routine of draw type 5.
GAME_FUNC(0x8005EC98, 0x348) {
    uint32_t o = U32(ctx->r4);
    uint32_t g = rd<uint32_t>(rdram, o + kObjGfx);
    uint32_t holder = rd<uint32_t>(rdram, g + gfx::kHolder);
    int32_t slot = rd<int32_t>(rdram, g + gfx::kSlot);
    uint32_t records = rd<uint32_t>(rdram, kCurrentLayers);
    if (rd<uint32_t>(rdram, holder + kHolderTiles) == 0 || slot == -1 || records == 0 ||
        rd<uint8_t>(rdram, o + kHidden) == 1) {
        game::ret(ctx, 0);
        return;
    }
    uint32_t l = records + kLayerSize * static_cast<uint32_t>(slot);
    uint32_t n = l + layer::kNode, cv = rd<uint32_t>(rdram, g + gfx::kCanvas);
    wr<uint8_t>(rdram, n + node::kKind, node::kCallKind);
    wr<uint32_t>(rdram, n + node::kRoutine, rd<uint32_t>(rdram, g + gfx::kRoutine));
    wr<uint32_t>(rdram, n + node::kArg, l);
    wr<uint16_t>(rdram, n + node::kFlags, kNodeFlags);
    wr<int16_t>(rdram, l + layer::kWidth, rd<int16_t>(rdram, cv + canvas::kWidth));
    wr<int16_t>(rdram, l + layer::kHeight, rd<int16_t>(rdram, cv + canvas::kHeight));
    wr<uint8_t>(rdram, l + layer::kScrollMode, rd<uint8_t>(rdram, cv + canvas::kMode));
    wr<int32_t>(rdram, l + layer::kScrollX, rd<int16_t>(rdram, cv + canvas::kLeft));
    wr<int32_t>(rdram, l + layer::kScrollY, rd<int16_t>(rdram, cv + canvas::kTop));
    wr<uint32_t>(rdram, l + layer::kScrollFX, rd<uint32_t>(rdram, cv + canvas::kLeftF));
    wr<uint32_t>(rdram, l + layer::kScrollFY, rd<uint32_t>(rdram, cv + canvas::kTopF));
    wr<int32_t>(rdram, l + layer::kPosX, static_cast<int32_t>(f(rdram, o + kObjPos)));
    wr<int32_t>(rdram, l + layer::kPosY, static_cast<int32_t>(f(rdram, o + kObjPos + 4)));
    wr<uint32_t>(rdram, l + layer::kModeData, kDefaultModeData);
    uint32_t img = rd<uint32_t>(rdram, g + gfx::kImage);
    wr<uint32_t>(rdram, l + layer::kImage, img);
    game::call<func_8005EC60>(rdram, ctx, l, rd<uint8_t>(rdram, g + gfx::kModeIndex));
    for (uint32_t i = 0; i < 8; i++) wr<uint8_t>(rdram, img + image::kColours + i, rd<uint8_t>(rdram, g + gfx::kColours + i));

    float sx = f(rdram, o + kObjScaleX), sy = f(rdram, o + kObjScaleY);
    if ((rd<uint32_t>(rdram, g + gfx::kDepthKind) >> 28) == kDepthScaled) {
        uint32_t v = rd<uint32_t>(rdram, game::coll_camera::kViewPtr);
        float k = 120.0f / f(rdram, v + game::coll_camera::view::kScale);
        float floored = game::call_f<Math_FFloorF>(rdram, ctx, f(rdram, o + kObjPos + 8));
        float fac = k / (floored - f(rdram, v + game::coll_camera::view::kOrigin) + k);
        sx = sx * fac;
        sy = fac * sy;
    }
    wr<float>(rdram, l + layer::kScaleX, sx);
    wr<float>(rdram, l + layer::kScaleY, sy);
    wr<int16_t>(rdram, l + layer::kShown, rd<int16_t>(rdram, cv + canvas::kShown));
    wr<int16_t>(rdram, l + layer::kShown + 2, rd<int16_t>(rdram, cv + canvas::kShown + 2));

    if (rd<uint8_t>(rdram, cv + canvas::kChanged) == 1) {
        uint32_t tile_layer = rd<uint32_t>(rdram, holder + kHolderTileLayer);
        wr<uint16_t>(rdram, l + layer::kAnim, rd<uint16_t>(rdram, tile_layer + kTileLayerAnim));
        wr<uint32_t>(rdram, l + layer::kTiles, rd<uint32_t>(rdram, holder + kHolderTiles));
        if (rd<uint8_t>(rdram, g + gfx::kQueueCount) != 0) {
            game::call<func_80065528>(rdram, ctx, l + layer::kQueue, g + gfx::kQueue, layer::kQueueBytes);
            wr<uint8_t>(rdram, g + gfx::kQueueCount, 0);
        }
        for (uint32_t j = 0; j < 2; j++) {
            uint32_t from = g + gfx::kRequests + gfx::kRequestSize * j, to = l + layer::kRequests + 16 * j;
            uint8_t pending = rd<uint8_t>(rdram, from);
            wr<uint8_t>(rdram, to, pending);
            if (pending != 0) {
                for (uint32_t k = 0; k < 4; k++) wr<int16_t>(rdram, to + 2 + 2 * k, rd<int16_t>(rdram, from + 6 + 2 * k));
                wr<uint32_t>(rdram, to + 0xC, rd<uint32_t>(rdram, from + 0x14));
            }
            wr<uint8_t>(rdram, from, 0);
        }
        wr<uint8_t>(rdram, cv + canvas::kChanged, 0);
    }
    game::ret(ctx, (int32_t)n);
}

// func_8005EFE8(image, layer): the layer's scroll into the image.
GAME_FUNC(0x8005EFE8, 0x104) {
    uint32_t img = U32(ctx->r4), l = U32(ctx->r5);
    if (rd<uint8_t>(rdram, l + layer::kScrollMode) == 0) {
        wr<int32_t>(rdram, img + image::kScrollX, rd<int32_t>(rdram, l + layer::kScrollX));
        wr<int32_t>(rdram, img + image::kScrollY, rd<int32_t>(rdram, l + layer::kScrollY));
        game::call_addr(rdram, ctx, kWrap, img, img + image::kScrollX, img + image::kScrollY);
        game::call_addr(rdram, ctx, kScrollBy, img, 0, 0);
        return;
    }
    for (uint32_t axis = 0; axis < 2; axis++) {
        float v = f(rdram, l + layer::kScrollFX + 4 * axis);
        float fl = game::call_f<Math_FFloorF>(rdram, ctx, v);
        wr<int32_t>(rdram, img + image::kScrollX + 4 * axis, static_cast<int32_t>(fl));
        wr<int32_t>(rdram, img + image::kFracX + 4 * axis, static_cast<int32_t>((v - fl) * 32.0f));
    }
    game::call_addr(rdram, ctx, kScrollByF, img, 0, 0);
}

// func_8005F0EC(image, layer): screen position, scale and placement flag.
GAME_FUNC(0x8005F0EC, 0x170) {
    uint32_t img = U32(ctx->r4), l = U32(ctx->r5);
    int32_t w = rd<int16_t>(rdram, l + layer::kWidth), h = rd<int16_t>(rdram, l + layer::kHeight);
    float sx = f(rdram, l + layer::kScaleX), sy = f(rdram, l + layer::kScaleY);
    int32_t px = rd<int32_t>(rdram, l + layer::kPosX), py = rd<int32_t>(rdram, l + layer::kPosY);
    uint32_t flag;
    int32_t x, y;
    if (sx == 1.0f || sy == 1.0f) {
        flag = 0;
        x = px - (w >> 1);
        y = py - (h >> 1);
    } else {
        flag = kPlaceScaled;
        x = px - static_cast<int32_t>(sx * static_cast<float>(w) * 0.5f);
        y = py - static_cast<int32_t>(0.5f * (static_cast<float>(h) * sy));
    }
    uint32_t v = rd<uint32_t>(rdram, game::coll_camera::kViewPtr);
    float ox = f(rdram, v + game::coll_camera::view::kOffsetX), oy = f(rdram, v + game::coll_camera::view::kOffsetY);
    if (ox != 0.0f || oy != 0.0f) {
        flag = kPlaceScaled;
        x -= static_cast<int32_t>(ox * sx);
        y -= static_cast<int32_t>(oy * sy);
    }
    uint32_t mode_data = rd<uint32_t>(rdram, l + layer::kModeData);
    wr<int16_t>(rdram, img + image::kScreenX, static_cast<int16_t>(x));
    wr<int16_t>(rdram, img + image::kScreenY, static_cast<int16_t>(y));
    wr<float>(rdram, img + image::kScaleX, sx);
    wr<float>(rdram, img + image::kScaleY, sy);
    wr<uint32_t>(rdram, img + image::kModeData, mode_data);
    if (mode_data != 0 || rd<uint8_t>(rdram, l + layer::kScrollMode) == 1) flag = kPlaceScaled;
    wr<uint32_t>(rdram, img + image::kPlacement, flag);
}

// func_8005F25C(image, list, tiles, code address, anim address, x, y).
GAME_FUNC(0x8005F25C, 0x70) {
    Frame f(rdram, ctx);
    uint32_t img = f.arg_u32(0), list = f.arg_u32(1), base = f.arg_u32(2), code_addr = f.arg_u32(3);
    uint32_t anim = f.arg_u32(4);
    int32_t x = static_cast<int16_t>(f.arg_u32(5)), y = static_cast<int16_t>(f.arg_u32(6));
    paint(rdram, ctx, img, list, base, resolve(rdram, rd<uint16_t>(rdram, code_addr), anim), x, y);
}

// func_8005F2CC(image, list, tiles, codes, anim address, x, y, columns, rows).
GAME_FUNC(0x8005F2CC, 0x128) {
    Frame f(rdram, ctx);
    uint32_t img = f.arg_u32(0), list = f.arg_u32(1), base = f.arg_u32(2), codes = f.arg_u32(3);
    uint32_t anim = f.arg_u32(4);
    int32_t x = static_cast<int16_t>(f.arg_u32(5)), y = static_cast<int16_t>(f.arg_u32(6));
    int32_t cols = static_cast<int16_t>(f.arg_u32(7)), rows = static_cast<int16_t>(f.arg_u32(8));
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++, codes += 2)
            paint(rdram, ctx, img, list, base, resolve(rdram, rd<uint16_t>(rdram, codes), anim),
                  x + static_cast<int32_t>(kTileSize) * c, y + static_cast<int32_t>(kTileSize) * r);
}

// func_8005F3F4(list, layer): the queued tile runs.
GAME_FUNC(0x8005F3F4, 0x11C) {
    Frame f(rdram, ctx);
    uint32_t list = f.arg_u32(0), l = f.arg_u32(1);
    uint32_t img = rd<uint32_t>(rdram, l + layer::kImage), base = rd<uint32_t>(rdram, l + layer::kTiles);
    uint8_t count = rd<uint8_t>(rdram, l + layer::kQueueCount);
    if (count == 0) return;
    for (uint32_t e = 0; e < count; e++) {
        uint32_t run = l + layer::kRuns + 16 * e;
        int16_t x = rd<int16_t>(rdram, run + 4), y = rd<int16_t>(rdram, run + 6);
        int16_t cols = rd<int16_t>(rdram, run + 8), rows = rd<int16_t>(rdram, run + 0xA);
        uint32_t codes = rd<uint32_t>(rdram, run + 0xC);
        if (cols == 0 && rows == 0) {
            f.call<func_8005F25C>(img, list, base, codes, l + layer::kAnim, x, y);
        } else {
            f.call<func_8005F2CC>(img, list, base, codes, l + layer::kAnim, x, y, cols, rows);
        }
    }
    wr<uint8_t>(rdram, l + layer::kQueueCount, 0);
}

// func_8005F510(list, layer): the two tile-run requests.
GAME_FUNC(0x8005F510, 0xC0) {
    Frame f(rdram, ctx);
    uint32_t list = f.arg_u32(0), l = f.arg_u32(1);
    uint32_t img = rd<uint32_t>(rdram, l + layer::kImage), base = rd<uint32_t>(rdram, l + layer::kTiles);
    for (uint32_t j = 0; j < 2; j++) {
        uint32_t q = l + layer::kRequests + 16 * j;
        if (rd<uint8_t>(rdram, q) == 0) continue;
        f.call<func_8005F2CC>(img, list, base, rd<uint32_t>(rdram, q + 0xC), l + layer::kAnim,
                    rd<int16_t>(rdram, q + 2), rd<int16_t>(rdram, q + 4), rd<int16_t>(rdram, q + 6),
                    rd<int16_t>(rdram, q + 8));
        wr<uint8_t>(rdram, q, 0);
    }
}

// func_8005F5D0(node, graphics context): paints the pending tiles into the
// layer image, then shows it.
GAME_FUNC(0x8005F5D0, 0xC0) {
    Frame f(rdram, ctx);
    uint32_t n = f.arg_u32(0), l = rd<uint32_t>(rdram, n + node::kArg);
    ListWord list(rdram, ctx, f.arg_u32(1));
    uint32_t img = rd<uint32_t>(rdram, l + layer::kImage);
    f.call<func_8005EFE8>(img, l);
    f.call_addr(kColourImage, img, list.addr);
    f.call<func_8005F0EC>(img, l);
    f.call_addr(kCopyMode, img, list.addr, 0);
    f.call<func_8005F3F4>(list.addr, l);
    f.call<func_8005F510>(list.addr, l);
    f.call_addr(kRestoreFrame, img, list.addr);
    f.call_addr(kBackground, img, list.addr);
    list.store();
    wr<uint32_t>(rdram, l + layer::kNode + node::kRoutine, kShowRoutine);
}

// func_8005F690(node, graphics context): scrolls, places and shows.
GAME_FUNC(0x8005F690, 0x70) {
    Frame f(rdram, ctx);
    uint32_t n = f.arg_u32(0), l = rd<uint32_t>(rdram, n + node::kArg);
    ListWord list(rdram, ctx, f.arg_u32(1));
    uint32_t img = rd<uint32_t>(rdram, l + layer::kImage);
    f.call<func_8005EFE8>(img, l);
    wr<int16_t>(rdram, img + image::kShown, rd<int16_t>(rdram, l + layer::kShown));
    wr<int16_t>(rdram, img + image::kShown + 2, rd<int16_t>(rdram, l + layer::kShown + 2));
    f.call<func_8005F0EC>(img, l);
    f.call_addr(kBackground, img, list.addr);
    list.store();
}

