// Checked memory fill and copy, vector copies, countdown counters, a byte
// comparison and an insertion sort.
#include "game/function.h"
#include "game/records/object_stops.h"
#include "objects/object_core.h"

using namespace game::objects;

namespace game::objects {
namespace {

// Bits 24-27: addresses at or above 16 MiB in their segment, i.e. ROM
// references rather than RAM.
constexpr uint32_t kSegmentBits = 0x0F000000;

// A zero unit reaches the console division's break, as the game's own
// remainder would, rather than the host's arithmetic trap.
bool size_allowed(int32_t size, int32_t unit, uint32_t vram) {
    if (size < unit) return false;
    if (unit == 0) do_break(vram);
    return size % unit == 0;
}

bool copy_allowed(uint32_t dst, uint32_t src, int32_t size, int32_t unit,
                  uint32_t vram = function_address<memory_copy_allowed>) {
    return dst != 0 && src != 0 && size_allowed(size, unit, vram) && (src & kSegmentBits) == 0;
}

bool fill_allowed(uint32_t dst, int32_t size, int32_t unit, uint32_t vram = function_address<memory_fill_allowed>) {
    return size_allowed(size, unit, vram) && dst != 0 && (dst & kSegmentBits) == 0;
}

}  // namespace
}  // namespace game::objects

// memory_copy_allowed(destination, source, size, unit): 1 when the copy is allowed.
GAME_FUNC(0x800654B4, 0x74, memory_copy_allowed) {
    Frame f(rdram, ctx);
    f.ret(copy_allowed(f.arg_u32(0), f.arg_u32(1), f.arg_s32(2), f.arg_s32(3)) ? 1 : 0);
}

// memory_fill_allowed(destination, size, unit): 1 when the fill is allowed.
GAME_FUNC(0x800656BC, 0x6C, memory_fill_allowed) {
    Frame f(rdram, ctx);
    f.ret(fill_allowed(f.arg_u32(0), f.arg_s32(1), f.arg_s32(2)) ? 1 : 0);
}

// memory_copy_halves(destination, source, size): copies size / 2 halfwords.
GAME_FUNC(0x80065528, 0xCC, memory_copy_halves) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t size = f.arg_s32(2);
    if (!copy_allowed(dst, src, size, 2)) stop(f, game::ObjUtilityStops::kCopyHalf);
    for (int32_t i = 0; i < size / 2; i++) f.wr<uint16_t>(dst + 2 * i, f.rd<uint16_t>(src + 2 * i));
}

// memory_copy_bytes(destination, source, size): copies size bytes.
GAME_FUNC(0x800655F4, 0xC8, memory_copy_bytes) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t size = f.arg_s32(2);
    if (!copy_allowed(dst, src, size, 1)) stop(f, game::ObjUtilityStops::kCopyByte);
    copy_byte_run(f.rdram, dst, src, static_cast<uint32_t>(size));
}

// memory_fill_halves(destination, size, s16 value): stores the halfword size / 2 times.
GAME_FUNC(0x80065728, 0xA4, memory_fill_halves) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    int32_t size = f.arg_s32(1);
    uint16_t value = (uint16_t)f.arg_u32(2);
    if (!fill_allowed(dst, size, 2)) stop(f, game::ObjUtilityStops::kFillHalf);
    for (int32_t i = 0; i < size / 2; i++) f.wr<uint16_t>(dst + 2 * i, value);
}

// memory_fill_bytes(destination, size, u8 value): stores the byte size times.
GAME_FUNC(0x800657CC, 0xA0, memory_fill_bytes) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    int32_t size = f.arg_s32(1);
    uint8_t value = (uint8_t)f.arg_u32(2);
    if (!fill_allowed(dst, size, 1)) stop(f, game::ObjUtilityStops::kFillByte);
    fill_byte_run(f.rdram, dst, value, static_cast<uint32_t>(size));
}

// vector_copy_3(destination, source): copies a 3-word vector.
GAME_FUNC(0x80065490, 0x24, vector_copy_3) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(dst + 4 * i, f.rd<uint32_t>(src + 4 * i));
}

// vector_copy_2(destination, source): copies two words.
GAME_FUNC(0x80065474, 0x1C, vector_copy_2) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    for (uint32_t i = 0; i < 2; i++) f.wr<uint32_t>(dst + 4 * i, f.rd<uint32_t>(src + 4 * i));
}

// memory_bytes_equal(a, b, count): 1 when the count bytes at a and b are equal.
GAME_FUNC(0x800652B4, 0x54, memory_bytes_equal) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    int32_t count = f.arg_s32(2);
    f.ret(1);
    for (int32_t i = 0; i < count; i++) {
        if (f.rd<uint8_t>(a + i) != f.rd<uint8_t>(b + i)) {
            f.ret(0);
            return;
        }
    }
}

// halves_insertion_sort(u16 array, count): ascending insertion sort, stable.
GAME_FUNC(0x80065200, 0x84, halves_insertion_sort) {
    Frame f(rdram, ctx);
    uint32_t array = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    for (int32_t i = 1; i < count; i++) {
        uint16_t value = f.rd<uint16_t>(array + 2 * i);
        int32_t j = i - 1;
        while (j >= 0 && f.rd<uint16_t>(array + 2 * j) > value) {
            f.wr<uint16_t>(array + 2 * (j + 1), f.rd<uint16_t>(array + 2 * j));
            j--;
        }
        f.wr<uint16_t>(array + 2 * (j + 1), value);
    }
}

// countdown_halfword_step(s16 counter pointer, s16 reload, one-shot flag): 1 when the
// counter expired on this call.
GAME_FUNC(0x800651B0, 0x50, countdown_halfword_step) {
    Frame f(rdram, ctx);
    uint32_t counter = f.arg_u32(0);
    int16_t reload = (int16_t)f.arg_u32(1);
    bool one_shot = f.arg_u32(2) != 0;
    int16_t value = (int16_t)(f.rd<int16_t>(counter) - 1);
    if (value >= 0) {
        f.wr<int16_t>(counter, value);
        f.ret(0);
        return;
    }
    f.wr<int16_t>(counter, one_shot ? 0 : (int16_t)(reload - 1));
    f.ret(1);
}

// countdown_word_step(s32 counter pointer, reload): a running counter counts down
// and reports reaching 0; a stopped one is reloaded.
GAME_FUNC(0x8006528C, 0x28, countdown_word_step) {
    Frame f(rdram, ctx);
    uint32_t counter = f.arg_u32(0);
    int32_t value = f.rd<int32_t>(counter);
    if (value == 0) {
        f.wr<int32_t>(counter, f.arg_s32(1));
        f.ret(0);
        return;
    }
    value = (int32_t)((uint32_t)value - 1);
    f.wr<int32_t>(counter, value);
    f.ret(value <= 0 ? 1 : 0);
}

// removal_routine_empty(): the empty routine, a removal routine that does nothing.
GAME_FUNC(0x80065284, 0x8, removal_routine_empty) {
    Frame f(rdram, ctx);
    f.ret(0);
}
