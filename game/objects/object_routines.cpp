// The calls of an object's own routines with their guards, the default
// motion step and motion helpers, and frame sequences.
#include "game/function.h"
#include "objects/object_utils.h"

using namespace game::objutil;


namespace {

constexpr uint32_t kProbeHandler = 0x8004A028;  // the probe header's per-frame handler
constexpr uint32_t kWalkPostOrder = 0x80043E88;
constexpr uint32_t kRemoveRoutine = 0x80048B5C;
constexpr uint32_t kKindValue = 0x8005B238;    // per-kind resource value
constexpr uint32_t kMirrorBytes = 0x800A05C0;  // u8[2] by mirror bit

constexpr uint32_t kFileNoState = 0x800B0830;
constexpr uint32_t kFileNoStateOverride = 0x800B0840;
constexpr uint32_t kFileNoRemoval = 0x800B0850;
constexpr uint32_t kFileCopyNoDest = 0x800B0800;
constexpr uint32_t kFileCopyNoSource = 0x800B0810;
constexpr uint32_t kFileDrawType = 0x800B0870;

constexpr uint32_t kMotionRecordSize = 112;
constexpr uint32_t kMotionRecordLastWord = 0x6C;
constexpr uint32_t kProbeBlockFlags = 0x08;   // ObjProbeSet word
constexpr uint32_t kKindTypeRecord = 0x48;    // in the kind descriptor
constexpr uint32_t kDrawRecordA = 0x20;
constexpr uint32_t kDrawRecordB = 0x18;
constexpr uint32_t kDrawRecordC = 0x1C;

// FrameSeqTable.
constexpr uint32_t kSeqCount = 0x0;
constexpr uint32_t kSeqTicksPerEntry = 0x4;
constexpr uint32_t kSeqValues = 0xC;

constexpr uint32_t kStepForward = 0x80048690;
constexpr uint32_t kStepBackward = 0x80048720;
constexpr uint32_t kStepPingPong = 0x800487A4;
constexpr uint32_t kStepClock = 0x80048874;
constexpr uint8_t kForward = 1;
constexpr uint8_t kBackward = 2;

bool frozen(uint8_t* rdram, uint32_t o) { return rd<uint8_t>(rdram, o + obj::kRunLevel) < rd<uint8_t>(rdram, kFreezeLevel); }

// An unset routine word has nothing to run: it reads as "no override".
gpr call_override(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    uint32_t routine = rd<uint32_t>(rdram, o + obj::kOverride);
    if (routine == 0) return 0;
    return game::call_addr(rdram, ctx, routine, o);
}

uint32_t seq_table(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, o + obj::kSeqTable); }
uint32_t seq_count(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, seq_table(rdram, o) + kSeqCount); }
uint32_t seq_ticks(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, seq_table(rdram, o) + kSeqTicksPerEntry); }

// One tick; true when the entry's time is up (ticks restart).
bool seq_tick(uint8_t* rdram, uint32_t o) {
    uint32_t ticks = rd<uint32_t>(rdram, o + obj::kSeqTicks) + 1;
    if (ticks < seq_ticks(rdram, o)) {
        wr<uint32_t>(rdram, o + obj::kSeqTicks, ticks);
        return false;
    }
    wr<uint32_t>(rdram, o + obj::kSeqTicks, 0);
    return true;
}

uint32_t step_forward(uint8_t* rdram, uint32_t o) {
    if (!seq_tick(rdram, o)) return 0;
    int32_t index = rd<int32_t>(rdram, o + obj::kSeqIndex) + 1;
    if ((uint32_t)index >= seq_count(rdram, o)) {
        wr<int32_t>(rdram, o + obj::kSeqIndex, 0);
        return 1;
    }
    wr<int32_t>(rdram, o + obj::kSeqIndex, index);
    return 0;
}

uint32_t step_backward(uint8_t* rdram, uint32_t o) {
    if (!seq_tick(rdram, o)) return 0;
    int32_t index = rd<int32_t>(rdram, o + obj::kSeqIndex);
    if (index == 0) {
        wr<int32_t>(rdram, o + obj::kSeqIndex, (int32_t)seq_count(rdram, o) - 1);
        return 2;
    }
    wr<int32_t>(rdram, o + obj::kSeqIndex, index - 1);
    return 0;
}

// Unsigned division as the console code does it: a zero divisor reaches the
// compiler's break rather than the host's arithmetic trap.
uint32_t divu(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) do_break(vram);
    return a / b;
}
uint32_t remu(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) do_break(vram);
    return a % b;
}

void seq_start(uint8_t* rdram, zadove_context* ctx, int32_t index, uint32_t step) {
    uint32_t o = U32(ctx->r4);
    wr<int32_t>(rdram, o + obj::kSeqIndex, index);
    wr<uint32_t>(rdram, o + obj::kSeqStep, step);
    game::ret(ctx, 1);
}

// Half a size, scaled, less the half: how far a scaled edge moves.
float scaled_edge(uint8_t* rdram, uint32_t size, uint32_t scale) {
    int32_t half = rd<int16_t>(rdram, size) / 2;
    return (float)half * rd<float>(rdram, scale) - (float)half;
}

void shift_position(uint8_t* rdram, zadove_context* ctx, uint32_t component, float sign) {
    uint32_t pos = U32(ctx->r4) + 4 * component;
    float d = scaled_edge(rdram, U32(ctx->r5) + 2 * component, U32(ctx->r6) + 4 * component);
    wr<float>(rdram, pos, rd<float>(rdram, pos) + sign * d);
}

}  // namespace

// ---------------------------------------------------------------------------
// Routine calls
// ---------------------------------------------------------------------------

// func_800489BC(object): 1 when its run level is below the freeze level.
GAME_FUNC(0x800489BC, 0x14) {
    Frame f(rdram, ctx);
    f.ret(frozen(rdram, f.arg_u32(0)) ? 1 : 0); }

// func_800489D0(object): 1 when frozen, else the parent's override with
// (parent, object), 0 without a parent.
GAME_FUNC(0x800489D0, 0x60) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (frozen(rdram, o)) {
        f.ret(1);
        return;
    }
    uint32_t parent = rd<uint32_t>(rdram, o + obj::kParent);
    uint32_t routine = parent != 0 ? rd<uint32_t>(rdram, parent + obj::kOverride) : 0;
    f.ret(routine != 0 ? f.call_addr(routine, parent, o) : 0);
}

// func_80048A30(object): the probe handler, then the state routine.
GAME_FUNC(0x80048A30, 0x54) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + obj::kState) == 0) {
        f.hung_up(kFileNoState, 3066);
        return;
    }
    f.call<func_8004A028>(o);
    f.call_addr(rd<uint32_t>(rdram, o + obj::kState), o);
}

// func_80048A84(object): the state step unless the override takes the frame.
GAME_FUNC(0x80048A84, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + obj::kState) == 0) {
        f.hung_up(kFileNoStateOverride, 3096);
        return;
    }
    if (call_override(rdram, ctx, o) == 0) f.call<func_80048A30>(o);
}

// func_80048AE0(object): the motion routine, unless frozen or unset.
GAME_FUNC(0x80048AE0, 0x44) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (frozen(rdram, o)) return;
    uint32_t motion = rd<uint32_t>(rdram, o + obj::kMotion);
    if (motion != 0) f.call_addr(motion, o);
}

// func_80048B24(object): the motion step unless the override takes it.
GAME_FUNC(0x80048B24, 0x38) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    if (call_override(rdram, ctx, o) == 0) f.call<func_80048AE0>(o);
}

// func_80048B5C(object): the removal routine's result.
GAME_FUNC(0x80048B5C, 0x44) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t removal = rd<uint32_t>(rdram, o + obj::kRemoval);
    if (removal == 0) {
        f.hung_up(kFileNoRemoval, 3141);
        return;
    }
    f.ret(f.call_addr(removal, o));
}

// func_80048BA0(object): removal routines of the subtree, children first.
GAME_FUNC(0x80048BA0, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_80043E88>(f.arg_u32(0), kRemoveRoutine);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// func_800483B8(object): the default motion step.
GAME_FUNC(0x800483B8, 0xD8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    float step = rd<float>(rdram, o + obj::kVelocity) * rd<float>(rdram, o + obj::kMultX) + rd<float>(rdram, o + obj::kExtraX);
    uint32_t probe = rd<uint32_t>(rdram, o + obj::kProbeSet);
    bool blocked = false;
    if (probe != 0) {
        // Bits 4-7 block moving left, bits 0-3 moving right.
        uint32_t flags = rd<uint32_t>(rdram, probe + kProbeBlockFlags);
        blocked = (step < 0.0f && (flags & 0xF0) != 0) || (step > 0.0f && (flags & 0x0F) != 0);
    }
    if (blocked) {
        step = 0.0f;
    } else {
        wr<float>(rdram, o + obj::kLocalX, rd<float>(rdram, o + obj::kLocalX) + step);
    }
    float dy = rd<float>(rdram, o + obj::kVelocity + 4) * rd<float>(rdram, o + obj::kMultY) + rd<float>(rdram, o + obj::kExtraY);
    wr<float>(rdram, o + obj::kLocalY, rd<float>(rdram, o + obj::kLocalY) + dy);
    wr<float>(rdram, o + obj::kLocalZ, rd<float>(rdram, o + obj::kLocalZ) + rd<float>(rdram, o + obj::kVelocity + 8));
    wr<float>(rdram, o + obj::kLastStepX, step);
    wr<float>(rdram, o + obj::kMultX, 1.0f);
    wr<float>(rdram, o + obj::kMultY, 1.0f);
    wr<float>(rdram, o + obj::kMultZ, 1.0f);
    wr<float>(rdram, o + obj::kExtraX, 0.0f);
    wr<float>(rdram, o + obj::kExtraY, 0.0f);
}

// func_80048490(object, descriptor of 11 words): the motion parameters.
GAME_FUNC(0x80048490, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), d = f.arg_u32(1);
    wr<uint32_t>(rdram, o + obj::kPoseA, rd<uint32_t>(rdram, d));
    wr<uint32_t>(rdram, o + obj::kPose, rd<uint32_t>(rdram, d + 4));
    for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram, o + obj::kMotionParamsA + 4 * i, rd<uint32_t>(rdram, d + 8 + 4 * i));
    for (uint32_t i = 0; i < 5; i++)
        wr<uint32_t>(rdram, o + obj::kMotionParamsB + 4 * i, rd<uint32_t>(rdram, d + 24 + 4 * i));
}

// func_800484EC(destination, source): copies a 112-byte motion record.
GAME_FUNC(0x800484EC, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    if (dst == 0) {
        f.hung_up(kFileCopyNoDest, 2761);
        return;
    }
    if (src == 0) {
        f.hung_up(kFileCopyNoSource, 2768);
        return;
    }
    f.call<func_80065528>(dst, src, kMotionRecordSize);
}

// func_80048348(record): clears a 112-byte motion record.
GAME_FUNC(0x80048348, 0x30) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<func_80065728>(rec, kMotionRecordSize, 0);
    wr<uint32_t>(rdram, rec + kMotionRecordLastWord, 0);
}

// func_80048548(object): 1 when the object moves.
GAME_FUNC(0x80048548, 0x70) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0) + obj::kVelocity;
    f.ret(rd<float>(rdram, v) != 0.0f || rd<float>(rdram, v + 4) != 0.0f || rd<float>(rdram, v + 8) != 0.0f ? 1 : 0);
}

// func_80048EDC(object): saves the velocity.
GAME_FUNC(0x80048EDC, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80048320>(f.arg_u32(0) + obj::kVelocity);
}

// func_80048320(6-word vector): words 0-2 into words 3-5.
GAME_FUNC(0x80048320, 0x28) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    if (v == 0) return;
    for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram, v + 12 + 4 * i, rd<uint32_t>(rdram, v + 4 * i));
}

// func_80048378(3-float vector): zeros become +0.0.
GAME_FUNC(0x80048378, 0x40) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++)
        if (rd<float>(rdram, v + 4 * i) == 0.0f) wr<float>(rdram, v + 4 * i, 0.0f);
}

// func_80048F84(base, component): moves component i toward its target by
// its step; 1 when it arrived on this call.
GAME_FUNC(0x80048F84, 0x94) {
    Frame f(rdram, ctx);
    uint32_t i = f.arg_u32(1);
    uint32_t cur = f.arg_u32(0) + 4 * i, tgt = cur + 0x18, stp = cur + 0x24;
    float value = rd<float>(rdram, cur), target = rd<float>(rdram, tgt), step = rd<float>(rdram, stp);
    f.ret(0);
    if (value == target) return;
    bool arrived;
    if (value < target) {
        value += step;
        arrived = value >= target;
    } else {
        value -= step;
        arrived = value <= target;
    }
    wr<float>(rdram, cur, arrived ? target : value);
    f.ret(arrived ? 1 : 0);
}

// func_800490A8(s16 size pointer, f32 scale pointer): half * scale - half.
GAME_FUNC(0x800490A8, 0x30) {
    Frame f(rdram, ctx);
    ctx->f0.fl = scaled_edge(rdram, f.arg_u32(0), f.arg_u32(1));
}

// Position shifts by a scaled edge: x plus, x minus, y plus, y minus.
GAME_FUNC(0x800490D8, 0x38) { shift_position(rdram, ctx, 0, 1.0f); }
GAME_FUNC(0x80049110, 0x38) { shift_position(rdram, ctx, 0, -1.0f); }
GAME_FUNC(0x80049148, 0x38) { shift_position(rdram, ctx, 1, 1.0f); }
GAME_FUNC(0x80049180, 0x38) { shift_position(rdram, ctx, 1, -1.0f); }

// func_8004921C(object, key): the kind's resource value for the object's
// draw type.
GAME_FUNC(0x8004921C, 0x30) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0), key = f.arg_u32(1);
    uint32_t record = rd<uint32_t>(rdram, o + obj::kKindProfile) + kKindTypeRecord;
    f.ret(f.call_addr(kKindValue, record, (uint32_t)rd<uint8_t>(rdram, o + obj::kDrawType), key, o));
}

// func_8004924C(object): pixel size from the kind's image size and the scale.
GAME_FUNC(0x8004924C, 0x74) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    int16_t w = (int16_t)f.call<func_8004921C>(o, 0);
    wr<int16_t>(rdram, o + obj::kWidth, (int16_t)(int32_t)((float)w * rd<float>(rdram, o + obj::kScaleX)));
    int16_t h = (int16_t)f.call<func_8004921C>(o, 1);
    wr<int16_t>(rdram, o + obj::kHeight, (int16_t)(int32_t)((float)h * rd<float>(rdram, o + obj::kScaleY)));
}

// func_800491B8(object, a, b, c): three words of a type 1 or 3 draw record.
GAME_FUNC(0x800491B8, 0x64) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint8_t type = rd<uint8_t>(rdram, o + obj::kDrawType);
    if (type != 1 && type != 3) {
        f.hung_up(kFileDrawType, 3630);
        return;
    }
    uint32_t draw = rd<uint32_t>(rdram, o + obj::kDrawRecord);
    wr<uint32_t>(rdram, draw + kDrawRecordB, f.arg_u32(2));
    wr<uint32_t>(rdram, draw + kDrawRecordC, f.arg_u32(3));
    wr<uint32_t>(rdram, draw + kDrawRecordA, f.arg_u32(1));
}

// func_80049830(object): the byte for the current pose's mirror bit.
GAME_FUNC(0x80049830, 0x34) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t poses = rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kDrawRecord));
    uint32_t mirror = rd<uint32_t>(rdram, poses + 4 * rd<uint32_t>(rdram, o + obj::kPose)) & 1;
    f.ret(rd<uint8_t>(rdram, kMirrorBytes + mirror));
}

// ---------------------------------------------------------------------------
// Frame sequences
// ---------------------------------------------------------------------------

GAME_FUNC(0x80048680, 0x10) { seq_start(rdram, ctx, 0, 0); }
GAME_FUNC(0x800486F4, 0x18) { seq_start(rdram, ctx, 0, kStepForward); }

// func_8004870C(object): forward from the current index.
GAME_FUNC(0x8004870C, 0x14) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    seq_start(rdram, ctx, rd<int32_t>(rdram, o + obj::kSeqIndex), kStepForward);
}

GAME_FUNC(0x80048780, 0x24) {
    Frame f(rdram, ctx);
    seq_start(rdram, ctx, (int32_t)seq_count(rdram, f.arg_u32(0)) - 1, kStepBackward);
}

GAME_FUNC(0x8004884C, 0x28) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    wr<uint8_t>(rdram, o + obj::kSeqDirection, kForward);
    wr<int32_t>(rdram, o + obj::kSeqPrevIndex, -1);
    seq_start(rdram, ctx, 0, kStepPingPong);
}

// func_800488F8(object): locked to the frame clock, so every object on one
// table shows the same frame.
GAME_FUNC(0x800488F8, 0x54) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t clock = rd<uint32_t>(rdram, kFrameClock);
    uint32_t frames = divu(clock, seq_ticks(rdram, o), 0x800488F8);
    seq_start(rdram, ctx, (int32_t)remu(frames, seq_count(rdram, o), 0x800488F8), kStepClock);
}

// func_80048690(object): forward step; 1 when a lap ended.
GAME_FUNC(0x80048690, 0x64) {
    Frame f(rdram, ctx);
    f.ret(step_forward(rdram, f.arg_u32(0))); }

// func_80048720(object): backward step; 2 when it wrapped to the end.
GAME_FUNC(0x80048720, 0x60) {
    Frame f(rdram, ctx);
    f.ret(step_backward(rdram, f.arg_u32(0))); }

// func_800487A4(object): ping-pong step; the end entries are not repeated.
GAME_FUNC(0x800487A4, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    int32_t before = rd<int32_t>(rdram, o + obj::kSeqIndex);
    wr<int32_t>(rdram, o + obj::kSeqPrevIndex, before);
    f.ret(0);
    switch (rd<uint8_t>(rdram, o + obj::kSeqDirection)) {
        case kForward:
            if (step_forward(rdram, o) == 1) {
                wr<uint8_t>(rdram, o + obj::kSeqDirection, kBackward);
                wr<int32_t>(rdram, o + obj::kSeqIndex, before - 1);
                f.ret(2);
            }
            break;
        case kBackward:
            if (step_backward(rdram, o) == 2) {
                wr<uint8_t>(rdram, o + obj::kSeqDirection, kForward);
                wr<int32_t>(rdram, o + obj::kSeqIndex, before + 1);
                f.ret(1);
            }
            break;
        default:
            break;
    }
}

// func_80048874(object): clock-locked step; 1 when it shows entry 0 anew.
GAME_FUNC(0x80048874, 0x84) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t clock = rd<uint32_t>(rdram, kFrameClock), ticks = seq_ticks(rdram, o);
    f.ret(0);
    if (remu(clock, ticks, 0x80048874) != 0) return;
    uint32_t index = remu(clock / ticks, seq_count(rdram, o), 0x80048874);
    wr<int32_t>(rdram, o + obj::kSeqIndex, (int32_t)index);
    f.ret(index == 0 ? 1 : 0);
}

// func_8004894C(object): the current frame value.
GAME_FUNC(0x8004894C, 0x1C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t values = rd<uint32_t>(rdram, seq_table(rdram, o) + kSeqValues);
    f.ret((int32_t)rd<int16_t>(rdram, values + 2 * rd<uint32_t>(rdram, o + obj::kSeqIndex)));
}

