// Load status bytes of sequences, banks and sample banks. Id 0xFF stands
// for "none" and always reads as loaded; a resident item stays resident.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

template <const ArrayField<uint8_t, LoadStatus::kItems>& Status>
void is_loaded(const Frame& f) {
    const uint32_t id = f.arg_u32(0) & 0xFF;
    if (id == LoadStatus::kNoItem) return f.ret(1);
    f.ret(f.get(Driver::kAddress, Status[id]) >= LoadStatus::kLoaded ? 1 : 0);
}

template <const ArrayField<uint8_t, LoadStatus::kItems>& Status>
void set_status(const Frame& f) {
    const uint32_t id = f.arg_u32(0) & 0xFF;
    if (id == LoadStatus::kNoItem) return;
    if (f.get(Driver::kAddress, Status[id]) == LoadStatus::kResident) return;
    f.set(Driver::kAddress, Status[id], static_cast<uint8_t>(f.arg_u32(1)));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Bank loaded: a0 = bank id; 1 when the bank is in memory.
GAME_FUNC(0x800066A8, 0x3C, bank_is_loaded) {
    Frame f(rdram, ctx);
    is_loaded<Driver::bank_status>(f);
}

// Sequence loaded: a0 = sequence id; 1 when the sequence is in memory.
GAME_FUNC(0x800066E4, 0x3C, sequence_is_loaded) {
    Frame f(rdram, ctx);
    is_loaded<Driver::sequence_status>(f);
}

// Sample bank loaded: a0 = sample bank id; 1 when the sample bank is in
// memory.
GAME_FUNC(0x80006720, 0x3C, sample_bank_is_loaded) {
    Frame f(rdram, ctx);
    is_loaded<Driver::sample_bank_status>(f);
}

// Bank status: a0 = bank id, a1 = its new load status.
GAME_FUNC(0x8000675C, 0x30, bank_set_status) {
    Frame f(rdram, ctx);
    set_status<Driver::bank_status>(f);
}

// Sequence status: a0 = sequence id, a1 = its new load status.
GAME_FUNC(0x8000678C, 0x30, sequence_set_status) {
    Frame f(rdram, ctx);
    set_status<Driver::sequence_status>(f);
}

// Sample bank status: a0 = sample bank id, a1 = its new load status.
GAME_FUNC(0x800067BC, 0x30, sample_bank_set_status) {
    Frame f(rdram, ctx);
    set_status<Driver::sample_bank_status>(f);
}
