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

void add_to(const Frame& f, uint32_t addr, uint32_t base) { f.wr<uint32_t>(addr, f.rd<uint32_t>(addr) + base); }
template <class T>
void add_to(const Frame& f, uint32_t record, Field<T> field, uint32_t base) {
    add_to(f, field.at(record), base);
}

uint32_t info_of(const Frame& f, uint32_t bank) {
    return f.get(Driver::kAddress, Driver::bank_info) + BankInfo::kSize * bank;
}

uint32_t medium_of(uint32_t bits) { return (bits & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift; }

void append_preload(const Frame& f, uint32_t record) {
    // Past its 768 slots the list would run into its own count and the
    // preload records: a sample that finds the list full stays on its
    // medium, as one that finds no room in the sample cache does.
    int32_t n = f.get(Driver::kAddress, Driver::preload_sample_count);
    if (n < 0 || static_cast<uint32_t>(n) >= Driver::preload_samples.count) return;
    f.set(Driver::kAddress, Driver::preload_samples[static_cast<uint32_t>(n)], record);
    f.set(Driver::kAddress, Driver::preload_sample_count, n + 1);
}

void relocate_sound(const Frame& f, uint32_t sound, uint32_t base, uint32_t record) {
    f.call<bank_sample_relocate>(sound, base, record);
}

// The sounds of an instrument, in the order the game visits them.
template <class Visit>
void each_instrument_sound(const Frame& f, uint32_t inst, Visit visit) {
    if (f.get(inst, Instrument::low_key) != 0) visit(Instrument::low_sound.at(inst));
    if (f.get(inst, Instrument::high_key) != Instrument::kNoHighKey) visit(Instrument::high_sound.at(inst));
    visit(Instrument::sound.at(inst));
}

// Copies the gathered preload list: now (mode 0) or as background preloads (mode 1).
void copy_preloads(const Frame& f, int32_t mode, uint32_t record, bool were_running) {
    int32_t n = f.get(Driver::kAddress, Driver::preload_sample_count);
    for (int32_t i = 0; i < n; i++) {
        if (f.get(Driver::kAddress, Driver::preload_count) >= SamplePreload::kCount) break;
        uint32_t s = f.get(Driver::kAddress, Driver::preload_samples[static_cast<uint32_t>(i)]);
        uint32_t bits = f.get(s, SampleRecord::bits);
        uint32_t size = bits & SampleRecord::kSizeMask;
        uint32_t m = medium_of(bits);
        uint32_t device = f.get(s, SampleRecord::data);
        uint32_t bank;
        if (m == f.get(record, RelocationRecord::media[0])) {
            bank = f.get(record, RelocationRecord::ids[0]);
        } else if (m == f.get(record, RelocationRecord::media[1])) {
            bank = f.get(record, RelocationRecord::ids[1]);
        } else {
            continue;  // on neither of the bank's sample banks
        }
        if (mode == 0) {
            uint32_t dest = static_cast<uint32_t>(f.call<sample_cache_persistent>(size, bank, device, m));
            if (dest == 0) continue;  // no room: played from its medium
            if (m == static_cast<uint32_t>(AssetEntry::kMediumNone)) {
                uint32_t t = f.get(Driver::kAddress, Driver::asset_tables[AssetTable::kSampleBanks]);
                f.call<audio_copy_medium1>(device, dest, size,
                                           static_cast<int32_t>(f.get(t, AssetTable::medium_param)));
            } else {
                f.call<audio_copy_sync>(device, dest, size, m);
            }
            f.set(s, SampleRecord::data, dest);
            f.set(s, SampleRecord::bits, bits & ~SampleRecord::kMediumMask);
        } else {
            uint32_t dest = static_cast<uint32_t>(f.call<sample_cache_temporary>(size, bank, device, m));
            if (dest == 0) continue;
            int32_t k = f.get(Driver::kAddress, Driver::preload_count);
            uint32_t p = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(k));
            f.set(p, SamplePreload::check, size + device + m);
            f.set(p, SamplePreload::sample, s);
            f.set(p, SamplePreload::dest, dest);
            f.set(p, SamplePreload::message, (static_cast<uint32_t>(k) << 24) | 0xFFFFFF);
            f.set(p, SamplePreload::state, SamplePreload::kPending);
            f.set(Driver::kAddress, Driver::preload_count, k + 1);
        }
    }
    f.set(Driver::kAddress, Driver::preload_sample_count, 0);
    int32_t count = f.get(Driver::kAddress, Driver::preload_count);
    if (count != 0 && !were_running) {
        // Later ones are started by the per-frame preload step.
        uint32_t p = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(count - 1));
        uint32_t s = f.get(p, SamplePreload::sample);
        uint32_t bits = f.get(s, SampleRecord::bits);
        uint32_t size = bits & SampleRecord::kSizeMask;
        f.call<audio_async_load_claim>(f.get(s, SampleRecord::data), f.get(p, SamplePreload::dest), size,
                                       medium_of(bits), (size >> 12) + 1, Driver::preload_queue.at(Driver::kAddress),
                                       f.get(p, SamplePreload::message));
    }
}

uint32_t add_distinct(const Frame& f, uint32_t sound, uint32_t count, uint32_t list) {
    return static_cast<uint32_t>(f.call<bank_sample_list_add>(f.get(sound, Sound::sample), count, list));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::BankInfo;
using game::Drum;
using game::Instrument;
using game::SampleRecord;

// Relocate bank: a0 = bank id, a1 = bank address B, a2 = relocation record;
// the drums', instruments' and sounds' offsets become addresses, each record
// once.
GAME_FUNC(0x80007490, 0x1E4, bank_relocate) {
    Frame f(rdram, ctx);
    using game::BankBlock;
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    uint32_t info = info_of(f, bank);

    uint32_t drums = f.get(base, BankBlock::drums);
    uint32_t drum_count = f.get(info, BankInfo::drum_count);
    if (drums != 0 && drum_count != 0) {
        drums += base;
        f.set(base, BankBlock::drums, drums);
        for (uint32_t i = 0; i < drum_count; i++) {
            uint32_t slot = drums + 4 * i;
            if (f.rd<uint32_t>(slot) == 0) continue;
            add_to(f, slot, base);
            uint32_t d = f.rd<uint32_t>(slot);
            if (f.get(d, Drum::relocated) != 0) continue;
            relocate_sound(f, Drum::sound.at(d), base, record);
            f.set(d, Drum::relocated, 1);
            add_to(f, d, Drum::envelope, base);
        }
    }

    int32_t n = f.get(info, BankInfo::instrument_count);
    if (n > static_cast<int32_t>(BankBlock::kMaxInstruments)) n = BankBlock::kMaxInstruments;
    for (int32_t i = 0; i < n; i++) {
        uint32_t slot = BankBlock::instruments.at(base, static_cast<uint32_t>(i));
        if (f.rd<uint32_t>(slot) == 0) continue;
        add_to(f, slot, base);
        uint32_t in = f.rd<uint32_t>(slot);
        if (f.get(in, Instrument::relocated) != 0) continue;
        if (f.get(in, Instrument::low_key) != 0) relocate_sound(f, Instrument::low_sound.at(in), base, record);
        relocate_sound(f, Instrument::sound.at(in), base, record);
        if (f.get(in, Instrument::high_key) != Instrument::kNoHighKey) {
            relocate_sound(f, Instrument::high_sound.at(in), base, record);
        }
        f.set(in, Instrument::relocated, 1);
        add_to(f, in, Instrument::envelope, base);
    }

    f.set(info, BankInfo::drums, f.get(base, BankBlock::drums));
    f.set(info, BankInfo::instruments, BankBlock::instruments.at(base));
}

// Relocate sample: a0 = Sound address, a1 = B, a2 = relocation record; a
// sample to preload joins the preload list.
GAME_FUNC(0x80008AFC, 0x140, bank_sample_relocate) {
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
    add_to(f, s, SampleRecord::loop, base);
    add_to(f, s, SampleRecord::book, base);
    uint32_t m = medium_of(bits);
    if (m == 0 || m == 1) {
        add_to(f, s, SampleRecord::data, f.get(record, RelocationRecord::addrs[m]));
        m = f.get(record, RelocationRecord::media[m]) & 3;
        bits = (bits & ~SampleRecord::kMediumMask) | (m << SampleRecord::kMediumShift);
    }
    bits |= SampleRecord::kRelocated;
    f.set(s, SampleRecord::bits, bits);
    if ((bits & SampleRecord::kPreload) != 0 && m != 0) append_preload(f, s);
}

// bank_relocate_and_preload: relocate bank and preload: a0 = bank id, a1 = B, a2 = relocation record, a3
// = 0 now / 1 background.
GAME_FUNC(0x80008C3C, 0x3BC, bank_relocate_and_preload) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    uint32_t record = f.arg_u32(2);
    int32_t mode = f.arg_s32(3);
    bool running = f.get(Driver::kAddress, Driver::preload_count) != 0;
    f.set(Driver::kAddress, Driver::preload_sample_count, 0);
    f.call<bank_relocate>(bank, base, record);
    copy_preloads(f, mode, record, running);
}

// Mark for preload: a0 = Sound address; its sample joins the preload list when
// it has one to preload from a medium.
GAME_FUNC(0x80009334, 0x58, bank_sample_mark_preload) {
    Frame f(rdram, ctx);
    uint32_t s = f.get(f.arg_u32(0), game::Sound::sample);
    uint32_t bits = f.get(s, SampleRecord::bits);
    if ((bits & SampleRecord::kSizeMask) != 0 && (bits & SampleRecord::kPreload) != 0 && medium_of(bits) != 0) {
        append_preload(f, s);
    }
}

// bank_preload_samples: preload a bank's samples: a0 = bank id, a1 = 0 now / 1 background, a2 =
// relocation record.
GAME_FUNC(0x8000938C, 0x464, bank_preload_samples) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    int32_t mode = f.arg_s32(1);
    uint32_t record = f.arg_u32(2);
    bool running = f.get(Driver::kAddress, Driver::preload_count) != 0;
    f.set(Driver::kAddress, Driver::preload_sample_count, 0);
    uint32_t info = info_of(f, bank);
    uint32_t n = f.get(info, BankInfo::instrument_count);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<bank_instrument>(bank, i));
        if (in == 0) continue;
        each_instrument_sound(f, in, [&](uint32_t sound) { f.call<bank_sample_mark_preload>(sound); });
    }
    uint32_t d_count = f.get(info, BankInfo::drum_count);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<bank_drum>(bank, i));
        if (d != 0) f.call<bank_sample_mark_preload>(Drum::sound.at(d));
    }
    copy_preloads(f, mode, record, running);
}

// Preload resident banks: after a reset, the samples of every resident bank,
// from the media of its sample banks.
GAME_FUNC(0x800097F0, 0x140, audio_resident_banks_preload) {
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
        uint32_t info = info_of(f, bank);
        const uint32_t ids[2] = {f.get(info, BankInfo::sample_bank1), f.get(info, BankInfo::sample_bank2)};
        for (uint32_t k = 0; k < 2; k++) {
            uint32_t id = ids[k];
            uint32_t medium = 0;
            if (id != game::LoadStatus::kNoItem) {
                id = static_cast<uint32_t>(f.call<audio_asset_resolve>(AssetTable::kSampleBanks, id));
                uint32_t t = f.get(Driver::kAddress, Driver::asset_tables[AssetTable::kSampleBanks]);
                medium = static_cast<uint32_t>(
                    static_cast<int32_t>(f.get(AssetTable::entries.at(t, id), AssetEntry::medium)));
            }
            f.set(record, RelocationRecord::ids[k], id);
            f.set(record, RelocationRecord::addrs[k], 0u);
            f.set(record, RelocationRecord::media[k], medium);
        }
        f.call<bank_preload_samples>(bank, 0, record);
    }
}

// Add distinct sample: a0 = sample record, a1 = count, a2 = list; the new
// count. A record whose data is listed already counts once.
GAME_FUNC(0x800091B8, 0x48, bank_sample_list_add) {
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

// bank_list_samples: list a bank's samples: a0 = bank id, a1 = list; the number of distinct
// sample records. Nothing in the game calls it.
GAME_FUNC(0x80009200, 0x134, bank_list_samples) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0) & 0xFF;
    uint32_t list = f.arg_u32(1);
    uint32_t info = info_of(f, bank);
    uint32_t count = 0;
    uint32_t d_count = f.get(info, BankInfo::drum_count);
    for (uint32_t i = 0; i < d_count; i++) {
        uint32_t d = static_cast<uint32_t>(f.call<bank_drum>(bank, i));
        if (d != 0) count = add_distinct(f, Drum::sound.at(d), count, list);
    }
    uint32_t n = f.get(info, BankInfo::instrument_count);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t in = static_cast<uint32_t>(f.call<bank_instrument>(bank, i));
        if (in == 0) continue;
        each_instrument_sound(f, in, [&](uint32_t sound) { count = add_distinct(f, sound, count, list); });
    }
    f.ret(count);
}
