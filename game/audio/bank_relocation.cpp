// Bank relocation and sample preloading: offsets inside a loaded bank become
// addresses once, and the samples the bank marks for preloading are copied
// into the sample cache, now or in the background.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

void add_to(uint8_t* rdram, uint32_t addr, uint32_t base) {
    wr<uint32_t>(rdram, addr, rd<uint32_t>(rdram, addr) + base);
}
template <class T>
void add_to(uint8_t* rdram, uint32_t record, Field<T> field, uint32_t base) {
    add_to(rdram, field.at(record), base);
}

uint32_t info_of(uint8_t* rdram, uint32_t bank) {
    return Driver::bank_info.get(rdram, Driver::kAddress) + BankInfo::kSize * bank;
}

uint32_t medium_of(uint32_t bits) { return (bits & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift; }


void append_preload(uint8_t* rdram, uint32_t record) {
    // Past its 768 slots the list would run into its own count and the
    // preload records: a sample that finds the list full stays on its
    // medium, as one that finds no room in the sample cache does.
    int32_t n = Driver::preload_sample_count.get(rdram, Driver::kAddress);
    if (n < 0 || static_cast<uint32_t>(n) >= Driver::preload_samples.count) return;
    Driver::preload_samples.set(rdram, Driver::kAddress, static_cast<uint32_t>(n), record);
    Driver::preload_sample_count.set(rdram, Driver::kAddress, n + 1);
}

void relocate_sound(uint8_t* rdram, zadove_context* ctx, uint32_t sound, uint32_t base, uint32_t record) {
    game::call<func_80008AFC>(rdram, ctx, sound, base, record);
}

// The sounds of an instrument, in the order the game visits them.
template <class Visit>
void each_instrument_sound(uint8_t* rdram, uint32_t inst, Visit visit) {
    if (Instrument::low_key.get(rdram, inst) != 0) visit(Instrument::low_sound.at(inst));
    if (Instrument::high_key.get(rdram, inst) != Instrument::kNoHighKey) visit(Instrument::high_sound.at(inst));
    visit(Instrument::sound.at(inst));
}

// Copies the gathered preload list: now (mode 0) or as background preloads (mode 1).
void copy_preloads(uint8_t* rdram, zadove_context* ctx, int32_t mode, uint32_t record, bool were_running) {
    int32_t n = Driver::preload_sample_count.get(rdram, Driver::kAddress);
    for (int32_t i = 0; i < n; i++) {
        if (Driver::preload_count.get(rdram, Driver::kAddress) >= SamplePreload::kCount) break;
        uint32_t s = Driver::preload_samples.get(rdram, Driver::kAddress, static_cast<uint32_t>(i));
        uint32_t bits = SampleRecord::bits.get(rdram, s);
        uint32_t size = bits & SampleRecord::kSizeMask;
        uint32_t m = medium_of(bits);
        uint32_t device = SampleRecord::data.get(rdram, s);
        uint32_t bank;
        if (m == RelocationRecord::media.get(rdram, record, 0)) {
            bank = RelocationRecord::ids.get(rdram, record, 0);
        } else if (m == RelocationRecord::media.get(rdram, record, 1)) {
            bank = RelocationRecord::ids.get(rdram, record, 1);
        } else {
            continue;  // on neither of the bank's sample banks
        }
        if (mode == 0) {
            uint32_t dest = static_cast<uint32_t>(game::call<func_8000576C>(rdram, ctx, size, bank, device, m));
            if (dest == 0) continue;  // no room: played from its medium
            if (m == static_cast<uint32_t>(AssetEntry::kMediumNone)) {
                uint32_t t = Driver::asset_tables.get(rdram, Driver::kAddress, AssetTable::kSampleBanks);
                game::call<func_80007798>(rdram, ctx, device, dest, size,
                                          static_cast<int32_t>(AssetTable::medium_param.get(rdram, t)));
            } else {
                game::call<func_80007674>(rdram, ctx, device, dest, size, m);
            }
            SampleRecord::data.set(rdram, s, dest);
            SampleRecord::bits.set(rdram, s, bits & ~SampleRecord::kMediumMask);
        } else {
            uint32_t dest = static_cast<uint32_t>(game::call<func_8000571C>(rdram, ctx, size, bank, device, m));
            if (dest == 0) continue;
            int32_t k = Driver::preload_count.get(rdram, Driver::kAddress);
            uint32_t p = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(k));
            SamplePreload::check.set(rdram, p, size + device + m);
            SamplePreload::sample.set(rdram, p, s);
            SamplePreload::dest.set(rdram, p, dest);
            SamplePreload::message.set(rdram, p, (static_cast<uint32_t>(k) << 24) | 0xFFFFFF);
            SamplePreload::state.set(rdram, p, SamplePreload::kPending);
            Driver::preload_count.set(rdram, Driver::kAddress, k + 1);
        }
    }
    Driver::preload_sample_count.set(rdram, Driver::kAddress, 0);
    int32_t count = Driver::preload_count.get(rdram, Driver::kAddress);
    if (count != 0 && !were_running) {
        // Later ones are started by the per-frame preload step.
        uint32_t p = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(count - 1));
        uint32_t s = SamplePreload::sample.get(rdram, p);
        uint32_t bits = SampleRecord::bits.get(rdram, s);
        uint32_t size = bits & SampleRecord::kSizeMask;
        game::call<func_80008668>(rdram, ctx, SampleRecord::data.get(rdram, s), SamplePreload::dest.get(rdram, p), size,
                                  medium_of(bits), (size >> 12) + 1, Driver::preload_queue.at(Driver::kAddress),
                                  SamplePreload::message.get(rdram, p));
    }
}

uint32_t add_distinct(uint8_t* rdram, zadove_context* ctx, uint32_t sound, uint32_t count, uint32_t list) {
    return static_cast<uint32_t>(game::call<func_800091B8>(rdram, ctx, Sound::sample.get(rdram, sound), count, list));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::BankInfo;
using game::Drum;
using game::Instrument;
using game::SampleRecord;

// Relocate bank: a0 = bank id, a1 = bank address B, a2 = relocation record.
GAME_FUNC(0x80007490, 0x1E4) {
    Frame f(rdram, ctx);
    using game::BankBlock;
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    uint32_t info = info_of(rdram, bank);

    uint32_t drums = f.get(base, BankBlock::drums);
    uint32_t drum_count = f.get(info, BankInfo::drum_count);
    if (drums != 0 && drum_count != 0) {
        drums += base;
        f.set(base, BankBlock::drums, drums);
        for (uint32_t i = 0; i < drum_count; i++) {
            uint32_t slot = drums + 4 * i;
            if (f.rd<uint32_t>(slot) == 0) continue;
            add_to(rdram, slot, base);
            uint32_t d = f.rd<uint32_t>(slot);
            if (f.get(d, Drum::relocated) != 0) continue;
            relocate_sound(rdram, ctx, Drum::sound.at(d), base, record);
            f.set(d, Drum::relocated, 1);
            add_to(rdram, d, Drum::envelope, base);
        }
    }

    int32_t n = f.get(info, BankInfo::instrument_count);
    if (n > static_cast<int32_t>(BankBlock::kMaxInstruments)) n = BankBlock::kMaxInstruments;
    for (int32_t i = 0; i < n; i++) {
        uint32_t slot = BankBlock::instruments.at(base, static_cast<uint32_t>(i));
        if (f.rd<uint32_t>(slot) == 0) continue;
        add_to(rdram, slot, base);
        uint32_t in = f.rd<uint32_t>(slot);
        if (f.get(in, Instrument::relocated) != 0) continue;
        if (f.get(in, Instrument::low_key) != 0) relocate_sound(rdram, ctx, Instrument::low_sound.at(in), base, record);
        relocate_sound(rdram, ctx, Instrument::sound.at(in), base, record);
        if (f.get(in, Instrument::high_key) != Instrument::kNoHighKey) {
            relocate_sound(rdram, ctx, Instrument::high_sound.at(in), base, record);
        }
        f.set(in, Instrument::relocated, 1);
        add_to(rdram, in, Instrument::envelope, base);
    }

    f.set(info, BankInfo::drums, f.get(base, BankBlock::drums));
    f.set(info, BankInfo::instruments, BankBlock::instruments.at(base));
}

// Relocate sample: a0 = Sound address, a1 = B, a2 = relocation record.
GAME_FUNC(0x80008AFC, 0x140) {
    Frame f(rdram, ctx);
    using game::RelocationRecord;
    using game::Sound;
    uint32_t sound = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    uint32_t w = f.get(sound, Sound::sample);
    if (w > SampleRecord::kAddressFloor) return;  // already an address: a shared sample
    uint32_t s = w + base;
    f.set(sound, Sound::sample, s);
    uint32_t bits = f.get(s, SampleRecord::bits);
    if ((bits & SampleRecord::kSizeMask) == 0 || (bits & SampleRecord::kRelocated) != 0) return;
    add_to(rdram, s, SampleRecord::loop, base);
    add_to(rdram, s, SampleRecord::book, base);
    uint32_t m = medium_of(bits);
    if (m == 0 || m == 1) {
        add_to(rdram, s, SampleRecord::data, RelocationRecord::addrs.get(rdram, record, m));
        m = RelocationRecord::media.get(rdram, record, m) & 3;
        bits = (bits & ~SampleRecord::kMediumMask) | (m << SampleRecord::kMediumShift);
    }
    bits |= SampleRecord::kRelocated;
    f.set(s, SampleRecord::bits, bits);
    if ((bits & SampleRecord::kPreload) != 0 && m != 0) append_preload(rdram, s);
}

// Relocate bank and preload: a0 = bank id, a1 = B, a2 = relocation record, a3 = 0 now / 1 background.
GAME_FUNC(0x80008C3C, 0x3BC) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    int32_t mode = f.arg_s32(3);
    bool running = Driver::preload_count.get(rdram, Driver::kAddress) != 0;
    Driver::preload_sample_count.set(rdram, Driver::kAddress, 0);
    f.call<func_80007490>(bank, base, record);
    copy_preloads(rdram, ctx, mode, record, running);
}

// Mark for preload: a0 = Sound address.
GAME_FUNC(0x80009334, 0x58) {
    Frame f(rdram, ctx);
    uint32_t s = f.get(f.arg_u32(0), game::Sound::sample);
    uint32_t bits = f.get(s, SampleRecord::bits);
    if ((bits & SampleRecord::kSizeMask) != 0 && (bits & SampleRecord::kPreload) != 0 && medium_of(bits) != 0) {
        append_preload(rdram, s);
    }
}

// Preload a bank's samples: a0 = bank id, a1 = 0 now / 1 background, a2 = relocation record.
GAME_FUNC(0x8000938C, 0x464) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    int32_t mode = f.arg_s32(1);
    uint32_t record = f.arg_u32(2);
    bool running = Driver::preload_count.get(rdram, Driver::kAddress) != 0;
    Driver::preload_sample_count.set(rdram, Driver::kAddress, 0);
    uint32_t info = info_of(rdram, bank);
    uint32_t n = f.get(info, BankInfo::instrument_count);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<func_8000B808>(bank, i));
        if (in == 0) continue;
        each_instrument_sound(rdram, in, [&](uint32_t sound) { f.call<func_80009334>(sound); });
    }
    uint32_t d_count = f.get(info, BankInfo::drum_count);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, i));
        if (d != 0) f.call<func_80009334>(Drum::sound.at(d));
    }
    copy_preloads(rdram, ctx, mode, record, running);
}

// Preload resident banks, after a reset.
GAME_FUNC(0x800097F0, 0x4) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AssetTable;
    using game::CacheEntry;
    using game::RelocationRecord;
    ZadoveStackFrame frame(ctx, RelocationRecord::kSize);
    uint32_t record = frame.addr(0);
    int32_t count = f.get(Driver::resident_pool.at(Driver::kAddress), game::AudioPool::count);
    if (count > static_cast<int32_t>(Driver::resident_entries.count)) count = Driver::resident_entries.count;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = Driver::resident_entries.at(Driver::kAddress, static_cast<uint32_t>(i));
        if (f.get(e, CacheEntry::kind) != AssetTable::kBanks) continue;
        uint32_t bank = static_cast<uint32_t>(f.get(e, CacheEntry::id)) & 0xFF;
        uint32_t info = info_of(rdram, bank);
        const uint32_t ids[2] = {f.get(info, BankInfo::sample_bank1), f.get(info, BankInfo::sample_bank2)};
        for (uint32_t k = 0; k < 2; k++) {
            uint32_t id = ids[k];
            uint32_t medium = 0;
            if (id != game::LoadStatus::kNoItem) {
                id = static_cast<uint32_t>(f.call<func_800073BC>(AssetTable::kSampleBanks, id));
                uint32_t t = f.get(Driver::kAddress, Driver::asset_tables[AssetTable::kSampleBanks]);
                medium = static_cast<uint32_t>(
                    static_cast<int32_t>(f.get(AssetTable::entries.at(t, id), AssetEntry::medium)));
            }
            RelocationRecord::ids.set(rdram, record, k, id);
            RelocationRecord::addrs.set(rdram, record, k, 0u);
            RelocationRecord::media.set(rdram, record, k, medium);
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
    uint32_t data = f.get(s, SampleRecord::data);
    for (int32_t i = 0; i < count; i++) {
        if (f.get(f.rd<uint32_t>(list + 4 * static_cast<uint32_t>(i)), SampleRecord::data) == data) return f.ret(count);
    }
    f.wr<uint32_t>(list + 4 * static_cast<uint32_t>(count), s);
    f.ret(count + 1);
}

// List a bank's samples: a0 = bank id, a1 = list; returns the number of distinct records.
GAME_FUNC(0x80009200, 0x134) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t list = f.arg_u32(1);
    uint32_t info = info_of(rdram, bank);
    uint32_t count = 0;
    uint32_t d_count = f.get(info, BankInfo::drum_count);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, i));
        if (d != 0) count = add_distinct(rdram, ctx, Drum::sound.at(d), count, list);
    }
    uint32_t n = f.get(info, BankInfo::instrument_count);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<func_8000B808>(bank, i));
        if (in == 0) continue;
        each_instrument_sound(rdram, in, [&](uint32_t sound) { count = add_distinct(rdram, ctx, sound, count, list); });
    }
    f.ret(count);
}
