// Object identifiers and the searches of the object trees: pre-order over
// the current list, then the detached list; the first match wins.
#include "game/function.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::obj;
namespace L = game::objects::list;
namespace S = game::objects::set;

void ret(zadove_context* ctx, uint32_t v) { game::ret(ctx, static_cast<int32_t>(v)); }

constexpr uint32_t kMatchId = 0x80046DC8;
constexpr uint32_t kMatchKind = 0x80046E64;
constexpr uint32_t kMatchClass = 0x80046EF0;
constexpr uint32_t kMatchKindInstance = 0x80046F80;
constexpr uint32_t kNoObject = 0xFFFFFFFF;
constexpr uint16_t kFirstInstance = 512;
constexpr uint16_t kLastInstance = 1022;
constexpr uint16_t kNoInstance = 1023;
constexpr uint32_t kInstanceMask = 0x3FF;
constexpr int kPlayerSlot = 5;

uint32_t search(uint8_t* rdram, zadove_context* ctx, uint32_t slots, int16_t count, uint32_t matcher, uint32_t arg) {
    return U32(game::call<func_80046C58>(rdram, ctx, slots, count, matcher, arg));
}

uint32_t search_all(uint8_t* rdram, zadove_context* ctx, uint32_t matcher, uint32_t arg) {
    return U32(game::call<func_80046D2C>(rdram, ctx, matcher, arg));
}

// A key word in the caller's frame, as the matchers take their key by
// address.
template <class T>
uint32_t with_key(uint8_t* rdram, zadove_context* ctx, T key, uint32_t (*run)(uint8_t*, zadove_context*, uint32_t)) {
    ZadoveStackFrame frame(ctx, 8);
    wr<T>(rdram, frame.addr(0), key);
    return run(rdram, ctx, frame.addr(0));
}

}  // namespace

// Tree search over one slot array: vacated slots count toward the live
// count, empty ones do not; children are searched depth first.
GAME_FUNC(0x80046C58, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int n = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t matcher = f.arg_u32(2);
    const uint32_t arg = f.arg_u32(3);
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = rd<uint32_t>(rdram, p);
        if (v == 0) continue;
        n--;
        if (v == L::kVacated) continue;
        const uint32_t hit = U32(call_at(rdram, ctx, matcher, v, arg));
        if (hit != 0) return ret(ctx, hit);
        const int16_t children = rd<int16_t>(rdram, v + kChildCount);
        if (children != 0) {
            const uint32_t below = search(rdram, ctx, v + kChildren, children, matcher, arg);
            if (below != 0) return ret(ctx, below);
        }
    }
    ret(ctx, 0);
}

GAME_FUNC(0x80046D2C, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t matcher = f.arg_u32(0);
    const uint32_t arg = f.arg_u32(1);
    const uint32_t cur = rd<uint32_t>(rdram, S::kCurrentListWord);
    uint32_t hit = search(rdram, ctx, rd<uint32_t>(rdram, cur + L::kSlots), rd<int16_t>(rdram, cur + L::kCount),
                          matcher, arg);
    if (hit == 0) {
        hit = search(rdram, ctx, rd<uint32_t>(rdram, S::kDetachedList + L::kSlots),
                     rd<int16_t>(rdram, S::kDetachedList + L::kCount), matcher, arg);
    }
    ret(ctx, hit);
}

GAME_FUNC(0x80046D90, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ret(ctx, search(rdram, ctx, o + kChildren, rd<int16_t>(rdram, o + kChildCount), f.arg_u32(1), f.arg_u32(2)));
}

// Matchers: (object, key address) -> the object or 0.
GAME_FUNC(0x80046DC8, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ret(ctx, rd<uint32_t>(rdram, o + kId) == rd<uint32_t>(rdram, f.arg_u32(1)) ? o : 0);
}

GAME_FUNC(0x80046E64, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ret(ctx, rd<uint16_t>(rdram, o + kKindCode) == rd<uint16_t>(rdram, f.arg_u32(1)) ? o : 0);
}

GAME_FUNC(0x80046EF0, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ret(ctx, (rd<uint16_t>(rdram, o + kIdLow) >> 10) == rd<uint16_t>(rdram, f.arg_u32(1)) ? o : 0);
}

GAME_FUNC(0x80046F80, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = rd<uint32_t>(rdram, o + kId);
    const uint32_t key = rd<uint32_t>(rdram, f.arg_u32(1));
    const bool same = (id >> 16) == (key >> 16) && (id & kInstanceMask) == (key & kInstanceMask);
    ret(ctx, same ? o : 0);
}

GAME_FUNC(0x80046DEC, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0);
    if (id == kNoObject) return ret(ctx, 0);
    ret(ctx, with_key<uint32_t>(rdram, ctx, id, [](uint8_t* m, zadove_context* c, uint32_t key) {
            return search_all(m, c, kMatchId, key);
        }));
}

GAME_FUNC(0x80046E28, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    if (id == kNoObject) return ret(ctx, 0);
    ZadoveStackFrame frame(ctx, 8);
    wr<uint32_t>(rdram, frame.addr(0), id);
    ret(ctx, U32(f.call<func_80046D90>(o, kMatchId, frame.addr(0))));
}

GAME_FUNC(0x80046E88, 0x2C) {
    Frame f(rdram, ctx);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(0));
    ret(ctx, with_key<uint16_t>(rdram, ctx, kind, [](uint8_t* m, zadove_context* c, uint32_t key) {
            return search_all(m, c, kMatchKind, key);
        }));
}

GAME_FUNC(0x80046EB4, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t word = f.arg_u32(1);
    if (word == kNoObject) return ret(ctx, 0);
    ZadoveStackFrame frame(ctx, 8);
    wr<uint16_t>(rdram, frame.addr(0), static_cast<uint16_t>(word));
    ret(ctx, U32(f.call<func_80046D90>(o, kMatchKind, frame.addr(0))));
}

GAME_FUNC(0x80046F18, 0x2C) {
    Frame f(rdram, ctx);
    const uint16_t cls = static_cast<uint16_t>(f.arg_u32(0));
    ret(ctx, with_key<uint16_t>(rdram, ctx, cls, [](uint8_t* m, zadove_context* c, uint32_t key) {
            return search_all(m, c, kMatchClass, key);
        }));
}

GAME_FUNC(0x80046F44, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t word = f.arg_u32(1);
    if (word == kNoObject) return ret(ctx, 0);
    ZadoveStackFrame frame(ctx, 8);
    wr<uint16_t>(rdram, frame.addr(0), static_cast<uint16_t>(word));
    ret(ctx, U32(f.call<func_80046D90>(o, kMatchClass, frame.addr(0))));
}

GAME_FUNC(0x80046FBC, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t key = (f.arg_u32(0) & 0xFFFF) << 16 | (f.arg_u32(1) & 0xFFFF);
    ret(ctx, with_key<uint32_t>(rdram, ctx, key, [](uint8_t* m, zadove_context* c, uint32_t k) {
            return search_all(m, c, kMatchKindInstance, k);
        }));
}

// First free instance number of a kind, lowest first.
GAME_FUNC(0x80047090, 0x64) {
    Frame f(rdram, ctx);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(0));
    for (uint32_t n = kFirstInstance; n <= kLastInstance; n++) {
        if (f.call<func_80046FBC>(kind, n) == 0) return ret(ctx, n);
    }
    ret(ctx, kNoInstance);
}

GAME_FUNC(0x8004700C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t cur = rd<uint32_t>(rdram, S::kCurrentListWord);
    const uint32_t v = rd<uint32_t>(rdram, rd<uint32_t>(rdram, cur + L::kSlots) + 4 * kPlayerSlot);
    if (v > L::kVacated) return ret(ctx, v);
    ret(ctx, U32(f.call<func_80046E88>(kPlayerKind)));
}

GAME_FUNC(0x80047058, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t p = rd<uint32_t>(rdram, S::kPlayerWord);
    if (p != 0) return ret(ctx, p);
    ret(ctx, U32(f.call<func_8004700C>()));
}

using game::objects::main_offset;
