// The driver commands that load, unload and start sequences and their banks,
// and the sequence-to-bank map they walk.
#include "game/function.h"
#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// The instrument index that selects a drum of the bank.
constexpr int32_t kDrumSelector = 0x7F;

int32_t resolve(uint8_t* rdram, zadove_context* ctx, int32_t kind, int32_t id) {
    return static_cast<int32_t>(game::call<func_800073BC>(rdram, ctx, kind, id));
}

struct BankList {
    uint32_t first;
    uint32_t count;
};

BankList bank_list(uint8_t* rdram, zadove_context* ctx, int32_t seq) {
    ZadoveStackFrame frame(ctx, 8);
    uint32_t first = static_cast<uint32_t>(game::call<func_80006C40>(rdram, ctx, seq, frame.addr(0)));
    return {first, rd<uint32_t>(rdram, frame.addr(0))};
}

// Loads the banks of a sequence in list order; the last is its default bank.
uint32_t load_banks(uint8_t* rdram, zadove_context* ctx, int32_t seq) {
    BankList list = bank_list(rdram, ctx, seq);
    uint32_t last = LoadStatus::kNoItem;
    for (uint32_t i = 0; i < list.count; i++) {
        last = rd<uint8_t>(rdram, list.first + i);
        game::call<func_800070EC>(rdram, ctx, last);
    }
    return last;
}

uint32_t player_of(uint32_t n) { return Driver::players.at(Driver::kAddress, n); }

void start_with_value(uint8_t* rdram, zadove_context* ctx, uint32_t value) {
    if (Driver::stop_timer.get(rdram, Driver::kAddress) != 0) return;
    uint32_t p = game::arg_u32(rdram, ctx, 0);
    uint32_t seq = game::arg_u32(rdram, ctx, 1);
    MusicPlayer::skip_counter.set(rdram, player_of(p), value);
    game::call<func_80006EB4>(rdram, ctx, p, seq);
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::AssetTable;


// Bank list of a sequence: a0 = sequence id, a1 = address of the count.
GAME_FUNC(0x80006C40, 0x68) {
    Frame f(rdram, ctx);
    uint32_t count_out = f.arg_u32(1);
    uint32_t seq = static_cast<uint32_t>(resolve(rdram, ctx, AssetTable::kSequences, f.arg_s32(0)));
    // The map: one u16 offset per sequence to {u8 n, n bank ids}.
    uint32_t map = f.get(Driver::kAddress, Driver::sequence_bank_map);
    uint32_t list = map + f.rd<uint16_t>(map + 2 * seq);
    uint32_t n = f.rd<uint8_t>(list);
    f.wr<uint32_t>(count_out, n);
    f.ret(n == 0 ? 0 : list + 1);
}

// Load the banks of a sequence: a0 = sequence id, a1 = address for the last bank id.
GAME_FUNC(0x8000684C, 0xAC) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(1);
    f.wr<uint32_t>(out, load_banks(rdram, ctx, f.arg_s32(0)));
}

// Preload sequence: a0 = sequence id, a1 = flags (bit 1 banks, bit 0 sequence).
GAME_FUNC(0x800068F8, 0x68) {
    Frame f(rdram, ctx);
    uint32_t flags = f.arg_u32(1);
    int32_t seq = resolve(rdram, ctx, AssetTable::kSequences, f.arg_s32(0));
    if (flags & 2) {
        ZadoveStackFrame frame(ctx, 8);
        f.call<func_8000684C>(seq, frame.addr(0));
    }
    if (flags & 1) f.call<func_80006FE0>(seq);
}

// Load the samples of one sound: a0 = bank id, a1 = instrument index or 0x7F, a2 = drum index.
GAME_FUNC(0x80006A44, 0xD0) {
    Frame f(rdram, ctx);
    int32_t bank = f.arg_s32(0);
    int32_t inst = f.arg_s32(1);
    int32_t drum = f.arg_s32(2);
    f.ret(0);
    using game::Instrument;
    auto load = [&](uint32_t sound) {
        return static_cast<int32_t>(f.call<func_80006960>(f.get(sound, game::Sound::sample), bank));
    };
    if (inst < kDrumSelector) {
        uint32_t i = static_cast<uint32_t>(f.call<func_8000B808>(bank, inst));
        if (i == 0) return f.ret(-1);
        int32_t r = 0;
        if (f.get(i, Instrument::low_key) != 0) r |= load(Instrument::low_sound.at(i));
        r |= load(Instrument::sound.at(i));
        if (f.get(i, Instrument::high_key) != Instrument::kNoHighKey) r |= load(Instrument::high_sound.at(i));
        f.ret(r == 0 ? 0 : -1);
    } else if (inst == kDrumSelector) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, drum));
        if (d == 0) return f.ret(-1);
        f.ret(load(game::Drum::sound.at(d)));
    }
}

// Load a sample bank asynchronously: a0 = id, a1 = pieces, a2 = reply data, a3 = reply queue.
GAME_FUNC(0x80006B14, 0x64) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    int32_t id = resolve(rdram, ctx, AssetTable::kSampleBanks, f.arg_s32(0));
    if (f.call<func_800078B4>(AssetTable::kSampleBanks, id, pieces, data, queue) == 0) {
        // Already loading or no room: the requester still gets its reply.
        f.call<osSendMesg_zadove>(queue, 0u, 0);
    }
}

// Load the banks of a sequence asynchronously: a0 = sequence id, a1-a3 as above.
GAME_FUNC(0x80006B78, 0xC8) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    BankList list = bank_list(rdram, ctx, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(rdram, ctx, AssetTable::kBanks, f.rd<uint8_t>(list.first + i));
        f.call<func_800078B4>(AssetTable::kBanks, bank, pieces, data, queue);
    }
}

// Unload the banks of a sequence: a0 = sequence id; resident banks stay.
GAME_FUNC(0x80006CA8, 0xBC) {
    Frame f(rdram, ctx);
    BankList list = bank_list(rdram, ctx, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(rdram, ctx, AssetTable::kBanks, f.rd<uint8_t>(list.first + i));
        if (Driver::bank_status.get(rdram, Driver::kAddress, static_cast<uint32_t>(bank)) ==
            game::LoadStatus::kResident) {
            continue;
        }
        f.call<func_80006D64>(bank);
        f.call<func_8000675C>(bank, static_cast<int32_t>(game::LoadStatus::kNotLoaded));
    }
}

// Forget bank: a0 = bank id.
GAME_FUNC(0x80006D64, 0xA8) {
    Frame f(rdram, ctx);
    int32_t bank = f.arg_s32(0);
    using game::AudioCache;
    using game::CacheEntry;
    int16_t id = static_cast<int16_t>(bank);
    const uint32_t c = Driver::caches.at(Driver::kAddress, AssetTable::kBanks);
    for (uint32_t side = 0; side < 2; side++) {
        uint32_t e = game::TemporaryCache::sides.at(AudioCache::temporary.at(c), side);
        if (f.get(e, CacheEntry::id) == id) f.set(e, CacheEntry::id, -1);
    }
    int32_t count = f.get(c, AudioCache::persistent_count);
    if (count > AudioCache::kMaxPersistent) count = AudioCache::kMaxPersistent;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = AudioCache::persistent_entries.at(c, static_cast<uint32_t>(i));
        if (f.get(e, CacheEntry::id) == id) f.set(e, CacheEntry::id, -1);
    }
    f.call<func_8000344C>(bank);
}

// Start sequence: a0 = player, a1 = sequence id, a2 = argument (unused).
GAME_FUNC(0x80006E0C, 0x50) { start_with_value(rdram, ctx, 0); }

// Start sequence with value: a0 = player, a1 = sequence id, a2 = value.
GAME_FUNC(0x80006E5C, 0x58) {
    Frame f(rdram, ctx);
    start_with_value(rdram, ctx, f.arg_u32(2));
}

// Start sequence on a player: a0 = player, a1 = sequence id.
GAME_FUNC(0x80006EB4, 0x12C) {
    Frame f(rdram, ctx);
    uint32_t m = player_of(f.arg_u32(0));
    int32_t seq = resolve(rdram, ctx, AssetTable::kSequences, f.arg_s32(1));
    using game::MusicPlayer;
    using game::ScriptState;
    f.call<func_8000DAE8>(m);
    uint32_t last = load_banks(rdram, ctx, seq);
    uint32_t data = static_cast<uint32_t>(f.call<func_80006FE0>(seq));
    f.call<func_80010230>(m);
    f.set(m, MusicPlayer::seq_id, static_cast<uint8_t>(seq));
    f.set(m, MusicPlayer::bank_id, static_cast<uint8_t>(last));
    f.set(m, MusicPlayer::flags, f.get(m, MusicPlayer::flags) | MusicPlayer::kEnabled);
    f.set(m, MusicPlayer::seq_data, data);
    f.set(MusicPlayer::script.at(m), ScriptState::position, data);
    f.set(MusicPlayer::script.at(m), ScriptState::depth, 0);
    f.set(m, MusicPlayer::delay, 0);
    f.set(m, MusicPlayer::flags, f.get(m, MusicPlayer::flags) & ~MusicPlayer::kFinished);
    f.call<func_800101E0>(m);
}
