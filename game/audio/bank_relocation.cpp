// Bank relocation and sample preloading: offsets inside a loaded bank become
// addresses once, and the samples the bank marks for preloading are copied
// into the sample cache, now or in the background.
#include "game/function.h"
#include "audio/asset_loads.h"
#include "audio/notes.h"
#include "audio/background_loads.h"
#include "audio/bank_relocation.h"
#include "game/sections.h"

namespace {

using namespace game::audio::reloc;

uint32_t rw(uint8_t* rdram, uint32_t addr) { return rd<uint32_t>(rdram, addr); }
void add_to(uint8_t* rdram, uint32_t addr, uint32_t base) { wr<uint32_t>(rdram, addr, rw(rdram, addr) + base); }

uint32_t info_of(uint8_t* rdram, uint32_t bank) { return rw(rdram, kBankInfoPtr) + bank_info::kSize * bank; }

uint32_t medium_of(uint32_t word) { return (word & sample::kMediumMask) >> sample::kMediumShift; }

void append_preload(uint8_t* rdram, uint32_t record) {
    // The game's banks stay within the list's 768 slots; no bound is checked.
    int32_t n = rd<int32_t>(rdram, kPreloadListCount);
    wr<uint32_t>(rdram, kPreloadList + 4 * static_cast<uint32_t>(n), record);
    wr<int32_t>(rdram, kPreloadListCount, n + 1);
}

void relocate_sound(uint8_t* rdram, zadove_context* ctx, uint32_t sound, uint32_t base, uint32_t record) {
    game::call<func_80008AFC>(rdram, ctx, sound, base, record);
}

// Copies the gathered preload list: now (mode 0) or as background preloads (mode 1).
void copy_preloads(uint8_t* rdram, zadove_context* ctx, int32_t mode, uint32_t record, bool were_running) {
    int32_t n = rd<int32_t>(rdram, kPreloadListCount);
    for (int32_t i = 0; i < n; i++) {
        if (rd<int32_t>(rdram, kPreloadCount) >= kMaxPreloads) break;
        uint32_t s = rw(rdram, kPreloadList + 4 * static_cast<uint32_t>(i));
        uint32_t word = rw(rdram, s);
        uint32_t size = word & sample::kSizeMask;
        uint32_t m = medium_of(word);
        uint32_t device = rw(rdram, s + sample::kData);
        uint32_t bank;
        if (m == rw(rdram, record + rr::kMedium1)) {
            bank = rw(rdram, record + rr::kId1);
        } else if (m == rw(rdram, record + rr::kMedium2)) {
            bank = rw(rdram, record + rr::kId2);
        } else {
            continue;  // on neither of the bank's sample banks
        }
        if (mode == 0) {
            uint32_t dest = static_cast<uint32_t>(
                game::call<func_8000576C>(rdram, ctx, size, bank, device, m));
            if (dest == 0) continue;  // no room: played from its medium
            if (m == static_cast<uint32_t>(kMediumNone)) {
                uint32_t t = rw(rdram, kSampleBankTablePtr);
                game::call<func_80007798>(rdram, ctx, device, dest, size,
                            static_cast<int32_t>(rd<int16_t>(rdram, t + table::kMediumParam)));
            } else {
                game::call<func_80007674>(rdram, ctx, device, dest, size, m);
            }
            wr<uint32_t>(rdram, s + sample::kData, dest);
            wr<uint32_t>(rdram, s, word & ~sample::kMediumMask);
        } else {
            uint32_t dest = static_cast<uint32_t>(
                game::call<func_8000571C>(rdram, ctx, size, bank, device, m));
            if (dest == 0) continue;
            int32_t k = rd<int32_t>(rdram, kPreloadCount);
            uint32_t p = kPreloads + pl::kSize * static_cast<uint32_t>(k);
            wr<uint32_t>(rdram, p + pl::kCheck, size + device + m);
            wr<uint32_t>(rdram, p + pl::kSample, s);
            wr<uint32_t>(rdram, p + pl::kDest, dest);
            wr<uint32_t>(rdram, p + pl::kMessage, (static_cast<uint32_t>(k) << 24) | 0xFFFFFF);
            wr<int32_t>(rdram, p + pl::kState, 0);
            wr<int32_t>(rdram, kPreloadCount, k + 1);
        }
    }
    wr<int32_t>(rdram, kPreloadListCount, 0);
    int32_t count = rd<int32_t>(rdram, kPreloadCount);
    if (count != 0 && !were_running) {
        // Later ones are started by the per-frame preload step.
        uint32_t p = kPreloads + pl::kSize * static_cast<uint32_t>(count - 1);
        uint32_t s = rw(rdram, p + pl::kSample);
        uint32_t word = rw(rdram, s);
        uint32_t size = word & sample::kSizeMask;
        game::call<func_80008668>(rdram, ctx, rw(rdram, s + sample::kData), rw(rdram, p + pl::kDest), size,
                    medium_of(word), (size >> 12) + 1, kPreloadQueue, rw(rdram, p + pl::kMessage));
    }
}

uint32_t add_distinct(uint8_t* rdram, zadove_context* ctx, uint32_t sound, uint32_t count, uint32_t list) {
    return static_cast<uint32_t>(game::call<func_800091B8>(rdram, ctx, rw(rdram, sound), count, list));
}

}  // namespace


// Relocate bank: a0 = bank id, a1 = bank address B, a2 = relocation record.
GAME_FUNC(0x80007490, 0x1E4) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    uint32_t info = info_of(rdram, bank);

    uint32_t drums = rw(rdram, base);
    uint32_t drum_count = rd<uint8_t>(rdram, info + bank_info::kDrumCount);
    if (drums != 0 && drum_count != 0) {
        drums += base;
        wr<uint32_t>(rdram, base, drums);
        for (uint32_t i = 0; i < drum_count; i++) {
            uint32_t slot = drums + 4 * i;
            if (rw(rdram, slot) == 0) continue;
            add_to(rdram, slot, base);
            uint32_t d = rw(rdram, slot);
            if (rd<uint8_t>(rdram, d + drum::kRelocated) != 0) continue;
            relocate_sound(rdram, ctx, d + drum::kSound, base, record);
            wr<uint8_t>(rdram, d + drum::kRelocated, 1);
            add_to(rdram, d + drum::kEnvelope, base);
        }
    }

    int32_t n = rd<uint8_t>(rdram, info + bank_info::kInstrumentCount);
    if (n > kMaxInstruments) n = kMaxInstruments;
    for (int32_t i = 0; i < n; i++) {
        uint32_t slot = base + 4 + 4 * static_cast<uint32_t>(i);
        if (rw(rdram, slot) == 0) continue;
        add_to(rdram, slot, base);
        uint32_t in = rw(rdram, slot);
        if (rd<uint8_t>(rdram, in + inst::kRelocated) != 0) continue;
        if (rd<uint8_t>(rdram, in + inst::kLowKey) != 0) relocate_sound(rdram, ctx, in + inst::kLowSound, base, record);
        relocate_sound(rdram, ctx, in + inst::kMidSound, base, record);
        if (rd<uint8_t>(rdram, in + inst::kHighKey) != inst::kNoHighKey) {
            relocate_sound(rdram, ctx, in + inst::kHighSound, base, record);
        }
        wr<uint8_t>(rdram, in + inst::kRelocated, 1);
        add_to(rdram, in + inst::kEnvelope, base);
    }

    wr<uint32_t>(rdram, info + bank_info::kDrums, rw(rdram, base));
    wr<uint32_t>(rdram, info + bank_info::kInstruments, base + 4);
}

// Relocate sample: a0 = Sound address, a1 = B, a2 = relocation record.
GAME_FUNC(0x80008AFC, 0x140) {
    Frame f(rdram, ctx);
    uint32_t sound = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    uint32_t w = rw(rdram, sound);
    if (w > kAddressFloor) return;  // already an address: a shared sample
    uint32_t s = w + base;
    wr<uint32_t>(rdram, sound, s);
    uint32_t word = rw(rdram, s);
    if ((word & sample::kSizeMask) == 0 || (word & sample::kRelocated) != 0) return;
    add_to(rdram, s + sample::kLoop, base);
    add_to(rdram, s + sample::kCodebook, base);
    uint32_t m = medium_of(word);
    if (m == 0 || m == 1) {
        add_to(rdram, s + sample::kData, rw(rdram, record + (m == 0 ? rr::kAddr1 : rr::kAddr2)));
        m = rw(rdram, record + (m == 0 ? rr::kMedium1 : rr::kMedium2)) & 3;
        word = (word & ~sample::kMediumMask) | (m << sample::kMediumShift);
    }
    word |= sample::kRelocated;
    wr<uint32_t>(rdram, s, word);
    if ((word & sample::kPreload) != 0 && m != 0) append_preload(rdram, s);
}

// Relocate bank and preload: a0 = bank id, a1 = B, a2 = relocation record, a3 = 0 now / 1 background.
GAME_FUNC(0x80008C3C, 0x3BC) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    int32_t mode = f.arg_s32(3);
    bool running = rd<int32_t>(rdram, kPreloadCount) != 0;
    wr<int32_t>(rdram, kPreloadListCount, 0);
    f.call<func_80007490>(bank, base, record);
    copy_preloads(rdram, ctx, mode, record, running);
}

// Mark for preload: a0 = Sound address.
GAME_FUNC(0x80009334, 0x58) {
    Frame f(rdram, ctx);
    uint32_t s = rw(rdram, f.arg_u32(0));
    uint32_t word = rw(rdram, s);
    if ((word & sample::kSizeMask) != 0 && (word & sample::kPreload) != 0 && medium_of(word) != 0) {
        append_preload(rdram, s);
    }
}

// Preload a bank's samples: a0 = bank id, a1 = 0 now / 1 background, a2 = relocation record.
GAME_FUNC(0x8000938C, 0x464) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    int32_t mode = f.arg_s32(1);
    uint32_t record = f.arg_u32(2);
    bool running = rd<int32_t>(rdram, kPreloadCount) != 0;
    wr<int32_t>(rdram, kPreloadListCount, 0);
    uint32_t info = info_of(rdram, bank);
    uint32_t n = rd<uint8_t>(rdram, info + bank_info::kInstrumentCount);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<func_8000B808>(bank, i));
        if (in == 0) continue;
        if (rd<uint8_t>(rdram, in + inst::kLowKey) != 0) f.call<func_80009334>(in + inst::kLowSound);
        if (rd<uint8_t>(rdram, in + inst::kHighKey) != inst::kNoHighKey) {
            f.call<func_80009334>(in + inst::kHighSound);
        }
        f.call<func_80009334>(in + inst::kMidSound);
    }
    uint32_t d_count = rd<uint8_t>(rdram, info + bank_info::kDrumCount);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, i));
        if (d != 0) f.call<func_80009334>(d + drum::kSound);
    }
    copy_preloads(rdram, ctx, mode, record, running);
}

// Preload resident banks, after a reset.
GAME_FUNC(0x800097F0, 0x4) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, rr::kSize);
    uint32_t record = frame.addr(0);
    int32_t count = rd<int32_t>(rdram, kResidentCount);
    if (count > kMaxResident) count = kMaxResident;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = kResidentEntries + resident::kStride * static_cast<uint32_t>(i);
        if (rd<int16_t>(rdram, e + resident::kKind) != kBankKind) continue;
        uint32_t bank = static_cast<uint32_t>(rd<int16_t>(rdram, e + resident::kId)) & 0xFF;
        uint32_t info = info_of(rdram, bank);
        const uint32_t ids[2] = {rd<uint8_t>(rdram, info + bank_info::kSampleBank1),
                                 rd<uint8_t>(rdram, info + bank_info::kSampleBank2)};
        for (uint32_t k = 0; k < 2; k++) {
            uint32_t id = ids[k];
            uint32_t medium = 0;
            if (id != kNoItem) {
                id = static_cast<uint32_t>(f.call<func_800073BC>(kSampleBankKind, id));
                uint32_t t = rw(rdram, kSampleBankTablePtr);
                medium = static_cast<uint32_t>(
                    static_cast<int32_t>(rd<int8_t>(rdram, t + table::kEntries + table::kEntrySize * id + table::kMedium)));
            }
            wr<uint32_t>(rdram, record + 4 * k, id);
            wr<uint32_t>(rdram, record + rr::kAddr1 + 4 * k, 0);
            wr<uint32_t>(rdram, record + rr::kMedium1 + 4 * k, medium);
        }
        f.call<func_8000938C>(bank, 0, record);
    }
}

// Add distinct sample: a0 = sample record, a1 = count, a2 = list; returns the new count.
GAME_FUNC(0x800091B8, 0x48) {
    Frame f(rdram, ctx);
    uint32_t s = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    uint32_t list = f.arg_u32(2);
    uint32_t data = rw(rdram, s + sample::kData);
    for (int32_t i = 0; i < count; i++) {
        if (rw(rdram, rw(rdram, list + 4 * static_cast<uint32_t>(i)) + sample::kData) == data) {
            f.ret(count);
            return;
        }
    }
    wr<uint32_t>(rdram, list + 4 * static_cast<uint32_t>(count), s);
    f.ret(count + 1);
}

// List a bank's samples: a0 = bank id, a1 = list; returns the number of distinct records.
GAME_FUNC(0x80009200, 0x134) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t list = f.arg_u32(1);
    uint32_t info = info_of(rdram, bank);
    uint32_t count = 0;
    uint32_t d_count = rd<uint8_t>(rdram, info + bank_info::kDrumCount);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, i));
        if (d != 0) count = add_distinct(rdram, ctx, d + drum::kSound, count, list);
    }
    uint32_t n = rd<uint8_t>(rdram, info + bank_info::kInstrumentCount);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<func_8000B808>(bank, i));
        if (in == 0) continue;
        if (rd<uint8_t>(rdram, in + inst::kLowKey) != 0) count = add_distinct(rdram, ctx, in + inst::kLowSound, count, list);
        if (rd<uint8_t>(rdram, in + inst::kHighKey) != inst::kNoHighKey) {
            count = add_distinct(rdram, ctx, in + inst::kHighSound, count, list);
        }
        count = add_distinct(rdram, ctx, in + inst::kMidSound, count, list);
    }
    f.ret(static_cast<int32_t>(count));
}


