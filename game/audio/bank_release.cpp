// Bank release: before a bank's memory is reused, every note still playing
// from it is silenced and handed back to the free list, and the layer that
// owned it is marked finished so its script does not wait for it.
#include "audio/a2.h"

namespace {

using namespace game::audio::a2;

constexpr uint32_t kNotePriority = 0x30;  // u8, 0 = free
constexpr uint32_t kNoteState = 0x34;     // u8
constexpr uint32_t kNoteLayer = 0x44;     // u32 owning layer
constexpr uint8_t kLayerEnabled = 0x80;
constexpr uint8_t kLayerFinished = 0x40;
constexpr uint32_t kReleasedNotes = kState + 0x4F3C;
constexpr uint32_t kDisableNote = 0x8000B2D4;
constexpr uint32_t kUnlinkNote = 0x8000C170;
constexpr uint32_t kAppendNote = 0x8000DB94;

}  // namespace

extern "C" {

// Discard bank: a0 = bank id.
void func_8000344C(uint8_t* rdram, zadove_context* ctx) {
    uint8_t bank = static_cast<uint8_t>(ctx->r4);
    int32_t notes = rd<int32_t>(rdram, kNoteCount);
    for (int32_t n = 0; n < notes; n++) {
        uint32_t note = rd<uint32_t>(rdram, kNotesPtr) + kNoteSize * static_cast<uint32_t>(n);
        if (rd<uint8_t>(rdram, note + kNoteBank) != bank) continue;
        if (rd<uint8_t>(rdram, note + kNoteState) == 0 && rd<uint8_t>(rdram, note + kNotePriority) != 0) {
            uint32_t layer = rd<uint32_t>(rdram, note + kNoteLayer);
            uint8_t flags = rd<uint8_t>(rdram, layer);
            wr<uint8_t>(rdram, layer, static_cast<uint8_t>((flags & ~kLayerEnabled) | kLayerFinished));
        }
        zadove_call_addr(rdram, ctx, kDisableNote, note);
        zadove_call_addr(rdram, ctx, kUnlinkNote, note);
        zadove_call_addr(rdram, ctx, kAppendNote, kReleasedNotes, note);
    }
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8000344C, main_offset(0x8000344C), 0xE4},
});
