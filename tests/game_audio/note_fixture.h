// Notes, a channel, a layer and a player in console memory, for the note
// allocation, modulation and playback tests.
#pragma once

#include <gtest/gtest.h>

#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"
#include "zadove_test/game_fixture.h"

namespace audio_notes {

using game::AudioData;
using game::AudioListNode;
using game::Envelope;
using game::EnvelopeSettings;
using game::MusicPlayer;
using game::Note;
using game::NoteAttributes;
using game::NotePool;
using game::Portamento;
using game::SeqChannel;
using game::SeqLayer;
using game::Vibrato;
using zadove::test::FakeFunction;
using Driver = game::AudioDriverState;
using Params = game::VoiceSynthParams;

constexpr uint32_t kDriver = Driver::kAddress;
constexpr uint32_t kGlobalPool = Driver::global_note_pool.at(kDriver);
constexpr uint32_t kNotes = 0x80300000;
constexpr uint32_t kChannel = 0x80310000;
constexpr uint32_t kLayer = 0x80311000;
constexpr uint32_t kPlayer = 0x80312000;
constexpr uint32_t kRecords = 0x80313000;

// The note pools' lists are the sequence player's real list routines.
class NoteTest : public zadove::test::GameTest {
protected:
    NoteTest() {
        put(kDriver, Driver::notes, kNotes);
        put(kDriver, Driver::update_voice_params, kRecords);
        put(kLayer, SeqLayer::channel, kChannel);
        put(kChannel, SeqChannel::player, kPlayer);
        put(kDriver, Driver::inv_updates_per_frame, 0.25f);
    }
    uint32_t note_at(int i) const { return kNotes + Note::kSize * static_cast<uint32_t>(i); }
    // Notes 0..count-1 on the global free list, the channel and player pools empty.
    void start_notes(int count) {
        put(kDriver, Driver::note_count, count);
        caller.call(note_pool_global_init);
        caller.call(note_pool_init, SeqChannel::note_pool.at(kChannel));
        caller.call(note_pool_init, MusicPlayer::note_pool.at(kPlayer));
    }
    uint32_t count_of(uint32_t head) { return get(head, AudioListNode::item); }
    uint32_t walk_length(uint32_t head) {
        uint32_t k = 0;
        for (uint32_t n = get(head, AudioListNode::next); n != head && k < 1000; n = get(n, AudioListNode::next)) k++;
        return k;
    }
};

}  // namespace audio_notes
