// What behaviour code does with one probe's contact: guarded callback calls,
// moving the object by a probe's push-out, cancelling push-outs by the
// pass-through bits of the tile, and the three-probe vertical selection.
#include "game/function.h"
#include "collision/contacts.h"

using namespace game::contacts;

namespace {

constexpr uint32_t kWorldBytes = 12;

uint16_t code_of(uint8_t* rdram, uint32_t o, uint32_t i) {
    return rd<uint16_t>(rdram, entry_of(rdram, o, i) + entry::kTile);
}

// The callback with the object's world position in this frame as a3.
void run_with_world(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t i, uint32_t a2, uint32_t cb) {
    ZadoveStackFrame frame(ctx, kWorldBytes);
    const uint32_t world = frame.addr(0);
    game::call_addr(rdram, ctx, call::kWorldPos, world, o);
    game::call_addr(rdram, ctx, cb, o, i, a2, world);
}

// The callback with the caller's registers, then the probe's push-out.
void run_and_apply(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t o = U32(ctx->r4), i = U32(ctx->r5), cb = U32(ctx->r6);
    LOOKUP_FUNC(cb)(rdram, ctx);
    const gpr result = ctx->r2;
    game::call<func_8004D3C4>(rdram, ctx, o, i);
    game::ret(ctx, result);
}

// Cancels the push-out of a probe whose tile lacks the pass-through bit.
void cancel(uint8_t* rdram, zadove_context* ctx, bool only_valid, uint8_t bit, uint32_t field) {
    const uint32_t e = entry_of(rdram, U32(ctx->r4), U32(ctx->r5));
    if (only_valid && rd<uint8_t>(rdram, e + entry::kValid) == 0) return;
    if (tile::kind(rd<uint16_t>(rdram, e + entry::kTile)) & bit) return;
    wrf(rdram, e + field, 0.0f);
    wr<uint8_t>(rdram, e + entry::kValid, 0);
}

constexpr uint8_t kPassUp = 0x02;
constexpr uint8_t kPassSide = 0x01;

}  // namespace

// func_8004D150(object, probe, callback, arg): the callback when the probe
// touches a solid tile.
GAME_FUNC(0x8004D150, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), cb = f.arg_u32(2), arg = f.arg_u32(3);
    if (!tile::solid(code_of(rdram, o, i))) return;
    run_with_world(rdram, ctx, o, i, arg, cb);
}

// func_8004D23C: the same, for the main segment's behaviours.
GAME_FUNC(0x8004D23C, 0xA0) { func_8004D150(rdram, ctx); }

// func_8004D1F0(object, probe, callback, arg): the callback in any case.
GAME_FUNC(0x8004D1F0, 0x4C) {
    Frame f(rdram, ctx);
    run_with_world(rdram, ctx, f.arg_u32(0), f.arg_u32(1), f.arg_u32(3), f.arg_u32(2));
}

GAME_FUNC(0x8004D2DC, 0x4C) { func_8004D1F0(rdram, ctx); }

// func_8004D328(object, probe, callback): the callback with the probe's entry
// when the probe touches a solid tile.
GAME_FUNC(0x8004D328, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), cb = f.arg_u32(2);
    if (!tile::solid(code_of(rdram, o, i))) return;
    run_with_world(rdram, ctx, o, i, entry_of(rdram, o, i), cb);
}

// func_8004D618(object, probe, callback, a3): the callback and the push-out
// when the probe touches a solid tile.
GAME_FUNC(0x8004D618, 0x80) {
    Frame f(rdram, ctx);
    if (!tile::solid(code_of(rdram, f.arg_u32(0), f.arg_u32(1)))) return;
    run_and_apply(rdram, ctx);
}

// func_8004D698: the callback and the push-out in any case.
GAME_FUNC(0x8004D698, 0x30) { run_and_apply(rdram, ctx); }

// func_8004D3C4(object, probe): moves the object by a valid push-out.
GAME_FUNC(0x8004D3C4, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t e = entry_of(rdram, o, f.arg_u32(1));
    if (rd<uint8_t>(rdram, e + entry::kValid) == 0) return;
    wrf(rdram, o + obj::kPosX, rdf(rdram, o + obj::kPosX) + rdf(rdram, e + entry::kPushX));
    wrf(rdram, o + obj::kPosY, rdf(rdram, o + obj::kPosY) + rdf(rdram, e + entry::kPushY));
}

GAME_FUNC(0x8004D414, 0x5C) { cancel(rdram, ctx, true, kPassUp, entry::kPushY); }
GAME_FUNC(0x8004D470, 0x50) { cancel(rdram, ctx, false, kPassUp, entry::kPushY); }
GAME_FUNC(0x8004D4C0, 0x5C) { cancel(rdram, ctx, true, kPassSide, entry::kPushX); }
GAME_FUNC(0x8004D51C, 0x50) { cancel(rdram, ctx, false, kPassSide, entry::kPushX); }
GAME_FUNC(0x8004D56C, 0x5C) { cancel(rdram, ctx, true, kPassSide, entry::kPushX); }
GAME_FUNC(0x8004D5C8, 0x50) { cancel(rdram, ctx, false, kPassSide, entry::kPushX); }

// func_8004D6C8(object, p1, p2, p3, extra): of three probes, the most
// negative vertical push-out outside the window moves the object; the
// winner's code goes to the work record.
GAME_FUNC(0x8004D6C8, 0x398) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t probes[3] = {f.arg_u32(2), f.arg_u32(1), f.arg_u32(3)};
    const float extra = f.arg_word_f(4);
    constexpr uint32_t kNoWinner = 3;
    float best = 0.0f;
    uint32_t winner = kNoWinner;
    ZadoveStackFrame frame(ctx, kWorldBytes);
    const uint32_t world = frame.addr(0);
    f.call_addr(call::kWorldPos, world, o);
    const uint32_t workrec = rd<uint32_t>(rdram, o + obj::kWork);

    auto drop = [&](uint32_t e) {
        wr<uint8_t>(rdram, e + entry::kValid, 0);
        wrf(rdram, e + entry::kPushY, 0.0f);
    };
    const bool upper = rdf(rdram, world + 4) < rdf(rdram, o + obj::kSavedY);
    if (upper && rd<uint32_t>(rdram, probe_set_of(rdram, o) + set::kCarrier) != 0) {
        // Standing on another object: that object carries it.
    } else {
        const float lo = rdf(rdram, upper ? data::kUpperLow : data::kLowerLow);
        const float hi = rdf(rdram, upper ? data::kUpperHigh : data::kLowerHigh);
        for (uint32_t slot = 0; slot < 3; slot++) {
            const uint32_t e = entry_of(rdram, o, probes[slot]);
            if (!tile::solid(rd<uint16_t>(rdram, e + entry::kTile))) continue;
            f.call<func_8004CEF8>(o, probes[slot], fbits(0.0f), world);
            if (!upper && rd<uint8_t>(rdram, e + entry::kValid) != 0)
                wrf(rdram, e + entry::kPushY, rdf(rdram, e + entry::kPushY) + extra);
            if (rdf(rdram, e + entry::kPushY) >= 0.0f) drop(e);
            if (upper && (rd<uint32_t>(rdram, workrec + work::kFlags) & work::kNoPushOut)) {
                drop(e);
                continue;
            }
            const float py = rdf(rdram, e + entry::kPushY);
            if (py > hi || py < lo) {
                if (upper) wr<uint8_t>(rdram, e + entry::kValid, 0);
                if (py < best) {
                    best = py;
                    winner = slot;
                }
            }
        }
    }
    if (winner != kNoWinner) {
        const uint32_t e = entry_of(rdram, o, probes[winner]);
        wrf(rdram, o + obj::kPosX, rdf(rdram, o + obj::kPosX) + rdf(rdram, e + entry::kPushX));
        wrf(rdram, o + obj::kPosY, rdf(rdram, o + obj::kPosY) + rdf(rdram, e + entry::kPushY));
    }
    wr<uint8_t>(rdram, workrec + work::kWinner, rd<uint8_t>(rdram, data::kWinnerCodes + winner));
}

