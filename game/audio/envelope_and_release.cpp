// Set-up and clean-up around a reset and a bank's reuse: the envelope rate
// table, the load status reset and the release of a bank's notes.
#include "game/function.h"
#include <initializer_list>

#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"

namespace game::audio {
namespace {
using Driver = AudioDriverState;
}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Envelope rate table: the 256 rates an envelope's time codes step at, scaled
// to the frame's updates.
GAME_FUNC(0x80002FF0, 0x36C, audio_envelope_rates_init) {
    Frame f(rdram, ctx);
    using game::AudioData;
    float k = f.get(Driver::kAddress, Driver::inv_updates_per_frame_256) * 256.0f;
    uint32_t t = f.get(Driver::kAddress, Driver::envelope_rate_table);
    auto set = [&](uint32_t i, float v) { f.wr<float>(t + 4 * i, v); };
    set(255, k / 0.25f);
    set(254, k / f.get(AudioData::rate_254));
    set(253, k / 0.5f);
    set(252, k / f.get(AudioData::rate_252));
    set(251, k / 0.75f);
    for (uint32_t i = 128; i <= 250; i++) set(i, k / static_cast<float>(251 - i));
    for (uint32_t i = 16; i <= 127; i++) set(i, k / static_cast<float>(4 * (143 - i)));
    for (uint32_t i = 1; i <= 15; i++) set(i, k / static_cast<float>(60 * (23 - i)));
    set(0, 0.0f);
}

// Load status reset: every load status but the resident ones goes back to not
// loaded.
GAME_FUNC(0x8000335C, 0xF0, audio_load_status_reset) {
    Frame f(rdram, ctx);
    using game::LoadStatus;
    for (auto status : {Driver::sample_bank_status, Driver::bank_status, Driver::sequence_status}) {
        for (uint32_t i = 0; i < status.count; i++) {
            if (f.get(Driver::kAddress, status[i]) != LoadStatus::kResident) {
                f.set(Driver::kAddress, status[i], LoadStatus::kNotLoaded);
            }
        }
    }
}

// Discard bank: a0 = bank id; every note of the bank is released, its layer
// finished, and the note goes back to the global pool.
GAME_FUNC(0x8000344C, 0xE4, bank_discard_notes) {
    Frame f(rdram, ctx);
    using game::Note;
    using game::SeqLayer;
    uint8_t bank = static_cast<uint8_t>(f.arg_u32(0));
    int32_t count = f.get(Driver::kAddress, Driver::note_count);
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = f.get(Driver::kAddress, Driver::notes) + Note::kSize * static_cast<uint32_t>(i);
        if (f.get(n, Note::bank) != bank) continue;
        if (f.get(n, Note::release_state) == Note::kHeld && f.get(n, Note::priority) != 0) {
            uint32_t layer = f.get(n, Note::layer);
            // A note may have lost its layer already; there is nothing to stop then.
            if (layer != 0 && layer != Note::kNoLayer) {
                uint8_t flags = f.get(layer, SeqLayer::flags);
                f.set(layer, SeqLayer::flags,
                      static_cast<uint8_t>((flags & ~SeqLayer::kEnabled) | SeqLayer::kFinished));
            }
        }
        f.call<note_disable>(n);
        f.call<note_list_remove>(n);
        f.call<audio_list_append>(Driver::global_note_pool.at(Driver::kAddress), n);
    }
}
