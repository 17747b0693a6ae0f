// The audio driver's background loads: items copied a piece per audio frame,
// samples a loaded bank marks for preloading, and the sample or sequence
// copies that sequence scripts ask for. Nothing here waits for a whole item.
#include "game/function.h"
#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

constexpr int32_t kNoBlock = 0, kBlock = 1;

uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }

uint32_t status_addr(int kind, uint32_t id) {
    switch (kind) {
        case AssetTable::kSequences:
            return Driver::sequence_status.at(Driver::kAddress, id);
        case AssetTable::kBanks:
            return Driver::bank_status.at(Driver::kAddress, id);
        case AssetTable::kSampleBanks:
            return Driver::sample_bank_status.at(Driver::kAddress, id);
        default:
            return 0;
    }
}

// Setters keep a resident item resident; id 0xFF stands for none.
void set_status(const Frame& f, int kind, uint32_t id, uint8_t value) {
    uint32_t a = status_addr(kind, id);
    if (a == 0 || id == LoadStatus::kNoItem) return;
    if (f.rd<uint8_t>(a) == LoadStatus::kResident) return;
    f.wr<uint8_t>(a, value);
}

uint32_t table_entry(const Frame& f, int kind, uint32_t id) {
    if (kind < AssetTable::kSequences || kind > AssetTable::kSampleBanks) return 0;
    uint32_t table = f.get(Driver::kAddress, Driver::asset_tables[static_cast<uint32_t>(kind)]);
    if (table == 0) return 0;
    return AssetTable::entries.at(table, id);
}

void send_nonblocking(const Frame& f, uint32_t queue, uint32_t message) {
    f.call<osSendMesg_zadove>(queue, message, kNoBlock);
}

uint32_t sample_medium(uint32_t bits) { return (bits & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift; }

uint32_t sample_check(const Frame& f, uint32_t s) {
    uint32_t bits = f.get(s, SampleRecord::bits);
    return (bits & SampleRecord::kSizeMask) + f.get(s, SampleRecord::data) + sample_medium(bits);
}

// The sample now lies in memory at `data`.
void make_resident(const Frame& f, uint32_t s, uint32_t data) {
    f.set(s, SampleRecord::data, data);
    f.set(s, SampleRecord::bits, f.get(s, SampleRecord::bits) & ~SampleRecord::kMediumMask);
}

void copy_sample_record(const Frame& f, uint32_t r, uint32_t s) {
    for (uint32_t w = 0; w < ScriptLoad::sample_copy.count; w++) {
        f.set(r, ScriptLoad::sample_copy[w], f.rd<uint32_t>(s + 4 * w));
    }
}

// The middle sample of an instrument or the sample of a drum (index - 128).
uint32_t sample_of(const Frame& f, uint32_t bank, uint32_t index) {
    if (index < 128) {
        uint32_t inst = static_cast<uint32_t>(f.call<bank_instrument>(bank, index));
        return inst == 0 ? 0 : f.get(Instrument::sound.at(inst), Sound::sample);
    }
    uint32_t drum = static_cast<uint32_t>(f.call<bank_drum>(bank, index - 128));
    return drum == 0 ? 0 : f.get(Drum::sound.at(drum), Sound::sample);
}

uint32_t script_load(uint32_t j) { return Driver::script_loads.at(Driver::kAddress, j); }

// The record a new script load takes; a finished one becomes idle first.
uint32_t next_script_record(const Frame& f) {
    int32_t j = f.get(Driver::kAddress, Driver::next_script_load);
    uint32_t r = script_load(static_cast<uint32_t>(j & 1));
    if (f.get(r, ScriptLoad::state) == ScriptLoad::kDone) f.set(r, ScriptLoad::state, ScriptLoad::kIdle);
    return r;
}

void toggle_script_record(const Frame& f) {
    f.set(Driver::kAddress, Driver::next_script_load, f.get(Driver::kAddress, Driver::next_script_load) ^ 1);
}

// An item is complete: record its status, make a bank usable, tell the
// requester.
void finish_item(const Frame& f, uint32_t r) {
    uint32_t msg = f.get(r, AsyncLoad::message);
    int kind = static_cast<int>((msg >> 16) & 0xFF);
    uint32_t id = (msg >> 8) & 0xFF;
    uint8_t status = static_cast<uint8_t>(msg & 0xFF);
    if (kind == AssetTable::kSequences || kind == AssetTable::kSampleBanks) {
        set_status(f, kind, id, status);
    } else if (kind == AssetTable::kBanks) {
        set_status(f, kind, id, status);
        ZadoveStackFrame frame(f.ctx, RelocationRecord::kSize);
        uint32_t rec = frame.addr();
        uint32_t info = f.get(Driver::kAddress, Driver::bank_info) + BankInfo::kSize * id;
        const uint8_t ids[2] = {f.get(info, BankInfo::sample_bank1), f.get(info, BankInfo::sample_bank2)};
        for (uint32_t side = 0; side < 2; side++) {
            uint32_t sb = ids[side];
            f.set(rec, RelocationRecord::ids[side], sb);
            f.set(rec, RelocationRecord::addrs[side], 0u);
            f.set(rec, RelocationRecord::media[side], 0u);
            if (sb != BankInfo::kNoSampleBank) {
                uint32_t a = static_cast<uint32_t>(f.call<sample_bank_load>(sb, RelocationRecord::media.at(rec, side)));
                f.set(rec, RelocationRecord::addrs[side], a);
            }
        }
        f.call<bank_relocate_and_preload>(id, f.get(r, AsyncLoad::ram_start), rec, 1);
    }
    f.set(r, AsyncLoad::in_use, 0);
    send_nonblocking(f, f.get(r, AsyncLoad::requester_queue), msg);
}

// Both kinds of piecewise load: a piece request asks for `size` bytes at the
// record's next addresses; medium 1 has a routine that copies nothing.
template <class Load, auto Request, auto RequestNone>
void request_piece(const Frame& f, uint32_t r, uint32_t size) {
    if (f.get(r, Load::medium) == AssetEntry::kMediumNone) {
        f.call<RequestNone>(f.get(r, Load::dev_next), f.get(r, Load::ram_next), size, 0);
        // No transfer replies for medium 1: its piece counts as done at once,
        // as the blocking loads report such a copy done, so that the load
        // completes and a wait for the piece returns.
        f.call<osCreateMesgQueue_zadove>(Load::reply_queue.at(r), Load::reply_slot.at(r), 1u);
        send_nonblocking(f, Load::reply_queue.at(r), 0);
    } else {
        f.call<Request>(r, size);
    }
}

// Requests the next piece of at most `piece` bytes and advances the record.
template <class Load, auto Request, auto RequestNone>
void step_piece(const Frame& f, uint32_t r, int32_t left, int32_t piece) {
    if (left < piece) {
        request_piece<Load, Request, RequestNone>(f, r, static_cast<uint32_t>(left));
        f.set(r, Load::bytes_left, 0);
        return;
    }
    request_piece<Load, Request, RequestNone>(f, r, static_cast<uint32_t>(piece));
    f.set(r, Load::bytes_left, left - piece);
    f.set(r, Load::dev_next, f.get(r, Load::dev_next) + static_cast<uint32_t>(piece));
    f.set(r, Load::ram_next, f.get(r, Load::ram_next) + static_cast<uint32_t>(piece));
}

// The transfer of one piece, replying to the record's own queue.
template <class Load>
void transfer_piece(const Frame& f, uint32_t r, uint32_t size, uint32_t label) {
    uint32_t ram = f.get(r, Load::ram_next);
    f.call<audio_dcache_invalidate>(ram, size);
    f.call<osCreateMesgQueue_zadove>(Load::reply_queue.at(r), Load::reply_slot.at(r), 1);
    f.call<audio_dma_request>(Load::io.at(r), 0, 0, f.get(r, Load::dev_next), ram, size, Load::reply_queue.at(r),
                              static_cast<int32_t>(f.get(r, Load::medium)), label);
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::AsyncLoad;
using game::LoadStatus;
using game::SamplePreload;
using game::SampleRecord;
using game::ScriptLoad;

// Per-frame loads: a0 = reset state; the script loads, the sample preloads,
// then the item loads, a step each.
GAME_FUNC(0x80007B44, 0x30, audio_loads_step) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    f.call<audio_script_loads_step>(reset);
    f.call<audio_preloads_step>(reset);
    f.call<audio_async_loads_step>(reset);
}

// Start asynchronous load: a0 = kind, a1 = id, a2 = piece count, a3 =
// requester's data, a4 = requester's queue; where the item is or will be, 0
// when it is already loading or finds no room. A full set of load records
// leaves the item loading for good, as on the console.
GAME_FUNC(0x800078B4, 0x290, audio_async_load_start) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AudioCache;
    int kind = static_cast<int>(f.arg_u32(0));
    uint32_t id = f.arg_u32(1);
    uint32_t pieces = f.arg_u32(2);
    uint32_t data = f.arg_u32(3);
    uint32_t queue = f.arg_u32(4);

    uint32_t sa = status_addr(kind, id);
    if (sa != 0 && f.rd<uint8_t>(sa) == LoadStatus::kLoading) return f.ret(0);
    uint32_t found = static_cast<uint32_t>(f.call<audio_asset_find_loaded>(kind, id));
    if (found != 0) {
        send_nonblocking(f, queue, data << 24);
        set_status(f, kind, id, LoadStatus::kLoaded);
        return f.ret(found);
    }
    uint32_t e = table_entry(f, kind, id);
    if (e == 0) return f.ret(0);
    uint32_t size = round16(f.get(e, AssetEntry::size));
    int8_t medium = f.get(e, AssetEntry::medium);
    int8_t policy = f.get(e, AssetEntry::policy);
    uint32_t final_status = LoadStatus::kLoaded;
    uint32_t dest = 0;
    switch (policy) {
        case AssetEntry::kPolicyResident:
            dest = static_cast<uint32_t>(f.call<audio_resident_alloc>(kind, id, size));
            final_status = LoadStatus::kResident;
            break;
        case AssetEntry::kPolicyPersistent:
            dest = static_cast<uint32_t>(f.call<audio_cache_alloc>(kind, size, AudioCache::kPersistent, id));
            break;
        case AssetEntry::kPolicyTemporary:
            dest = static_cast<uint32_t>(f.call<audio_cache_alloc>(kind, size, AudioCache::kTemporary, id));
            break;
        case AssetEntry::kPolicyEither:
        case AssetEntry::kPolicyNotCopied:
            dest = static_cast<uint32_t>(f.call<audio_cache_alloc>(kind, size, AudioCache::kEither, id));
            break;
        default:
            break;  // no cache takes other policies
    }
    if (dest == 0) return f.ret(0);
    uint32_t message = (data << 24) | ((static_cast<uint32_t>(kind) & 0xFF) << 16) | ((id & 0xFF) << 8) | final_status;
    f.call<audio_async_load_claim>(f.get(e, AssetEntry::addr), dest, size, static_cast<int32_t>(medium), pieces, queue,
                                   message);
    set_status(f, kind, id, LoadStatus::kLoading);
    f.ret(dest);
}

// audio_async_load_claim: claim a load record: a0 = device address, a1 = RAM address, a2 = size, a3 =
// medium, a4 = piece count, a5 = requester's queue, a6 = completion message;
// the record, 0 when all are in use.
GAME_FUNC(0x80008668, 0x114, audio_async_load_claim) {
    Frame f(rdram, ctx);
    uint32_t dev = f.arg_u32(0);
    uint32_t ram = f.arg_u32(1);
    int32_t size = f.arg_s32(2);
    int8_t medium = static_cast<int8_t>(f.arg_u32(3));
    int32_t pieces = f.arg_s32(4);
    uint32_t queue = f.arg_u32(5);
    uint32_t message = f.arg_u32(6);

    for (uint32_t i = 0; i < AsyncLoad::kCount; i++) {
        uint32_t r = Driver::async_loads.at(Driver::kAddress, i);
        if (f.get(r, AsyncLoad::in_use) != 0) continue;
        f.set(r, AsyncLoad::in_use, 1);
        f.set(r, AsyncLoad::countdown, AsyncLoad::kStartCountdown);
        f.set(r, AsyncLoad::medium, medium);
        f.set(r, AsyncLoad::ram_start, ram);
        f.set(r, AsyncLoad::ram_next, ram);
        f.set(r, AsyncLoad::dev_next, dev);
        f.set(r, AsyncLoad::bytes_left, size);
        int32_t piece = AsyncLoad::kDefaultPiece;
        if (pieces != 0) {
            piece = ((size / pieces) + 255) & ~255;
            if (piece < AsyncLoad::kMinPiece) piece = AsyncLoad::kMinPiece;
        }
        f.set(r, AsyncLoad::piece_size, piece);
        f.set(r, AsyncLoad::message, message);
        f.set(r, AsyncLoad::requester_queue, queue);
        f.call<osCreateMesgQueue_zadove>(AsyncLoad::reply_queue.at(r), AsyncLoad::reply_slot.at(r), 1);
        return f.ret(r);
    }
    f.ret(0);
}

// Step item loads: a0 = reset state; every record in use, unless the driver is
// stopping.
GAME_FUNC(0x8000877C, 0x84, audio_async_loads_step) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    if (f.get(Driver::kAddress, Driver::stop_timer) == 1) return;
    for (uint32_t i = 0; i < AsyncLoad::kCount; i++) {
        uint32_t r = Driver::async_loads.at(Driver::kAddress, i);
        if (f.get(r, AsyncLoad::in_use) != 0) f.call<audio_async_load_step>(r, reset);
    }
}

// Step one load: a0 = record, a1 = reset state; collects the last piece and
// requests the next, or finishes the item.
GAME_FUNC(0x80008800, 0x258, audio_async_load_step) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t reset = f.arg_u32(1);
    int8_t countdown = f.get(r, AsyncLoad::countdown);
    if (countdown >= 2) return f.set(r, AsyncLoad::countdown, static_cast<int8_t>(countdown - 1));
    if (countdown == 1) {
        f.set(r, AsyncLoad::countdown, 0);
    } else if (reset == 0) {
        if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(AsyncLoad::reply_queue.at(r), 0, kNoBlock)) == -1) return;
    } else {
        // A reset only collects the outstanding piece and drops the load.
        f.call<osRecvMesg_zadove>(AsyncLoad::reply_queue.at(r), 0, kBlock);
        return f.set(r, AsyncLoad::in_use, 0);
    }

    int32_t left = f.get(r, AsyncLoad::bytes_left);
    if (left == 0) return finish_item(f, r);
    step_piece<AsyncLoad, audio_async_load_request_piece, audio_async_load_request_medium1>(
        f, r, left, f.get(r, AsyncLoad::piece_size));
}

// Request a piece: a0 = record, a1 = size (rounded up to 16).
GAME_FUNC(0x80008A58, 0x90, audio_async_load_request_piece) {
    Frame f(rdram, ctx);
    transfer_piece<AsyncLoad>(f, f.arg_u32(0), round16(f.arg_u32(1)), game::AudioData::kItemPieceLabel);
}

// audio_async_load_request_medium1: request a medium-1 piece: medium 1 has no transfer, so its piece requests do
// nothing.
GAME_FUNC(0x80008AE8, 0x14, audio_async_load_request_medium1) {}

// audio_script_load_request_medium1: request a medium-1 script piece: does nothing, as for an item load.
GAME_FUNC(0x80008588, 0x14, audio_script_load_request_medium1) {}

// Step sample preloads: a0 = reset state; takes the finished preload and
// starts the next; 1 when there is nothing to do or a preload was started.
GAME_FUNC(0x80008FF8, 0x1C0, audio_preloads_step) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    int32_t n = f.get(Driver::kAddress, Driver::preload_count);
    uint32_t queue = Driver::preload_queue.at(Driver::kAddress);
    if (n < 1) return f.ret(1);
    if (reset != 0) {
        f.call<osRecvMesg_zadove>(queue, 0, kNoBlock);
        f.set(Driver::kAddress, Driver::preload_count, 0);
        return f.ret(0);
    }
    uint32_t message = 0;
    {
        ZadoveStackFrame frame(ctx, 8);
        if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(queue, frame.addr(), kNoBlock)) == -1) return f.ret(0);
        message = f.rd<uint32_t>(frame.addr());
    }
    uint32_t index = message >> 24;
    if (index < static_cast<uint32_t>(SamplePreload::kCount)) {
        uint32_t p = Driver::preloads.at(Driver::kAddress, index);
        if (f.get(p, SamplePreload::state) == SamplePreload::kPending) {
            uint32_t s = f.get(p, SamplePreload::sample);
            if (f.get(p, SamplePreload::check) == sample_check(f, s)) {
                make_resident(f, s, f.get(p, SamplePreload::dest));
            }
            f.set(p, SamplePreload::state, SamplePreload::kDone);
        }
    }
    // Take the next pending preload from the end of the list.
    while (n > 0) {
        uint32_t p = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(n - 1));
        if (f.get(p, SamplePreload::state) == SamplePreload::kDone) {
            n--;
            continue;
        }
        uint32_t s = f.get(p, SamplePreload::sample);
        if (f.get(p, SamplePreload::check) == sample_check(f, s)) {
            uint32_t bits = f.get(s, SampleRecord::bits);
            uint32_t size = bits & SampleRecord::kSizeMask;
            f.set(Driver::kAddress, Driver::preload_count, n);
            f.call<audio_async_load_claim>(f.get(s, SampleRecord::data), f.get(p, SamplePreload::dest), size,
                                           static_cast<int32_t>(sample_medium(bits)), (size >> 12) + 1, queue,
                                           f.get(p, SamplePreload::message));
            return f.ret(1);
        }
        f.set(p, SamplePreload::state, SamplePreload::kDone);
        n--;
    }
    f.set(Driver::kAddress, Driver::preload_count, n);
    f.ret(1);
}

// Step script loads: a0 = reset state; a requested load starts, a running one
// collects its piece and requests the next or finishes.
GAME_FUNC(0x80008378, 0x18C, audio_script_loads_step) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    for (uint32_t j = 0; j < ScriptLoad::kCount; j++) {
        uint32_t r = script_load(j);
        int32_t st = f.get(r, ScriptLoad::state);
        if (st == ScriptLoad::kRequested) {
            f.set(r, ScriptLoad::state, ScriptLoad::kRunning);
        } else if (st == ScriptLoad::kRunning) {
            f.call<osRecvMesg_zadove>(ScriptLoad::reply_queue.at(r), 0, kBlock);
            if (reset != 0) continue;
        } else {
            continue;
        }
        int32_t left = f.get(r, ScriptLoad::bytes_left);
        if (left == 0) {
            f.call<audio_script_sample_finish>(r);
            f.set(r, ScriptLoad::state, ScriptLoad::kDone);
            f.wr<uint8_t>(f.get(r, ScriptLoad::status), 1);
        } else {
            step_piece<ScriptLoad, audio_script_load_request_piece, audio_script_load_request_medium1>(
                f, r, left, ScriptLoad::kPiece);
        }
    }
}

// audio_script_sample_load: request a sample load: a0 = bank id, a1 = sound index, a2 = the requester's
// status byte; 0 when the sample is in memory or its load was queued, -1 when
// the sound is absent or gets no room.
GAME_FUNC(0x800080E8, 0x1B0, audio_script_sample_load) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t index = f.arg_u32(1) & 0xFF;
    uint32_t status = f.arg_u32(2);

    uint32_t s = sample_of(f, bank, index);
    if (s == 0) {
        f.wr<uint8_t>(status, 0);
        return f.ret(-1);
    }
    uint32_t bits = f.get(s, SampleRecord::bits);
    uint32_t medium = sample_medium(bits);
    if (medium == 0) {
        f.wr<uint8_t>(status, 2);
        return f.ret(0);
    }
    uint32_t r = next_script_record(f);
    f.set(r, ScriptLoad::status, status);
    copy_sample_record(f, r, s);
    uint32_t size = bits & SampleRecord::kSizeMask;
    uint32_t dev = f.get(s, SampleRecord::data);
    uint32_t dest = static_cast<uint32_t>(f.call<sample_cache_temporary>(size, bank, dev, medium));
    if (dest == 0) {
        f.set(r, ScriptLoad::ram_next, 0u);
        uint32_t codec = bits >> SampleRecord::kCodecShift;
        f.wr<uint8_t>(
            status,
            (medium == static_cast<uint32_t>(game::AssetEntry::kMediumNone) || codec == SampleRecord::kCodecNone) ? 0
                                                                                                                  : 3);
        return f.ret(-1);
    }
    f.set(r, ScriptLoad::ram_next, dest);
    f.set(r, ScriptLoad::ram_start, dest);
    f.set(r, ScriptLoad::state, ScriptLoad::kRequested);
    f.set(r, ScriptLoad::bytes_left, static_cast<int32_t>(round16(size)));
    f.set(r, ScriptLoad::dev_next, dev);
    f.set(r, ScriptLoad::medium, static_cast<uint8_t>(medium));
    f.set(r, ScriptLoad::id, static_cast<uint8_t>(bank));
    f.set(r, ScriptLoad::index, static_cast<uint8_t>(index));
    toggle_script_record(f);
    f.ret(0);
}

// audio_script_sequence_load: request a sequence load: a0 = sequence id, a1 = destination, a2 = the
// requester's status byte; the whole sequence is copied into the requester's
// buffer.
GAME_FUNC(0x8000859C, 0xCC, audio_script_sequence_load) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    uint32_t seq = f.arg_u32(0);
    uint32_t dest = f.arg_u32(1);
    uint32_t status = f.arg_u32(2);

    // An alias entry (size 0) names the entry it stands for; one level only.
    uint32_t e = table_entry(f, game::AssetTable::kSequences, seq);
    if (e != 0 && f.get(e, AssetEntry::size) == 0) {
        seq = f.get(e, AssetEntry::addr);
        e = table_entry(f, game::AssetTable::kSequences, seq);
    }
    uint32_t r = next_script_record(f);
    // A zero data word in the sample copy marks a sequence load.
    f.set(r, ScriptLoad::sample_copy[1], 0u);
    f.set(r, ScriptLoad::status, status);
    f.set(r, ScriptLoad::state, ScriptLoad::kRequested);
    f.set(r, ScriptLoad::ram_next, dest);
    f.set(r, ScriptLoad::ram_start, dest);
    f.set(r, ScriptLoad::bytes_left, static_cast<int32_t>(round16(f.get(e, AssetEntry::size))));
    f.set(r, ScriptLoad::dev_next, f.get(e, AssetEntry::addr));
    f.set(r, ScriptLoad::id, static_cast<uint8_t>(seq));
    f.set(r, ScriptLoad::medium, static_cast<uint8_t>(f.get(e, AssetEntry::medium)));
    toggle_script_record(f);
    f.ret(0);
}

// bank_sound_sample: sample of a sound: a0 = bank id, a1 = sound index (a drum from 128 up); 0
// when absent.
GAME_FUNC(0x80008298, 0x6C, bank_sound_sample) {
    Frame f(rdram, ctx);
    f.ret(sample_of(f, f.arg_u32(0), f.arg_u32(1)));
}

// audio_script_sample_finish: finish a sample load: a0 = script record; the sample now plays from its
// copy.
GAME_FUNC(0x80008304, 0x74, audio_script_sample_finish) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    if (f.get(r, ScriptLoad::sample_copy[1]) == 0) return;  // a sequence load
    uint32_t s = sample_of(f, f.get(r, ScriptLoad::id), f.get(r, ScriptLoad::index));
    if (s == 0) return;
    copy_sample_record(f, r, s);
    make_resident(f, s, f.get(r, ScriptLoad::ram_start));
}

// audio_script_load_request_piece: request a script piece: a0 = record, a1 = size.
GAME_FUNC(0x80008504, 0x84, audio_script_load_request_piece) {
    Frame f(rdram, ctx);
    transfer_piece<ScriptLoad>(f, f.arg_u32(0), f.arg_u32(1), game::AudioData::kScriptPieceLabel);
}

// Reset script loads: both script records go idle.
GAME_FUNC(0x800080D4, 0x14, audio_script_loads_reset) {
    Frame f(rdram, ctx);
    for (uint32_t j = 0; j < ScriptLoad::kCount; j++) f.set(script_load(j), ScriptLoad::state, ScriptLoad::kIdle);
}
