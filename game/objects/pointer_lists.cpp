// ObjList: the game's one container, a 20-byte header over a caller's array
// of slots, used as a table of chosen slots, as a ring queue and as a plain
// array for walks. A removal during a walk leaves the vacated mark (1) so
// the walk keeps its count.
#include "game/function.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::list;

int16_t s16_at(uint8_t* rdram, uint32_t a) { return rd<int16_t>(rdram, a); }
void set_s16(uint8_t* rdram, uint32_t a, int v) { wr<int16_t>(rdram, a, static_cast<int16_t>(v)); }
uint32_t slots_of(uint8_t* rdram, uint32_t l) { return rd<uint32_t>(rdram, l + kSlots); }
int16_t capacity_of(uint8_t* rdram, uint32_t l) { return s16_at(rdram, l + kCapacity); }
uint32_t slot_at(uint8_t* rdram, uint32_t l, int i) { return rd<uint32_t>(rdram, slots_of(rdram, l) + 4u * i); }
void set_slot(uint8_t* rdram, uint32_t l, int i, uint32_t v) { wr<uint32_t>(rdram, slots_of(rdram, l) + 4u * i, v); }
bool is_item(uint32_t v) { return v > kVacated; }

void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

void clear_slots(uint8_t* rdram, uint32_t slots, int capacity) {
    if (slots == 0) return;
    for (int i = 0; i < capacity; i++) wr<uint32_t>(rdram, slots + 4u * i, 0);
}

// A list with no slot array or no capacity has nowhere to put an item.
bool has_slots(uint8_t* rdram, uint32_t l) { return slots_of(rdram, l) != 0 && capacity_of(rdram, l) > 0; }

constexpr uint32_t kPlayListSlots = 0x800DB328;
constexpr int16_t kPlayListCapacity = 50;
constexpr uint32_t kEnqueueFile = 0x800B0B60;

}  // namespace

// Initialise over a new slot array.
GAME_FUNC(0x80058110, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.arg_u32(1);
    const int16_t capacity = static_cast<int16_t>(f.arg_u32(2));
    f.call<func_80058098>(l);
    clear_slots(rdram, slots, capacity);
    set_s16(rdram, l + kCapacity, capacity);
    wr<uint32_t>(rdram, l + kSlots, slots);
}

// Reset: header cleared but for capacity and array; every slot 0.
GAME_FUNC(0x80058098, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t capacity = capacity_of(rdram, l);
    const uint32_t slots = slots_of(rdram, l);
    for (uint32_t o = 0; o < kHeaderSize; o += 4) wr<uint32_t>(rdram, l + o, 0);
    set_s16(rdram, l + kCapacity, capacity);
    wr<uint32_t>(rdram, l + kSlots, slots);
    clear_slots(rdram, slots, capacity);
}

GAME_FUNC(0x800581AC, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t l = rd<uint32_t>(rdram, f.arg_u32(0));
    clear_slots(rdram, slots_of(rdram, l), capacity_of(rdram, l));
}

GAME_FUNC(0x80057B14, 0x14) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    set_s16(rdram, l + kRead, 0);
    set_s16(rdram, l + kWrite, 0);
    set_s16(rdram, l + kCount, 0);
}

// Put into a chosen slot that is empty or vacated.
GAME_FUNC(0x80057B28, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t index = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t item = f.arg_u32(2);
    if (index < 0 || index >= capacity_of(rdram, l) || slots_of(rdram, l) == 0) return ret(ctx, 0);
    const uint32_t old = slot_at(rdram, l, index);
    if (old > kVacated || item == 0 || !is_segment_clean(item)) return ret(ctx, 0);
    set_slot(rdram, l, index, item);
    if (old == 0) set_s16(rdram, l + kCount, s16_at(rdram, l + kCount) + 1);
    ret(ctx, 1);
}

// Take out of a slot; the count is the caller's business.
GAME_FUNC(0x80057BAC, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t index = static_cast<int16_t>(f.arg_u32(1));
    if (index < 0 || index >= capacity_of(rdram, l) || s16_at(rdram, l + kCount) <= 0) return ret(ctx, 0);
    const uint32_t item = slot_at(rdram, l, index);
    if (!is_item(item)) return ret(ctx, 0);
    set_slot(rdram, l, index, 0);
    ret(ctx, static_cast<int32_t>(item));
}

// Enqueue at the write cursor; an occupied slot there means the ring is full.
GAME_FUNC(0x80057C08, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t item = f.arg_u32(1);
    const int16_t i = s16_at(rdram, l + kWrite);
    const int16_t capacity = capacity_of(rdram, l);
    if (!has_slots(rdram, l) || i < 0 || i >= capacity || slot_at(rdram, l, i) != 0) return ret(ctx, kNone);
    if (!is_segment_clean(item)) {
        f.hung_up(kEnqueueFile, 214);
        return;
    }
    set_slot(rdram, l, i, item);
    set_s16(rdram, l + kCount, s16_at(rdram, l + kCount) + 1);
    set_s16(rdram, l + kWrite, i + 1 >= capacity ? 0 : i + 1);
    ret(ctx, i);
}

GAME_FUNC(0x80057C9C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (s16_at(rdram, l + kCount) == 0) return ret(ctx, 0);
    const int16_t r = s16_at(rdram, l + kRead);
    const uint32_t item = static_cast<uint32_t>(f.call<func_80057BAC>(l, r));
    if (item == 0) return ret(ctx, 0);
    set_s16(rdram, l + kRead, r + 1 >= capacity_of(rdram, l) ? 0 : r + 1);
    set_s16(rdram, l + kCount, s16_at(rdram, l + kCount) - 1);
    ret(ctx, static_cast<int32_t>(item));
}

// Take back the last enqueued item.
GAME_FUNC(0x80057D1C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (s16_at(rdram, l + kCount) == 0) return ret(ctx, 0);
    int16_t w = s16_at(rdram, l + kWrite);
    w = w - 1 < 0 ? 0 : w - 1;
    set_s16(rdram, l + kWrite, w);
    const gpr item = f.call<func_80057BAC>(l, w);
    set_s16(rdram, l + kCount, s16_at(rdram, l + kCount) - 1);
    f.ret(item);
}

GAME_FUNC(0x80057D78, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t value = slot_at(rdram, l, s16_at(rdram, l + kWrite));
    f.call<func_8006515C>(l + kWrite, capacity_of(rdram, l), 1);
    ret(ctx, static_cast<int32_t>(value));
}

GAME_FUNC(0x80057DC0, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    int16_t w = s16_at(rdram, l + kWrite);
    w = w - 1 < 0 ? 0 : w - 1;
    set_s16(rdram, l + kWrite, w);
    ret(ctx, static_cast<int32_t>(slot_at(rdram, l, w)));
}

GAME_FUNC(0x800579A0, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t capacity = capacity_of(rdram, l);
    for (int i = 0; i < capacity; i++) {
        if (slot_at(rdram, l, i) == 0) return ret(ctx, static_cast<int32_t>(slots_of(rdram, l) + 4u * i));
    }
    ret(ctx, 0);
}

GAME_FUNC(0x800579E4, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t capacity = capacity_of(rdram, l);
    for (int i = 0; i < capacity; i++) {
        if (slot_at(rdram, l, i) == 0) return ret(ctx, i);
    }
    ret(ctx, kNone);
}

GAME_FUNC(0x80057AC0, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t item = f.arg_u32(1);
    const int16_t capacity = capacity_of(rdram, l);
    if (item != 0) {
        for (int i = 0; i < capacity; i++) {
            if (slot_at(rdram, l, i) == item) return ret(ctx, i);
        }
    }
    ret(ctx, kNone);
}

// First item that the predicate accepts.
GAME_FUNC(0x80057A28, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t predicate = f.arg_u32(1);
    const uint32_t arg = f.arg_u32(2);
    const int16_t capacity = capacity_of(rdram, l);
    for (int i = 0; i < capacity; i++) {
        const uint32_t item = slot_at(rdram, l, i);
        if (!is_item(item)) continue;
        if (call_at(rdram, ctx, predicate, item, arg) != 0) return ret(ctx, static_cast<int32_t>(item));
    }
    ret(ctx, 0);
}

// Compaction: vacated marks become empty slots.
GAME_FUNC(0x80057F24, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    int n = s16_at(rdram, l + kCount);
    const int16_t capacity = capacity_of(rdram, l);
    for (int i = 0; n > 0 && i < capacity; i++) {
        const uint32_t v = slot_at(rdram, l, i);
        if (v == 0) continue;
        n--;
        if (v == kVacated) {
            set_slot(rdram, l, i, 0);
            set_s16(rdram, l + kCount, s16_at(rdram, l + kCount) - 1);
        }
    }
}

// Walker over a bare slot array: stops after n occupied slots.
GAME_FUNC(0x80057F74, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int n = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t routine = f.arg_u32(2);
    const uint32_t arg = f.arg_u32(3);
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = rd<uint32_t>(rdram, p);
        if (v == 0) continue;
        n--;
        if (v != kVacated) call_at(rdram, ctx, routine, v, arg);
    }
}

// Ring walk in queue order.
GAME_FUNC(0x80058000, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    const uint32_t arg = f.arg_u32(2);
    const int16_t count = s16_at(rdram, l + kCount);
    if (count == 0) return;
    const int16_t r = s16_at(rdram, l + kRead);
    const int16_t w = s16_at(rdram, l + kWrite);
    const uint32_t slots = slots_of(rdram, l);
    if (r < w) {
        f.call<func_80057F74>(slots + 4u * r, count, routine, arg);
        return;
    }
    f.call<func_80057F74>(slots + 4u * r, capacity_of(rdram, l) - r, routine, arg);
    f.call<func_80057F74>(slots, w, routine, arg);
}

// One step of the shared iterator: result 0 with an item in *out, 1 when done.
GAME_FUNC(0x80057E04, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    if (l == 0) {
        wr<uint32_t>(rdram, kIterNext, 0);
        return ret(ctx, 1);
    }
    if (rd<uint32_t>(rdram, kIterList) != l) {
        wr<uint32_t>(rdram, kIterList, l);
        wr<uint32_t>(rdram, kIterNext, 0);
    }
    if (s16_at(rdram, l + kCount) == 0) return ret(ctx, 1);
    const int16_t capacity = capacity_of(rdram, l);
    for (int i = static_cast<int32_t>(rd<uint32_t>(rdram, kIterNext)); i < capacity; i++) {
        const uint32_t v = slot_at(rdram, l, i);
        wr<uint32_t>(rdram, out, v);
        if (is_item(v)) {
            wr<uint32_t>(rdram, kIterNext, static_cast<uint32_t>(i + 1));
            return ret(ctx, 0);
        }
    }
    wr<uint32_t>(rdram, kIterNext, 0);
    ret(ctx, 1);
}

GAME_FUNC(0x80057EB0, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t out = frame.addr(0);
    f.call<func_80057E04>(out, 0);
    while (f.call<func_80057E04>(out, l) == 0) {
        call_at(rdram, ctx, routine, rd<uint32_t>(rdram, out), l);
    }
}

// The play's table of 20-byte lists over one 50-slot array.
GAME_FUNC(0x80058160, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    f.call<func_80058110>(record + 4, kPlayListSlots, kPlayListCapacity);
    const int16_t play = rd<int16_t>(rdram, game::objects::globals::kPlayIndex);
    wr<uint32_t>(rdram, record, record + 4 + kHeaderSize * play);
}

// Counter step up: at the limit it holds at limit - 1 or wraps to 0, and
// reports 1.
GAME_FUNC(0x8006515C, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t counter = f.arg_u32(0);
    const int16_t limit = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t hold = f.arg_u32(2);
    int16_t v = static_cast<int16_t>(s16_at(rdram, counter) + 1);
    if (v >= limit) {
        set_s16(rdram, counter, hold != 0 ? limit - 1 : 0);
        return ret(ctx, 1);
    }
    set_s16(rdram, counter, v);
    ret(ctx, 0);
}

// Draw-state record: scale and offset handed to objects.
namespace {
constexpr uint32_t kDrawStateA = 0x34;
constexpr uint32_t kDrawStateB = 0x38;
constexpr uint32_t kDrawStateOffset = 0x3C;
constexpr uint32_t kDrawStateScale = 0x48;
uint32_t draw_state(uint8_t* rdram) { return rd<uint32_t>(rdram, game::objects::globals::kDrawState); }
}  // namespace

GAME_FUNC(0x800581F0, 0x58) {
    const uint32_t r = draw_state(rdram);
    wr<uint32_t>(rdram, r + kDrawStateA, 0);
    wr<uint32_t>(rdram, r + kDrawStateB, 0);
    for (int i = 0; i < 3; i++) {
        wr<float>(rdram, r + kDrawStateOffset + 4u * i, 0.0f);
        wr<float>(rdram, r + kDrawStateScale + 4u * i, 1.0f);
    }
}

GAME_FUNC(0x80058248, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = draw_state(rdram);
    call_at(rdram, ctx, neighbour::kCopyVec3, o + obj::kDrawOffset, r + kDrawStateOffset);
    call_at(rdram, ctx, neighbour::kCopyVec3, o + obj::kDrawScale, r + kDrawStateScale);
}

GAME_FUNC(0x80058290, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.call<func_80057F74>(slots_of(rdram, l), s16_at(rdram, l + kCount), 0x80043E10u,
                0x80058248u);
}

using game::objects::main_offset;
