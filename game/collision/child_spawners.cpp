// Companion objects created next to an object, parking and resuming of a
// parent or of two linked objects, and fade-level display colours.
#include "game/function.h"
#include "gfx/mesh_draw.h"

namespace {

using namespace game::collision::mesh;

constexpr uint32_t kInstanceMask = 0x3FF;
constexpr uint16_t kClassMask = 0xFC00;
constexpr uint8_t kAttachOffset = 0;
constexpr uint8_t kAttachOwnCopy = 1;
constexpr uint32_t kAboveOffset = 0x800B0B50;  // f32 added to z of a child made above its parent
constexpr uint32_t kBelowOffset = 0x800B0B4C;  // f32 taken off z of an object made below
constexpr uint32_t kStageDescWord = 0x800F843C;
constexpr uint32_t kStageFlags = 0x10C;
constexpr uint32_t kFadeColourBits = 0x18000000;
constexpr uint32_t kIdleRoutine = 0x80056450;
constexpr uint32_t kLinkIdleRoutine = 0x80055464;
constexpr uint32_t kDefaultMotion = 0x800483B8;
// Work record of an object holding two links.
constexpr uint32_t kLinkA = 0xC, kLinkB = 0x10, kSavedA = 0x4, kSavedB = 0x8;
constexpr uint32_t kWorkWord18 = 0x18;

constexpr uint16_t kKindMarkerA = 0x404C, kKindMarkerB = 0x404E, kKindMarkerC = 0x405E;
constexpr uint16_t kKindOverlayChild = 0x405F;
constexpr uint16_t kKindModeChild = 0x44DA;
constexpr uint16_t kKindLink = 0x44E4;
constexpr uint16_t kKindAbove = 0x4007;
constexpr uint16_t kKindBelow = 0x4058;

// The common creation step: a free instance number goes into the low ten
// bits of the new object's id.
uint32_t create(uint8_t* rdram, zadove_context* ctx, uint32_t kind, uint32_t x, uint32_t y, uint32_t z) {
    const uint32_t n = U32(game::call<func_80047090>(rdram, ctx, kind));
    const uint32_t o = U32(game::call<func_8004613C>(rdram, ctx, kind << 16, x, y, z));
    if (o == 0) return 0;
    const uint16_t id = rd<uint16_t>(rdram, o + obj::kIdLow);
    wr<uint16_t>(rdram, o + obj::kIdLow, static_cast<uint16_t>((id & kClassMask) | (n & kInstanceMask)));
    return o;
}

uint32_t create_attached(uint8_t* rdram, zadove_context* ctx, uint32_t parent, uint32_t kind) {
    const uint32_t c = create(rdram, ctx, kind, 0, 0, 0);
    if (c == 0) return 0;
    game::call<func_80047F9C>(rdram, ctx, parent, c);
    wr<uint8_t>(rdram, c + obj::kAttachMode, kAttachOffset);
    return c;
}

struct Vec3 {
    float x, y, z;
};

Vec3 world_position(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    ZadoveStackFrame frame(ctx, 0x20);
    const uint32_t out = frame.addr(0x10);
    game::call_addr(rdram, ctx, neighbour::kWorldPos, out, o);
    return {rd<float>(rdram, out), rd<float>(rdram, out + 4), rd<float>(rdram, out + 8)};
}

bool draw_flag(uint8_t* rdram, zadove_context* ctx) {
    return (U32(game::call_addr(rdram, ctx, neighbour::kDrawFlag)) & 0xFF) != 0;
}

}  // namespace

GAME_FUNC(0x80056450, 0x8) {}
GAME_FUNC(0x80055464, 0x8) {}

GAME_FUNC(0x800575B4, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t c = create_attached(rdram, ctx, f.arg_u32(0), f.arg_u32(1));
    if (c != 0) f.call<func_8005FDC4>(c);
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x800576CC, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_800575B4>(f.arg_u32(0), kKindMarkerA));
}
GAME_FUNC(0x800576EC, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_800575B4>(f.arg_u32(0), kKindMarkerB));
}
GAME_FUNC(0x8005770C, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_800575B4>(f.arg_u32(0), kKindMarkerC));
}

GAME_FUNC(0x80057640, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    if (!draw_flag(rdram, ctx)) {
        f.ret(0);
        return;
    }
    const uint32_t c = U32(f.call<func_800575B4>(parent, kKindOverlayChild));
    if (c != 0 && mode >= 1 && mode <= 3) wr<uint32_t>(rdram, c + obj::kWork, mode);
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x80055370, 0x84) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(create_attached(rdram, ctx, f.arg_u32(0), f.arg_u32(1))));
}

// The game attaches without checking the creation; an exhausted pool
// gives 0 here instead of attaching a null object.
GAME_FUNC(0x800563D8, 0x78) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(create_attached(rdram, ctx, f.arg_u32(0), f.arg_u32(1))));
}

GAME_FUNC(0x80056458, 0x2C) {
    Frame f(rdram, ctx);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t c = U32(f.call<func_800563D8>(f.arg_u32(0), kKindModeChild));
    if (c != 0) wr<uint8_t>(rdram, c + obj::kMode, mode);
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x800578D4, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const Vec3 p = world_position(rdram, ctx, parent);
    const float z = p.z + rd<float>(rdram, kAboveOffset);
    const uint32_t c = create(rdram, ctx, kind, zadove_float_to_bits(p.x), zadove_float_to_bits(p.y),
                              zadove_float_to_bits(z));
    if (c != 0) {
        f.call<func_80047F9C>(parent, c);
        wr<uint8_t>(rdram, c + obj::kAttachMode, kAttachOwnCopy);
    }
    f.ret(static_cast<int32_t>(c));
}

GAME_FUNC(0x80057978, 0x28) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_800578D4>(f.arg_u32(0), kKindAbove));
}

GAME_FUNC(0x80053C4C, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const Vec3 p = world_position(rdram, ctx, parent);
    const float z = p.z - rd<float>(rdram, kBelowOffset);
    const uint32_t o = create(rdram, ctx, kind, zadove_float_to_bits(p.x), zadove_float_to_bits(p.y),
                              zadove_float_to_bits(z));
    if (o != 0) f.call<func_80044194>(o);
    f.ret(static_cast<int32_t>(o));
}

GAME_FUNC(0x80053CD8, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80053C4C>(f.arg_u32(0), kKindBelow));
}

GAME_FUNC(0x800553F4, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t src = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const uint32_t o = create(rdram, ctx, kind, rd<uint32_t>(rdram, src + obj::kSourceArgs),
                              rd<uint32_t>(rdram, src + obj::kSourceArgs + 4),
                              rd<uint32_t>(rdram, src + obj::kSourceArgs + 8));
    if (o != 0) f.call<func_80044194>(o);
    f.ret(static_cast<int32_t>(o));
}

GAME_FUNC(0x8005546C, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const uint32_t c = U32(f.call<func_80055370>(object, kKindLink));
    const uint32_t o = U32(f.call<func_800553F4>(object, kind));
    if (c != 0) wr<uint32_t>(rdram, c + obj::kWork, o);
}

GAME_FUNC(0x800554AC, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const int16_t value = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t c = U32(f.call<func_80055370>(object, kKindLink));
    if (c != 0) {
        wr<uint32_t>(rdram, c + obj::kWork, object);
        wr<int32_t>(rdram, c + obj::kValue1E0, value);
    } else {
        wr<int16_t>(rdram, object + obj::kFrame, value);
        wr<uint8_t>(rdram, object + obj::kParked, 0);
    }
}

GAME_FUNC(0x800564D0, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    const uint32_t p = rd<uint32_t>(rdram, child + obj::kParent);
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, child + obj::kWork), rd<uint32_t>(rdram, p + obj::kStateRoutine));
    wr<uint32_t>(rdram, p + obj::kStateRoutine, kIdleRoutine);
    wr<uint8_t>(rdram, p + obj::kParked, 1);
    wr<uint32_t>(rdram, p + obj::kMotionRoutine, 0);
    f.call<func_8005FE48>(p);
}

GAME_FUNC(0x80056484, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    const uint32_t p = rd<uint32_t>(rdram, child + obj::kParent);
    wr<uint8_t>(rdram, p + obj::kParked, 0);
    wr<uint32_t>(rdram, p + obj::kMotionRoutine, kDefaultMotion);
    wr<uint32_t>(rdram, p + obj::kStateRoutine, rd<uint32_t>(rdram, rd<uint32_t>(rdram, child + obj::kWork)));
    f.call<func_8005FCA8>(p);
    f.call<func_8005FC0C>(p);
}

GAME_FUNC(0x800554F4, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = rd<uint32_t>(rdram, object + obj::kWork);
    const uint32_t a = rd<uint32_t>(rdram, work + kLinkA);
    const uint32_t b = rd<uint32_t>(rdram, work + kLinkB);
    wr<uint32_t>(rdram, work + kSavedA, rd<uint32_t>(rdram, a + obj::kStateRoutine));
    wr<uint32_t>(rdram, work + kSavedB, rd<uint32_t>(rdram, b + obj::kStateRoutine));
    wr<uint32_t>(rdram, a + obj::kStateRoutine, kLinkIdleRoutine);
    wr<uint32_t>(rdram, b + obj::kStateRoutine, kLinkIdleRoutine);
    if (rd<uint32_t>(rdram, a + obj::kProbes) != 0) f.call<func_8005FD1C>(a);
    if (b != a) {
        wr<uint8_t>(rdram, b + obj::kParked, 1);
        if (rd<uint32_t>(rdram, b + obj::kProbes) != 0) {
            f.call<func_8005FD1C>(b);
        }
    }
}

GAME_FUNC(0x8005772C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (object == 0 || rd<uint8_t>(rdram, object + obj::kMode) == 0) return;
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, object + obj::kWork) + kWorkWord18, f.arg_u32(1));
}

GAME_FUNC(0x80057754, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (!draw_flag(rdram, ctx)) return;
    const uint32_t stage = rd<uint32_t>(rdram, kStageDescWord);
    if ((rd<uint32_t>(rdram, stage + kStageFlags) & kFadeColourBits) == 0) return;
    const uint32_t g = rd<uint32_t>(rdram, object + obj::kGfx);
    const uint8_t fade = rd<uint8_t>(rdram, rd<uint32_t>(rdram, kDrawStateWord) + kDrawStateFade);
    for (uint32_t i = 0; i < 3; i++) {
        wr<uint8_t>(rdram, g + gfx::kPrimColour + i, rd<uint8_t>(rdram, g + gfx::kBaseColour + i));
        wr<uint8_t>(rdram, g + gfx::kEnvColour + i, fade);
    }
}

