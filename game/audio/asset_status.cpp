// Load status bytes of sequences, banks and sample banks. Id 0xFF stands
// for "none" and always reads as loaded; a resident item stays resident.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

template <const ArrayField<uint8_t, LoadStatus::kItems>& Status>
void is_loaded(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0) & 0xFF;
    if (id == LoadStatus::kNoItem) return f.ret(1);
    f.ret(Status.get(rdram, Driver::kAddress, id) >= LoadStatus::kLoaded ? 1 : 0);
}

template <const ArrayField<uint8_t, LoadStatus::kItems>& Status>
void set_status(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0) & 0xFF;
    if (id == LoadStatus::kNoItem) return;
    if (Status.get(rdram, Driver::kAddress, id) == LoadStatus::kResident) return;
    Status.set(rdram, Driver::kAddress, id, static_cast<uint8_t>(f.arg_u32(1)));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

GAME_FUNC(0x800066A8, 0x3C) { is_loaded<Driver::bank_status>(rdram, ctx); }
GAME_FUNC(0x800066E4, 0x3C) { is_loaded<Driver::sequence_status>(rdram, ctx); }
GAME_FUNC(0x80006720, 0x3C) { is_loaded<Driver::sample_bank_status>(rdram, ctx); }
GAME_FUNC(0x8000675C, 0x30) { set_status<Driver::bank_status>(rdram, ctx); }
GAME_FUNC(0x8000678C, 0x30) { set_status<Driver::sequence_status>(rdram, ctx); }
GAME_FUNC(0x800067BC, 0x30) { set_status<Driver::sample_bank_status>(rdram, ctx); }
