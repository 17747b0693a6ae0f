// Set-up and clean-up around a reset and a bank's reuse: the envelope rate
// table, the load status reset and the release of a bank's notes.
#include "game/function.h"
#include "audio/driver_frame.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

uint32_t field(uint32_t off) { return kDriver + off; }

constexpr uint32_t kTimeScale = 0x1D9C;  // f32
constexpr uint32_t kRateTable = 0x2A28;
constexpr uint32_t kLoadStatus = 0x2950;
constexpr uint32_t kLoadStatusBytes = 3 * 70;
constexpr uint8_t kPermanent = 5;
constexpr uint32_t kReleasedList = 0x4F3C;
constexpr uint32_t kRateConst254 = 0x800ABBE0, kRateConst252 = 0x800ABBE4;

namespace note_field {
constexpr uint32_t kPriority = 0x30, kBank = 0x33;
}
constexpr uint8_t kLayerEnabled = 0x80, kLayerFinished = 0x40;

constexpr uint32_t kDisableNote = 0x8000B2D4;
constexpr uint32_t kUnlinkNote = 0x8000C170;
constexpr uint32_t kAppendNote = 0x8000DB94;

}  // namespace

GAME_FUNC(0x80002FF0, 0x36C) {
    float k = zadove_bits_to_float(rd<uint32_t>(rdram, field(kTimeScale))) * 256.0f;
    uint32_t t = rd<uint32_t>(rdram, field(kRateTable));
    auto set = [&](uint32_t i, float v) { wr<uint32_t>(rdram, t + 4 * i, zadove_float_to_bits(v)); };
    set(255, k / 0.25f);
    set(254, k / zadove_bits_to_float(rd<uint32_t>(rdram, kRateConst254)));
    set(253, k / 0.5f);
    set(252, k / zadove_bits_to_float(rd<uint32_t>(rdram, kRateConst252)));
    set(251, k / 0.75f);
    for (uint32_t i = 128; i <= 250; i++) set(i, k / static_cast<float>(251 - i));
    for (uint32_t i = 16; i <= 127; i++) set(i, k / static_cast<float>(4 * (143 - i)));
    for (uint32_t i = 1; i <= 15; i++) set(i, k / static_cast<float>(60 * (23 - i)));
    set(0, 0.0f);
}

GAME_FUNC(0x8000335C, 0xF0) {
    for (uint32_t i = 0; i < kLoadStatusBytes; i++) {
        uint32_t a = field(kLoadStatus) + i;
        if (rd<uint8_t>(rdram, a) != kPermanent) wr<uint8_t>(rdram, a, 0);
    }
}

GAME_FUNC(0x8000344C, 0xE4) {
    Frame f(rdram, ctx);
    uint8_t bank = static_cast<uint8_t>(f.arg_u32(0));
    int32_t count = rd<int32_t>(rdram, field(drv::kNoteCount));
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = rd<uint32_t>(rdram, field(drv::kNotes)) + note::kSize * static_cast<uint32_t>(i);
        if (rd<uint8_t>(rdram, n + note_field::kBank) != bank) continue;
        if (rd<uint8_t>(rdram, n + note::kState) == 0 && rd<uint8_t>(rdram, n + note_field::kPriority) != 0) {
            uint32_t layer = rd<uint32_t>(rdram, n + note::kLayer);
            // A note may have lost its layer already; there is nothing to stop then.
            if (layer != 0 && layer != 0xFFFFFFFF) {
                uint8_t flags = rd<uint8_t>(rdram, layer);
                wr<uint8_t>(rdram, layer, static_cast<uint8_t>((flags & ~kLayerEnabled) | kLayerFinished));
            }
        }
        f.call<func_8000B2D4>(n);
        f.call<func_8000C170>(n);
        f.call<func_8000DB94>(field(kReleasedList), n);
    }
}

