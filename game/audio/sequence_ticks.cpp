// Per-tick processing of players, channels and layers.
#include "game/function.h"
#include "audio/sequence_player.h"

namespace {
using namespace game::audio::seq;
}


GAME_FUNC(0x8000F984, 0x7A8) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    if (!tempo_tick(rdram, ctx, p)) return;
    if (rd<uint8_t>(rdram, p + player::kFlags) & player::kPaused) return;
    uint16_t delay = rd<uint16_t>(rdram, p + player::kDelay);
    if (delay >= 2) {
        wr<uint16_t>(rdram, p + player::kDelay, delay - 1);
    } else {
        wr<uint8_t>(rdram, p + player::kFlags, rd<uint8_t>(rdram, p + player::kFlags) | player::kVolumeChanged);
        if (!run_sequence_script(rdram, ctx, p)) return;
    }
    for (int n = 0; n < kNumChannels; n++) {
        uint32_t ch = rd<uint32_t>(rdram, p + player::kChannels + 4 * n);
        if (rd<uint8_t>(rdram, ch + channel::kFlags) & flag::kEnabled) f.call<func_8000ED6C>(ch);
    }
}

GAME_FUNC(0x8000ED6C, 0xC18) {
    Frame f(rdram, ctx);
    uint32_t ch = f.arg_u32(0);
    uint32_t p = rd<uint32_t>(rdram, ch + channel::kPlayer);
    if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kMuted) &&
        (rd<uint8_t>(rdram, ch + channel::kMuteBehaviour) & player::kMuteStopsScript)) {
        return;
    }
    if (!(rd<uint8_t>(rdram, ch + channel::kFlags) & channel::kScriptStopped)) {
        uint16_t delay = rd<uint16_t>(rdram, ch + channel::kDelay);
        if (delay >= 2) {
            wr<uint16_t>(rdram, ch + channel::kDelay, delay - 1);
        } else if (!run_channel_script(rdram, ctx, ch)) {
            stop_channel_record(rdram, ctx, ch);
            return;
        }
    }
    for (int k = 0; k < kLayerSlots; k++) {
        uint32_t l = rd<uint32_t>(rdram, ch + channel::kLayers + 4 * k);
        if (l != 0) f.call<func_8000DD40>(l);
    }
}

GAME_FUNC(0x8000DD40, 0x104) {
    Frame f(rdram, ctx);
    uint32_t l = f.arg_u32(0);
    uint8_t flags = rd<uint8_t>(rdram, l + layer::kFlags);
    if (!(flags & flag::kEnabled)) return;
    int16_t delay = rd<int16_t>(rdram, l + layer::kDelay);
    if (delay >= 2) {
        delay--;
        wr<int16_t>(rdram, l + layer::kDelay, delay);
        if (!(flags & layer::kSilent) && rd<int16_t>(rdram, l + layer::kGateTicks) >= delay) {
            f.call<func_8000BC14>(l);
            wr<uint8_t>(rdram, l + layer::kFlags, rd<uint8_t>(rdram, l + layer::kFlags) | layer::kSilent);
        }
        return;
    }
    f.call_addr(note_step::kPrepare, l);
    int32_t cmd = static_cast<int32_t>(f.call_addr(note_step::kScript, l));
    if (cmd == -1) return;  // the script ended and left the layer stopped
    int32_t r = static_cast<int32_t>(f.call_addr(note_step::kParse, l, static_cast<uint32_t>(cmd)));
    if (r != -1) {
        r = static_cast<int32_t>(f.call_addr(note_step::kResolve, l, static_cast<uint32_t>(r)));
        if (r != -1) f.call_addr(note_step::kStart, l, static_cast<uint32_t>(r));
    }
    flags = rd<uint8_t>(rdram, l + layer::kFlags);
    if ((flags & layer::kSilent) && ((flags & layer::kContinuous) || rd<uint32_t>(rdram, l + layer::kNote) != 0)) {
        f.call<func_8000BC14>(l);
    }
}

