// Driver state in console memory for the cache and loading tests, with the
// player stop and the bank discard stood in for so that tests see them.
#pragma once

#include <gtest/gtest.h>

#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/note.h"
#include "game/records/os.h"
#include "game/records/sequence_player.h"
#include "zadove_test/game_fixture.h"

namespace audio_caches {

using game::AssetEntry;
using game::AssetTable;
using game::AudioCache;
using game::AudioPool;
using game::BankInfo;
using game::CacheEntry;
using game::LoadStatus;
using game::MusicPlayer;
using game::Note;
using game::SampleRecord;
using game::ScriptState;
using game::TemporaryCache;
using zadove::test::FakeFunction;
using Driver = game::AudioDriverState;

constexpr uint32_t kDriver = Driver::kAddress;

// Tests on this fixture call the cache functions on records written into console memory. The bank
// discard and the player stop are replaced in the constructor, before a test can allocate
// anything, so an eviction shows up as a recorded call and leaves the notes and players as the
// test set them.
class CacheFixture : public zadove::test::GameTest {
protected:
    CacheFixture()
        : discard_bank_(replace<bank_discard_notes>("discard bank")),
          disable_player_(replace<music_player_stop>("disable player")) {
        put(kDriver, Driver::notes, kNotes);
    }

    void make_pool(uint32_t p, uint32_t start, uint32_t size) {
        make<AudioPool>(p).set(AudioPool::start, start).set(AudioPool::cur, start).set(AudioPool::size, size);
    }
    // Both halves of a cache made and emptied as the reset does.
    void make_cache(uint32_t c, uint32_t persistent_size, uint32_t temp_start, uint32_t temp_size) {
        // The persistent pool begins where the temporary one ends: temp_start 0x80400000 with
        // temp_size 0x1000 puts it at 0x80401000. Both pools must be set before the two empty
        // calls below, which take the addresses of the free sides from the temporary pool.
        make_pool(AudioCache::persistent_pool.at(c), temp_start + temp_size, persistent_size);
        make_pool(TemporaryCache::pool.at(AudioCache::temporary.at(c)), temp_start, temp_size);
        caller.call(audio_cache_persistent_empty, c);
        caller.call(audio_cache_temporary_empty, AudioCache::temporary.at(c));
    }
    uint32_t side(uint32_t c, int s) {
        return TemporaryCache::sides.at(AudioCache::temporary.at(c), static_cast<uint32_t>(s));
    }
    int16_t side_id(uint32_t c, int s) { return get(side(c, s), CacheEntry::id); }
    uint32_t side_addr(uint32_t c, int s) { return get(side(c, s), CacheEntry::addr); }
    int32_t next_side(uint32_t c) { return get(AudioCache::temporary.at(c), TemporaryCache::next_side); }

    // The size comes before the cache kind and the id comes last, whereas audio_resident_alloc
    // takes the id before the size. The result is the item's address, or 0 when the item is
    // refused.
    uint32_t alloc(int32_t kind, uint32_t size, int32_t cache_kind, int32_t id) {
        return call_u32(audio_cache_alloc, kind, size, cache_kind, id);
    }
    uint32_t find(int32_t kind, int32_t cache_kind, int32_t id) {
        return call_u32(audio_cache_find, kind, cache_kind, id);
    }

    uint32_t player(int n) { return Driver::players.at(kDriver, static_cast<uint32_t>(n)); }
    // Writes the whole flags field, so any other flag set earlier on this player is lost. The
    // enabled flag is what makes the sequence id count as played.
    void play(int n, uint8_t seq) {
        put(player(n), MusicPlayer::flags, MusicPlayer::kEnabled);
        put(player(n), MusicPlayer::seq_id, seq);
    }
    uint32_t note(int n) { return kNotes + Note::kSize * static_cast<uint32_t>(n); }
    // A bank counts as sounding through a note that has both its number and an enabled voice, so
    // the two writes belong together.
    void sound_note(int n, uint8_t bank) {
        put(note(n), Note::bank, bank);
        put(Note::synth.at(note(n)), game::VoiceSynthParams::flags, game::VoiceSynthParams::kEnabled);
    }

    static constexpr uint32_t kNotes = 0x80300000;
    FakeFunction& discard_bank() { return discard_bank_; }
    FakeFunction& disable_player() { return disable_player_; }

private:
    FakeFunction &discard_bank_, &disable_player_;
};

}  // namespace audio_caches
