// State changes of the table-driven kinds: a (mode, sub-state) picks the
// per-frame routine, a motion descriptor and a state entry from one of two
// table sets; with the helpers these kinds step, probe and react with.
#include "game/function.h"
#include "objects/object_kinds.h"
#include "game/sections.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::boot::kinds;

namespace {

struct TableSet {
    uint32_t routines;
    uint32_t row;
    uint32_t motions;
    uint32_t entries;
    zadove_func_ptr set_motion;
    zadove_func_ptr start_entry;
};

constexpr uint32_t kDropPosition = 16;  // stack bytes for a world position

uint32_t word_at_sub_state(uint8_t* rdram, uint32_t o, uint32_t table) {
    return rd<uint32_t>(rdram, table + 4u * rd<uint8_t>(rdram, o + obj::kSubState));
}

// The frame id of the current entry at the current step index.
void show_step_frame(uint8_t* rdram, uint32_t o) {
    const uint32_t frames = rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kStateEntry) + state::kFrames);
    const uint32_t index = rd<uint32_t>(rdram, o + obj::kStepIndex);
    wr<uint16_t>(rdram, o + obj::kFrameId, rd<uint16_t>(rdram, frames + 2 * index));
}

void set_state(uint8_t* rdram, zadove_context* ctx, const TableSet& t) {
    const uint32_t o = U32(ctx->r4);
    const uint8_t mode = static_cast<uint8_t>(ctx->r5), sub = static_cast<uint8_t>(ctx->r6);
    const uint32_t motion = U32(ctx->r7);
    wr<uint8_t>(rdram, o + obj::kSubState, sub);
    wr<uint8_t>(rdram, o + obj::kMode, mode);
    wr<uint32_t>(rdram, o + obj::kRoutine, rd<uint32_t>(rdram, t.routines + t.row * mode + 4u * sub));
    zadove_call(rdram, ctx, t.set_motion, o, motion);
    zadove_call(rdram, ctx, t.start_entry, o);
}

void set_motion(uint8_t* rdram, zadove_context* ctx, uint32_t motions) {
    const uint32_t o = U32(ctx->r4), index = U32(ctx->r5);
    wr<uint32_t>(rdram, o + obj::kMotionIndex, index);
    const uint32_t descriptor = word_at_sub_state(rdram, o, motions) + state::kMotionSize * index;
    game::call<func_80048490>(rdram, ctx, o, descriptor);
    game::call<func_80048378>(rdram, ctx, o + obj::kSpeed);
}

void start_entry(uint8_t* rdram, zadove_context* ctx, uint32_t entries) {
    const uint32_t o = U32(ctx->r4);
    const uint32_t entry =
        word_at_sub_state(rdram, o, entries) + state::kEntrySize * rd<uint32_t>(rdram, o + obj::kStateEntryIndex);
    wr<uint32_t>(rdram, o + obj::kStateEntry, entry);
    const uint32_t start = rd<uint32_t>(rdram, entry + state::kStart);
    if (start == 0) return;
    game::call_addr(rdram, ctx, start, o);
    show_step_frame(rdram, o);
}

const TableSet kSetA{kRoutineTableA, kRoutineRowA, kMotionTableA, kEntryTableA, func_8006EABC, func_8006EB18};
const TableSet kSetB{kRoutineTableB, kRoutineRowB, kMotionTableB, kEntryTableB, func_8006F250, func_8006F2AC};

}  // namespace

// func_8006F070(object, mode, sub-state, motion index): set state, set A.
GAME_FUNC(0x8006F070, 0x6C) { set_state(rdram, ctx, kSetA); }
GAME_FUNC(0x8006F49C, 0xC4) { set_state(rdram, ctx, kSetB); }
// func_8006EABC(object, motion index): motion descriptor, set A.
GAME_FUNC(0x8006EABC, 0x5C) { set_motion(rdram, ctx, kMotionTableA); }
GAME_FUNC(0x8006F250, 0x5C) { set_motion(rdram, ctx, kMotionTableB); }
// func_8006EB18(object): the state entry's start routine, set A.
GAME_FUNC(0x8006EB18, 0x78) { start_entry(rdram, ctx, kEntryTableA); }
GAME_FUNC(0x8006F2AC, 0x78) { start_entry(rdram, ctx, kEntryTableB); }

// func_8006E7F0(object): the entry's step routine and its frame id.
GAME_FUNC(0x8006E7F0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = rd<uint32_t>(rdram, o + obj::kStepRoutine);
    if (step == 0) return;
    f.call_addr(step, o);
    show_step_frame(rdram, o);
}

// func_8006E84C(object): probes the map; 1 when the object lands (falling
// faster than the landing speed onto a floor or a carrier).
GAME_FUNC(0x8006E84C, 0x124) {
    Frame f(rdram, ctx);
    using namespace neighbour;
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = rd<uint32_t>(rdram, o + obj::kProbeSet);
    f.call<func_80049D74>(o, set);
    if (f32_at(rdram, o + obj::kWorldPos) > f32_at(rdram, o + obj::kSideRef)) {
        f.call<func_8004D150>(o, 3, kSideCallbackRight, 0);
        f.call<func_8004D618>(o, 3, kSidePushRight);
    } else {
        f.call<func_8004D150>(o, 2, kSideCallbackLeft, 0);
        f.call<func_8004D618>(o, 2, kSidePushLeft);
    }
    f.call<func_8004D150>(o, 0, kFloorCallback, zadove_float_to_bits(1.0f));
    uint32_t landed = 0;
    if (f32_at(rdram, o + obj::kSpeedY) > f32_at(rdram, kLandingSpeed)) {
        const uint32_t header = rd<uint32_t>(rdram, set + probe::kHeader);
        const uint32_t entry0 = rd<uint32_t>(rdram, header + probe::kEntries);
        if (rd<uint8_t>(rdram, entry0 + probe::kPushOutValid) != 0) {
            f.call<func_8004D618>(o, 0, kIdle);
            landed = 1;
        } else {
            landed = rd<uint32_t>(rdram, set + probe::kCarrier) != 0 ? 1 : 0;
        }
    }
    f.ret(landed);
}

// func_8006EB90(object): asks the stage for an effect at the local position.
GAME_FUNC(0x8006EB90, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 40);
    const uint32_t block = frame.addr();
    const float words[10] = {0.0f,
                             f32_at(rdram, o + obj::kLocalPos),
                             f32_at(rdram, o + obj::kLocalPos + 4),
                             f32_at(rdram, o + obj::kLocalZ) - f32_at(rdram, kEffectDepth),
                             3.0f,
                             3.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f};
    for (uint32_t i = 0; i < 10; i++) set_f32(rdram, block + 4 * i, words[i]);
    zadove_call(rdram, ctx, LOOKUP_FUNC(service_routine(rdram, kEffectSlot)), block);
}

// func_8006E970(object): off a carrier of kind 0x4040, keeping the place it
// had in the world.
GAME_FUNC(0x8006E970, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = rd<uint32_t>(rdram, o + obj::kParent);
    if (parent == 0 || rd<uint16_t>(rdram, parent + obj::kKindCode) != kKindCarrier) return;
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, parent + obj::kWork) + kCarrierWorkSlot, 0);
    ZadoveStackFrame frame(ctx, kDropPosition);
    f.call<func_80047AB8>(frame.addr(), o);
    f.call<func_80065490>(o + obj::kLocalPos, frame.addr());
    f.call<func_8004816C>(o);
}

// func_8006E9D4(object): the kinds' contact routine in the probe header.
GAME_FUNC(0x8006E9D4, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t header = rd<uint32_t>(rdram, rd<uint32_t>(rdram, f.arg_u32(0) + obj::kProbeSet) + probe::kHeader);
    wr<uint32_t>(rdram, header + probe::kContact, kContactRoutine);
}

