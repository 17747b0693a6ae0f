// Object draw records: per-object dispatch by draw type with culling, the
// frame's draw-entry array, the fill routines of draw types 1, 2, 3, 4 and 6
// with the matrix callback of type 2, and the matrix-slot and pool helpers.
#include "game/function.h"
#include <initializer_list>

#include "boot/math_library.h"
#include "camera/camera_view.h"
#include "gfx/object_draw_records.h"
#include "game/fault.h"
#include "game/sections.h"
#include "objects/object_utils.h"

using namespace game::draw_records;

namespace {

// GameObject fields.
constexpr uint32_t kId = 0x0C, kScreenX = 0x34, kScreenY = 0x38, kOffsetA = 0x48, kOffsetB = 0x54;
constexpr uint32_t kWorldPos = 0x84, kAngles = 0x90, kScale = 0x9C, kFrameIndex = 0x138, kSize = 0x13C;
constexpr uint32_t kFrameNumber = 0x144, kDrawType = 0x164, kHidden = 0x165, kGfx = 0x16C;
// ObjGfx fields.
constexpr uint32_t kFrameFlags = 0x00, kMode = 0x0C, kColour1 = 0x0D, kColour2 = 0x11, kAdjFactors = 0x18;
constexpr uint32_t kAdjust = 0x20, kCulled = 0x25, kCullW = 0x26, kCullH = 0x28, kSlot = 0x2C;
constexpr uint32_t kWordA = 0x30, kWordB = 0x34, kWordC = 0x38, kExtra = 0x44;
constexpr uint32_t kCullClass = 1;  // ObjId top bits 01: culled against the screen

// DrawCallNode.
constexpr uint8_t kCallKind = 9;
constexpr uint32_t kNodeRoutine = 0x8, kNodeArg = 0xC, kNodeFlags = 0x10;
constexpr uint32_t kType2Node = 0x40;
constexpr uint32_t kG_MTX_LOAD = 0x01020040;
constexpr uint32_t kAdjustPair1 = 0x800A6430, kAdjustPair3 = 0x800A6438;

uint32_t current_array(uint8_t* rdram, int type) {
    return rd<uint32_t>(rdram, kGameGlobals + kCurrentArrays + 4 * static_cast<uint32_t>(type));
}

// The fill routines' common start: the record of the object's slot, or 0.
uint32_t record_of(uint8_t* rdram, uint32_t o, int type) {
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    int32_t slot = rd<int32_t>(rdram, g + kSlot);
    if (slot == -1) return 0;
    uint32_t r = current_array(rdram, type) + kRecordSize[type] * static_cast<uint32_t>(slot);
    if (rd<uint8_t>(rdram, o + kHidden) == 1) return 0;
    return r;
}

uint32_t frame_flags(uint8_t* rdram, uint32_t o) {
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    return rd<uint32_t>(rdram, rd<uint32_t>(rdram, g + kFrameFlags) + 4 * rd<uint32_t>(rdram, o + kFrameIndex));
}

uint32_t bits(float f) { return zadove_float_to_bits(f); }

// M = translation to the camera-relative position of the object.
void translate_to_object(uint8_t* rdram, zadove_context* ctx, uint32_t m, uint32_t p, uint32_t o) {
    game::call<func_80058CC0>(rdram, ctx, p, o + kWorldPos);
    game::call<func_80066468>(rdram, ctx, m, rd<uint32_t>(rdram, p), rd<uint32_t>(rdram, p + 4),
                bits(-rd<float>(rdram, p + 8)));
}

// The matrix of draw types 1 and 3, converted into the slot `dest`.
void sprite_matrix(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t dest, uint32_t pair_init) {
    ZadoveStackFrame frame(ctx, 64 + 16 + 8);
    uint32_t m = frame.addr(0), p = frame.addr(64), pair = frame.addr(80);
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    translate_to_object(rdram, ctx, m, p, o);
    uint32_t ff = frame_flags(rdram, o);
    game::call_addr(rdram, ctx, kObjectTransform, m, ff & 1, (ff >> 1) & 1, o + kAngles, o + kOffsetA, o + kOffsetB);
    float sx = rd<float>(rdram, o + kScale), sy = rd<float>(rdram, o + kScale + 4);
    uint32_t adjust = rd<uint32_t>(rdram, g + kAdjust);
    if (adjust != 0) {
        wr<uint32_t>(rdram, pair, rd<uint32_t>(rdram, pair_init));
        wr<uint32_t>(rdram, pair + 4, rd<uint32_t>(rdram, pair_init + 4));
        game::call_addr(rdram, ctx, adjust, pair, o + kSize, g + kAdjFactors);
        game::call<func_80080798>(rdram, ctx, m, rd<uint32_t>(rdram, pair), rd<uint32_t>(rdram, pair + 4));
        sx *= rd<float>(rdram, g + kAdjFactors);
        sy *= rd<float>(rdram, g + kAdjFactors + 4);
        wr<uint32_t>(rdram, g + kAdjust, 0);
    }
    if (sx != 1.0f || sy != 1.0f) game::call<func_80080440>(rdram, ctx, m, bits(sx), bits(sy));
    game::call<MtxConv_F2L>(rdram, ctx, dest, m);
}

void fill_node(uint8_t* rdram, uint32_t r, uint32_t g, uint16_t flags) {
    wr<uint8_t>(rdram, r, kCallKind);
    wr<uint32_t>(rdram, r + kNodeRoutine, rd<uint32_t>(rdram, g + kWordA));
    wr<uint32_t>(rdram, r + kNodeArg, rd<uint32_t>(rdram, g + kWordB));
    wr<uint16_t>(rdram, r + kNodeFlags, flags);
}

}  // namespace

// func_8005D8C0: the next 64-byte matrix slot.
GAME_FUNC(0x8005D8C0, 0x5C) {
    Frame f(rdram, ctx);
    int32_t i = rd<int32_t>(rdram, kSlotIndex);
    if (i > kLastSlot) {
        f.hung_up(kSlotFile, kSlotLine);
        f.ret(0);
        return;
    }
    wr<int32_t>(rdram, kSlotIndex, i + 1);
    f.ret((int32_t)(kSlotPool + kSlotSize * static_cast<uint32_t>(i)));
}

// func_8005DAE4(globals): the record arrays of the current parity.
GAME_FUNC(0x8005DAE4, 0x50) {
    Frame f(rdram, ctx);
    uint32_t gg = f.arg_u32(0);
    uint32_t which = rd<uint8_t>(rdram, gg + kParity) != 0 ? kPoolArray1 : kPoolArray0;
    for (uint32_t t = 0; t < kPoolTypes; t++)
        wr<uint32_t>(rdram, gg + kCurrentArrays + 4 * t, rd<uint32_t>(rdram, kPools + kPoolSize * t + which));
}

// func_8005DB34(globals): the parity from the frame counter's byte.
GAME_FUNC(0x8005DB34, 0x44) {
    Frame f(rdram, ctx);
    uint32_t gg = f.arg_u32(0);
    uint8_t p = rd<uint8_t>(rdram, kGameGlobals + kParity);
    wr<uint8_t>(rdram, gg + kParity, (p & ~1u) != 0 ? 0 : p);
    f.call<func_8005DAE4>(gg);
}

// func_8005DA78 / func_8005DAA4(object): gives the object's pool slot back.
GAME_FUNC(0x8005DA78, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), g = rd<uint32_t>(rdram, o + kGfx);
    uint32_t flags = rd<uint32_t>(rdram, kPools + kPoolSize * rd<uint8_t>(rdram, o + kDrawType) + 4);
    wr<uint8_t>(rdram, flags + static_cast<uint32_t>(rd<int32_t>(rdram, g + kSlot)), 0);
    wr<int32_t>(rdram, g + kSlot, -1);
}
GAME_FUNC(0x8005DAA4, 0x40) { func_8005DA78(rdram, ctx); }

// func_8005E2E8(record, mode): the blend value of the mode.
GAME_FUNC(0x8005E2E8, 0x24) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0), mode = f.arg_u32(1);
    wr<uint32_t>(rdram, r + 0x14, 0);
    wr<uint8_t>(rdram, r + 0x18, static_cast<uint8_t>(rd<uint32_t>(rdram, kModeTable + 4 * mode)));
}

// func_8005E30C(object): draw type 1, a sprite with its own matrix.
GAME_FUNC(0x8005E30C, 0x28C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 1);
    if (r == 0) {
        f.ret(0);
        return;
    }
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    wr<uint8_t>(rdram, r + 9, static_cast<uint8_t>(rd<int16_t>(rdram, o + kFrameNumber)));
    wr<uint32_t>(rdram, r + 0xC, rd<uint32_t>(rdram, g + kWordA));
    uint8_t mode = rd<uint8_t>(rdram, g + kMode);
    f.call<func_8005E2E8>(r, mode);
    for (uint32_t i = 0; i < 4; i++) {
        wr<uint8_t>(rdram, r + 0x1C + i, rd<uint8_t>(rdram, g + kColour1 + i));
        wr<uint8_t>(rdram, r + 0x20 + i, mode == 0 ? 0 : rd<uint8_t>(rdram, g + kColour2 + i));
    }
    sprite_matrix(rdram, ctx, o, rd<uint32_t>(rdram, r + 0x10), kAdjustPair1);
    uint32_t extra = rd<uint32_t>(rdram, g + kExtra);
    if (extra != 0) {
        wr<uint32_t>(rdram, r + 0x14, extra);
        if (extra == kWorkBufferRoutine && rd<uint32_t>(rdram, kGameGlobals + kWorkBuffer) == 0)
            f.hung_up(kWorkFile, kWorkLine);
    }
    f.ret((int32_t)r);
}

// func_8005E598(node, graphics context): loads the object's matrix and
// calls its drawing routine.
GAME_FUNC(0x8005E598, 0x88) {
    Frame f(rdram, ctx);
    uint32_t n = f.arg_u32(0), gctx = f.arg_u32(1);
    uint32_t o = rd<uint32_t>(rdram, n + kNodeArg), g = rd<uint32_t>(rdram, o + kGfx);
    uint32_t m = (current_array(rdram, 2) + kRecordSize[2] * static_cast<uint32_t>(rd<int32_t>(rdram, g + kSlot))) &
                 0x1FFFFFFF;
    uint32_t list = rd<uint32_t>(rdram, gctx + 8);
    wr<uint32_t>(rdram, list, kG_MTX_LOAD);
    wr<uint32_t>(rdram, list + 4, m);
    wr<uint32_t>(rdram, gctx + 8, list + 8);
    f.call_addr(rd<uint32_t>(rdram, g + kWordB), gctx, o);
}

// func_8005E620(object): draw type 2, a full 3D transform and a call node.
GAME_FUNC(0x8005E620, 0x200) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 2);
    if (r == 0) {
        f.ret(0);
        return;
    }
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    ZadoveStackFrame frame(ctx, 64 + 16);
    uint32_t m = frame.addr(0), p = frame.addr(64);
    translate_to_object(rdram, ctx, m, p, o);
    uint32_t ff = frame_flags(rdram, o);
    f.call<func_80080440>(m, bits((ff & 1) ? -1.0f : 1.0f), bits((ff & 2) ? -1.0f : 1.0f));
    const uint32_t rows[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    for (uint32_t i = 0; i < 3; i++)
        f.call<func_800662B8>(m, rd<uint32_t>(rdram, o + kAngles + 4 * i), rows[i][0], rows[i][1]);
    f.call<func_80080C84>(m, rd<uint32_t>(rdram, o + kOffsetB), rd<uint32_t>(rdram, o + kOffsetB + 4),
                rd<uint32_t>(rdram, o + kOffsetB + 8));
    f.call<func_80080824>(m, rd<uint32_t>(rdram, o + kScale), rd<uint32_t>(rdram, o + kScale + 4),
                rd<uint32_t>(rdram, o + kScale + 8));
    f.call<MtxConv_F2L>(r, m);
    uint32_t n = r + kType2Node;
    wr<uint8_t>(rdram, n, kCallKind);
    wr<uint32_t>(rdram, n + kNodeRoutine, 0x8005E598);
    wr<uint32_t>(rdram, n + kNodeArg, o);
    wr<uint16_t>(rdram, n + kNodeFlags, rd<uint8_t>(rdram, g + kWordA));
    f.ret((int32_t)n);
}

// func_8005E884(object): draw type 3.
GAME_FUNC(0x8005E884, 0x1C8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 3);
    if (r == 0) {
        f.ret(0);
        return;
    }
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    wr<uint32_t>(rdram, r + 0x14, rd<uint32_t>(rdram, g + kWordB));
    wr<uint32_t>(rdram, r + 0x10, rd<uint32_t>(rdram, g + kWordC));
    sprite_matrix(rdram, ctx, o, rd<uint32_t>(rdram, r + 0x18), kAdjustPair3);
    f.ret((int32_t)r);
}

// func_8005EA4C(object): draw type 4, a call node whose address must lie in
// RDRAM.
GAME_FUNC(0x8005EA4C, 0xEC) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 4);
    if (r == 0) {
        f.ret(0);
        return;
    }
    if (r < 0x80000000u || r >= 0xA0000000u || r >= 0x80000000u + rd<uint32_t>(rdram, kMemorySize)) {
        f.hung_up(kRangeFile, kRangeLine);
        f.ret(0);
        return;
    }
    fill_node(rdram, r, rd<uint32_t>(rdram, o + kGfx), 0x88);
    f.ret((int32_t)r);
}

// func_8005EB38(object): draw type 6.
GAME_FUNC(0x8005EB38, 0x80) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 6);
    if (r == 0) {
        f.ret(0);
        return;
    }
    fill_node(rdram, r, rd<uint32_t>(rdram, o + kGfx), 2);
    f.ret((int32_t)r);
}

// func_8005EFE0(layer): no mode data yet.
GAME_FUNC(0x8005EFE0, 0x8) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0) + 0x19C, 0); }

// func_8005F700(object): the object's draw record, or 0.
GAME_FUNC(0x8005F700, 0xD8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o) != kMagicValue) {
        f.hung_up(kMagicFile, kMagicLine);
        f.ret(0);
        return;
    }
    uint8_t type = rd<uint8_t>(rdram, o + kDrawType);
    if (type == kDrawType7) {
        f.call_addr(rd<uint32_t>(rdram, kType7Routine), o);
        return;
    }
    uint32_t g = rd<uint32_t>(rdram, o + kGfx);
    if (g == 0) {
        f.ret(0);
        return;
    }
    uint8_t culled = 0;
    if ((rd<uint32_t>(rdram, o + kId) >> 30) == kCullClass) {
        bool on = f.call<func_800591EC>(rd<uint32_t>(rdram, o + kScreenX),
                              rd<uint32_t>(rdram, o + kScreenY), rd<int16_t>(rdram, g + kCullW),
                              rd<int16_t>(rdram, g + kCullH)) != 0;
        culled = on ? 0 : 1;
    }
    wr<uint8_t>(rdram, g + kCulled, culled);
    if (culled) {
        f.ret(0);
        return;
    }
    f.call_addr(rd<uint32_t>(rdram, kRoutineTable + 4 * type), o);
}

// func_8005F7D8(draw list): the frame's draw entries, one per live slot.
GAME_FUNC(0x8005F7D8, 0xCC) {
    Frame f(rdram, ctx);
    uint32_t list = f.arg_u32(0);
    int16_t n = rd<int16_t>(rdram, list + 6);
    uint32_t slots = rd<uint32_t>(rdram, list + 0x10);
    for (int32_t i = 0; i < n; i++) {
        uint32_t o = rd<uint32_t>(rdram, slots + 4 * static_cast<uint32_t>(i));
        uint32_t r = U32(f.call<func_8005F700>(o));
        uint32_t e = kEntries + 8 * static_cast<uint32_t>(i);
        wr<uint8_t>(rdram, e, r == 0 ? 0 : rd<uint8_t>(rdram, kKindTable + rd<uint8_t>(rdram, o + kDrawType)));
        wr<uint32_t>(rdram, e + 4, r);
    }
    wr<uint32_t>(rdram, kEntriesWord, kEntries);
    wr<int32_t>(rdram, kEntryCountWord, n);
}

// func_8005DB78(record array): the 2D draw records of draw type 0.
GAME_FUNC(0x8005DB78, 0x54) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    for (uint32_t i = 0; i < kType0Records; i++) f.call<func_80077E88>(a + kRecordSize[0] * i);
}

// func_8005E820(record array): the one record of draw type 3 with its slot.
GAME_FUNC(0x8005E820, 0x64) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t slot = U32(f.call<func_8005D8C0>());
    f.call<func_8007BE70>(r, slot, 0);
    f.call<func_8007FCF0>(rd<uint32_t>(rdram, r + 0x18));
}

// func_8005F8A4: sets up the record arrays of both parities.
GAME_FUNC(0x8005F8A4, 0x60) {
    Frame f(rdram, ctx);
    for (uint32_t which : {kPoolArray0, kPoolArray1}) {
        auto array = [&](uint32_t t) { return rd<uint32_t>(rdram, kPools + kPoolSize * t + which); };
        f.call<func_8005DB78>(array(0));
        f.call_addr(kSetUpType1, array(1));
        f.call<func_8005E820>(array(3));
        f.call<func_8005EFE0>(array(5));
    }
}

// func_8005F904(globals): reset of the pools.
GAME_FUNC(0x8005F904, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t gg = f.arg_u32(0);
    wr<uint8_t>(rdram, gg + kParity, 0);
    f.call_addr(kClearInUse);
    f.call<func_8005DAE4>(gg);
}

// func_8005F930(globals): build of the pools.
GAME_FUNC(0x8005F930, 0x30) {
    Frame f(rdram, ctx);
    uint32_t gg = f.arg_u32(0);
    wr<uint8_t>(rdram, gg + kParity, 0);
    f.call<func_8005DAE4>(gg);
    f.call<func_8005F8A4>();
    wr<uint8_t>(rdram, game::coll_camera::kChangeFlag, 1);
}

