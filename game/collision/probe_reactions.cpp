// What behaviour code does with one probe's contact: guarded callback calls,
// moving the object by a probe's push-out, cancelling push-outs by the
// pass-through bits of the tile, and the three-probe vertical selection.
#include "game/function.h"
#include "collision/probe_access.h"
#include "game/records/object_work.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

// The tile under probe i; a probe the set does not have touches nothing.
uint16_t code_of(uint8_t* rdram, uint32_t o, uint32_t i) {
    if (!has_probe(rdram, probe_set_of(rdram, o), i)) return TileCode::kNone;
    return ProbeEntry::code.get(rdram, entry_of(rdram, o, i));
}

// The callback with the object's world position in this frame as a3.
void run_with_world(const Frame& f, uint32_t o, uint32_t i, uint32_t a2, uint32_t cb) {
    ZadoveStackFrame frame(f.ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    f.call<object_world_position>(world, o);
    f.call_addr(cb, o, i, a2, world);
}

// The callback with the caller's arguments (a2 is the callback itself), then
// the probe's push-out.
void run_and_apply(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), cb = f.arg_u32(2);
    const gpr result = f.call_addr(cb, o, i, cb, f.arg_u32(3));
    f.call<probe_push_apply>(o, i);
    f.ret(result);
}

// Cancels the push-out of a probe whose tile lacks the pass-through bit.
void cancel(uint8_t* rdram, zadove_context* ctx, bool only_valid, uint8_t bit, Field<float> push) {
    Frame f(rdram, ctx);
    const uint32_t e = entry_of(rdram, f.arg_u32(0), f.arg_u32(1));
    if (only_valid && f.get(e, ProbeEntry::valid) == 0) return;
    if (kind_byte(f.get(e, ProbeEntry::code)) & bit) return;
    f.set(e, push, 0.0f);
    f.set(e, ProbeEntry::valid, 0);
}

// Moves the object by the push-out of a probe's entry.
void apply(const Frame& f, uint32_t o, uint32_t e) {
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + f.get(e, ProbeEntry::push_x));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + f.get(e, ProbeEntry::push_y));
}

}  // namespace
}  // namespace game::collision

// probe_solid_callback(object, probe, callback, arg): the callback when the probe
// touches a solid tile.
GAME_FUNC(0x8004D150, 0xA0, probe_solid_callback) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), cb = f.arg_u32(2), arg = f.arg_u32(3);
    if (!solid(code_of(rdram, o, i))) return;
    run_with_world(f, o, i, arg, cb);
}

// probe_solid_callback_main: the same, for the main segment's behaviours.
GAME_FUNC(0x8004D23C, 0xA0, probe_solid_callback_main) { probe_solid_callback(rdram, ctx); }

// probe_callback_always(object, probe, callback, arg): the callback in any case.
GAME_FUNC(0x8004D1F0, 0x4C, probe_callback_always) {
    Frame f(rdram, ctx);
    run_with_world(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(3), f.arg_u32(2));
}

GAME_FUNC(0x8004D2DC, 0x4C, probe_callback_always_twin) { probe_callback_always(rdram, ctx); }

// probe_solid_entry_callback(object, probe, callback): the callback with the probe's entry
// when the probe touches a solid tile.
GAME_FUNC(0x8004D328, 0x9C, probe_solid_entry_callback) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), cb = f.arg_u32(2);
    if (!solid(code_of(rdram, o, i))) return;
    run_with_world(f, o, i, entry_of(rdram, o, i), cb);
}

// probe_solid_callback_push(object, probe, callback, a3): the callback and the push-out
// when the probe touches a solid tile.
GAME_FUNC(0x8004D618, 0x80, probe_solid_callback_push) {
    Frame f(rdram, ctx);
    if (!solid(code_of(rdram, f.arg_u32(0), f.arg_u32(1)))) return;
    run_and_apply(rdram, ctx);
}

// probe_callback_push_always: the callback and the push-out in any case.
GAME_FUNC(0x8004D698, 0x30, probe_callback_push_always) { run_and_apply(rdram, ctx); }

// probe_push_apply(object, probe): moves the object by a valid push-out.
GAME_FUNC(0x8004D3C4, 0x50, probe_push_apply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t e = entry_of(rdram, o, f.arg_u32(1));
    if (f.get(e, ProbeEntry::valid) == 0) return;
    apply(f, o, e);
}

GAME_FUNC(0x8004D414, 0x5C, probe_cancel_push_y_valid) {
    cancel(rdram, ctx, true, TileCode::kSolidDown, ProbeEntry::push_y);
}
GAME_FUNC(0x8004D470, 0x50, probe_cancel_push_y) {
    cancel(rdram, ctx, false, TileCode::kSolidDown, ProbeEntry::push_y);
}
GAME_FUNC(0x8004D4C0, 0x5C, probe_cancel_side_a_valid) {
    cancel(rdram, ctx, true, TileCode::kSolidUp, ProbeEntry::push_x);
}
GAME_FUNC(0x8004D51C, 0x50, probe_cancel_left_push) {
    cancel(rdram, ctx, false, TileCode::kSolidUp, ProbeEntry::push_x);
}
GAME_FUNC_SAME(0x8004D56C, 0x5C, probe_cancel_side_b_valid, probe_cancel_side_a_valid);
GAME_FUNC_SAME(0x8004D5C8, 0x50, probe_cancel_right_push, probe_cancel_left_push);

// probe_triple_ground_resolve(object, p1, p2, p3, extra): of three probes, the most
// negative vertical push-out outside the window moves the object; the
// winner's code goes to the work record.
GAME_FUNC(0x8004D6C8, 0x398, probe_triple_ground_resolve) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t probes[3] = {f.arg_u32(2), f.arg_u32(1), f.arg_u32(3)};
    const float extra = f.arg_word_f(4);
    constexpr uint32_t kNoWinner = 3;
    float best = 0.0f;
    uint32_t winner = kNoWinner;
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    f.call<object_world_position>(world, o);
    const uint32_t work = f.get(o, GameObject::work);

    auto drop = [&](uint32_t e) {
        f.set(e, ProbeEntry::valid, 0);
        f.set(e, ProbeEntry::push_y, 0.0f);
    };
    const bool upper = f.get(world, WorldPosition::y) < f.get(o, GameObject::world_pos[1]);
    if (upper && f.get(probe_set_of(rdram, o), ObjProbeSet::carrier) != 0) {
        // Standing on another object: that object carries it.
    } else {
        const float lo = f.get(upper ? ContactData::upper_low : ContactData::lower_low);
        const float hi = f.get(upper ? ContactData::upper_high : ContactData::lower_high);
        for (uint32_t slot = 0; slot < 3; slot++) {
            const uint32_t e = entry_of(rdram, o, probes[slot]);
            if (!solid(f.get(e, ProbeEntry::code))) continue;
            f.call<probe_entry_push_layered_biased>(o, probes[slot], zadove_float_to_bits(0.0f), world);
            if (!upper && f.get(e, ProbeEntry::valid) != 0)
                f.set(e, ProbeEntry::push_y, f.get(e, ProbeEntry::push_y) + extra);
            if (f.get(e, ProbeEntry::push_y) >= 0.0f) drop(e);
            if (upper && (f.get(work, ObjWork::contact_probe) & ContactData::kNoPushOut)) {
                drop(e);
                continue;
            }
            const float py = f.get(e, ProbeEntry::push_y);
            if (py > hi || py < lo) {
                if (upper) f.set(e, ProbeEntry::valid, 0);
                if (py < best) {
                    best = py;
                    winner = slot;
                }
            }
        }
    }
    if (winner != kNoWinner) apply(f, o, entry_of(rdram, o, probes[winner]));
    f.set(work, ObjWork::ground_probe, ContactData::winner_codes.get(rdram, winner));
}
