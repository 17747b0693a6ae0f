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

int32_t resolve(const Frame& f, int32_t kind, int32_t id) {
    return static_cast<int32_t>(f.call<audio_asset_resolve>(kind, id));
}

struct BankList {
    uint32_t first;
    uint32_t count;
};

BankList bank_list(const Frame& f, int32_t seq) {
    ZadoveStackFrame frame(f.ctx, 8);
    uint32_t first = static_cast<uint32_t>(f.call<sequence_bank_list>(seq, frame.addr(0)));
    return {first, f.rd<uint32_t>(frame.addr(0))};
}

// Loads the banks of a sequence in list order; the last is its default bank.
uint32_t load_banks(const Frame& f, int32_t seq) {
    BankList list = bank_list(f, seq);
    uint32_t last = LoadStatus::kNoItem;
    for (uint32_t i = 0; i < list.count; i++) {
        last = f.rd<uint8_t>(list.first + i);
        f.call<bank_load>(last);
    }
    return last;
}

uint32_t player_of(uint32_t n) { return Driver::players.at(Driver::kAddress, n); }

void start_with_value(const Frame& f, uint32_t value) {
    if (f.get(Driver::kAddress, Driver::stop_timer) != 0) return;
    uint32_t p = f.arg_u32(0);
    uint32_t seq = f.arg_u32(1);
    f.set(player_of(p), MusicPlayer::skip_counter, value);
    f.call<sequence_start_on_player>(p, seq);
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::AssetTable;

// sequence_bank_list: bank list of a sequence: a0 = sequence id, a1 = address of the count; the
// address of its first bank id, 0 when it has none.
GAME_FUNC(0x80006C40, 0x68, sequence_bank_list) {
    Frame f(rdram, ctx);
    uint32_t count_out = f.arg_u32(1);
    uint32_t seq = static_cast<uint32_t>(resolve(f, AssetTable::kSequences, f.arg_s32(0)));
    // The map: one u16 offset per sequence to {u8 n, n bank ids}.
    uint32_t map = f.get(Driver::kAddress, Driver::sequence_bank_map);
    uint32_t list = map + f.rd<uint16_t>(map + 2 * seq);
    uint32_t n = f.rd<uint8_t>(list);
    f.wr<uint32_t>(count_out, n);
    f.ret(n == 0 ? 0 : list + 1);
}

// sequence_load_banks: load the banks of a sequence: a0 = sequence id, a1 = address for the last
// bank id.
GAME_FUNC(0x8000684C, 0xAC, sequence_load_banks) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(1);
    f.wr<uint32_t>(out, load_banks(f, f.arg_s32(0)));
}

// Preload sequence: a0 = sequence id, a1 = flags (bit 1 banks, bit 0
// sequence).
GAME_FUNC(0x800068F8, 0x68, sequence_preload) {
    Frame f(rdram, ctx);
    uint32_t flags = f.arg_u32(1);
    int32_t seq = resolve(f, AssetTable::kSequences, f.arg_s32(0));
    if (flags & 2) {
        ZadoveStackFrame frame(ctx, 8);
        f.call<sequence_load_banks>(seq, frame.addr(0));
    }
    if (flags & 1) f.call<sequence_load>(seq);
}

// bank_sound_load_samples: load the samples of one sound: a0 = bank id, a1 = instrument index or 0x7F,
// a2 = drum index; -1 when the sound is absent or a sample gets no memory.
GAME_FUNC(0x80006A44, 0xD0, bank_sound_load_samples) {
    Frame f(rdram, ctx);
    int32_t bank = f.arg_s32(0);
    int32_t inst = f.arg_s32(1);
    int32_t drum = f.arg_s32(2);
    f.ret(0);
    using game::Instrument;
    auto load = [&](uint32_t sound) {
        return static_cast<int32_t>(f.call<bank_sample_load>(f.get(sound, game::Sound::sample), bank));
    };
    if (inst < kDrumSelector) {
        uint32_t i = static_cast<uint32_t>(f.call<bank_instrument>(bank, inst));
        if (i == 0) return f.ret(-1);
        int32_t r = 0;
        if (f.get(i, Instrument::low_key) != 0) r |= load(Instrument::low_sound.at(i));
        r |= load(Instrument::sound.at(i));
        if (f.get(i, Instrument::high_key) != Instrument::kNoHighKey) r |= load(Instrument::high_sound.at(i));
        f.ret(r == 0 ? 0 : -1);
    } else if (inst == kDrumSelector) {
        uint32_t d = static_cast<uint32_t>(f.call<bank_drum>(bank, drum));
        if (d == 0) return f.ret(-1);
        f.ret(load(game::Drum::sound.at(d)));
    }
}

// sample_bank_load_async: load a sample bank asynchronously: a0 = id, a1 = pieces, a2 = reply data, a3
// = reply queue. A load that cannot start still replies, with 0.
GAME_FUNC(0x80006B14, 0x64, sample_bank_load_async) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    int32_t id = resolve(f, AssetTable::kSampleBanks, f.arg_s32(0));
    if (f.call<audio_async_load_start>(AssetTable::kSampleBanks, id, pieces, data, queue) == 0) {
        // Already loading or no room: the requester still gets its reply.
        f.call<osSendMesg_zadove>(queue, 0u, 0);
    }
}

// sequence_load_banks_async: load the banks of a sequence asynchronously: a0 = sequence id, a1-a3 as for
// a sample bank.
GAME_FUNC(0x80006B78, 0xC8, sequence_load_banks_async) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    BankList list = bank_list(f, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(f, AssetTable::kBanks, f.rd<uint8_t>(list.first + i));
        f.call<audio_async_load_start>(AssetTable::kBanks, bank, pieces, data, queue);
    }
}

// sequence_unload_banks: unload the banks of a sequence: a0 = sequence id; resident banks stay.
GAME_FUNC(0x80006CA8, 0xBC, sequence_unload_banks) {
    Frame f(rdram, ctx);
    BankList list = bank_list(f, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(f, AssetTable::kBanks, f.rd<uint8_t>(list.first + i));
        if (f.get(Driver::kAddress, Driver::bank_status[static_cast<uint32_t>(bank)]) == game::LoadStatus::kResident) {
            continue;
        }
        f.call<bank_forget>(bank);
        f.call<bank_set_status>(bank, static_cast<int32_t>(game::LoadStatus::kNotLoaded));
    }
}

// Forget bank: a0 = bank id; its cache entries are dropped and its notes
// released.
GAME_FUNC(0x80006D64, 0xA8, bank_forget) {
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
    f.call<bank_discard_notes>(bank);
}

// Start sequence: a0 = player, a1 = sequence id, a2 = argument (unused);
// nothing while the driver is stopping.
GAME_FUNC(0x80006E0C, 0x50, sequence_start) {
    Frame f(rdram, ctx);
    start_with_value(f, 0);
}

// sequence_start_with_value: start sequence with value: a0 = player, a1 = sequence id, a2 = the player's
// skip count.
GAME_FUNC(0x80006E5C, 0x58, sequence_start_with_value) {
    Frame f(rdram, ctx);
    start_with_value(f, f.arg_u32(2));
}

// sequence_start_on_player: start sequence on a player: a0 = player, a1 = sequence id; the player's
// banks and sequence are loaded and its script starts at the top.
GAME_FUNC(0x80006EB4, 0x12C, sequence_start_on_player) {
    Frame f(rdram, ctx);
    uint32_t m = player_of(f.arg_u32(0));
    int32_t seq = resolve(f, AssetTable::kSequences, f.arg_s32(1));
    using game::MusicPlayer;
    using game::ScriptState;
    f.call<music_player_stop>(m);
    uint32_t last = load_banks(f, seq);
    uint32_t data = static_cast<uint32_t>(f.call<sequence_load>(seq));
    f.call<music_player_reset>(m);
    f.set(m, MusicPlayer::seq_id, static_cast<uint8_t>(seq));
    f.set(m, MusicPlayer::bank_id, static_cast<uint8_t>(last));
    f.set(m, MusicPlayer::flags, f.get(m, MusicPlayer::flags) | MusicPlayer::kEnabled);
    f.set(m, MusicPlayer::seq_data, data);
    f.set(MusicPlayer::script.at(m), ScriptState::position, data);
    f.set(MusicPlayer::script.at(m), ScriptState::depth, 0);
    f.set(m, MusicPlayer::delay, 0);
    f.set(m, MusicPlayer::flags, f.get(m, MusicPlayer::flags) & ~MusicPlayer::kFinished);
    f.call<music_player_skip_ahead>(m);
}
