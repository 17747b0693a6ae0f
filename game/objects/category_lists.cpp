// The four category lists of the interaction passes: 0 contact seekers,
// 1 contact targets, 2 carriers, 3 possible riders. An object asks for them
// through flags in its probe header; one in-list byte per list guards
// against double entries.
#include "game/function.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
namespace L = game::objects::list;
namespace S = game::objects::set;

// Probe-header fields (the header is reached afresh through +0x174 each
// time: the lists never hold the header itself).
constexpr uint32_t kWantList0 = 16, kWantList1 = 18, kWantList3 = 20;  // s16
constexpr uint32_t kHonourWants = 116, kWantList2 = 117;               // u8
constexpr uint32_t kInList[4] = {118, 119, 120, 121};                  // u8 per list
constexpr int kRemoveScan = 150;

uint32_t header(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, rd<uint32_t>(rdram, o + obj::kProbes)); }
uint32_t head(uint8_t* rdram, uint32_t k) { return rd<uint32_t>(rdram, S::kCategoryHeadWords + 4 * k); }

void add_to(uint8_t* rdram, zadove_context* ctx, uint32_t k, uint32_t o) {
    if (rd<uint8_t>(rdram, header(rdram, o) + kInList[k]) != 0) return;
    // A full list refuses the object and the flag stays clear.
    if (game::call<func_8005F9A8>(rdram, ctx, k, o) == 0) return;
    wr<uint8_t>(rdram, header(rdram, o) + kInList[k], 1);
}

void remove_from(uint8_t* rdram, zadove_context* ctx, uint32_t k, uint32_t o) {
    if (rd<uint8_t>(rdram, header(rdram, o) + kInList[k]) == 0) return;
    game::call<func_8005F9F4>(rdram, ctx, k, o);
    wr<uint8_t>(rdram, header(rdram, o) + kInList[k], 0);
}

}  // namespace

// Stores the object in the first free slot; result 1, or 0 when the list has
// no free slot.
GAME_FUNC(0x8005F9A8, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t k = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    const uint32_t l = head(rdram, k);
    const uint32_t slot = U32(f.call<func_800579A0>(l));
    if (slot == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, slot, o);
    wr<int16_t>(rdram, l + L::kCount, static_cast<int16_t>(rd<int16_t>(rdram, l + L::kCount) + 1));
    f.ret(1);
}

GAME_FUNC(0x8005F9F4, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t l = head(rdram, f.arg_u32(0));
    const uint32_t o = f.arg_u32(1);
    const uint32_t slots = rd<uint32_t>(rdram, l + L::kSlots);
    for (int i = 0; i < kRemoveScan; i++) {
        if (rd<uint32_t>(rdram, slots + 4u * i) != o) continue;
        wr<uint32_t>(rdram, slots + 4u * i, 0);
        wr<int16_t>(rdram, l + L::kCount, static_cast<int16_t>(rd<int16_t>(rdram, l + L::kCount) - 1));
        return;
    }
}

GAME_FUNC(0x8005FA48, 0x4C) {
    Frame f(rdram, ctx);
    add_to(rdram, ctx, 0, f.arg_u32(0)); }
GAME_FUNC(0x8005FA94, 0x4C) {
    Frame f(rdram, ctx);
    remove_from(rdram, ctx, 0, f.arg_u32(0)); }
GAME_FUNC(0x8005FAE0, 0x4C) {
    Frame f(rdram, ctx);
    add_to(rdram, ctx, 1, f.arg_u32(0)); }
GAME_FUNC(0x8005FB2C, 0x48) {
    Frame f(rdram, ctx);
    remove_from(rdram, ctx, 1, f.arg_u32(0)); }
GAME_FUNC(0x8005FC0C, 0x50) {
    Frame f(rdram, ctx);
    add_to(rdram, ctx, 2, f.arg_u32(0)); }
GAME_FUNC(0x8005FC5C, 0x4C) {
    Frame f(rdram, ctx);
    remove_from(rdram, ctx, 2, f.arg_u32(0)); }
GAME_FUNC(0x8005FB74, 0x4C) {
    Frame f(rdram, ctx);
    add_to(rdram, ctx, 3, f.arg_u32(0)); }
GAME_FUNC(0x8005FBC0, 0x4C) {
    Frame f(rdram, ctx);
    remove_from(rdram, ctx, 3, f.arg_u32(0)); }

GAME_FUNC(0x8005FCA8, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList0) != 0) f.call<func_8005FA48>(o);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList1) != 0) f.call<func_8005FAE0>(o);
    if (rd<int16_t>(rdram, header(rdram, o) + kWantList3) != 0) f.call<func_8005FB74>(o);
}

GAME_FUNC(0x8005FD1C, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005FA94>(o);
    f.call<func_8005FB2C>(o);
    f.call<func_8005FBC0>(o);
}

GAME_FUNC(0x8005FDC4, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + obj::kProbes) == 0) return;
    if (rd<uint8_t>(rdram, header(rdram, o) + kHonourWants) != 0) f.call<func_8005FCA8>(o);
    if (rd<uint8_t>(rdram, header(rdram, o) + kWantList2) != 0) f.call<func_8005FC0C>(o);
}

GAME_FUNC(0x8005FE48, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + obj::kProbes) == 0) return;
    if (rd<uint8_t>(rdram, header(rdram, o) + kHonourWants) != 0) f.call<func_8005FD1C>(o);
    f.call<func_8005FC5C>(o);
}

using game::objects::main_offset;
