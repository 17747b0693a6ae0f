// The per-stage screen draw state: the player overlay (its level, outline and
// render state), the overlay mode taken from the stage, the capacity test and
// the three registration slots keyed by kind code.
#include "game/function.h"
#include "boot/main_loop.h"
#include "camera/camera_view.h"
#include "game/sections.h"
#include "objects/objects.h"

using namespace game::coll_camera;
using namespace game::coll_camera::draw_state;

namespace {

constexpr uint32_t kEmptyHook = 0x80052CA0;  // does nothing; called first at reset
// Object neighbours, called at their console addresses.
constexpr uint32_t kPlayerExists = 0x8004700C, kPlayer = 0x80047058, kMirrorFlag = 0x80049018;
constexpr uint32_t kOverlayRoutineAddr = 0x80058924;

constexpr uint32_t kObjGfx = 0x16C, kGfxBuffer = 0x38;
constexpr uint32_t kScaleX = 0x6C, kScaleY = 0x70;
constexpr uint32_t kKey = 0x0C;  // u16: kind code of a registered record
constexpr uint32_t kStageOverlayBit = 0x20000000;
constexpr uint8_t kModeLevels[3] = {255, 50, 70};

// Vertex layout of the overlay geometry.
constexpr uint32_t kVtxSize = 16, kVtxX = 0, kVtxY = 2, kVtxColour = 12;

// The render state block written at the start of the player's buffer.
constexpr uint32_t kRenderState[7][2] = {
    {0xE7000000, 0x00000000},  // pipe sync
    {0xB6000000, 0x001F3205},  // clear geometry mode
    {0xBA000018, 0x0008AC00},  // other mode high
    {0xB9000003, 0x0F0A7008},  // other mode low: alpha compare, depth source
    {0xB900031D, 0x0F0A7008},  // other mode low: render mode
    {0xFC127E24, 0xFFFFF3F9},  // combine: texel times shade
    {0xB7000000, 0x00000204},  // set geometry mode: shade, smooth
};

// GameGlobals words of the capacity test.
constexpr uint32_t kCapacityOff = 0x800F8B88, kCapacityMode = 0x800F7EA2;
constexpr uint32_t kCapacityFlags = 0x800F8DF4, kCapacityFlags2 = 0x800F8E58;

uint32_t state(uint8_t* rdram) { return rd<uint32_t>(rdram, kPtr); }

uint32_t player_buffer(uint8_t* rdram, zadove_context* ctx, uint32_t& player) {
    player = U32(game::call_addr(rdram, ctx, kPlayer));
    return rd<uint32_t>(rdram, rd<uint32_t>(rdram, player + kObjGfx) + kGfxBuffer);
}

}  // namespace

GAME_FUNC(0x800582CC, 0xC) {
    Frame f(rdram, ctx);
    f.ret((int32_t)kColours); }
GAME_FUNC(0x800582D8, 0xC) {
    Frame f(rdram, ctx);
    f.ret((int32_t)kSpareColour); }

// func_800582E4: overlay phase 0, the level and the scaled outline.
GAME_FUNC(0x800582E4, 0x4BC) {
    Frame f(rdram, ctx);
    if (f.call_addr(kPlayerExists) == 0) return;
    for (uint32_t i = 0; i < 3; i++) wr<uint8_t>(rdram, kSpareColour + i, rd<uint8_t>(rdram, kColours + i));
    uint32_t s = state(rdram);
    uint8_t level = rd<uint8_t>(rdram, s + kOverlayLevel);
    for (uint32_t i = 0; i < 3 * kOverlayVertices; i++) wr<uint8_t>(rdram, kColours + i, level);
    uint32_t player;
    uint32_t vtx = player_buffer(rdram, ctx, player) + kVertexOffset;
    bool mirrored = f.call<func_80049018>(player) == 1;
    float sx = rd<float>(rdram, player + kScaleX), sy = rd<float>(rdram, player + kScaleY);
    for (uint32_t i = 0; i < kOverlayVertices; i++) {
        float x = static_cast<float>(rd<int16_t>(rdram, vtx + kVtxSize * i + kVtxX)) * sx;
        float y = static_cast<float>(rd<int16_t>(rdram, vtx + kVtxSize * i + kVtxY)) * sy;
        wr<float>(rdram, s + kOverlayX + 4 * i, mirrored ? x : -x);
        wr<float>(rdram, s + kOverlayY + 4 * i, y);
    }
}

// func_800587A0: overlay phase 1, the render state and the vertex colours.
GAME_FUNC(0x800587A0, 0x184) {
    Frame f(rdram, ctx);
    if (f.call_addr(kPlayerExists) == 0) return;
    uint32_t player;
    uint32_t buf = player_buffer(rdram, ctx, player);
    for (uint32_t i = 0; i < 7; i++) {
        wr<uint32_t>(rdram, buf + 8 * i, kRenderState[i][0]);
        wr<uint32_t>(rdram, buf + 8 * i + 4, kRenderState[i][1]);
    }
    for (uint32_t i = 0; i < kOverlayVertices; i++)
        for (uint32_t c = 0; c < 3; c++)
            wr<uint8_t>(rdram, buf + kVertexOffset + kVtxSize * i + kVtxColour + c, rd<uint8_t>(rdram, kColours + 3 * i + c));
}

// func_80058924(phase): the overlay routine the phase runner calls.
GAME_FUNC(0x80058924, 0x34) {
    Frame f(rdram, ctx);
    zadove_call(rdram, ctx, f.arg_u32(0) == 0 ? func_800582E4 : func_800587A0);
}

GAME_FUNC(0x80058958, 0x14) {
    Frame f(rdram, ctx);
    uint32_t s = state(rdram);
    f.ret(rd<uint8_t>(rdram, s + kOverlayOn));
    ctx->r3 = (gpr)(int32_t)(s + kOverlayRoutine);
}

// func_8005896C: the overlay mode of the current stage.
GAME_FUNC(0x8005896C, 0xA8) {
    uint32_t s = state(rdram);
    uint32_t flags = rd<uint32_t>(rdram, rd<uint32_t>(rdram, kStagePtr) + stage::kFlags);
    if ((flags & kStageOverlayBit) == 0) {
        wr<uint32_t>(rdram, s + kOverlayRoutine, 0);
        wr<uint8_t>(rdram, s + kOverlayOn, 0);
        return;
    }
    uint32_t mode = (flags << 3) >> 30;
    if (mode < 3) wr<uint8_t>(rdram, s + kOverlayLevel, kModeLevels[mode]);
    wr<uint32_t>(rdram, s + kOverlayRoutine, kOverlayRoutineAddr);
    wr<uint8_t>(rdram, s + kOverlayOn, 1);
}

// func_80058A14: 1 while another item fits.
GAME_FUNC(0x80058A14, 0x104) {
    if (rd<uint32_t>(rdram, kCapacityOff) == 1) {
        game::ret(ctx, 0);
        return;
    }
    if (rd<uint8_t>(rdram, kCapacityMode) == 5) {
        game::ret(ctx, 1);
        return;
    }
    uint32_t f = rd<uint32_t>(rdram, kCapacityFlags), g = rd<uint32_t>(rdram, kCapacityFlags2);
    int32_t count = __builtin_popcount(f & 0xFF) + static_cast<int32_t>((f >> 14) & 7);
    int32_t limit = ((f & 0x80) != 0 || (g & (1u << 28)) != 0) ? 7 : 6;
    if ((f & 0x40) == 0 && (g & (1u << 29)) == 0) {
        game::ret(ctx, count < limit ? 1 : 0);
    } else {
        game::ret(ctx, count < limit + 1 ? 1 : 0);
    }
}

GAME_FUNC(0x80058B18, 0x2C) {
    uint32_t s = state(rdram);
    for (int i = 0; i < kSlotCount; i++) wr<uint32_t>(rdram, s + kSlots + 4 * i, 0);
}

// func_80058B44(key): the registered object of that kind code, or 0.
GAME_FUNC(0x80058B44, 0x54) {
    Frame f(rdram, ctx);
    uint16_t key = static_cast<uint16_t>(f.arg_u32(0));
    uint32_t s = state(rdram);
    for (int i = 0; i < kSlotCount; i++) {
        uint32_t o = rd<uint32_t>(rdram, s + kSlots + 4 * i);
        if (o != 0 && rd<uint16_t>(rdram, o + kKey) == key) {
            f.ret((int32_t)o);
            return;
        }
    }
    f.ret(0);
}

// func_80058B98(object): 1 when stored in a free slot, 0 on a duplicate key
// or a full table.
GAME_FUNC(0x80058B98, 0x78) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (f.call<func_80058B44>(rd<uint16_t>(rdram, o + kKey)) != 0) {
        f.ret(0);
        return;
    }
    uint32_t s = state(rdram);
    for (int i = 0; i < kSlotCount; i++) {
        if (rd<uint32_t>(rdram, s + kSlots + 4 * i) == 0) {
            wr<uint32_t>(rdram, s + kSlots + 4 * i, o);
            f.ret(1);
            return;
        }
    }
    f.ret(0);
}

// func_80058C10(key): frees the slot of that kind code.
GAME_FUNC(0x80058C10, 0x6C) {
    Frame f(rdram, ctx);
    uint32_t o = U32(f.call<func_80058B44>(static_cast<uint16_t>(f.arg_u32(0))));
    uint32_t s = state(rdram);
    if (o != 0) {
        for (int i = 0; i < kSlotCount; i++) {
            if (rd<uint32_t>(rdram, s + kSlots + 4 * i) == o) {
                wr<uint32_t>(rdram, s + kSlots + 4 * i, 0);
                f.ret(1);
                return;
            }
        }
    }
    f.ret(0);
}

// func_80058C7C: the state for a new stage.
GAME_FUNC(0x80058C7C, 0x44) {
    Frame f(rdram, ctx);
    f.call_addr(kEmptyHook);
    f.call<func_800581F0>();
    f.call<func_8005896C>();
    f.call<func_80058B18>();
}

