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
        case AssetTable::kSequences: return Driver::sequence_status.at(Driver::kAddress, id);
        case AssetTable::kBanks: return Driver::bank_status.at(Driver::kAddress, id);
        case AssetTable::kSampleBanks: return Driver::sample_bank_status.at(Driver::kAddress, id);
        default: return 0;
    }
}

// Setters keep a resident item resident; id 0xFF stands for none.
void set_status(uint8_t* rdram, int kind, uint32_t id, uint8_t value) {
    uint32_t a = status_addr(kind, id);
    if (a == 0 || id == LoadStatus::kNoItem) return;
    if (rd<uint8_t>(rdram, a) == LoadStatus::kResident) return;
    wr<uint8_t>(rdram, a, value);
}

uint32_t table_entry(uint8_t* rdram, int kind, uint32_t id) {
    if (kind < AssetTable::kSequences || kind > AssetTable::kSampleBanks) return 0;
    uint32_t table = Driver::asset_tables.get(rdram, Driver::kAddress, static_cast<uint32_t>(kind));
    if (table == 0) return 0;
    return AssetTable::entries.at(table, id);
}

void send_nonblocking(uint8_t* rdram, zadove_context* ctx, uint32_t queue, uint32_t message) {
    game::call<osSendMesg_zadove>(rdram, ctx, queue, message, kNoBlock);
}

uint32_t sample_medium(uint32_t bits) { return (bits & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift; }

uint32_t sample_check(uint8_t* rdram, uint32_t s) {
    uint32_t bits = SampleRecord::bits.get(rdram, s);
    return (bits & SampleRecord::kSizeMask) + SampleRecord::data.get(rdram, s) + sample_medium(bits);
}

// The sample now lies in memory at `data`.
void make_resident(uint8_t* rdram, uint32_t s, uint32_t data) {
    SampleRecord::data.set(rdram, s, data);
    SampleRecord::bits.set(rdram, s, SampleRecord::bits.get(rdram, s) & ~SampleRecord::kMediumMask);
}

void copy_sample_record(uint8_t* rdram, uint32_t r, uint32_t s) {
    for (uint32_t w = 0; w < ScriptLoad::sample_copy.count; w++) {
        ScriptLoad::sample_copy.set(rdram, r, w, rd<uint32_t>(rdram, s + 4 * w));
    }
}

// The middle sample of an instrument or the sample of a drum (index - 128).
uint32_t sample_of(uint8_t* rdram, zadove_context* ctx, uint32_t bank, uint32_t index) {
    if (index < 128) {
        uint32_t inst = static_cast<uint32_t>(game::call<func_8000B808>(rdram, ctx, bank, index));
        return inst == 0 ? 0 : Sound::sample.get(rdram, Instrument::sound.at(inst));
    }
    uint32_t drum = static_cast<uint32_t>(game::call<func_8000B8DC>(rdram, ctx, bank, index - 128));
    return drum == 0 ? 0 : Sound::sample.get(rdram, Drum::sound.at(drum));
}

uint32_t script_load(uint32_t j) { return Driver::script_loads.at(Driver::kAddress, j); }

// The record a new script load takes; a finished one becomes idle first.
uint32_t next_script_record(uint8_t* rdram) {
    int32_t j = Driver::next_script_load.get(rdram, Driver::kAddress);
    uint32_t r = script_load(static_cast<uint32_t>(j & 1));
    if (ScriptLoad::state.get(rdram, r) == ScriptLoad::kDone) ScriptLoad::state.set(rdram, r, ScriptLoad::kIdle);
    return r;
}

void toggle_script_record(uint8_t* rdram) {
    Driver::next_script_load.set(rdram, Driver::kAddress, Driver::next_script_load.get(rdram, Driver::kAddress) ^ 1);
}

// An item is complete: record its status, make a bank usable, tell the
// requester.
void finish_item(uint8_t* rdram, zadove_context* ctx, uint32_t r) {
    uint32_t msg = AsyncLoad::message.get(rdram, r);
    int kind = static_cast<int>((msg >> 16) & 0xFF);
    uint32_t id = (msg >> 8) & 0xFF;
    uint8_t status = static_cast<uint8_t>(msg & 0xFF);
    if (kind == AssetTable::kSequences || kind == AssetTable::kSampleBanks) {
        set_status(rdram, kind, id, status);
    } else if (kind == AssetTable::kBanks) {
        set_status(rdram, kind, id, status);
        ZadoveStackFrame frame(ctx, RelocationRecord::kSize);
        uint32_t rec = frame.addr();
        uint32_t info = Driver::bank_info.get(rdram, Driver::kAddress) + BankInfo::kSize * id;
        const uint8_t ids[2] = {BankInfo::sample_bank1.get(rdram, info), BankInfo::sample_bank2.get(rdram, info)};
        for (uint32_t side = 0; side < 2; side++) {
            uint32_t sb = ids[side];
            RelocationRecord::ids.set(rdram, rec, side, sb);
            RelocationRecord::addrs.set(rdram, rec, side, 0u);
            RelocationRecord::media.set(rdram, rec, side, 0u);
            if (sb != BankInfo::kNoSampleBank) {
                uint32_t a = static_cast<uint32_t>(
                    game::call<func_80007014>(rdram, ctx, sb, RelocationRecord::media.at(rec, side)));
                RelocationRecord::addrs.set(rdram, rec, side, a);
            }
        }
        game::call<func_80008C3C>(rdram, ctx, id, AsyncLoad::ram_start.get(rdram, r), rec, 1);
    }
    AsyncLoad::in_use.set(rdram, r, 0);
    send_nonblocking(rdram, ctx, AsyncLoad::requester_queue.get(rdram, r), msg);
}

// Both kinds of piecewise load: a piece request asks for `size` bytes at the
// record's next addresses; medium 1 has a routine that copies nothing.
template <class Load, auto Request, auto RequestNone>
void request_piece(uint8_t* rdram, zadove_context* ctx, uint32_t r, uint32_t size) {
    if (Load::medium.get(rdram, r) == AssetEntry::kMediumNone) {
        game::call<RequestNone>(rdram, ctx, Load::dev_next.get(rdram, r), Load::ram_next.get(rdram, r), size, 0);
        // No transfer replies for medium 1: its piece counts as done at once,
        // as the blocking loads report such a copy done, so that the load
        // completes and a wait for the piece returns.
        game::call<osCreateMesgQueue_zadove>(rdram, ctx, Load::reply_queue.at(r), Load::reply_slot.at(r), 1u);
        send_nonblocking(rdram, ctx, Load::reply_queue.at(r), 0);
    } else {
        game::call<Request>(rdram, ctx, r, size);
    }
}

// Requests the next piece of at most `piece` bytes and advances the record.
template <class Load, auto Request, auto RequestNone>
void step_piece(uint8_t* rdram, zadove_context* ctx, uint32_t r, int32_t left, int32_t piece) {
    if (left < piece) {
        request_piece<Load, Request, RequestNone>(rdram, ctx, r, static_cast<uint32_t>(left));
        Load::bytes_left.set(rdram, r, 0);
        return;
    }
    request_piece<Load, Request, RequestNone>(rdram, ctx, r, static_cast<uint32_t>(piece));
    Load::bytes_left.set(rdram, r, left - piece);
    Load::dev_next.set(rdram, r, Load::dev_next.get(rdram, r) + static_cast<uint32_t>(piece));
    Load::ram_next.set(rdram, r, Load::ram_next.get(rdram, r) + static_cast<uint32_t>(piece));
}

// The transfer of one piece, replying to the record's own queue.
template <class Load>
void transfer_piece(uint8_t* rdram, zadove_context* ctx, uint32_t r, uint32_t size, uint32_t label) {
    Frame f(rdram, ctx);
    uint32_t ram = f.get(r, Load::ram_next);
    f.call<func_8000AC90>(ram, size);
    f.call<osCreateMesgQueue_zadove>(Load::reply_queue.at(r), Load::reply_slot.at(r), 1);
    f.call<func_800077AC>(Load::io.at(r), 0, 0, f.get(r, Load::dev_next), ram, size, Load::reply_queue.at(r),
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

GAME_FUNC(0x80007B44, 0x30) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    f.call<func_80008378>(reset);
    f.call<func_80008FF8>(reset);
    f.call<func_8000877C>(reset);
}

GAME_FUNC(0x800078B4, 0x290) {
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
    uint32_t found = static_cast<uint32_t>(f.call<func_800073F8>(kind, id));
    if (found != 0) {
        send_nonblocking(rdram, ctx, queue, data << 24);
        set_status(rdram, kind, id, LoadStatus::kLoaded);
        return f.ret(found);
    }
    uint32_t e = table_entry(rdram, kind, id);
    if (e == 0) return f.ret(0);
    uint32_t size = round16(f.get(e, AssetEntry::size));
    int8_t medium = f.get(e, AssetEntry::medium);
    int8_t policy = f.get(e, AssetEntry::policy);
    uint32_t final_status = LoadStatus::kLoaded;
    uint32_t dest = 0;
    switch (policy) {
        case AssetEntry::kPolicyResident:
            dest = static_cast<uint32_t>(f.call<func_80005698>(kind, id, size));
            final_status = LoadStatus::kResident;
            break;
        case AssetEntry::kPolicyPersistent:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, AudioCache::kPersistent, id));
            break;
        case AssetEntry::kPolicyTemporary:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, AudioCache::kTemporary, id));
            break;
        case AssetEntry::kPolicyEither:
        case AssetEntry::kPolicyNotCopied:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, AudioCache::kEither, id));
            break;
        default:
            break;  // no cache takes other policies
    }
    if (dest == 0) return f.ret(0);
    uint32_t message = (data << 24) | ((static_cast<uint32_t>(kind) & 0xFF) << 16) | ((id & 0xFF) << 8) | final_status;
    f.call<func_80008668>(f.get(e, AssetEntry::addr), dest, size, static_cast<int32_t>(medium), pieces, queue, message);
    set_status(rdram, kind, id, LoadStatus::kLoading);
    f.ret(dest);
}

GAME_FUNC(0x80008668, 0x114) {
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

GAME_FUNC(0x8000877C, 0x84) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    if (f.get(Driver::kAddress, Driver::stop_timer) == 1) return;
    for (uint32_t i = 0; i < AsyncLoad::kCount; i++) {
        uint32_t r = Driver::async_loads.at(Driver::kAddress, i);
        if (f.get(r, AsyncLoad::in_use) != 0) f.call<func_80008800>(r, reset);
    }
}

GAME_FUNC(0x80008800, 0x258) {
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
    if (left == 0) return finish_item(rdram, ctx, r);
    step_piece<AsyncLoad, func_80008A58, func_80008AE8>(rdram, ctx, r, left, f.get(r, AsyncLoad::piece_size));
}

GAME_FUNC(0x80008A58, 0x90) {
    Frame f(rdram, ctx);
    transfer_piece<AsyncLoad>(rdram, ctx, f.arg_u32(0), round16(f.arg_u32(1)), game::AudioData::kItemPieceLabel);
}

// Medium 1 has no transfer: its piece requests do nothing.
GAME_FUNC(0x80008AE8, 0x14) {}
GAME_FUNC(0x80008588, 0x14) {}

GAME_FUNC(0x80008FF8, 0x1C0) {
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
            if (f.get(p, SamplePreload::check) == sample_check(rdram, s)) {
                make_resident(rdram, s, f.get(p, SamplePreload::dest));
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
        if (f.get(p, SamplePreload::check) == sample_check(rdram, s)) {
            uint32_t bits = f.get(s, SampleRecord::bits);
            uint32_t size = bits & SampleRecord::kSizeMask;
            f.set(Driver::kAddress, Driver::preload_count, n);
            f.call<func_80008668>(f.get(s, SampleRecord::data), f.get(p, SamplePreload::dest), size,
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

GAME_FUNC(0x80008378, 0x18C) {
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
            f.call<func_80008304>(r);
            f.set(r, ScriptLoad::state, ScriptLoad::kDone);
            f.wr<uint8_t>(f.get(r, ScriptLoad::status), 1);
        } else {
            step_piece<ScriptLoad, func_80008504, func_80008588>(rdram, ctx, r, left, ScriptLoad::kPiece);
        }
    }
}

GAME_FUNC(0x800080E8, 0x1B0) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t index = f.arg_u32(1) & 0xFF;
    uint32_t status = f.arg_u32(2);

    uint32_t s = sample_of(rdram, ctx, bank, index);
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
    uint32_t r = next_script_record(rdram);
    f.set(r, ScriptLoad::status, status);
    copy_sample_record(rdram, r, s);
    uint32_t size = bits & SampleRecord::kSizeMask;
    uint32_t dev = f.get(s, SampleRecord::data);
    uint32_t dest = static_cast<uint32_t>(f.call<func_8000571C>(size, bank, dev, medium));
    if (dest == 0) {
        f.set(r, ScriptLoad::ram_next, 0u);
        uint32_t codec = bits >> SampleRecord::kCodecShift;
        f.wr<uint8_t>(status, (medium == static_cast<uint32_t>(game::AssetEntry::kMediumNone) ||
                               codec == SampleRecord::kCodecNone)
                                  ? 0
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
    toggle_script_record(rdram);
    f.ret(0);
}

GAME_FUNC(0x8000859C, 0xCC) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    uint32_t seq = f.arg_u32(0);
    uint32_t dest = f.arg_u32(1);
    uint32_t status = f.arg_u32(2);

    // An alias entry (size 0) names the entry it stands for; one level only.
    uint32_t e = table_entry(rdram, game::AssetTable::kSequences, seq);
    if (e != 0 && f.get(e, AssetEntry::size) == 0) {
        seq = f.get(e, AssetEntry::addr);
        e = table_entry(rdram, game::AssetTable::kSequences, seq);
    }
    uint32_t r = next_script_record(rdram);
    // A zero data word in the sample copy marks a sequence load.
    ScriptLoad::sample_copy.set(rdram, r, 1, 0u);
    f.set(r, ScriptLoad::status, status);
    f.set(r, ScriptLoad::state, ScriptLoad::kRequested);
    f.set(r, ScriptLoad::ram_next, dest);
    f.set(r, ScriptLoad::ram_start, dest);
    f.set(r, ScriptLoad::bytes_left, static_cast<int32_t>(round16(f.get(e, AssetEntry::size))));
    f.set(r, ScriptLoad::dev_next, f.get(e, AssetEntry::addr));
    f.set(r, ScriptLoad::id, static_cast<uint8_t>(seq));
    f.set(r, ScriptLoad::medium, static_cast<uint8_t>(f.get(e, AssetEntry::medium)));
    toggle_script_record(rdram);
    f.ret(0);
}

GAME_FUNC(0x80008298, 0x6C) {
    Frame f(rdram, ctx);
    f.ret(sample_of(rdram, ctx, f.arg_u32(0), f.arg_u32(1)));
}

GAME_FUNC(0x80008304, 0x74) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    if (ScriptLoad::sample_copy.get(rdram, r, 1) == 0) return;  // a sequence load
    uint32_t s = sample_of(rdram, ctx, f.get(r, ScriptLoad::id), f.get(r, ScriptLoad::index));
    if (s == 0) return;
    copy_sample_record(rdram, r, s);
    make_resident(rdram, s, f.get(r, ScriptLoad::ram_start));
}

GAME_FUNC(0x80008504, 0x84) {
    Frame f(rdram, ctx);
    transfer_piece<ScriptLoad>(rdram, ctx, f.arg_u32(0), f.arg_u32(1), game::AudioData::kScriptPieceLabel);
}

GAME_FUNC(0x800080D4, 0x14) {
    for (uint32_t j = 0; j < ScriptLoad::kCount; j++) ScriptLoad::state.set(rdram, script_load(j), ScriptLoad::kIdle);
}
