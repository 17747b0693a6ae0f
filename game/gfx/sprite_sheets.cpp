// Sprite sheets: animated figures made of small texture parts, drawn one
// frame at a time as scaled screen rectangles (kind 6) or as object
// rectangles under a matrix (kind 7); relocation of a sheet loaded away from
// the address its pointers were made for; one part as a textured quad.
#include "game/function.h"
#include "game/sections.h"
#include "gfx/draw_records.h"

using namespace draw_records;

namespace {

namespace sheet {
constexpr uint32_t kFormat = 0x04, kSize = 0x05, kFrameCount = 0x08, kMode = 0x0A, kPalette = 0x0C, kExtra = 0x10,
                   kFrames = 0x14;
constexpr uint32_t kFrameEntrySize = 8;
constexpr uint32_t kPartCount = 0x02, kPartArray = 0x04;  // frame entry
constexpr uint32_t kPartSize = 16;
constexpr uint32_t kTexture = 0x00, kWidth = 0x04, kHeight = 0x05, kOffsetX = 0x06, kOffsetY = 0x07,
                   kCorners = 0x08;  // part
}  // namespace sheet

namespace screen_rec {
constexpr uint32_t kRecordSize = 48;
constexpr uint8_t kKind = 6;
constexpr uint32_t kDraw = 0x80078A40;
constexpr uint32_t kFlags = 0x08, kFrame = 0x09, kSheet = 0x0C, kList = 0x10, kX = 0x14, kY = 0x18, kScaleX = 0x1C,
                   kScaleY = 0x20, kRenderEntry = 0x24, kPrim = 0x28, kEnv = 0x2C;
}  // namespace screen_rec

namespace matrix_rec {
constexpr uint32_t kRecordSize = 36;
constexpr uint8_t kKind = 7;
constexpr uint32_t kDraw = 0x80077F30;
constexpr uint32_t kFlags = 0x08, kFrame = 0x09, kSheet = 0x0C, kMtx = 0x10, kList = 0x14, kRenderEntry = 0x18,
                   kPrim = 0x1C, kEnv = 0x20;
}  // namespace matrix_rec

constexpr uint32_t kQuadVertexBytes = 64;
constexpr uint32_t kTri2Indices0 = 0x00000204;  // (0, 1, 2) at twice the index
constexpr uint32_t kTri2Indices1 = 0x00000406;  // (0, 2, 3)

uint32_t frame_entry(uint8_t* rdram, uint32_t sh, uint32_t frame) {
    return rd<uint32_t>(rdram, sh + sheet::kFrames) + sheet::kFrameEntrySize * frame;
}

void add_to_word(uint8_t* rdram, uint32_t addr, uint32_t delta) {
    wr<uint32_t>(rdram, addr, rd<uint32_t>(rdram, addr) + delta);
}

}  // namespace

GAME_FUNC(0x80078B60, 0xC0) {
    Frame f(rdram, ctx);
    using namespace screen_rec;
    uint32_t rec = f.arg_u32(0);
    clear_record(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec, kKind);
    wr<uint32_t>(rdram, rec + 4, kDraw);
    wr<uint8_t>(rdram, rec + kFlags, kFlagOwnList);
    wr<uint32_t>(rdram, rec + kSheet, f.arg_u32(1));
    wr<float>(rdram, rec + kScaleX, 1.0f);
    wr<float>(rdram, rec + kScaleY, 1.0f);
    wr<uint32_t>(rdram, rec + kPrim, kWhite);
    wr<uint32_t>(rdram, rec + kEnv, kDefaultEnv);
}

GAME_FUNC(0x80078A40, 0x120) {
    Frame f(rdram, ctx);
    using namespace screen_rec;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t sh = rd<uint32_t>(rdram, rec + kSheet);
    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateSecond, w.holder, rd<uint16_t>(rdram, sh + sheet::kMode),
                rd<uint8_t>(rdram, rec + kRenderEntry));
    w.call_addr(ctx, neighbour::kPaletteLoad, w.holder, rd<uint8_t>(rdram, sh + sheet::kFormat),
                rd<uint8_t>(rdram, sh + sheet::kSize), rd<uint32_t>(rdram, sh + sheet::kPalette));
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    if (list != 0) w.put(gbi::kDl, list);
    w.call(ctx, func_800780F0, sh, w.holder, trunc_s32(rd<float>(rdram, rec + kX)),
           trunc_s32(rd<float>(rdram, rec + kY)), rd<uint32_t>(rdram, rec + kScaleX), rd<uint32_t>(rdram, rec + kScaleY),
           static_cast<uint32_t>(rd<uint8_t>(rdram, rec + kFrame)), list);
    w.store();
}

GAME_FUNC(0x800780F0, 0x3C) {
    Frame f(rdram, ctx);
    f.call<func_8007861C>(f.arg_u32(0), f.arg_u32(1),
                f.arg_u32(2), f.arg_u32(3), f.arg_u32(4),
                f.arg_u32(5), f.arg_u32(6), f.arg_u32(7));
}

GAME_FUNC(0x8007861C, 0xB8) {
    Frame f(rdram, ctx);
    uint32_t sh = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t x = f.arg_u32(2), y = f.arg_u32(3);
    uint32_t sx = f.arg_u32(4), sy = f.arg_u32(5);
    uint32_t frame = f.arg_u32(6), list = f.arg_u32(7);
    if (list != 0) {
        w.put(gbi::kDl, list);
        wr<uint32_t>(rdram, kSheetListCalled, 1u);
    }
    w.call(ctx, func_800784AC, frame_entry(rdram, sh, frame), w.holder,
           static_cast<uint32_t>(rd<uint8_t>(rdram, sh + sheet::kFormat)),
           static_cast<uint32_t>(rd<uint8_t>(rdram, sh + sheet::kSize)), x, y, sx, sy);
    w.store();
}

GAME_FUNC(0x800784AC, 0xD8) {
    Frame f(rdram, ctx);
    uint32_t entry = f.arg_u32(0);
    uint32_t parts = rd<uint8_t>(rdram, entry + sheet::kPartCount);
    uint32_t array = rd<uint32_t>(rdram, entry + sheet::kPartArray);
    uint32_t args[7];
    for (int i = 0; i < 7; i++) args[i] = f.arg_u32(1 + i);
    for (uint32_t k = 0; k < parts; k++) {
        f.call<func_80078184>(array + sheet::kPartSize * k, args[0], args[1], args[2], args[3],
                    args[4], args[5], args[6]);
    }
}

GAME_FUNC(0x80078184, 0xC0) {
    Frame f(rdram, ctx);
    uint32_t part = f.arg_u32(0), holder = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    int32_t x = static_cast<int32_t>(f.arg_u32(4)), y = static_cast<int32_t>(f.arg_u32(5));
    float sx = f.arg_word_f(6), sy = f.arg_word_f(7);
    float px = static_cast<float>(rd<int8_t>(rdram, part + sheet::kOffsetX)) * sx + static_cast<float>(x);
    float py = static_cast<float>(rd<int8_t>(rdram, part + sheet::kOffsetY)) * sy + static_cast<float>(y);
    f.call<func_8007A700>(holder, rd<uint32_t>(rdram, part + sheet::kTexture), fmt, siz,
                static_cast<uint32_t>(rd<uint8_t>(rdram, part + sheet::kWidth)),
                static_cast<uint32_t>(rd<uint8_t>(rdram, part + sheet::kHeight)), zadove_float_to_bits(px),
                zadove_float_to_bits(py), zadove_float_to_bits(sx), zadove_float_to_bits(sy));
}

GAME_FUNC(0x80078040, 0xB0) {
    Frame f(rdram, ctx);
    using namespace matrix_rec;
    uint32_t rec = f.arg_u32(0);
    clear_record(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec, kKind);
    wr<uint32_t>(rdram, rec + 4, kDraw);
    wr<uint8_t>(rdram, rec + kFlags, kFlagOwnList);
    wr<uint32_t>(rdram, rec + kSheet, f.arg_u32(1));
    wr<uint32_t>(rdram, rec + kMtx, f.arg_u32(2));
    wr<uint32_t>(rdram, rec + kPrim, kWhite);
    wr<uint32_t>(rdram, rec + kEnv, kDefaultEnv);
}

GAME_FUNC(0x80077F30, 0x110) {
    Frame f(rdram, ctx);
    using namespace matrix_rec;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t sh = rd<uint32_t>(rdram, rec + kSheet);
    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateSecond, w.holder, rd<uint16_t>(rdram, sh + sheet::kMode),
                rd<uint8_t>(rdram, rec + kRenderEntry));
    w.call_addr(ctx, neighbour::kPaletteLoad, w.holder, rd<uint8_t>(rdram, sh + sheet::kFormat),
                rd<uint8_t>(rdram, sh + sheet::kSize), rd<uint32_t>(rdram, sh + sheet::kPalette));
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    if (list != 0) w.put(gbi::kDl, list);
    w.put(gbi::kMtxLoadModelview, rd<uint32_t>(rdram, rec + kMtx));
    w.call(ctx, func_8007812C, sh, w.holder, static_cast<uint32_t>(rd<uint8_t>(rdram, rec + kFrame)), list);
    w.store();
}

GAME_FUNC(0x8007812C, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_800786D4>(f.arg_u32(0), f.arg_u32(1),
                f.arg_u32(2), f.arg_u32(3));
}

GAME_FUNC(0x800786D4, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t sh = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t frame = f.arg_u32(2), list = f.arg_u32(3);
    if (list != 0) {
        w.put(gbi::kDl, list);
        wr<uint32_t>(rdram, kSheetListCalled, 1u);
    }
    w.call(ctx, func_80078584, frame_entry(rdram, sh, frame), w.holder,
           static_cast<uint32_t>(rd<uint8_t>(rdram, sh + sheet::kFormat)),
           static_cast<uint32_t>(rd<uint8_t>(rdram, sh + sheet::kSize)));
    w.store();
}

GAME_FUNC(0x80078584, 0x98) {
    Frame f(rdram, ctx);
    uint32_t entry = f.arg_u32(0), holder = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2), siz = f.arg_u32(3);
    uint32_t parts = rd<uint8_t>(rdram, entry + sheet::kPartCount);
    uint32_t array = rd<uint32_t>(rdram, entry + sheet::kPartArray);
    for (uint32_t k = 0; k < parts; k++) {
        f.call<func_80078244>(array + sheet::kPartSize * k, holder, fmt, siz);
    }
}

GAME_FUNC(0x80078244, 0x88) {
    Frame f(rdram, ctx);
    uint32_t part = f.arg_u32(0), holder = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    uint32_t width = rd<uint8_t>(rdram, part + sheet::kWidth), height = rd<uint8_t>(rdram, part + sheet::kHeight);
    int32_t x = rd<int8_t>(rdram, part + sheet::kOffsetX) - static_cast<int32_t>(width >> 1);
    int32_t y = rd<int8_t>(rdram, part + sheet::kOffsetY) - static_cast<int32_t>(height >> 1);
    f.call<func_8007E200>(holder, rd<uint32_t>(rdram, part + sheet::kTexture), fmt,
                     siz, width, height, x, y);
}

GAME_FUNC(0x8007814C, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80078760>(f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80078760, 0x90) {
    Frame f(rdram, ctx);
    uint32_t sh = f.arg_u32(0);
    uint32_t delta = sh - f.arg_u32(1);
    uint32_t old_frames = rd<uint32_t>(rdram, sh + sheet::kFrames);
    add_to_word(rdram, sh + sheet::kExtra, delta);
    add_to_word(rdram, sh + sheet::kPalette, delta);
    add_to_word(rdram, sh + sheet::kFrames, delta);
    uint32_t new_frames = rd<uint32_t>(rdram, sh + sheet::kFrames);
    uint32_t frames = rd<uint8_t>(rdram, sh + sheet::kFrameCount);
    for (uint32_t i = 0; i < frames; i++) {
        f.call<func_80078444>(new_frames + sheet::kFrameEntrySize * i,
                    old_frames + sheet::kFrameEntrySize * i);
    }
}

GAME_FUNC(0x80078444, 0x68) {
    Frame f(rdram, ctx);
    uint32_t entry = f.arg_u32(0), old_entry = f.arg_u32(1);
    uint32_t old_parts = rd<uint32_t>(rdram, entry + sheet::kPartArray);
    add_to_word(rdram, entry + sheet::kPartArray, entry - old_entry);
    uint32_t new_parts = rd<uint32_t>(rdram, entry + sheet::kPartArray);
    uint32_t parts = rd<uint8_t>(rdram, entry + sheet::kPartCount);
    for (uint32_t k = 0; k < parts; k++) {
        f.call<func_8007816C>(new_parts + sheet::kPartSize * k + sheet::kTexture,
                    old_parts + sheet::kPartSize * k + sheet::kTexture);
    }
}

GAME_FUNC(0x8007816C, 0x18) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0);
    add_to_word(rdram, addr, addr - f.arg_u32(1));
}

GAME_FUNC(0x800782CC, 0x178) {
    Frame f(rdram, ctx);
    uint32_t part = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    uint32_t width = rd<uint8_t>(rdram, part + sheet::kWidth), height = rd<uint8_t>(rdram, part + sheet::kHeight);
    w.call_addr(ctx, neighbour::kTextureLoad, w.holder, rd<uint32_t>(rdram, part + sheet::kTexture), fmt, siz, width,
                height, 0u);
    uint32_t v = take_scratch(rdram, kQuadVertexBytes);
    const int16_t s[4] = {0, static_cast<int16_t>(width << 5), static_cast<int16_t>(width << 5), 0};
    const int16_t t[4] = {0, 0, static_cast<int16_t>(height << 5), static_cast<int16_t>(height << 5)};
    for (uint32_t c = 0; c < 4; c++) {
        uint32_t vtx = v + 16 * c;
        wr<int16_t>(rdram, vtx + 0, rd<int8_t>(rdram, part + sheet::kCorners + 2 * c));
        wr<int16_t>(rdram, vtx + 2, rd<int8_t>(rdram, part + sheet::kCorners + 2 * c + 1));
        wr<int16_t>(rdram, vtx + 4, 0);
        wr<int16_t>(rdram, vtx + 8, s[c]);
        wr<int16_t>(rdram, vtx + 10, t[c]);
    }
    w.put(gbi::kVtx4, v);
    w.put(gbi::kTri2 | kTri2Indices0, kTri2Indices1);
    w.store();
}

