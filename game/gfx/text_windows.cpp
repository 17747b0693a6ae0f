// Text windows and their glyph painting. A line is a run of codes below
// 0x1000 painted into a 16-row band; the code after its end is a wait
// count (0x2000 and up), the text end (0xFFFF) or the next line.
#include "game/function.h"
#include <algorithm>

#include "gfx/mesh_draw.h"
#include "gfx/text_windows.h"

namespace {

using namespace game::collision::text;
using game::collision::mesh::main_offset;

// Neighbours.
constexpr uint32_t kRomRead = 0x8006758C;  // (ram, segment address, size)
constexpr uint32_t kHeapBack = 0x80064DD0;
constexpr uint32_t kHeapFree = 0x80064E84;
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kFreeInstance = 0x80047090;
constexpr uint32_t kCreate = 0x8004613C;
constexpr uint32_t kDestroy = 0x800445A4;
constexpr uint32_t kMakeGfx = 0x80045730;
constexpr uint32_t kDropGfx = 0x80045414;
constexpr uint32_t kNewImageRecord = 0x8005AB3C;
constexpr uint32_t kFreeImageRecord = 0x8005AB10;
constexpr uint32_t kSetUpImage = 0x8005B8D4;

// Game data.
constexpr uint32_t kGlyphBanks[3] = {0x0319555C, 0x0319D560, 0x031A5564};
constexpr uint32_t kGlyphBytes = 128;
constexpr uint32_t kGlyphRow = 8;
constexpr int kGlyphRows = 16;
constexpr uint32_t kTextHeaders = 0x0360DA90;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kFixedStates = 0x800A62C8;
constexpr uint32_t kFollowStates = 0x800A62D8;
constexpr uint32_t kUniqueOpen = 0x800A62C0;
constexpr uint32_t kGfxWord = 0x800A62C4;
constexpr uint32_t kPendingWait = 0x800E8080;
constexpr uint32_t kChangeFlag = 0x800D8150;
constexpr uint32_t kOptionWord = 0x800F8E58;
constexpr uint32_t kPadWord = 0x800F7EA8;  // GameGlobals word +8
constexpr uint32_t kCameraWord = 0x800F8318;
constexpr uint32_t kCameraZOffset = 0x800B0C90;
constexpr uint32_t kFollowScale = 0x800B0C94;
constexpr uint32_t kRemoval = 0x80045BD8;
constexpr uint32_t kRelease = 0x8005CBE0;
constexpr uint16_t kUniqueKind = 0x4024;
constexpr uint32_t kNoInstance = 1023;
constexpr uint32_t kAltTextOffset = 177;

// GameObject fields.
constexpr uint32_t kMode = 0x18, kState = 0x20, kWord24 = 0x24, kRemovalRoutine = 0x2C, kFollows = 0x31;
constexpr uint32_t kLocalPos = 0x3C, kSavedPos = 0x84, kScaleVec = 0xB4;
constexpr uint32_t kF54 = 0x54, kF58 = 0x58, kF6C = 0x6C, kF70 = 0x70;
constexpr uint32_t kW = 0x13C, kH = 0x13E;
constexpr uint32_t kDrawType = 0x164, kShown = 0x165, kDesc = 0x168, kGfx = 0x16C, kParent = 0x180;
constexpr uint32_t kCountdown = 0x1E0, kWork = 0x1F4, kWorkRelease = 0x1F8;
constexpr uint32_t kDescImage = 0x80, kDescImageRecord = 0x84;
constexpr uint8_t kNoDisplay = 7;
constexpr int32_t kLineRows = 16;

uint32_t work_of(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, o + kWork); }
bool three_layer(uint8_t* rdram, uint32_t w) { return rd<uint32_t>(rdram, w + work::kThreeLayer) != 0; }
int layer_count(uint8_t* rdram, uint32_t w) { return three_layer(rdram, w) ? 3 : 1; }
uint32_t layer(uint8_t* rdram, uint32_t w, int k) { return rd<uint32_t>(rdram, w + work::kLayers + 4 * static_cast<uint32_t>(k)); }
int32_t stride_of(uint8_t* rdram, uint32_t o) { return rd<int16_t>(rdram, o + kW) / 2; }
uint16_t code_at(uint8_t* rdram, uint32_t w, int32_t i) {
    return rd<uint16_t>(rdram, rd<uint32_t>(rdram, w + work::kText) + 2 * static_cast<uint32_t>(i));
}
bool is_wait(uint16_t c) { return c >= kWaitBase && c != kTextEnd; }

void set_mode(uint8_t* rdram, uint32_t o, uint32_t table, uint32_t mode) {
    wr<uint8_t>(rdram, o + kMode, static_cast<uint8_t>(mode));
    wr<uint32_t>(rdram, o + kState, rd<uint32_t>(rdram, table + 4 * (mode & 0xFF)));
}

// Paints the line at the text index into every layer at the given row;
// r2 of the last paint is the line's code count.
int32_t paint_line(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t w, int32_t row) {
    const int32_t stride = stride_of(rdram, o);
    const uint32_t codes = rd<uint32_t>(rdram, w + work::kText) + 2 * rd<uint32_t>(rdram, w + work::kIndex);
    int32_t n = 0;
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        n = static_cast<int32_t>(game::call<func_8005C060>(rdram, ctx, layer(rdram, w, k) + static_cast<uint32_t>(row * stride),
                                             rd<uint32_t>(rdram, w + work::kWidths), codes, rd<int16_t>(rdram, o + kW), k));
    }
    return n;
}

void free_if(uint8_t* rdram, zadove_context* ctx, uint32_t b) {
    if (b != 0) game::call<func_80064E84>(rdram, ctx, b);
}

}  // namespace

GAME_FUNC(0x8005D110, 0x24) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kFixedStates, f.arg_u32(1) & 0xFF);
}

GAME_FUNC(0x8005D134, 0x2C) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), kFollowStates, f.arg_u32(1) & 0xFF);
}

GAME_FUNC(0x8005BE60, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8005D110>(f.arg_u32(0), 1);
}

GAME_FUNC(0x8005BE80, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t dst = rd<uint32_t>(rdram, f.arg_u32(0));
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    const uint32_t bank = f.arg_u32(2);
    if (bank > 2) return;
    f.call<func_8006758C>(dst, kGlyphBanks[bank] + kGlyphBytes * code, kGlyphBytes);
}

GAME_FUNC(0x8005BF50, 0x110) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0);
    const uint32_t scratch = f.arg_u32(1);
    const uint32_t code = f.arg_u32(2) & 0xFFFF;
    const int32_t stride = static_cast<int16_t>(f.arg_u32(3));
    // A glyph row has eight bytes; a wider count would read the next row.
    const int32_t n = std::min<int32_t>(static_cast<int16_t>(f.arg_u32(4)), kGlyphRow);
    const uint32_t bank = f.arg_u32(5);
    {
        ZadoveStackFrame frame(ctx, 0x18);
        const uint32_t word = frame.addr(0x10);
        wr<uint32_t>(rdram, word, scratch);
        f.call<func_8005BE80>(word, code, bank);
    }
    for (int32_t row = 0; row < kGlyphRows; row++) {
        for (int32_t i = 0; i < n; i++) {
            wr<uint8_t>(rdram, dst + static_cast<uint32_t>(row * stride + i), rd<uint8_t>(rdram, scratch + static_cast<uint32_t>(row) * kGlyphRow + static_cast<uint32_t>(i)));
        }
    }
}

// Glyphs that would run past the row are left out, so a long line cannot
// spill into the rows below or past the image.
GAME_FUNC(0x8005C060, 0x114) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0);
    const uint32_t widths = f.arg_u32(1);
    const uint32_t codes = f.arg_u32(2);
    const int32_t stride = static_cast<int16_t>(f.arg_u32(3)) / 2;
    const uint32_t bank = f.arg_u32(4);
    for (int32_t i = 0; i < kLineRows * stride; i++) wr<uint8_t>(rdram, dst + static_cast<uint32_t>(i), 0);
    ZadoveStackFrame frame(ctx, 0x20 + kGlyphBytes);
    const uint32_t scratch = frame.addr(0x20);
    int32_t x = 0, count = 0;
    for (;;) {
        const uint16_t c = rd<uint16_t>(rdram, codes + 2 * static_cast<uint32_t>(count));
        if (c >= kLineEnd) break;
        const int32_t n = rd<uint8_t>(rdram, widths + c);
        if (c != 0 && x + std::min<int32_t>(n, kGlyphRow) <= stride) {
            f.call<func_8005BF50>(dst + static_cast<uint32_t>(x), scratch, c, stride, n, bank);
        }
        x += n;
        count++;
    }
    f.ret(count);
}

GAME_FUNC(0x8005C174, 0x108) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t codes = f.arg_u32(1);
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    const uint32_t w = work_of(rdram, o);
    const uint32_t off = static_cast<uint32_t>(x + y * stride_of(rdram, o));
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        f.call<func_8005C060>(layer(rdram, w, k) + off, rd<uint32_t>(rdram, w + work::kWidths), codes,
                    rd<int16_t>(rdram, o + kW), k);
    }
}

GAME_FUNC(0x8005C27C, 0x138) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    const uint32_t w = work_of(rdram, o);
    const int32_t stride = stride_of(rdram, o);
    const uint32_t off = static_cast<uint32_t>(x + y * stride);
    const int32_t n = rd<uint8_t>(rdram, rd<uint32_t>(rdram, w + work::kWidths) + code);
    ZadoveStackFrame frame(ctx, 0x20 + kGlyphBytes);
    const uint32_t scratch = frame.addr(0x20);
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        f.call<func_8005BF50>(layer(rdram, w, k) + off, scratch, code, stride, n, k);
    }
    wr<uint8_t>(rdram, kChangeFlag, 1);
}

GAME_FUNC(0x8005C3B4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = rd<uint32_t>(rdram, kCameraWord);
    const float x = rd<float>(rdram, cam), y = rd<float>(rdram, cam + 4);
    const float z = rd<float>(rdram, cam + 8) + rd<float>(rdram, kCameraZOffset);
    for (uint32_t base : {kSavedPos, kLocalPos}) {
        wr<float>(rdram, o + base, x);
        wr<float>(rdram, o + base + 4, y);
        wr<float>(rdram, o + base + 8, z);
    }
    for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, o + kScaleVec + i, rd<uint32_t>(rdram, kFollowScale + i));
}

GAME_FUNC(0x8005C420, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0);
    const int32_t len = f.arg_s32(1), rows = f.arg_s32(2);
    for (int32_t r = 1; r < rows; r++) {
        for (int32_t i = 0; i < len; i++) {
            const uint32_t at = img + static_cast<uint32_t>(r * len + i);
            wr<uint8_t>(rdram, at - static_cast<uint32_t>(len), rd<uint8_t>(rdram, at));
        }
    }
}

GAME_FUNC(0x8005C4CC, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    if (!three_layer(rdram, w)) return;
    int32_t frame = rd<int32_t>(rdram, w + work::kFrame) + 1;
    int32_t total = rd<int32_t>(rdram, w + work::kTotal) + 1;
    int32_t shown = rd<int32_t>(rdram, w + work::kShownLayer);
    if (frame > 8) {
        frame = 0;
        shown = shown >= 2 ? 0 : shown + 1;
    }
    if (total > 54) shown = frame = total = 0;
    wr<int32_t>(rdram, w + work::kFrame, frame);
    wr<int32_t>(rdram, w + work::kTotal, total);
    wr<int32_t>(rdram, w + work::kShownLayer, shown);
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, o + kDesc) + kDescImage, layer(rdram, w, shown));
}

GAME_FUNC(0x8005C9F4, 0x1EC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    const int32_t lines = (rd<int16_t>(rdram, o + kH) + 16) / 16;
    wr<uint16_t>(rdram, w + work::kWait, 1);
    wr<int32_t>(rdram, o + kCountdown, 16);
    for (int32_t i = 0; i < lines; i++) {
        const int32_t n = paint_line(rdram, ctx, o, w, kLineRows * i);
        int32_t idx = rd<int32_t>(rdram, w + work::kIndex) + n + 1;
        const uint16_t next = code_at(rdram, w, idx);
        if (next == kTextEnd) {
            wr<int32_t>(rdram, w + work::kIndex, idx);
            wr<int32_t>(rdram, o + kCountdown, 0);
            return;
        }
        if (is_wait(next)) {
            wr<uint16_t>(rdram, w + work::kWait, static_cast<uint16_t>(next - kWaitBase));
            idx++;
        }
        wr<int32_t>(rdram, w + work::kIndex, idx);
    }
}

GAME_FUNC(0x8005C594, 0x2BC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    f.call<func_8005C4CC>(o);
    if (rd<uint16_t>(rdram, w + work::kWait) == 0 && code_at(rdram, w, rd<int32_t>(rdram, w + work::kIndex)) == kTextEnd) {
        f.call<func_8005D110>(o, 2);
        return;
    }
    const int32_t h = rd<int16_t>(rdram, o + kH);
    for (int k = 0; k < layer_count(rdram, w); k++) {
        f.call<func_8005C420>(layer(rdram, w, k), stride_of(rdram, o), h + 16);
    }
    const int32_t was = rd<int32_t>(rdram, o + kCountdown);
    wr<int32_t>(rdram, o + kCountdown, was - 1);
    if (was >= 2) return;
    int32_t idx = rd<int32_t>(rdram, w + work::kIndex);
    if (code_at(rdram, w, idx) != kTextEnd) {
        wr<int32_t>(rdram, o + kCountdown, 16);
        idx += paint_line(rdram, ctx, o, w, h) + 1;
    }
    wr<uint16_t>(rdram, w + work::kWait, static_cast<uint16_t>(rd<uint16_t>(rdram, w + work::kWait) - 1));
    const uint16_t next = code_at(rdram, w, idx);
    if (is_wait(next)) {
        wr<uint16_t>(rdram, kPendingWait, static_cast<uint16_t>(next - kWaitBase));
        idx++;
    } else if (next == kTextEnd) {
        wr<uint16_t>(rdram, kPendingWait, 0);
    }
    wr<int32_t>(rdram, w + work::kIndex, idx);
    if (rd<uint16_t>(rdram, w + work::kWait) == 0) {
        wr<uint16_t>(rdram, w + work::kWait, rd<uint16_t>(rdram, kPendingWait));
        wr<uint16_t>(rdram, kPendingWait, 0);
        if (code_at(rdram, w, idx) == kTextEnd) {
            wr<int32_t>(rdram, o + kCountdown, 0);
        } else {
            f.call<func_8005D110>(o, 2);
        }
    }
}

GAME_FUNC(0x8005C884, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005C4CC>(o);
    const uint32_t pad = rd<uint32_t>(rdram, kPadWord);
    if ((rd<uint16_t>(rdram, pad + 0xC) & 0xC000) != 0 && rd<int32_t>(rdram, o + kCountdown) != 0) {
        f.call<func_8005D110>(o, 3);
    }
}

GAME_FUNC(0x8005C910, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005C4CC>(o);
    const uint32_t p = rd<uint32_t>(rdram, o + kParent);
    if (p == 0 || (rd<uint8_t>(rdram, p + kDrawType) != kNoDisplay && rd<uint8_t>(rdram, p + kShown) != 1)) {
        wr<uint8_t>(rdram, o + kShown, 0);
    }
    f.call<func_8005D110>(o, rd<uint8_t>(rdram, o + kMode));
}

GAME_FUNC(0x8005C8E4, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005C3B4>(o);
    f.call<func_8005D134>(o, rd<uint8_t>(rdram, o + kMode));
}

GAME_FUNC(0x8005C850, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005C3B4>(o);
    f.call<func_8005C594>(o);
    f.call<func_8005D134>(o, rd<uint8_t>(rdram, o + kMode));
}

GAME_FUNC(0x8005C974, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005C3B4>(o);
    f.call<func_8005C910>(o);
    f.call<func_8005D134>(o, rd<uint8_t>(rdram, o + kMode));
}

GAME_FUNC(0x8005C9A8, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + kGfx) != 0) f.call_addr(kDropGfx, o);
    wr<uint8_t>(rdram, o + kDrawType, kNoDisplay);
    wr<uint32_t>(rdram, o + kRemovalRoutine, kRemoval);
    wr<uint8_t>(rdram, kChangeFlag, 1);
}

GAME_FUNC(0x8005CBE0, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (w == 0) return;
    if (rd<uint16_t>(rdram, w + work::kKind) == kUniqueKind) wr<uint8_t>(rdram, kUniqueOpen, 0);
    free_if(rdram, ctx, rd<uint32_t>(rdram, w + work::kText));
    for (int k = 0; k < layer_count(rdram, w); k++) free_if(rdram, ctx, layer(rdram, w, k));
    f.call_addr(kFreeImageRecord, rd<uint32_t>(rdram, w + work::kImage));
}

GAME_FUNC(0x8005CC90, 0x22C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t w = work_of(rdram, o);
    wr<uint32_t>(rdram, w + work::kWidths, kWidthTable);
    uint32_t rom = 0, size = 0;
    int16_t width = 0, height = 0;
    {
        ZadoveStackFrame frame(ctx, 0x30);
        const uint32_t header = (frame.addr(0x10) + 7) & ~7u;
        f.call<func_8006758C>(header, kTextHeaders + kHeaderSize * id, kHeaderSize);
        rom = rd<uint32_t>(rdram, header);
        size = rd<uint16_t>(rdram, header + 4);
        width = rd<int16_t>(rdram, header + 6);
        height = rd<int16_t>(rdram, header + 8);
    }
    const uint32_t text = U32(f.call<func_80064DD0>(size));
    if (text == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, w + work::kText, text);
    f.call<func_8006758C>(text, rom, size);
    wr<int16_t>(rdram, o + kW, width);
    wr<int16_t>(rdram, o + kH, height);
    const int32_t bytes = (height + 16) * (width / 2);
    for (int k = 0; k < layer_count(rdram, w); k++) {
        const uint32_t img = U32(f.call<func_80064DD0>(bytes));
        if (img == 0) {
            f.ret(0);
            return;
        }
        f.call<func_80065728>(img, bytes, 0);
        wr<uint32_t>(rdram, w + work::kLayers + 4 * static_cast<uint32_t>(k), img);
    }
    const uint32_t desc = rd<uint32_t>(rdram, o + kDesc);
    wr<uint32_t>(rdram, desc + kDescImage, layer(rdram, w, 0));
    f.call<func_8005C9F4>(o);
    const uint32_t rec = U32(f.call_addr(kNewImageRecord));
    wr<uint32_t>(rdram, desc + kDescImageRecord, rec);
    wr<uint32_t>(rdram, w + work::kImage, rec);
    if (rec == 0) {
        f.ret(0);
        return;
    }
    wr<int32_t>(rdram, w + work::kShownLayer, 0);
    wr<int32_t>(rdram, w + work::kFrame, 0);
    wr<int32_t>(rdram, w + work::kTotal, 0);
    f.call_addr(kSetUpImage, rec, 1, static_cast<uint32_t>(bytes) & 0xFFFF, layer(rdram, w, 0), 0,
                     width, height, 0);
    f.ret(1);
}

GAME_FUNC(0x8005CEBC, 0x1BC) {
    Frame f(rdram, ctx);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(0));
    uint32_t id = f.arg_u32(1);
    const uint32_t a2 = f.arg_u32(2), a3 = f.arg_u32(3), s4 = f.arg_u32(4);
    const uint32_t three = f.arg_u32(5);
    f.ret(0);
    if (kind == kUniqueKind && rd<uint8_t>(rdram, kUniqueOpen) != 0) return;
    if (((rd<uint32_t>(rdram, kOptionWord) >> 26) & 3) == 1) id += kAltTextOffset;
    const uint32_t inst = U32(f.call<func_80047090>(kind));
    if (inst == kNoInstance) {
        f.ret(0);
        return;
    }
    const uint32_t o = U32(f.call<func_8004613C>(static_cast<uint32_t>(kind) << 16 | 0x2000 | inst, a2, a3, s4));
    if (o == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, o + kWorkRelease, kRelease);
    const uint32_t w = U32(f.call<func_80064DD0>(work::kSize));
    wr<uint32_t>(rdram, o + kWork, w);
    if (w == 0) {
        f.call<func_800445A4>(o);
        f.ret(0);
        return;
    }
    for (uint32_t i = 0; i < work::kSize; i += 4) wr<uint32_t>(rdram, w + i, 0);
    wr<uint32_t>(rdram, w + work::kThreeLayer, three);
    wr<uint32_t>(rdram, w + work::kTextId, id);
    wr<int32_t>(rdram, w + work::kMinusOne, -1);
    wr<int32_t>(rdram, w + work::kIndex, 0);
    wr<uint8_t>(rdram, o + kDrawType, 0);
    if (f.call<func_8005CC90>(o, id) == 0 || f.call_addr(kMakeGfx, o) == 0) {
        f.call<func_800445A4>(o);
        f.ret(0);
        return;
    }
    wr<uint8_t>(rdram, o + kShown, 1);
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, o + kGfx), kGfxWord);
    f.call<func_8005D110>(o, 1);
    wr<uint32_t>(rdram, o + kWord24, 0);
    wr<uint8_t>(rdram, kChangeFlag, 1);
    wr<uint16_t>(rdram, w + work::kKind, kind);
    if (kind == kUniqueKind) wr<uint8_t>(rdram, kUniqueOpen, 1);
    f.ret(static_cast<int32_t>(o));
}

GAME_FUNC(0x8005D078, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t kind = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t f54 = f.arg_u32(2), f58 = f.arg_u32(3);
    const float k1 = zadove_bits_to_float(f.arg_u32(4)), k2 = zadove_bits_to_float(f.arg_u32(5));
    const uint32_t o = U32(f.call<func_8005CEBC>(kind, id, 0, zadove_float_to_bits(74.0f),
                                       zadove_float_to_bits(-896.0f), 0));
    if (o == 0) {
        f.ret(0);
        return;
    }
    f.call<func_8005D134>(o, 1);
    wr<uint32_t>(rdram, o + kF54, f54);
    wr<uint32_t>(rdram, o + kF58, f58);
    wr<float>(rdram, o + kF6C, rd<float>(rdram, o + kF6C) * k1);
    wr<float>(rdram, o + kF70, rd<float>(rdram, o + kF70) * k2);
    wr<uint8_t>(rdram, o + kFollows, 1);
    f.ret(static_cast<int32_t>(o));
}

